// The collation of the grids' text sorts: the keys made from the weights QCollator gives the
// characters order names as QCollator itself does, in Russian, Ukrainian and English; Cyrillic
// letters stand in their alphabet places, case is ignored and numbers go by their value.

#include "UserCollation.h"
#include "Cp1251.h"

#include <QCollator>
#include <QRandomGenerator>
#include <QtTest>

#include <cstring>
#include <vector>

namespace {

// -1, 0 or 1 as the keys of two UTF-8 names compare.
int KeyOrder(const TTextCollation& collation, const QString& a, const QString& b) {
    const std::string ta = Utf8ToCp1251(a.toStdString()), tb = Utf8ToCp1251(b.toStdString());
    const std::size_t width = std::max(collation.MaxKeyLength(ta.size()), collation.MaxKeyLength(tb.size()));
    std::vector<std::uint8_t> ka(width, 0), kb(width, 0);
    collation.WriteKey(ta.data(), ta.size(), ka.data());
    collation.WriteKey(tb.data(), tb.size(), kb.data());
    const int c = std::memcmp(ka.data(), kb.data(), width);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int Sign(int value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

} // namespace

class UserCollationTest : public QObject {
    Q_OBJECT

private slots:
    void order_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        for (const char* locale : {"ru_RU", "uk_UA"}) {
            const QString l = QString::fromLatin1(locale);
            QTest::addRow("%s: І after И", locale) << l << "Игра"
                                                   << "Інтер" << -1;
            QTest::addRow("%s: І before Й", locale) << l << "Інтер"
                                                    << "Йога" << -1;
            QTest::addRow("%s: Є after Е", locale) << l << "Ежи"
                                                   << "Єва" << -1;
            QTest::addRow("%s: Є before Ж", locale) << l << "Єва"
                                                    << "Жара" << -1;
            QTest::addRow("%s: Ё with Е", locale) << l << "Ёж"
                                                  << "Ель" << -1;
            QTest::addRow("%s: Ї before К", locale) << l << "Їжак"
                                                    << "Кино" << -1;
            QTest::addRow("%s: case ignored", locale) << l << "канал"
                                                      << "КАНАЛ" << 0;
            QTest::addRow("%s: numbers by value", locale) << l << "Канал 2"
                                                          << "Канал 10" << -1;
            QTest::addRow("%s: a name before its longer self", locale) << l << "Кан"
                                                                       << "Канал" << -1;
        }
        QTest::newRow("en_US: Latin letters, case ignored") << "en_US"
                                                            << "bbc"
                                                            << "BBD" << -1;
    }
    void order() {
        QFETCH(QString, locale);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const auto collation = UserCollation(QLocale(locale));
        QCOMPARE(KeyOrder(*collation, a, b), order);
        QCOMPARE(KeyOrder(*collation, b, a), -order);
    }

    // Random names of Cyrillic and Latin letters, blanks and signs: the keys agree with QCollator
    // on every pair. Digits join in where the collator itself reads numbers.
    void agreesWithQCollator_data() {
        QTest::addColumn<QString>("locale");
        for (const char* locale : {"ru_RU", "uk_UA", "en_US"})
            QTest::newRow(locale) << QString::fromLatin1(locale);
    }
    void agreesWithQCollator() {
        QFETCH(QString, locale);
        QCollator collator{QLocale(locale)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(true);
        const auto collation = UserCollation(QLocale(locale));
        QString alphabet = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБЁЖЙЯІЇЄҐіїєґabcxyzABXZ .-+!&");
        if (collator.compare(QStringLiteral("a2"), QStringLiteral("a10")) < 0)
            alphabet += QStringLiteral("0123456789");
        QRandomGenerator random(7);
        for (int i = 0; i < 20000; ++i) {
            QString a, b;
            for (int n = 1 + int(random.bounded(6)); n > 0; --n)
                a += alphabet[int(random.bounded(alphabet.size()))];
            if (random.bounded(2))
                b = a.left(int(random.bounded(a.size() + 1)));
            for (int n = 1 + int(random.bounded(6)); n > 0; --n)
                b += alphabet[int(random.bounded(alphabet.size()))];
            QVERIFY2(KeyOrder(*collation, a, b) == Sign(collator.compare(a, b)), qPrintable(a + " | " + b));
        }
    }

    // The program's own language where the system names none.
    void sortLocaleIsNeverC() { QVERIFY(SortLocale().language() != QLocale::C); }
};

QTEST_GUILESS_MAIN(UserCollationTest)
#include "UserCollationTest.moc"
