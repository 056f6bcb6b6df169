/*
 * Holds one exception and posts an event to its owner, whose handler calls Rethrow.
 */
#include "TDeferredError.h"

#include <QCoreApplication>

QEvent::Type TDeferredError::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void TDeferredError::Catch(std::exception_ptr error) {
    if (FError || !error)
        return;
    FError = std::move(error);
    QCoreApplication::postEvent(FOwner, new QEvent(EventType()));
}

void TDeferredError::Rethrow() {
    if (!FError)
        return;
    // Emptied before the throw, so that a later error can be kept and posted anew.
    std::exception_ptr error = std::move(FError);
    FError = nullptr;
    std::rethrow_exception(error);
}
