// Values typed into the grids: every cell editor takes exactly what the receiver image stores for
// its field, text still open in an editor reaches the table before a command re-filters or
// re-sorts, the sort markers show, and the document commands have their shortcuts.

#include "Dmform.h"
#include "TApplication.h"
#include "TDBGridEh.h"
#include "TEditingFixture.h"
#include "TLookupVocabulary.h"
#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

namespace {

int ColumnOf(const TDBGridEh& grid, const QString& field) {
    for (int column = 0; column < grid.ColumnCount(); ++column)
        if (QString::fromStdString(grid.Column(column).FieldName) == field)
            return column;
    return -1;
}

// Opens the cell editor on a row's cell, as F2 does, and returns it.
QWidget* OpenEditor(TDBGridEh& grid, int row, int column) {
    TWindowFixture::ClickCell(grid, row, column);
    QTest::keyClick(&grid, Qt::Key_F2);
    return grid.IsEditing() ? QApplication::focusWidget() : nullptr;
}

// Dark pixels in the right part of a title: where the sort marker is drawn.
int MarkerPixels(const TDBGridEh& grid, int column) {
    QHeaderView* header = grid.horizontalHeader();
    const QImage image = header->grab().toImage();
    const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
    int dark = 0;
    for (int x = right - 16; x < right - 1; ++x)
        for (int y = 1; y < image.height() - 1; ++y)
            if (qGray(image.pixel(x, y)) < 100)
                ++dark;
    return dark;
}

} // namespace

class EditingValuesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TEditingFixture> f;
    TfrmMain& W() { return f->Window(); }
    TDM_QD_20& Dm() { return f->Dm(); }

