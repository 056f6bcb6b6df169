// The gate between qdstool's stop watch and the console's Ctrl+C handler, which runs on a thread
// of its own (Windows): once closed no handler reaches the watch, and closing waits for a handler
// that reached it before, so the watch is never freed under it.

#include "HandlerGate.h"

#include <QTest>

#include <atomic>
#include <thread>

class HandlerGateTest : public QObject {
    Q_OBJECT

private slots:
    void aHandlerReachesTheObjectWhileOpen() {
        THandlerGate<int> gate;
        int watch = 7;
        {
            const THandlerGate<int>::TPass pass(gate);
            QCOMPARE(pass.Get(), nullptr); // not opened yet
        }
        gate.Open(&watch);
        {
            const THandlerGate<int>::TPass pass(gate);
            QCOMPARE(pass.Get(), &watch);
            QCOMPARE(gate.InFlight(), 1);
        }
        QCOMPARE(gate.InFlight(), 0);
        gate.Close();
        const THandlerGate<int>::TPass late(gate);
        QCOMPARE(late.Get(), nullptr);
    }

    // A handler holding the object keeps Close from returning until it lets go.
    void closeWaitsForAHandlerInFlight() {
        THandlerGate<int> gate;
        int watch = 7;
        gate.Open(&watch);
        std::atomic<bool> holding{false}, release{false}, closed{false};
        std::atomic<int*> seen{nullptr};
        std::thread handler([&] {
            const THandlerGate<int>::TPass pass(gate);
            seen = pass.Get();
            holding = true;
            while (!release.load())
                std::this_thread::yield();
        });
        QTRY_VERIFY_WITH_TIMEOUT(holding.load(), 30000);
        std::thread closer([&] {
            gate.Close();
            closed = true;
        });
        // Close has begun (a new handler finds nothing) but cannot end while the handler holds on.
        QTRY_VERIFY_WITH_TIMEOUT(THandlerGate<int>::TPass(gate).Get() == nullptr, 30000);
        QVERIFY(!closed.load());
        QCOMPARE(seen.load(), &watch);
        release = true;
        handler.join();
        closer.join();
        QVERIFY(closed.load());
        QCOMPARE(gate.InFlight(), 0);
    }
};

QTEST_GUILESS_MAIN(HandlerGateTest)
#include "HandlerGateTest.moc"
