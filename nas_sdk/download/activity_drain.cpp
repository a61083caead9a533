#include "nas_sdk/download/activity_drain.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

bool drainActivity(const ActivityCounter& activity, std::chrono::milliseconds limit)
{
    if (activity.isIdle()) {
        return true;
    }
    const QDeadlineTimer deadline(limit);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (activity.isIdle() || deadline.hasExpired()) {
            loop.quit();
        }
    });
    poll.start(5);
    loop.exec();
    return activity.isIdle();
}
