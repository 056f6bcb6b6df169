// An error caught inside Qt's own event handling (a slot, a delegate, a signal) is kept here and
// thrown again from the widget's event(), so it reaches QApplication::notify through our code only.
#pragma once

#include <QEvent>

#include <exception>

class QObject;

class TDeferredError {
public:
    static QEvent::Type EventType();

    explicit TDeferredError(QObject* owner) : FOwner(owner) {}
    // Keeps the error being handled (the first one wins) and posts an event to throw it again.
    void Catch(std::exception_ptr error);
    bool Pending() const { return static_cast<bool>(FError); }
    // Throws the kept error, if any, and forgets it.
    void Rethrow();

private:
    QObject* FOwner;
    std::exception_ptr FError;
};
