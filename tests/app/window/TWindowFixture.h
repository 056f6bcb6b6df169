#pragma once
// Builds the editor as start-up does (frmMain, then DM_QD_20, then the bindings) with the boxes
// replaced by a recorder and the settings folder in a temporary directory, and fills the tables
// by appending rows through the data module.

#include "TRecordingDialogs.h"

#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>

class TApplication;
class TDBGridEh;
class TDM_QD_20;
class TfrmMain;

class TWindowFixture {
public:
    TWindowFixture();
    ~TWindowFixture();

    TfrmMain& Window() const;
    TDM_QD_20& Dm() const;
    TRecordingDialogs& Dialogs() { return FDialogs; }
    QString SettingsDir() const { return FDir.path(); }
    // The program's data folder during the test ($XDG_DATA_HOME/channel-editor).
    QString DataFolder() const { return FDir.path() + QStringLiteral("/data/channel-editor"); }

    // Shows the window offscreen and waits until it is exposed, active and laid out.
    void Show();
    // What the document commands leave behind after an open: commands enabled, TV tab, kind filter.
    void SimulateDocumentOpened();

    // Appends and posts a row; returns its Code.
    int AddSatellite(const std::string& name, bool used);
    int AddTransponder(int satCode, int freq, bool used);
    int AddChannel(int satCode, int tpCode, const std::string& name, bool tv);

    // What a grid shows: the texts of one column, top to bottom.
    static QStringList ColumnTexts(const TDBGridEh& grid, int column);
    // Clicks (press and release) a cell, or the empty area below the rows when row < 0.
    static void ClickCell(TDBGridEh& grid, int row, int column = 1);

private:
    TRecordingDialogs FDialogs;
    QTemporaryDir FDir;
};

// The window follows a Russian system: the language the tests' texts are in, whatever the language
// of the machine that runs them. A settings file's own choice still wins.
void PinRussianSystem();

// A QtTest main whose application is the editor's application object with the recorder.
#define QDS_WINDOW_TEST_MAIN(TestClass)                                                                                \
    int main(int argc, char** argv) {                                                                                  \
        TRecordingDialogs startupDialogs;                                                                              \
        TApplication app(argc, argv, &startupDialogs);                                                                 \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
