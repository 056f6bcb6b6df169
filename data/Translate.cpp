/*
 * Passes texts through one process-wide translator, when set, and fills numbered patterns in a
 * single pass, so markers inside an argument are not replaced in turn.
 */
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

std::string FormatText(const std::string& pattern, std::initializer_list<std::string> args) {
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const std::size_t n = static_cast<std::size_t>(next - '1');
        // A marker without an argument stays: "%3" with two arguments comes out as "%3".
        if (pattern[i] == '%' && next >= '1' && next <= '9' && n < args.size()) {
            text += *(args.begin() + n);
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}