private slots:
    void init() {
        f = std::make_unique<TEditingFixture>();
        f->Show();
        f->FillLists();
    }
    void cleanup() { f.reset(); }

    // Typed key by key into a cell and written with Enter: what the image cannot hold is not taken.
    void cellEditorsTakeWhatTheImageHolds_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // two-byte fields: 0 to 65535; the key that would go past it is refused
        QTest::newRow("SID 65535") << "tv"
                                   << "s_Id"
                                   << "65535"
                                   << "65535";
        QTest::newRow("SID 99999") << "tv"
                                   << "s_Id"
                                   << "99999"
                                   << "9999";
        QTest::newRow("SID 65536") << "tv"
                                   << "s_Id"
                                   << "65536"
                                   << "6553";
        QTest::newRow("SID -1") << "tv"
                                << "s_Id"
                                << "-1"
                                << "1";
        QTest::newRow("video PID 70000") << "tv"
                                         << "V_Pid"
                                         << "70000"
                                         << "7000";
        QTest::newRow("audio PID on the radio tab") << "radio"
                                                    << "A_Pid"
                                                    << "123456"
                                                    << "12345";
        QTest::newRow("LNB low 70000") << "sat"
                                       << "lnb_low"
                                       << "70000"
                                       << "7000";
        QTest::newRow("frequency 12345") << "tp"
                                         << "Freq"
                                         << "12345"
                                         << "12345";
        QTest::newRow("symbol rate 99999") << "tp"
                                           << "Symbol"
                                           << "99999"
                                           << "9999";
        // names no longer than their window (a channel's field keeps 14 of its 15 bytes)
        QTest::newRow("satellite name of 20") << "sat"
                                              << "sat_name"
                                              << "ABCDEFGHIJKLMNOPQRST"
                                              << "ABCDEFGHIJKLMNOPQR";
        QTest::newRow("channel name of 16") << "tv"
                                            << "prog_name"
                                            << "Channel sixteen!"
                                            << "Channel sixtee";
        // the position number is not in the image: any number
        QTest::newRow("N 99999") << "tv"
                                 << "N"
                                 << "99999"
                                 << "99999";
    }
    void cellEditorsTakeWhatTheImageHolds() {
        QFETCH(QString, grid);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        if (grid == QLatin1String("radio"))
            f->Run(QStringLiteral("tab:1"));
        TDBGridEh& g = f->Grid(grid);
        const int column = ColumnOf(g, field);
        QVERIFY(column >= 0);
        auto* editor = qobject_cast<QLineEdit*>(OpenEditor(g, 0, column));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!g.IsEditing());
        W().CommitPendingEdits();
        QCOMPARE(g.model()->index(0, column).data().toString(), stored);
        TMemTable* table = g.Table();
        QCOMPARE(
            QString::fromStdString(table->FetchRow(0).DisplayText(table->FieldByName(field.toStdString())->Index())),
            stored);
    }

    // A name takes only the characters the receiver keeps (the same rule as the CSV import): a
    // key for any other is not taken, and a tool tip at the cell names the character.
    void namesTakeOnlyWhatTheReceiverKeeps_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("tip"); // empty: none shown
        const QString tip = QStringLiteral("Приёмник не может сохранить символ «%1»");
        QTest::newRow("ё and №") << "tv"
                                 << "prog_name" << QStringLiteral("Моё №1") << QStringLiteral("Мо 1") << tip.arg("№");
        QTest::newRow("double quote") << "sat"
                                      << "sat_name" << QStringLiteral("\"A\"") << QStringLiteral("A") << tip.arg("\"");
        QTest::newRow("degree sign") << "sat"
                                     << "sat_name" << QStringLiteral("19.2°E") << QStringLiteral("19.2E")
                                     << tip.arg("°");
        QTest::newRow("a letter outside the code page")
            << "tv"
            << "prog_name" << QStringLiteral("Ωmega") << QStringLiteral("mega") << tip.arg("Ω");
        QTest::newRow("letters the receiver keeps")
            << "tv"
            << "prog_name" << QStringLiteral("Їжак «Є Ё") << QStringLiteral("Їжак «Є Ё") << QString();
    }
    void namesTakeOnlyWhatTheReceiverKeeps() {
        QFETCH(QString, grid);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, tip);
        TDBGridEh& g = f->Grid(grid);
        const int column = ColumnOf(g, field);
        QVERIFY(column >= 0);
        auto* editor = qobject_cast<QLineEdit*>(OpenEditor(g, 0, column));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        for (const QChar c : typed) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &release);
        }
        QCOMPARE(editor->text(), stored);
        QCOMPARE(editor->toolTip(), tip);
        // Pasted whole, a text with one such character is not taken at all.
        if (!tip.isEmpty()) {
            editor->insert(typed);
            QCOMPARE(editor->text(), stored);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!g.IsEditing());
        W().CommitPendingEdits();
        QCOMPARE(g.model()->index(0, column).data().toString(), stored);
    }

    // The lookup editors offer their vocabulary and nothing else, in the grid and on the toolbars.
    void lookupsOfferOnlyTheirVocabulary() {
        TDBGridEh& sat = f->Grid(QStringLiteral("sat"));
        const int column = ColumnOf(sat, QStringLiteral("diseqc10_Name"));
        auto* box = qobject_cast<QComboBox*>(OpenEditor(sat, 0, column));
        QVERIFY(box);
        QVERIFY(!box->isEditable());
        QStringList offered;
        for (int i = 0; i < box->count(); ++i)
            offered << box->itemText(i);
        QCOMPARE(offered, (QStringList{"Off", "1/4", "2/4", "3/4", "4/4"}));
        QTest::keyClick(box, Qt::Key_Escape);

        for (const char* name :
             {"DBLookupComboboxEh1", "DBLookupComboboxEh5", "DBLookupComboboxEh3", "DBLookupComboboxEh2"}) {
            auto* toolbarBox = W().findChild<QComboBox*>(QString::fromLatin1(name));
            QVERIFY2(toolbarBox, name);
            QVERIFY2(!toolbarBox->isEditable(), name);
        }
    }

    // Text typed into a cell and left open there is not lost when a command re-filters or re-sorts.
    void openCellTextReachesTheTableFirst_data() {
        QTest::addColumn<QString>("step");
        QTest::newRow("Фильтр") << "filter";
        QTest::newRow("the radio tab") << "tab:1";
        QTest::newRow("a title") << "title:tv:2";
        QTest::newRow("Добавить канал") << "item:TBXItem12";
        QTest::newRow("Удалить спутник") << "item:TBXItem17";
    }
    void openCellTextReachesTheTableFirst() {
        QFETCH(QString, step);
        TDBGridEh& tv = f->Grid(QStringLiteral("tv"));
        // the TV grid's last channel, E, belongs to Astra's third transponder; Hotbird stays current
        f->Run(QStringLiteral("click:sat:1"));
        const int last = tv.model()->rowCount() - 1;
        auto* editor = qobject_cast<QLineEdit*>(OpenEditor(tv, last, TEditingFixture::NameColumn(tv)));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Typed"));

        f->Run(step);

        QVERIFY(!tv.IsEditing());
        QVERIFY(TEditingFixture::NaturalNames(Dm().ChannelTable).contains(QStringLiteral("Typed")));
        QVERIFY(!TEditingFixture::NaturalNames(Dm().ChannelTable).contains(QStringLiteral("E")));
    }

    // A row typed into a sorted grid takes its place and its N when the user clicks another row;
    // the click still lands on the row clicked.
    void rowTypedIntoASortedGrid() {
        TDBGridEh& tp = f->Grid(QStringLiteral("tp"));
        const int freq = ColumnOf(tp, QStringLiteral("Freq"));
        f->Run(QStringLiteral("title:tp:%1").arg(freq)); // 11000 … 11400, as they stand
        f->Run(QStringLiteral("click:tp:4"));
        QTest::keyClick(&tp, Qt::Key_Down); // a new row below the last
        QCOMPARE(tp.model()->rowCount(), 6);
        QWidget* editor = OpenEditor(tp, 5, freq);
        QVERIFY(editor);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        QTest::keyClicks(editor, QStringLiteral("11050"));

        TWindowFixture::ClickCell(tp, 0, freq);

        QCOMPARE(Dm().TransponderTable.State(), dsBrowse);
        QCOMPARE(TEditingFixture::CurrentName(Dm().TransponderTable), QStringLiteral("11000"));
        QCOMPARE(TWindowFixture::ColumnTexts(tp, freq),
                 QStringList({"11000", "11050", "11100", "11200", "11300", "11400"}));
        QCOMPARE(TWindowFixture::ColumnTexts(tp, ColumnOf(tp, QStringLiteral("N"))),
                 QStringList({"1", "2", "3", "4", "5", "6"}));
    }

    void sortMarkersArePainted() {
        TDBGridEh& tv = f->Grid(QStringLiteral("tv"));
        const int column = TEditingFixture::NameColumn(tv);
        const int unsorted = MarkerPixels(tv, column);
        f->Run(QStringLiteral("title:tv:%1").arg(column));
        const int up = MarkerPixels(tv, column);
        QVERIFY2(up > unsorted + 8, qPrintable(QStringLiteral("%1 against %2").arg(up).arg(unsorted)));
        f->Run(QStringLiteral("title:tv:%1").arg(column));
        QVERIFY(MarkerPixels(tv, column) > unsorted + 8);
        f->Run(QStringLiteral("title:tv:%1").arg(column));
        QCOMPARE(MarkerPixels(tv, column), unsorted);
    }

    // Ctrl+O opens, Ctrl+S saves (Save As without a name): the toolbar items' own shortcuts.
    void documentShortcuts() {
        QCOMPARE(W().TBXItem1->shortcut(), QKeySequence(QKeySequence::Open));
        QCOMPARE(W().SaveItem->shortcut(), QKeySequence(QKeySequence::Save));
        W().activateWindow();
        QTest::keySequence(&W(), QKeySequence(QKeySequence::Open));
        QCOMPARE(f->Dialogs().OpenRequests.size(), 1);
        QTest::keySequence(&W(), QKeySequence(QKeySequence::Save));
        QCOMPARE(f->Dialogs().SaveRequests.size(), 1);
    }
};

QDS_WINDOW_TEST_MAIN(EditingValuesTest)
#include "TestEditingValues.moc"
