#include "UserCollation.h"

#include "Cp1251.h"

#include <QCollator>
#include <QHash>
#include <QString>

#include <algorithm>
#include <string>
#include <vector>

QLocale SortLocale() {
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C || system.language() == QLocale::AnyLanguage)
        return QLocale(QLocale::Russian, QLocale::Russia);
    return system;
}

TWeightedCollation::TWeights CollationWeights(const QLocale& locale) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false); // one character at a time; the keys read numbers themselves
    collator.setIgnorePunctuation(false);

    struct TChar {
        int Byte;
        QString Text;
    };
    std::vector<TChar> chars;
    TWeightedCollation::TWeights weights;
    for (int byte = 1; byte < 256; ++byte) {
        const QString text = QString::fromStdString(Cp1251ToUtf8(std::string(1, static_cast<char>(byte))));
        if (collator.compare(text, QString()) != 0) // a control character weighs nothing
            chars.push_back({byte, text});
    }
    std::stable_sort(chars.begin(), chars.end(),
                     [&collator](const TChar& a, const TChar& b) { return collator.compare(a.Text, b.Text) < 0; });

    // Characters the collator takes for equal share a class. Two neighbouring classes share a
    // primary weight when a following letter decides between them, as it does between "е" and
    // "ё" in "ёа" and "еб": then only an accent or the like told them apart.
    const QString low = QStringLiteral("a");
    const QString high = QStringLiteral("b");
    int primary = 0;
    int secondary = 0;
    const TChar* previous = nullptr;
    for (const TChar& c : chars) {
        if (!previous) {
            primary = 1;
            secondary = 1;
        } else if (collator.compare(previous->Text, c.Text) != 0) {
            if (collator.compare(previous->Text + high, c.Text + low) > 0) {
                ++secondary;
            } else {
                ++primary;
                secondary = 1;
            }
        }
        weights.Primary[static_cast<std::size_t>(c.Byte)] = static_cast<std::uint8_t>(std::min(primary, 255));
        weights.Secondary[static_cast<std::size_t>(c.Byte)] = static_cast<std::uint8_t>(std::min(secondary, 255));
        previous = &c;
    }
    weights.NumericDigits = true;
    return weights;
}

std::shared_ptr<const TTextCollation> UserCollation(const QLocale& locale) {
    // The weights take some thousand comparisons: once per locale and run.
    static QHash<QString, std::shared_ptr<const TTextCollation>> made;
    std::shared_ptr<const TTextCollation>& collation = made[locale.name()];
    if (!collation)
        collation = std::make_shared<TWeightedCollation>(CollationWeights(locale));
    return collation;
}
