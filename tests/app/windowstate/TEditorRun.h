#pragma once
// Runs the editor as start-up does, any number of times over one program folder, so a test can
// close it and start it again against the settings file the last run wrote. The user's
// configuration and data folders point into temporary folders before the application exists.

#include "TRecordingDialogs.h"
#include "TWindowFixture.h"

#include <QString>
#include <QTemporaryDir>

class TfrmMain;

class TEditorRun {
public:
    TEditorRun();
    ~TEditorRun();

    // frmMain, DM_QD_20 and the bindings, without showing the window (FormCreate has run).
    TfrmMain& Start();
    // The first show (FormShow), waited for until the window is exposed.
    void Show();
    // Closes the window as the title bar does (FormClose writes the settings file).
    void Close();
    void Stop();

    TfrmMain& Window() const;
    TRecordingDialogs& Dialogs() { return FDialogs; }
    QString AppDir() const { return FDir.path() + QLatin1Char('/'); }
    QString SettingsFile() const { return AppDir() + QStringLiteral("VA_Rera.ini"); }
    void WriteSettings(const QByteArray& content) const;

private:
    TRecordingDialogs FDialogs;
    QTemporaryDir FDir;
};

// Points XDG_DATA_HOME and XDG_CONFIG_HOME at subfolders of a temporary folder, so nothing the
// window writes at start (the file association, a settings file) reaches the real home.
class TTemporaryHome {
public:
    TTemporaryHome();
    QString DataHome() const { return FDir.filePath(QStringLiteral("data")); }
    QString ConfigHome() const { return FDir.filePath(QStringLiteral("config")); }

private:
    QTemporaryDir FDir;
};

// A QtTest main with a temporary home and the editor's application object, on a Russian system
// (see PinRussianSystem).
#define QDS_WINDOW_STATE_TEST_MAIN(TestClass)                                                                          \
    int main(int argc, char** argv) {                                                                                  \
        TTemporaryHome home;                                                                                           \
        TRecordingDialogs startupDialogs;                                                                              \
        TApplication app(argc, argv, &startupDialogs);                                                                 \
        PinRussianSystem();                                                                                            \
        TestClass test(home);                                                                                          \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
