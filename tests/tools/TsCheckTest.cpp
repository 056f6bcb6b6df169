// ts-check against a small source file and translation files that are complete, or lack a
// translation, or hold one the sources no longer have: the build fails on the last three and
// names each entry, and the file checked is left as it was.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The rows below lean on exactly these texts: "Один" and "Два" in the context Window, and "%n
// шагов" in Steps. The last one passes a count, which makes it a plural message. A text changed
// here must be changed in the translation files and expected entries below as well.
const QByteArray Source = "#include <QCoreApplication>\n"
                          "const char* const One = QT_TRANSLATE_NOOP(\"Window\", \"Один\");\n"
                          "QString Two() { return QCoreApplication::translate(\"Window\", \"Два\"); }\n"
                          "QString Some(int n) { return QCoreApplication::translate(\"Steps\", \"%n шагов\", "
                          "nullptr, n); }\n";

// The language decides how many plural forms a message needs: two for English, three for Russian.
// The arguments go in unescaped, so they must already be well-formed XML.
QByteArray Ts(const QByteArray& language, const QByteArray& contexts) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" language=\"" + language +
           "\" sourcelanguage=\"ru\">\n" + contexts + "</TS>\n";
}

// The translation comes as a whole element, not as bare text, so that a row can mark it unfinished
// or leave it empty.
QByteArray Message(const QByteArray& source, const QByteArray& translation) {
    return "    <message>\n        <source>" + source + "</source>\n        " + translation + "\n    </message>\n";
}

// The source text is fixed because it must match the one plural message in Source; a row varies
// the forms alone.
QByteArray Plural(const QByteArray& forms) {
    return "    <message numerus=\"yes\">\n        <source>%n шагов</source>\n        <translation>" + forms +
           "</translation>\n    </message>\n";
}

QByteArray Context(const QByteArray& name, const QByteArray& messages) {
    return "<context>\n    <name>" + name + "</name>\n" + messages + "</context>\n";
}

const QByteArray One = Message("Один", "<translation>One</translation>");
const QByteArray Two = Message("Два", "<translation>Two</translation>");
const QByteArray Steps =
    Context("Steps", Plural("<numerusform>%n step</numerusform><numerusform>%n steps</numerusform>"));

} // namespace

class TsCheckTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the rows. The file is closed, and so flushed, when it goes out of scope
    // here, before a row starts the tool.
    void initTestCase() {
        QVERIFY(FDir.isValid());
        QVERIFY(QDir(FDir.path()).mkpath(QStringLiteral("src")));
        QFile source(FDir.filePath(QStringLiteral("src/window.cpp")));
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write(Source);
    }

    void check_data() {
        QTest::addColumn<QByteArray>("ts");
        QTest::addColumn<bool>("pluralOnly");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("complete") << Ts("en", Context("Steps", Plural("<numerusform>%n step</numerusform>"
                                                                      "<numerusform>%n steps</numerusform>")) +
                                                  Context("Window", One + Two))
                                  << false << 0 << QStringList();
        // "Two" is filled in, yet the unfinished mark alone must fail the check.
        QTest::newRow("unfinished")
            << Ts("en",
                  Steps + Context("Window", One + Message("Два", "<translation type=\"unfinished\">Two</translation>")))
            << false << 1 << QStringList{"unfinished: Window \"Два\""};
        // Expects the same entry as the row above: a text absent from the file is named just like
        // one marked unfinished.
        QTest::newRow("a text of the sources missing")
            << Ts("en", Steps + Context("Window", One)) << false << 1 << QStringList{"unfinished: Window \"Два\""};
        QTest::newRow("a text the sources no longer have")
            << Ts("en", Steps + Context("Window", One + Two + Message("Три", "<translation>Three</translation>")))
            << false << 1 << QStringList{"no longer in the sources: Window \"Три\""};
        // This entry carries no unfinished mark, so it has to be caught by its lack of text and
        // gets a wording of its own.
        QTest::newRow("empty translation")
            << Ts("en", Steps + Context("Window", One + Message("Два", "<translation></translation>"))) << false << 1
            << QStringList{"empty translation: Window \"Два\""};
        // The file has no Window context at all and still passes: with --plural-only the plain
        // texts "Один" and "Два" may be missing.
        QTest::newRow("plural forms only, complete")
            << Ts("ru", Context("Steps", Plural("<numerusform>%n шаг</numerusform><numerusform>%n шага</numerusform>"
                                                "<numerusform>%n шагов</numerusform>")))
            << true << 0 << QStringList();
        QTest::newRow("plural forms only, one form empty")
            << Ts("ru", Context("Steps", Plural("<numerusform>%n шаг</numerusform><numerusform></numerusform>"
                                                "<numerusform>%n шагов</numerusform>")))
            << true << 1 << QStringList{"empty translation: Steps \"%n шагов\""};
    }
    void check() {
        QFETCH(QByteArray, ts);
        QFETCH(bool, pluralOnly);
        QFETCH(int, exitCode);
        QFETCH(QStringList, named);
        // Each row gets a file of its own, such as app_empty_translation.ts. The replacement works
        // on the file name before the directory is added, so the directory's path stays as it is.
        const QString file = FDir.filePath(QStringLiteral("app_%1.ts").arg(QTest::currentDataTag()).replace(' ', '_'));
        {
            // The block closes the file, so its bytes are on disk before the tool reads them.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(ts);
        }
        QStringList args{QStringLiteral("--lupdate"), QStringLiteral(QDS_LUPDATE), QStringLiteral("--ts"), file};
        if (pluralOnly)
            args << QStringLiteral("--plural-only");
        args << FDir.filePath(QStringLiteral("src"));
        QProcess process;
        process.start(QStringLiteral(QDS_BIN_DIR "/ts-check"), args);
        // False when the tool could not start or still runs after a minute; the exit code below
        // would then mean nothing.
        QVERIFY(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitCode(), exitCode);
        for (const QString& entry : named)
            QVERIFY2(err.contains(entry), qPrintable(err));
        if (exitCode != 0)
            QVERIFY2(err.contains(QStringLiteral("make translations")), qPrintable(err));
        // Compared byte for byte: lupdate rewrites the file it is given, so the tool must not let
        // it loose on this one.
        QFile checked(file);
        QVERIFY(checked.open(QIODevice::ReadOnly));
        QCOMPARE(checked.readAll(), ts);
    }

private:
    QTemporaryDir FDir;
};

QTEST_GUILESS_MAIN(TsCheckTest)
#include "TsCheckTest.moc"
