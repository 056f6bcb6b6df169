// ts-check --lupdate PATH --ts FILE.ts [--plural-only] SOURCE...
//
// The translation file must hold every text of the sources, each translated, and nothing else.
// lupdate merges the sources into a copy of the file (the file itself is left alone): a text added
// in the code comes out unfinished, a text gone from the code vanished or obsolete. Exit status 0
// when the file is complete, 1 when it is not (every entry to mend is named), 2 when the check
// could not run.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

namespace {

struct TProblem {
    QString Kind;
    QString Context;
    QString Source;
};

QString Quoted(QString text) {
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The entries of the file that are not finished translations of texts the sources have.
bool ReadProblems(const QString& fileName, QList<TProblem>& problems, QString& error) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    QString type;
    bool empty = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("context")) {
                context.clear();
            } else if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                source.clear();
                type.clear();
                empty = false;
            } else if (name == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (name == QLatin1String("translation")) {
                type = xml.attributes().value(QLatin1String("type")).toString();
                if (xml.attributes().hasAttribute(QLatin1String("type")) && type.isEmpty())
                    type = QStringLiteral("unfinished");
                // a plain translation is its text; a plural one is its forms
                QString text;
                bool forms = false;
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isCharacters()) {
                        text += xml.text();
                    } else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) {
                        forms = true;
                        if (xml.readElementText().isEmpty())
                            empty = true;
                    } else if (xml.isEndElement() && xml.name() == QLatin1String("translation")) {
                        break;
                    }
                }
                if (!forms && text.isEmpty())
                    empty = true;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            if (type == QLatin1String("vanished") || type == QLatin1String("obsolete"))
                problems.append({QStringLiteral("no longer in the sources"), context, source});
            else if (type == QLatin1String("unfinished"))
                problems.append({QStringLiteral("unfinished"), context, source});
            else if (empty)
                problems.append({QStringLiteral("empty translation"), context, source});
        }
    }
    if (xml.hasError()) {
        error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QString lupdate;
    QString tsFile;
    bool pluralOnly = false;
    QStringList sources;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--lupdate") && i + 1 < args.size())
            lupdate = args[++i];
        else if (args[i] == QLatin1String("--ts") && i + 1 < args.size())
            tsFile = args[++i];
        else if (args[i] == QLatin1String("--plural-only"))
            pluralOnly = true;
        else
            sources << args[i];
    }
    if (lupdate.isEmpty() || tsFile.isEmpty() || sources.isEmpty()) {
        err << "Usage: ts-check --lupdate PATH --ts FILE.ts [--plural-only] SOURCE...\n";
        return 2;
    }

    // lupdate reads the language from the file: the copy keeps the file's name.
    QTemporaryDir temp;
    const QString copy = QDir(temp.path()).filePath(QFileInfo(tsFile).fileName());
    if (!temp.isValid() || !QFile::copy(tsFile, copy)) {
        err << "ts-check: cannot copy " << tsFile << " into a temporary folder\n";
        return 2;
    }
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QStringList lupdateArgs{QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none")};
    if (pluralOnly)
        lupdateArgs << QStringLiteral("-pluralonly");
    lupdateArgs << sources << QStringLiteral("-ts") << copy;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(lupdate, lupdateArgs);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        err << "ts-check: " << lupdate << " did not run: " << process.errorString() << "\n";
        return 2;
    }

    QList<TProblem> problems;
    QString error;
    if (!ReadProblems(copy, problems, error)) {
        err << "ts-check: " << tsFile << " cannot be read: " << error << "\n";
        return 2;
    }
    if (problems.isEmpty())
        return 0;
    err << tsFile << " does not match the texts of the sources (" << problems.size() << " to mend):\n";
    for (const TProblem& problem : problems)
        err << "  " << problem.Kind << ": " << problem.Context << " " << Quoted(problem.Source) << "\n";
    err << "Run `make translations`, which brings the file up to date with the sources, then translate the "
           "unfinished texts (Qt Linguist, or the file in an editor: fill in the translation and drop "
           "type=\"unfinished\").\n";
    return 1;
}
