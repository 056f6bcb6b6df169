#include "Translate.h"

namespace {

TTextTranslator Translator = nullptr;

} // namespace

void SetTextTranslator(TTextTranslator translator) {
    Translator = translator;
}

std::string TranslateText(const char* context, const char* source) {
    return Translator ? Translator(context, source) : std::string(source);
}
