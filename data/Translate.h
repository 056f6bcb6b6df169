#pragma once
// The texts of the rooms without Qt that the editor shows (the steps of the history, say) are
// written in Russian, the editor's source language. The editor puts Qt's translation here, so
// they come in the language of its interface; qdstool and the tests leave them as written.
// QT_TRANSLATE_NOOP marks them for lupdate as it does where Qt is at hand.

#include <initializer_list>
#include <string>

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

// The translation of a text (UTF-8 in, UTF-8 out).
using TTextTranslator = std::string (*)(const char* context, const char* source);

// nullptr: texts as written.
void SetTextTranslator(TTextTranslator translator);
std::string TranslateText(const char* context, const char* source);

// The pattern with %1, %2 … %9 replaced by the arguments in turn, as QString::arg does.
std::string FormatText(const std::string& pattern, std::initializer_list<std::string> args);
