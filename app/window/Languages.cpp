#include "Languages.h"

#include "Translate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <vector>

namespace {

// Qt's catalogues that hold texts this program shows: the widgets' and the serial port's.
const char* const QtCatalogues[] = {"qtbase", "qtserialport"};
// The program's own: the English texts, and the Russian plural forms of texts with a number.
const char* const ProgramCatalogue = ":/i18n/channel-editor_%1.qm";

QString CurrentLanguage = QString::fromLatin1(Languages::Russian);
QString CommandLineLanguage;
std::vector<QPointer<QTranslator>> Installed;

// The texts the rooms without Qt compose (the history's steps, the loader's reasons) come through
// the same catalogues.
std::string TranslateWithQt(const char* context, const char* source) {
    return QCoreApplication::translate(context, source).toStdString();
}

void Install(const QString& fileName) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(fileName)) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    Installed.emplace_back(translator);
}

} // namespace

namespace Languages {

std::function<QLocale()> SystemLocale;

QString ForLocale(const QLocale& locale) {
    switch (locale.language()) {
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
        return QString::fromLatin1(Russian);
    default:
        return QString::fromLatin1(English);
    }
}

QString SystemLanguage() {
    return ForLocale(SystemLocale ? SystemLocale() : QLocale::system());
}

bool IsKnown(const QString& language) {
    return language == QLatin1String(Russian) || language == QLatin1String(English);
}

QString QtTranslationsFolder() {
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"));
    if (QFileInfo::exists(QDir(beside).filePath(QStringLiteral("qtbase_ru.qm")))) {
        return beside;
    }
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void Apply(const QString& language) {
    const QString chosen = IsKnown(language) ? language : SystemLanguage();
    for (const QPointer<QTranslator>& translator : Installed) {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    Installed.clear();
    CurrentLanguage = chosen;
    SetTextTranslator(TranslateWithQt);

    Install(QString::fromLatin1(ProgramCatalogue).arg(chosen));
    // Qt's texts are English without a catalogue.
    if (chosen == QLatin1String(Russian)) {
        const QString folder = QtTranslationsFolder();
        for (const char* catalogue : QtCatalogues) {
            Install(QDir(folder).filePath(QString::fromLatin1(catalogue) + QStringLiteral("_ru.qm")));
        }
    }
}

void SetForThisRun(const QString& language) {
    CommandLineLanguage = IsKnown(language) ? language : QString();
}

QString ForThisRun() {
    return CommandLineLanguage;
}

QString Current() {
    return CurrentLanguage;
}

} // namespace Languages
