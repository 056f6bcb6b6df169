#include "TApplication.h"

#include "Dmform.h"
#include "QtUserDialogs.h"
#include "Unit1.h"

#include <exception>

TDM_QD_20* DM_QD_20 = nullptr;

const char* const TApplication::UnknownErrorText = "Unknown error";

TApplication::TApplication(int& argc, char** argv, IUserDialogs* dialogs) : QApplication(argc, argv) {
    if (dialogs == nullptr) {
        ownDialogs_ = std::make_unique<QtUserDialogs>();
        dialogs = ownDialogs_.get();
    }
    dialogs_ = dialogs;
}

TApplication::~TApplication() {
    DestroyForms();
}

TApplication* TApplication::Instance() {
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException();
    }
    return false;
}

void TApplication::ShowException(const QString& text) {
    // An error raised while the box is up (a repaint behind it, say) would open box after box.
    if (showingError_) {
        qWarning("%s", qPrintable(text));
        return;
    }
    showingError_ = true;
    try {
        dialogs_->ShowError(text);
    } catch (...) {
        showingError_ = false;
        throw;
    }
    showingError_ = false;
}

void TApplication::HandleException() {
    QString text;
    try {
        throw;
    } catch (const std::exception& error) {
        text = QString::fromUtf8(error.what());
    } catch (...) {
        text = QString::fromLatin1(UnknownErrorText);
    }
    if (TApplication* app = Instance()) {
        app->ShowException(text);
    } else {
        qWarning("%s", qPrintable(text));
    }
}

void TApplication::CreateForms(const QString& appDir) {
    DestroyForms();
    mainForm_ = std::make_unique<TfrmMain>(*dialogs_, appDir);
    frmMain = mainForm_.get();
    dataModule_ = std::make_unique<TDM_QD_20>();
    DM_QD_20 = dataModule_.get();
    frmMain->BindDataModule(*DM_QD_20);
}

void TApplication::DestroyForms() {
    mainForm_.reset();
    frmMain = nullptr;
    dataModule_.reset();
    DM_QD_20 = nullptr;
}

int TApplication::Run() {
    try {
        CreateForms();
    } catch (...) {
        HandleException();
        if (!mainForm_) {
            return 1;
        }
    }
    // Errors of the first show (a file named on the command line, say) are reported by notify.
    mainForm_->show();
    const int result = exec();
    DestroyForms();
    return result;
}
