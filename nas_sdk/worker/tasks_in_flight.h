#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <utility>

// The tasks a service is still answering. When the service ends, each is answered with an
// error, so that no asker waits for an answer that can no longer come. The answering coroutines
// hold it weakly: once it is gone, their service has ended and answered for them.
// Use it on the service's worker only.
class TasksInFlight {
public:
    // Sends the task's asker (or askers) the error given.
    using Fail = std::function<void(const QString& error)>;

    TasksInFlight() = default;
    TasksInFlight(const TasksInFlight&) = delete;
    TasksInFlight& operator=(const TasksInFlight&) = delete;
    ~TasksInFlight() { failAll(QStringLiteral("the service ended before answering")); }

    // Records a task; gives the key that finish() takes.
    quint64 begin(Fail fail)
    {
        const quint64 key = nextKey_++;
        tasks_.emplace(key, std::move(fail));
        return key;
    }
    void finish(quint64 key) { tasks_.erase(key); }

    // Answers every task not finished yet with `error`, in the order they began.
    void failAll(const QString& error)
    {
        for (auto& [key, fail] : std::exchange(tasks_, {})) {
            fail(error);
        }
    }

    std::size_t size() const { return tasks_.size(); }

private:
    std::map<quint64, Fail> tasks_;
    quint64 nextKey_ = 1;
};
