// "Недавние файлы": the last lists opened or saved, in the Open button's menu and the tray's,
// kept in the settings file across restarts; a file no longer there leaves the list when chosen.

#include "Dmform.h"
#include "TApplication.h"
#include "TEditorRun.h"
#include "TWindowFixture.h"
#include "Unit1.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

class TestWindowRecent : public QObject {
    Q_OBJECT
public:
    explicit TestWindowRecent(const TTemporaryHome&) {}

private:
    std::unique_ptr<TEditorRun> run;

    // A copy of the sample list in the program's folder.
    QString List(const QString& name) const {
        const QString path = run->AppDir() + name;
        if (!QFile::exists(path)) {
            QFile::copy(QStringLiteral(QDS_SOURCE_DIR "/examples/sample.qds"), path);
        }
        return QDir::cleanPath(path);
    }

    // The texts of the items under "Недавние файлы", as the menu shows them.
    static QStringList MenuTexts(const TfrmMain& w) {
        QStringList texts;
        for (QAction* item : w.RecentFilesMenu->actions())
            texts << item->text();
        return texts;
    }

    // Chooses the index-th entry of "Недавние файлы"; false when the menu has no such entry.
    static bool Choose(const TfrmMain& w, int index) {
        QAction* item = w.RecentFilesMenu->actions().value(index);
        if (!item)
            return false;
        item->trigger();
        return true;
    }

private slots:
    void init() { run = std::make_unique<TEditorRun>(); }
    void cleanup() { run.reset(); }

    // Open and Save put a file at the top, once; the newest eight are kept. The one menu is in
    // the Open button's menu and in the tray's.
    void openAndSaveGoToTheTop() {
        TfrmMain& w = run->Start();
        run->Show();
        QVERIFY(!w.RecentFilesItem->isEnabled()); // nothing yet
        const QString a = List("a.qds"), b = List("b.qds"), c = run->AppDir() + "c.qds";
        w.OpenDocument(a);
        w.OpenDocument(b);
        run->Dialogs().SaveAnswer = c;
        w.SaveAsItem->trigger();
        QCOMPARE(w.RecentFiles(), QStringList({c, b, a}));
        w.OpenDocument(a);
        QCOMPARE(w.RecentFiles(), QStringList({a, c, b}));
        QVERIFY(w.RecentFilesItem->isEnabled());
        QCOMPARE(MenuTexts(w), QStringList({"&1 " + QDir::toNativeSeparators(a), "&2 " + QDir::toNativeSeparators(c),
                                            "&3 " + QDir::toNativeSeparators(b)}));

        auto* openButton = qobject_cast<QToolButton*>(w.TBXToolbar3->widgetForAction(w.TBXItem1));
        QVERIFY(openButton && openButton->menu());
        QVERIFY(openButton->menu()->actions().contains(w.RecentFilesItem));
        QVERIFY(w.TBXPopupMenu1->actions().contains(w.RecentFilesItem));

        for (int i = 0; i < 10; ++i)
            w.OpenDocument(List(QStringLiteral("list%1.qds").arg(i)));
        QCOMPARE(w.RecentFiles().size(), 8);
        QCOMPARE(w.RecentFiles().first(), List("list9.qds"));
        QCOMPARE(w.RecentFiles().last(), List("list2.qds"));
        QCOMPARE(w.RecentFilesMenu->actions().size(), 8);
    }

    // Choosing one opens it; the unsaved changes are asked about first, and Отмена keeps the list.
    void choosingOneOpensIt() {
        TfrmMain& w = run->Start();
        run->Show();
        const QString a = List("a.qds"), b = List("b.qds");
        w.OpenDocument(a);
        w.OpenDocument(b);
        w.DataModule()->History().MarkUnsaved(); // the list differs from its file
        run->Dialogs().Answers = {TAnswer::Cancel};
        QVERIFY(Choose(w, 1));
        QCOMPARE(run->Dialogs().Questions, QStringList({"Сохранить изменения в списке?"}));
        QCOMPARE(w.DocFileName, b);

        run->Dialogs().Answers = {TAnswer::No};
        QVERIFY(Choose(w, 1));
        QCOMPARE(w.DocFileName, a);
        QCOMPARE(w.RecentFiles(), QStringList({a, b}));
        QVERIFY(run->Dialogs().Confirmations.isEmpty()); // no receive was offered
    }

