/*
 * Starts, shows, closes and tears down the editor's forms over one temporary program folder that
 * lives as long as the run object. Start needs the application object to exist and creates the
 * global frmMain that Show, Close and Window use. Stop between two Starts lets the second read the
 * settings file the first left.
 */
#include "TEditorRun.h"

#include "EventQueue.h"
#include "TApplication.h"
#include "Unit1.h"

#include <QFile>
#include <QTest>

TEditorRun::TEditorRun() = default;

TEditorRun::~TEditorRun() {
    Stop();
}

TfrmMain& TEditorRun::Start() {
    TApplication* app = TApplication::Instance();
    Q_ASSERT(app);
    app->SetDialogs(FDialogs);
    app->CreateForms(FDir.path());
    return *frmMain;
}

void TEditorRun::Show() {
    frmMain->show();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));
    QVERIFY(DrainEvents()); // the layout work the first show queued
}

void TEditorRun::Close() {
    QVERIFY(frmMain->close());
}

void TEditorRun::Stop() {
    // The destructor calls this again after a test's own Stop, and also when Start was never
    // called.
    if (TApplication* app = TApplication::Instance()) {
        app->DestroyForms();
    }
}

TfrmMain& TEditorRun::Window() const {
    return *frmMain;
}

void TEditorRun::WriteSettings(const QByteArray& content) const {
    QFile file(SettingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

TTemporaryHome::TTemporaryHome() {
    qputenv("XDG_DATA_HOME", DataHome().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", ConfigHome().toLocal8Bit());
#ifdef Q_OS_WIN
    // The registry has no temporary folder: the association is left alone there.
    TfrmMain::ShellIntegrationFactory = [](const QString&) { return std::unique_ptr<TShellIntegration>(); };
#endif
}
