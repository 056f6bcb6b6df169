#pragma once
// Waiting for what a widget queued for later (a layout pass, the docks shared out, a queued hide)
// without waiting for a time: QTest::qWait(n) does less work the busier the machine is.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

// Delivers every event posted so far and every event those post in turn, until a pass of the
// event loop finds nothing to do. False when the queue never runs dry within boundMs, which
// means something keeps posting. A check that something does NOT happen is sound after it:
// whatever the step queued has run by then.
[[nodiscard]] inline bool DrainEvents(int boundMs = 10000) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return false;
    const QDeadlineTimer deadline(boundMs);
    for (;;) {
        // Objects deleted with deleteLater() outside an event loop go too, as QTest::qWait does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            return true;
        if (deadline.hasExpired())
            return false;
    }
}
