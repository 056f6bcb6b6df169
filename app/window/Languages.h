#pragma once
// The interface language: Russian, the language the program's texts are written in, or English.
// Qt's own texts (file dialogs, message box buttons, the text fields' menus) follow it: Qt's
// Russian catalogues come from the "translations" folder beside the program (the Windows zip) or
// from Qt's own folder (Debian's qt6-translations-l10n).

#include <QLocale>
#include <QString>

#include <functional>

namespace Languages {

inline constexpr char Russian[] = "ru";
inline constexpr char English[] = "en";

// Russian for Russian, Ukrainian and Belarusian systems, English for any other.
QString ForLocale(const QLocale& locale);
// The system's locale; tests put a fixed one here, so the texts they check do not follow the
// machine they run on. Unset: QLocale::system().
extern std::function<QLocale()> SystemLocale;
QString SystemLanguage();
// "ru" and "en"; anything else (an edited settings file) is no language.
bool IsKnown(const QString& language);

// Puts the catalogues of the language in place of the last ones: the program's own from its
// resources, Qt's from QtTranslationsFolder(). Every widget is told by a LanguageChange event.
// An unknown language counts as the system's.
void Apply(const QString& language);
// The language the command line asked for (--lang), applied in place of the settings' for this
// run only; empty when none was asked for.
void SetForThisRun(const QString& language);
QString ForThisRun();
// The language last applied; Russian before any.
QString Current();
// Where Qt's catalogues are read from: "translations" beside the program when it holds Qt's
// Russian catalogue, else the folder of the Qt the program runs with.
QString QtTranslationsFolder();

} // namespace Languages
