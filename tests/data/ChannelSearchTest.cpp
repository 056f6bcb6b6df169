// The find bar's rule for a channel: the text anywhere in the name whatever the case, in Latin
// and Cyrillic alike; digits alone also a SID or any PID. A table of cases, the code page's case
// pairs against Qt's own case-insensitive comparison, and the walk through a view either way.
#include "ChannelSearch.h"
#include "Cp1251.h"
#include "Dmform.h"

#include <QtTest>

namespace {

// The struct only points at the name's bytes, so they have to live until Add returns. The four
// numbers are those a search made of digits is compared with.
struct TChannel {
    const char* Name; // UTF-8
    int Sid;
    int VideoPid;
    int PcrPid;
    int AudioPid;
};

void Add(TDM_QD_20& dm, const TChannel& channel) {
    TMemTable& table = dm.ChannelTable;
    table.Append();
    // Names are stored in the one-byte code page, which is also what Cp1251Lower works on. Storing
    // the UTF-8 bytes would make each Cyrillic letter two unrelated characters.
    table.FieldByName("prog_name")->SetAsString(Utf8ToCp1251(channel.Name));
    table.FieldByName("s_Id")->SetAsInteger(channel.Sid);
    table.FieldByName("V_Pid")->SetAsInteger(channel.VideoPid);
    table.FieldByName("Pcr_Pid")->SetAsInteger(channel.PcrPid);
    table.FieldByName("A_Pid")->SetAsInteger(channel.AudioPid);
    table.Post();
}

} // namespace

class ChannelSearchTest : public QObject {
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
    void caseAsQtComparesIt();
    void findInView_data();
    void findInView();
};

// The rows about numbers use "Name" as the name, which holds no digit, so a match there can come
// from the SID or a PID alone.
void ChannelSearchTest::matches_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("sid");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    // The channel's PIDs are 101 (video), 102 (PCR) and 103 (audio).
    QTest::newRow("Latin, another case") << "Das Erste" << 28106 << "ERST" << true;
    QTest::newRow("Cyrillic, another case") << "Первый канал" << 1 << "КАНАЛ" << true;
    QTest::newRow("Cyrillic lower against capitals") << "РОССИЯ 24" << 1 << "россия" << true;
    // А to Я lie 32 below their small letters in the code page, but Ё is 0xA8 and ё is 0xB8, 16
    // apart. One fixed offset for all Cyrillic letters would fail here.
    QTest::newRow("Ё and ё are one letter") << "Ёлка ТВ" << 1 << "ёлка" << true;
    QTest::newRow("but not Е") << "Ёлка ТВ" << 1 << "Елка" << false;
    // These pairs have distances of their own: Ї and Є are 16 from the small letter, І (0xB2) is 1
    // and Ґ (0xA5 to 0xB4) is 15.
    QTest::newRow("Ukrainian Ї, Є, І, Ґ") << "ЇЖАК ЄІҐ" << 1 << "їжак єіґ" << true;
    QTest::newRow("Serbian Ђ, Љ, Њ, Ћ, Џ, Ј") << "ЂЉЊЋЏЈ" << 1 << "ђљњћџј" << true;
    QTest::newRow("Macedonian Ѓ, Ќ, Ѕ; Belarusian Ў") << "ЃЌЅЎ" << 1 << "ѓќѕў" << true;
    QTest::newRow("Latin letters are not Cyrillic look-alikes") << "ACE" << 1 << "АСЕ" << false;
    QTest::newRow("anywhere in the name") << "Euronews" << 1 << "ron" << true;
    QTest::newRow("the whole name") << "MTV" << 1 << "mtv" << true;
    QTest::newRow("longer than the name") << "MTV" << 1 << "MTV Hits" << false;
    // The text has to fail as a whole. If the character without a code were dropped, "Sport" would
    // be left and would match.
    QTest::newRow("a character no name can hold") << "Sport" << 1 << "Sport😀" << false;
    QTest::newRow("a character of the code page") << "Канал №1" << 1 << "№1" << true;
    QTest::newRow("SID") << "Name" << 28106 << "28106" << true;
    // Numbers are compared by value: 0028 is 28, although the text "0028" occurs nowhere in the
    // row.
    QTest::newRow("SID with leading zeros") << "Name" << 28 << "0028" << true;
    QTest::newRow("video PID") << "Name" << 1 << "101" << true;
    QTest::newRow("PCR PID") << "Name" << 1 << "102" << true;
    QTest::newRow("audio PID") << "Name" << 1 << "103" << true;
    QTest::newRow("a number of no field") << "Name" << 1 << "104" << false;
    QTest::newRow("a number in the name") << "Channel 104" << 1 << "104" << true;
    QTest::newRow("a part of a SID is no match") << "Name" << 28106 << "2810" << false;
    // With the sign accepted this would be 5 and match the SID. The next row does the same with -0
    // and SID 0.
    QTest::newRow("a sign makes it text") << "Name" << 5 << "+5" << false;
    QTest::newRow("a minus makes it text") << "Name" << 0 << "-0" << false;
    // Twenty digits exceed even 64 bits, so the number must neither wrap round to some field's
    // value nor end the search with an error.
    QTest::newRow("beyond any int") << "Name" << 1 << "99999999999999999999" << false;
}

