// "Обновить транспондеры из файла..." and "Добавить спутник из файла..." in the real window: the
// file asked for, the file's satellite picked, the preview with its groups and options, one step
// of the history, the report in the status bar; a refused file and Отмена change nothing.

#include "Cp1251.h"
#include "Dmform.h"
#include "TApplication.h"
#include "TEditingFixture.h"
#include "TTransponderImportDialog.h"
#include "Unit1.h"

#include "TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPixmap>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Astra in the fixture has 11000 (channels A, r1), 11200 (B) and 11400 (E), all H at 27500.
const QByteArray Satellites = R"xml(<?xml version="1.0"?>
<satellites>
  <sat name="Hot Bird 13.0E" position="130">
    <transponder frequency="10992000" symbol_rate="27500000" polarization="1"/>
  </sat>
  <sat name="Astra 1KR/1L/1M/1N (19.2E)" position="192">
    <transponder frequency="11000000" symbol_rate="27500000" polarization="0"/>
    <transponder frequency="11201000" symbol_rate="22000000" polarization="0"/>
    <transponder frequency="12000000" symbol_rate="27500000" polarization="1"/>
    <transponder frequency="12100000" symbol_rate="27500000" polarization="2"/>
    <transponder frequency="12200000" symbol_rate="27500000" polarization="1" system="1"/>
  </sat>
</satellites>
)xml";

// What the preview showed when it was run: the file's satellites, the pick, the groups.
struct TShown {
    bool Ran = false;
    QStringList Sources;
    int Picked = -1;
    bool Choosable = false;
    QStringList Groups;
    bool RemoveOffered = false;
};

// The preview's groups as shown: "title [row; row]", or the title alone when it has no rows.
QStringList GroupsOf(const TTransponderImportDialog& dialog) {
    QStringList groups;
    for (int i = 0; i < dialog.PlanTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* group = dialog.PlanTree->topLevelItem(i);
        QStringList rows;
        for (int j = 0; j < group->childCount(); ++j)
            rows << group->child(j)->text(0);
        groups << group->text(0) + (rows.isEmpty()
                                        ? QString()
                                        : QStringLiteral(" [") + rows.join(QStringLiteral("; ")) + QLatin1Char(']'));
    }
    return groups;
}

} // namespace

class TestEditingTransponders : public QObject {
    Q_OBJECT

    std::unique_ptr<TEditingFixture> f;
    QTemporaryDir FDir;
    QString FSource;
    TShown FShown;

    TfrmMain& W() { return f->Window(); }
    TUndoJournal& History() { return f->Dm().History(); }

    // The preview answered: options ticked, the source chosen, then Применить (true) or Отмена.
    void Answer(bool apply, bool dvbs2 = false, bool removeUnused = false, int source = -1) {
        FShown = {};
        TTransponderImportDialog::Runner = [=](TTransponderImportDialog& dialog) {
            FShown.Ran = true;
            for (int i = 0; i < dialog.SourceBox->count(); ++i)
                FShown.Sources << dialog.SourceBox->itemText(i);
            FShown.Picked = dialog.SourceBox->currentIndex();
            FShown.Choosable = !dialog.SourceBox->isHidden();
            FShown.RemoveOffered = !dialog.RemoveUnusedBox->isHidden();
            if (source >= 0)
                dialog.SourceBox->setCurrentIndex(source);
            dialog.DvbS2Box->setChecked(dvbs2);
            dialog.RemoveUnusedBox->setChecked(removeUnused);
            FShown.Groups = GroupsOf(dialog);
            // QDS_SCREENSHOT_DIR: the preview as the user sees it, for a look in a real X session
            const QString pictures = qEnvironmentVariable("QDS_SCREENSHOT_DIR");
            if (!pictures.isEmpty()) {
                dialog.show();
                if (!QTest::qWaitForWindowExposed(&dialog))
                    qWarning("the preview was not shown");
                const QString name = QStringLiteral("%1/%2-%3.png")
                                         .arg(pictures, QString::fromLatin1(QTest::currentTestFunction()),
                                              QString::fromUtf8(QTest::currentDataTag()).replace(' ', '_'));
                if (!dialog.grab().save(name))
                    qWarning("no picture saved");
                dialog.hide();
            }
            return apply;
        };
    }

