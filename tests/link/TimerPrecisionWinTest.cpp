// The upload's 1 ms pauses on Windows: while TimerPrecision lives the system timer runs at 1 ms,
// and the period is given back when it ends (a program that forgot would keep the whole system
// ticking fast). Checked against the timer resolution the system reports.
#include <TimerPrecision.h>

#include <QtTest>

#include <windows.h>

extern "C" NTSYSAPI LONG NTAPI NtQueryTimerResolution(PULONG maximum, PULONG minimum, PULONG current);

namespace {

// The system timer's current period in 100 ns units, 0 when the system does not say.
ULONG CurrentResolution() {
    ULONG coarsest = 0;
    ULONG finest = 0;
    ULONG current = 0;
    return NtQueryTimerResolution(&coarsest, &finest, &current) == 0 ? current : 0;
}

} // namespace

class TimerPrecisionWinTest : public QObject {
    Q_OBJECT

private slots:
    void asksForOneMillisecondAndGivesItBack();
};

void TimerPrecisionWinTest::asksForOneMillisecondAndGivesItBack() {
    const ULONG before = CurrentResolution();
    if (before == 0)
        QSKIP("the system does not report its timer resolution");
    // Wine, for one, always reports 1 ms; so does Windows while another program holds it there.
    if (before <= 10000)
        QSKIP("the system timer already runs at 1 ms: asking for it changes nothing to see");
    {
        TimerPrecision precision;
        QVERIFY2(CurrentResolution() <= 10000, qPrintable(QString::number(CurrentResolution())));
        // Nested users (the window and a conversation) each ask and give back their own.
        { TimerPrecision nested; }
        QVERIFY(CurrentResolution() <= 10000);
    }
    QCOMPARE(CurrentResolution(), before);
}

QTEST_GUILESS_MAIN(TimerPrecisionWinTest)
#include "TimerPrecisionWinTest.moc"
