#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>

// Delivers every event already posted to the calling thread, and the ones those post in turn,
// without waiting for anything new to arrive. Tests that show that nothing happened drain the
// event loop this way (after moving the manual clock) instead of sleeping.
inline void drainEvents()
{
    QAbstractEventDispatcher* const dispatcher = QThread::currentThread()->eventDispatcher();
    // A few passes in a row with nothing to do; bounded, in case something keeps posting.
    int quietPasses = 0;
    for (int pass = 0; pass < 10'000 && quietPasses < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool busy = dispatcher != nullptr && dispatcher->processEvents(QEventLoop::AllEvents);
        quietPasses = busy ? 0 : quietPasses + 1;
    }
}