void ChannelSearchTest::matches() {
    QFETCH(QString, name);
    QFETCH(int, sid);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    TDM_QD_20 dm;
    const QByteArray utf8 = name.toUtf8();
    Add(dm, {utf8.constData(), sid, 101, 102, 103});
    const TChannelSearch search(text.toStdString(), dm.ChFields());
    QCOMPARE(search.Matches(dm.ChannelTable.FetchRow(0)), matches);
}

// Every pair of the code page's characters is the same letter for the search exactly when Qt's
// case-insensitive comparison, which the find bar used, takes them as equal.
void ChannelSearchTest::caseAsQtComparesIt() {
    QString unicode[256];
    for (int byte = 0; byte < 256; ++byte)
        unicode[byte] = QString::fromStdString(Cp1251ToUtf8(std::string(1, char(byte))));
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            // Comparing two lowered bytes checks only which characters fall together, not which
            // byte stands for them. All 65536 ordered pairs are tried, so a wrongly joined pair is
            // found as well as a missing one.
            const bool same = Cp1251Lower(char(a)) == Cp1251Lower(char(b));
            const bool qtSame = unicode[a].compare(unicode[b], Qt::CaseInsensitive) == 0;
            if (same != qtSame)
                QFAIL(qPrintable(QStringLiteral("%1 (0x%2) and %3 (0x%4): %5 here, %6 for Qt")
                                     .arg(unicode[a])
                                     .arg(a, 2, 16)
                                     .arg(unicode[b])
                                     .arg(b, 2, 16)
                                     .arg(same)
                                     .arg(qtSame)));
        }
    }
}

// Both ends of the range are included and the starting row itself may be the answer: from 4
// forward gives 4. A result of -1 means no row.
void ChannelSearchTest::findInView_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("found");
    // Rows 0..5: "News 1", "Sport", "News 2", "Music", "News 3", "Kids"; the text is "news".
    QTest::newRow("forward from the start") << 0 << 5 << true << 0;
    QTest::newRow("forward after the first") << 1 << 5 << true << 2;
    QTest::newRow("forward past the last match") << 5 << 5 << true << -1;
    QTest::newRow("backward from the end") << 5 << 0 << false << 4;
    // The walk starts at "Music" and stops at the nearest match, row 2, not at row 0 which matches
    // too.
    QTest::newRow("backward before the third") << 3 << 0 << false << 2;
    QTest::newRow("backward from before the first row") << -1 << 0 << false << -1;
    QTest::newRow("forward beyond the view") << 4 << 99 << true << 4;
    // Row 99 does not exist in a view of six, so the walk begins at the last row, 5, and finds 4
    // before it reaches its end at 3.
    QTest::newRow("backward from beyond the view") << 99 << 3 << false << 4;
}

void ChannelSearchTest::findInView() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, forward);
    QFETCH(int, found);
    TDM_QD_20 dm;
    for (const char* name : {"News 1", "Sport", "News 2", "Music", "News 3", "Kids"})
        Add(dm, {name, 1, 101, 102, 103});
    const TChannelSearch search("news", dm.ChFields());
    QCOMPARE(search.FindInView(dm.ChannelTable, from, to, forward), found);
}

QTEST_GUILESS_MAIN(ChannelSearchTest)
#include "ChannelSearchTest.moc"
