#include "TWindowFixture.h"

#include "Backups.h"
#include "Dmform.h"
#include "EventQueue.h"
#include "Languages.h"
#include "TApplication.h"
#include "TDBGridEh.h"
#include "Unit1.h"

#include <QAction>
#include <QDir>
#include <QTabWidget>
#include <QTest>

TWindowFixture::TWindowFixture() {
    TApplication* app = TApplication::Instance();
    Q_ASSERT(app);
    app->SetDialogs(FDialogs);
    // Tests run in someone's session: the window must not register the file type for a test program.
    TfrmMain::ShellIntegrationFactory = [](const QString&) { return std::unique_ptr<TShellIntegration>(); };
    // Nor keep the lists it receives among the user's backups: the data folder is the test's own,
    // on Windows too, where no variable moves it.
    qputenv("XDG_DATA_HOME", QDir(FDir.path()).filePath(QStringLiteral("data")).toUtf8());
    Backups::SetDataFolder(DataFolder());
    // The texts the tests check are the Russian ones, whatever the machine's language.
    PinRussianSystem();
    app->CreateForms(FDir.path());
}

void PinRussianSystem() {
    Languages::SystemLocale = [] { return QLocale(QLocale::Russian, QLocale::Russia); };
}

TWindowFixture::~TWindowFixture() {
    TApplication::Instance()->DestroyForms();
    Backups::SetDataFolder(QString());
}

TfrmMain& TWindowFixture::Window() const {
    return *frmMain;
}

TDM_QD_20& TWindowFixture::Dm() const {
    return *DM_QD_20;
}

void TWindowFixture::Show() {
    frmMain->show();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    QVERIFY(DrainEvents()); // the layout work the first show queued
}

void TWindowFixture::SimulateDocumentOpened() {
    TfrmMain& w = *frmMain;
    for (QAction* item : {w.SaveItem, w.SaveAsItem, w.FilterItem, w.SendItem}) {
        item->setEnabled(true);
    }
    w.PageControl1->setEnabled(true);
    w.SetActivePage(0);
    w.FilterItem->setChecked(false);
    w.PageControl1Change(w.PageControl1);
    // the rows appended to fill the lists are the opened list, not the user's steps
    DM_QD_20->History().ClearHistory();
    w.UpdateHistoryItems();
}

int TWindowFixture::AddSatellite(const std::string& name, bool used) {
    TMemTable& t = DM_QD_20->SatelliteTable;
    t.Append();
    t.FieldByName("sat_name")->SetAsString(name);
    t.FieldByName("Used")->SetAsBoolean(used);
    const int code = t.FieldByName("Code")->AsInteger();
    t.Post();
    return code;
}

int TWindowFixture::AddTransponder(int satCode, int freq, bool used) {
    TMemTable& t = DM_QD_20->TransponderTable;
    t.Append();
    t.FieldByName("SatIndex")->SetAsInteger(satCode);
    t.FieldByName("Freq")->SetAsInteger(freq);
    t.FieldByName("Symbol")->SetAsInteger(27500);
    t.FieldByName("Used")->SetAsBoolean(used);
    const int code = t.FieldByName("Code")->AsInteger();
    t.Post();
    return code;
}

int TWindowFixture::AddChannel(int satCode, int tpCode, const std::string& name, bool tv) {
    TMemTable& t = DM_QD_20->ChannelTable;
    t.Append();
    t.FieldByName("SatIndex")->SetAsInteger(satCode);
    t.FieldByName("tpIdx")->SetAsInteger(tpCode);
    t.FieldByName("prog_name")->SetAsString(name);
    t.FieldByName("V_Pid")->SetAsInteger(tv ? 512 : 0);
    t.FieldByName("ChTyp")->SetAsInteger(tv ? 1 : 0);
    const int code = t.FieldByName("Code")->AsInteger();
    t.Post();
    return code;
}

QStringList TWindowFixture::ColumnTexts(const TDBGridEh& grid, int column) {
    QStringList texts;
    const QAbstractItemModel* model = grid.model();
    for (int row = 0; row < model->rowCount(); ++row) {
        texts << model->data(model->index(row, column)).toString();
    }
    return texts;
}

void TWindowFixture::ClickCell(TDBGridEh& grid, int row, int column) {
    QPoint pos;
    if (row >= 0) {
        pos = grid.visualRect(grid.model()->index(row, column)).center();
    } else {
        pos = QPoint(grid.viewport()->width() / 2, grid.viewport()->height() - 3);
    }
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}
