// The editor's command line: its own options are taken out, the rest goes to the window.
#include "EditorOptions.h"

#include <QtTest>

// Runs ParseEditorOptions over a table of argument lists and compares each field of the result,
// then checks the usage and version texts. The parser hands back positions in the original list
// rather than texts, so the test turns them into arguments again before comparing. The table
// belongs to parses: QtTest calls parses once for each row that parses_data adds.
class EditorOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void parses_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("help");
        QTest::addColumn<bool>("version");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("rest");
        QTest::addColumn<QList<int>>("restIndexes");

        QTest::newRow("nothing") << QStringList{} << "" << false << false << "" << QStringList{} << QList<int>{};
        QTest::newRow("a file") << QStringList{"a.qds"} << "" << false << false << "" << QStringList{"a.qds"}
                                << QList<int>{0};
        // Equal texts are why positions are checked: "--lang" and the first "en" (0 and 1) are
        // used up, and the last "en" must survive as index 2.
        QTest::newRow("language, then a file named like it")
            << QStringList{"--lang", "en", "en"} << "en" << false << false << "" << QStringList{"en"}
            << QList<int>{2};
        QTest::newRow("language after the file")
            << QStringList{"a.qds", "--lang=ru"} << "ru" << false << false << "" << QStringList{"a.qds"}
            << QList<int>{0};
        // A single-dash option the editor does not know goes through with its value, while an
        // unknown double-dash one is an error, as the last row shows.
        QTest::newRow("Qt's own options pass") << QStringList{"-platform", "offscreen", "a.qds"} << "" << false
                                               << false << "" << QStringList{"-platform", "offscreen", "a.qds"}
                                               << QList<int>{0, 1, 2};
        QTest::newRow("help") << QStringList{"--help"} << "" << true << false << "" << QStringList{} << QList<int>{};
        QTest::newRow("short help") << QStringList{"-h"} << "" << true << false << "" << QStringList{}
                                    << QList<int>{};
        QTest::newRow("version") << QStringList{"--version"} << "" << false << true << "" << QStringList{}
                                 << QList<int>{};
        QTest::newRow("language missing") << QStringList{"--lang"} << "" << false << false
                                          << "--lang takes ru or en" << QStringList{} << QList<int>{};
        // An error leaves the rest empty, even though a.qds by itself would be passed on, and the
        // refused language is not reported either.
        QTest::newRow("language unknown") << QStringList{"--lang", "de", "a.qds"} << "" << false << false
                                          << "--lang takes ru or en" << QStringList{} << QList<int>{};
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << "" << false << false
                                        << "unknown option --frobnicate" << QStringList{} << QList<int>{};
    }

    void parses() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, language);
        QFETCH(bool, help);
        QFETCH(bool, version);
        QFETCH(QString, error);
        QFETCH(QStringList, rest);
        QFETCH(QList<int>, restIndexes);
        const TEditorOptions options = ParseEditorOptions(arguments);
        QCOMPARE(options.Language, language);
        QCOMPARE(options.Help, help);
        QCOMPARE(options.Version, version);
        QCOMPARE(options.Error, error);
        QCOMPARE(options.RestIndexes, restIndexes);
        QStringList passed;
        // Reached only when the positions have compared equal, so at() is not given an index
        // outside the list.
        for (const int index : options.RestIndexes)
            passed.append(arguments.at(index));
        QCOMPARE(passed, rest);
    }

    // The texts a terminal shows: 80 columns, the version and the Qt it runs with.
    void texts() {
        for (const QString& line : EditorUsage().split('\n'))
            QVERIFY2(line.size() <= 80, qPrintable(line));
        QVERIFY(EditorUsage().startsWith("Usage: channel-editor"));
        // qVersion() gives the Qt loaded at run time, which can differ from the one compiled
        // against.
        QCOMPARE(EditorVersion(), QStringLiteral("channel-editor 1.0.0.4 (Qt %1)").arg(qVersion()));
    }
};

QTEST_GUILESS_MAIN(EditorOptionsTest)
#include "EditorOptionsTest.moc"
