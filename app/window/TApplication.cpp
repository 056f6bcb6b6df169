#include "TApplication.h"

#include "Dmform.h"
#include "QtUserDialogs.h"
#include "Unit1.h"

#include <QIcon>

#include <exception>

TDM_QD_20* DM_QD_20 = nullptr;

const char* const TApplication::UnknownErrorText = QT_TRANSLATE_NOOP("TApplication", "Unknown error");

TApplication::TApplication(int& argc, char** argv, IUserDialogs* dialogs) : QApplication(argc, argv) {
    if (dialogs == nullptr) {
        FOwnDialogs = std::make_unique<QtUserDialogs>();
        dialogs = FOwnDialogs.get();
    }
    FDialogs = dialogs;
    // The program's icon for every window and the tray, drawn from app/icons at build time.
    QIcon icon;
    for (const int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/channel-editor-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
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
    if (FShowingError) {
        qWarning("%s", qPrintable(text));
        return;
    }
    FShowingError = true;
    try {
        FDialogs->ShowError(text);
    } catch (...) {
        FShowingError = false;
        throw;
    }
    FShowingError = false;
}

void TApplication::HandleException() {
    QString text;
    try {
        throw;
    } catch (const std::exception& error) {
        text = QString::fromUtf8(error.what());
    } catch (...) {
        text = tr(UnknownErrorText);
    }
    if (TApplication* app = Instance()) {
        app->ShowException(text);
    } else {
        qWarning("%s", qPrintable(text));
    }
}

void TApplication::CreateForms(const QString& appDir) {
    DestroyForms();
    FMainForm = std::make_unique<TfrmMain>(*FDialogs, appDir);
    frmMain = FMainForm.get();
    FDataModule = std::make_unique<TDM_QD_20>();
    DM_QD_20 = FDataModule.get();
    frmMain->BindDataModule(*DM_QD_20);
}

void TApplication::DestroyForms() {
    FMainForm.reset();
    frmMain = nullptr;
    FDataModule.reset();
    DM_QD_20 = nullptr;
}

int TApplication::Run() {
    try {
        CreateForms();
    } catch (...) {
        HandleException();
        if (!FMainForm) {
            return 1;
        }
    }
    // Errors of the first show (a file named on the command line, say) are reported by notify.
    FMainForm->show();
    const int result = exec();
    DestroyForms();
    return result;
}