    // A file gone since: a message names it, it leaves the list, and the open list stays as it
    // was; no receive starts in its place.
    void missingFileLeavesTheList() {
        TfrmMain& w = run->Start();
        run->Show();
        const QString a = List("a.qds"), b = List("b.qds");
        w.OpenDocument(a);
        w.OpenDocument(b);
        QVERIFY(QFile::remove(a));
        QVERIFY(Choose(w, 1));
        QCOMPARE(run->Dialogs().Messages,
                 QStringList({QStringLiteral("Файл «%1» не найден. Он убран из недавних файлов.")
                                  .arg(QDir::toNativeSeparators(a))}));
        QCOMPARE(w.RecentFiles(), QStringList({b}));
        QCOMPARE(MenuTexts(w), QStringList({"&1 " + QDir::toNativeSeparators(b)}));
        QCOMPARE(w.DocFileName, b);
        QVERIFY(!w.TransferRunning());
        QVERIFY(run->Dialogs().Confirmations.isEmpty());
        QVERIFY(run->Dialogs().Questions.isEmpty());
    }

    // Kept in VA_Rera.ini, [RecentFiles] File1 .. File8, and there again at the next start.
    void keptInTheSettingsFile() {
        TfrmMain& w = run->Start();
        run->Show();
        const QString a = List("a.qds"), b = List("b.qds");
        w.OpenDocument(a);
        w.OpenDocument(b);
        run->Close();
        run->Stop();
        {
            QSettings settings(run->SettingsFile(), QSettings::IniFormat);
            QCOMPARE(settings.value("RecentFiles/File1").toString(), b);
            QCOMPARE(settings.value("RecentFiles/File2").toString(), a);
        }

        TfrmMain& again = run->Start();
        QCOMPARE(again.RecentFiles(), QStringList({b, a}));
        QCOMPARE(again.RecentFilesMenu->actions().size(), 2);
        QVERIFY(again.RecentFilesItem->isEnabled());
    }

    // An edited file: empty and repeated entries and those past the eighth are left out.
    void damagedEntriesAreLeftOut() {
        QByteArray ini = "[RecentFiles]\nFile1=/lists/one.qds\nFile2=\nFile3=/lists/one.qds\nFile4=/lists/two.qds\n";
        for (int i = 5; i <= 12; ++i)
            ini += "File" + QByteArray::number(i) + "=/lists/more" + QByteArray::number(i) + ".qds\n";
        run->WriteSettings(ini);
        TfrmMain& w = run->Start();
        QCOMPARE(w.RecentFiles(),
                 QStringList({QDir::cleanPath(QFileInfo(QStringLiteral("/lists/one.qds")).absoluteFilePath()),
                              QDir::cleanPath(QFileInfo(QStringLiteral("/lists/two.qds")).absoluteFilePath()),
                              QDir::cleanPath(QFileInfo(QStringLiteral("/lists/more5.qds")).absoluteFilePath()),
                              QDir::cleanPath(QFileInfo(QStringLiteral("/lists/more6.qds")).absoluteFilePath()),
                              QDir::cleanPath(QFileInfo(QStringLiteral("/lists/more7.qds")).absoluteFilePath()),
                              QDir::cleanPath(QFileInfo(QStringLiteral("/lists/more8.qds")).absoluteFilePath())}));
    }
};

QDS_WINDOW_STATE_TEST_MAIN(TestWindowRecent)
#include "TestWindowRecent.moc"