    // The transponders of a satellite in the table's order: "Freq H_V Symbol".
    QStringList TranspondersOf(int satellite) {
        const TTransponderFields& t = f->Dm().TpFields();
        QStringList rows;
        f->Dm().TransponderTable.ForEachStoredRow([&](const TStoredRow& row) {
            if (row.Integer(*t.SatIndex) == satellite)
                rows << QStringLiteral("%1 %2 %3")
                            .arg(row.Integer(*t.Freq))
                            .arg(row.Integer(*t.H_V) ? 'V' : 'H')
                            .arg(row.Integer(*t.Symbol));
        });
        return rows;
    }

private slots:
    void initTestCase() {
        FSource = FDir.filePath(QStringLiteral("satellites.xml"));
        QVERIFY(WriteBytes(FSource, Satellites));
    }
    void init() {
        f = std::make_unique<TEditingFixture>();
        f->Show();
        f->FillLists();
        // a transponder of Astra that no channel uses
        {
            const TUndoJournal::TSuspended quiet(History());
            f->AddTransponder(0, 10700, false);
        }
        History().ClearHistory();
        History().MarkClean();
        W().UpdateHistoryItems();
        f->Run(QStringLiteral("click:sat:0"));
    }
    void cleanup() {
        TTransponderImportDialog::Runner = nullptr;
        f.reset();
    }

    void update_data() {
        QTest::addColumn<bool>("dvbs2");
        QTest::addColumn<bool>("removeUnused");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("report");
        QTest::newRow("as it opens")
            << false << false
            << QStringList{"Будут добавлены: 1 [12000 V 27500]", "Будут обновлены: 1 [11200 H 27500 → 11201 H 22000]",
                           "Без изменений: 1 [11000 H 27500]",
                           "Останутся (нет в файле): 2 [11400 H 27500 — 1 канал; 10700 H 27500 — 0 каналов]",
                           "Пропущены: 2 [12100 L 27500 — круговая поляризация; 12200 V 27500 — DVB-S2]"}
            << QStringList{"11000 H 27500", "11201 H 22000", "11400 H 27500", "10700 H 27500", "12000 V 27500"}
            << "Транспондеры из файла: добавлено 1, обновлено 1, без изменений 1, оставлено 2, удалено 0, пропущено 2";
        QTest::newRow("DVB-S2 only")
            << true << false
            << QStringList{"Будут добавлены: 2 [12000 V 27500; 12200 V 27500]",
                           "Будут обновлены: 1 [11200 H 27500 → 11201 H 22000]", "Без изменений: 1 [11000 H 27500]",
                           "Останутся (нет в файле): 2 [11400 H 27500 — 1 канал; 10700 H 27500 — 0 каналов]",
                           "Пропущены: 1 [12100 L 27500 — круговая поляризация]"}
            << QStringList{"11000 H 27500", "11201 H 22000", "11400 H 27500",
                           "10700 H 27500", "12000 V 27500", "12200 V 27500"}
            << "Транспондеры из файла: добавлено 2, обновлено 1, без изменений 1, оставлено 2, удалено 0, пропущено 1";
        QTest::newRow("both options")
            << true << true
            << QStringList{"Будут добавлены: 2 [12000 V 27500; 12200 V 27500]",
                           "Будут обновлены: 1 [11200 H 27500 → 11201 H 22000]",
                           "Без изменений: 1 [11000 H 27500]",
                           "Останутся (нет в файле): 1 [11400 H 27500 — 1 канал]",
                           "Будут удалены (нет в файле, без каналов): 1 [10700 H 27500]",
                           "Пропущены: 1 [12100 L 27500 — круговая поляризация]"}
            << QStringList{"11000 H 27500", "11201 H 22000", "11400 H 27500", "12000 V 27500", "12200 V 27500"}
            << "Транспондеры из файла: добавлено 2, обновлено 1, без изменений 1, оставлено 1, удалено 1, пропущено 1";
    }

    // Astra, whose name holds no position, takes the file's satellite with the closest name; the
    // preview shows the groups of the options ticked; Применить is one step, undone at once.
    void update() {
        QFETCH(bool, dvbs2);
        QFETCH(bool, removeUnused);
        QFETCH(QStringList, after);
        QFETCH(QString, report);
        const QStringList before = TranspondersOf(0);
        f->Dialogs().OpenAnswer = FSource;
        Answer(true, dvbs2, removeUnused);
        f->Run(QStringLiteral("item:UpdateTranspondersItem"));
        QCOMPARE(f->Dialogs().Messages, QStringList());
        QVERIFY(FShown.Ran);
        QCOMPARE(FShown.Sources, (QStringList{"13.0E  Hot Bird 13.0E", "19.2E  Astra 1KR/1L/1M/1N (19.2E)"}));
        QCOMPARE(FShown.Picked, 1);
        QVERIFY(FShown.Choosable);
        QVERIFY(FShown.RemoveOffered);
        QCOMPARE(TranspondersOf(0), after);
        QCOMPARE(W().TBXStatusBar1->currentMessage(), report);
        QCOMPARE(int(History().StepCount()), 1);
        QCOMPARE(W().UndoItem->toolTip(), QStringLiteral("Отменить: транспондеры из файла"));
        W().UndoItem->trigger();
        QCOMPARE(TranspondersOf(0), before);
        QVERIFY(!f->Dm().History().IsModified());
    }

