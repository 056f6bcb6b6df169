#pragma once
// A failure of the file layer (an image file that cannot be read or written), carrying the
// text the application's error box shows and the system's own reason within it.

#include <QString>
#include <stdexcept>

class EFileError : public std::runtime_error {
public:
    explicit EFileError(const QString& text, const QString& reason = QString())
        : std::runtime_error(text.toStdString()), FText(text), FReason(reason) {}
    QString Text() const { return FText; }
    // What the system said ("No space left on device"), for callers that word the rest themselves.
    QString Reason() const { return FReason; }

private:
    QString FText;
    QString FReason;
};
