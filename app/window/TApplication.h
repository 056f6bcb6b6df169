#pragma once
// The application object. It is the one place that shows an error escaping any handler: in the
// default error box, a modal box with the error's text. It also runs start-up: frmMain first,
// then the data module DM_QD_20, then the bindings, then the first show and the message loop.

#include "IUserDialogs.h"

#include <QApplication>
#include <memory>
#include <utility>

class TDM_QD_20;
class TfrmMain;

class TApplication : public QApplication {
    Q_OBJECT
public:
    static const char* const UnknownErrorText;

    // dialogs: the seam for modal boxes; nullptr gives the real ones.
    TApplication(int& argc, char** argv, IUserDialogs* dialogs = nullptr);
    ~TApplication() override;

    // nullptr when the running application is not ours (a plain QApplication in some test).
    static TApplication* Instance();

    IUserDialogs& Dialogs() const { return *FDialogs; }
    void SetDialogs(IUserDialogs& dialogs) { FDialogs = &dialogs; }

    bool notify(QObject* receiver, QEvent* event) override;
    // The default error box.
    void ShowException(const QString& text);
    // Inside a catch block: shows the exception being handled in the default error box.
    static void HandleException();

    // Start-up without the message loop: frmMain, DM_QD_20, bindings. appDir as for TfrmMain.
    void CreateForms(const QString& appDir = {});
    // The window goes first: its grids still follow the data module's data sources.
    void DestroyForms();
    // Start-up, the first show, the message loop until the main window closes.
    int Run();

private:
    std::unique_ptr<IUserDialogs> FOwnDialogs;
    IUserDialogs* FDialogs = nullptr;
    std::unique_ptr<TfrmMain> FMainForm;
    std::unique_ptr<TDM_QD_20> FDataModule;
    bool FShowingError = false;
};

// Wraps a handler for a signal connection, so that an error escaping it reaches the default
// error box right here instead of unwinding through the toolkit's own frames.
template <typename Handler> auto Guarded(Handler handler) {
    return [handler = std::move(handler)](auto&&...) mutable {
        try {
            handler();
        } catch (...) {
            TApplication::HandleException();
        }
    };
}

// The data module of the run (start-up sets it).
extern TDM_QD_20* DM_QD_20;