    // The groups the preview shows for the options ticked, before anything is applied.
    void previewGroups_data() { update_data(); }
    void previewGroups() {
        QFETCH(bool, dvbs2);
        QFETCH(bool, removeUnused);
        QFETCH(QStringList, groups);
        f->Dialogs().OpenAnswer = FSource;
        // the options ticked in one run, the groups read in the next, before Отмена
        TTransponderImportDialog::Runner = [&](TTransponderImportDialog& dialog) {
            dialog.DvbS2Box->setChecked(dvbs2);
            dialog.RemoveUnusedBox->setChecked(removeUnused);
            FShown.Groups = GroupsOf(dialog);
            return false;
        };
        f->Run(QStringLiteral("item:UpdateTranspondersItem"));
        QCOMPARE(FShown.Groups, groups);
        QCOMPARE(int(History().StepCount()), 0);
    }

    // Отмена in the preview, Отмена in the file dialog and a refused file change nothing.
    void nothingChanges_data() {
        QTest::addColumn<QString>("file"); // "" the file dialog cancelled, "@" the good file
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("Отмена in the preview") << "@" << QByteArray() << QString();
        QTest::newRow("no file chosen") << "" << QByteArray() << QString();
        QTest::newRow("a refused file") << "broken.xml"
                                        << QByteArray("<satellites>\n<sat position=\"999999\"/>\n</satellites>\n")
                                        << "«%1», строка 2, столбец 24: ожидалось position: число от -1800 до 3600";
    }
    void nothingChanges() {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QStringList before = TranspondersOf(0);
        QString path = file == QLatin1String("@") ? FSource : file;
        if (!bytes.isEmpty()) {
            path = FDir.filePath(file);
            QVERIFY(WriteBytes(path, bytes));
        }
        f->Dialogs().OpenAnswer = path;
        Answer(false);
        f->Run(QStringLiteral("item:UpdateTranspondersItem"));
        QCOMPARE(f->Dialogs().Messages,
                 message.isEmpty() ? QStringList() : QStringList{message.arg(QDir::toNativeSeparators(path))});
        QCOMPARE(FShown.Ran, file == QLatin1String("@"));
        QCOMPARE(TranspondersOf(0), before);
        QCOMPARE(int(History().StepCount()), 0);
        QVERIFY(!History().IsModified());
    }

    // The file's satellite as a new one, chosen in the preview: one step, the new satellite current.
    void addSatellite() {
        const int satellites = f->Dm().SatelliteTable.RowCount();
        f->Dialogs().OpenAnswer = FSource;
        Answer(true, false, false, 1);
        f->Run(QStringLiteral("item:AddSatelliteFromFileItem"));
        QVERIFY(FShown.Ran);
        QVERIFY(!FShown.RemoveOffered);
        // nothing of its own to update, leave or keep
        QCOMPARE(FShown.Groups,
                 (QStringList{"Будут добавлены: 3 [11000 H 27500; 11201 H 22000; 12000 V 27500]",
                              "Пропущены: 2 [12100 L 27500 — круговая поляризация; 12200 V 27500 — DVB-S2]"}));
        QCOMPARE(f->Dm().SatelliteTable.RowCount(), satellites + 1);
        const int code = f->Dm().SatFields().Code->AsInteger();
        QCOMPARE(QString::fromStdString(Cp1251ToUtf8(f->Dm().SatFields().sat_name->AsString())),
                 QStringLiteral("Astra 1KR/1L/1M/1N"));
        QCOMPARE(TranspondersOf(code), (QStringList{"11000 H 27500", "11201 H 22000", "12000 V 27500"}));
        QCOMPARE(W().TBXStatusBar1->currentMessage(),
                 QStringLiteral("Добавлен спутник Astra 1KR/1L/1M/1N, транспондеров: 3"));
        QCOMPARE(int(History().StepCount()), 1);
        QCOMPARE(W().UndoItem->toolTip(), QStringLiteral("Отменить: спутник из файла"));
        W().UndoItem->trigger();
        QCOMPARE(f->Dm().SatelliteTable.RowCount(), satellites);
        QCOMPARE(TranspondersOf(code), QStringList());
    }
};

QDS_WINDOW_TEST_MAIN(TestEditingTransponders)
#include "TestEditingTransponders.moc"
