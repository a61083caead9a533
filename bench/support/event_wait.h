#pragma once

// Runs the event loop until `condition` holds or `milliseconds` pass; false on the time-out.
// Benchmark drivers only: the program itself never spins its loop.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

namespace bench {

inline bool waitForEvents(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace bench
