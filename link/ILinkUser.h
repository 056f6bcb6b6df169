#pragma once
// What a conversation needs from whoever started it: the port chooser's text, modal messages
// and the progress bar. The window, qdstool and the tests each give their own.

#include <QString>

class ILinkUser {
public:
    virtual ~ILinkUser() = default;
    virtual QString PortName() const = 0;
    // Shows the text and returns when the user has dismissed it. The conversations' texts are
    // marked in the translation context "Link": a user with an interface language looks them up there.
    virtual void ShowMessage(const QString& text) = 0;
    virtual void SetProgressMax(int max) = 0;
    virtual void SetProgressPosition(int position) = 0;
    // Repaints the bar at once: nothing else is painted while a conversation runs.
    virtual void RepaintProgress() = 0;
};
