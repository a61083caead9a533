#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;

// Runs one asynchronous job at a time and folds the requests that arrive during a run into a
// single rerun after it.
//
// The job gives true, false or nothing: nothing counts as true; exactly false asks for a rerun,
// which starts on the next turn of the event loop. A job that throws is logged as
// "Executor error: " + the error + " " + where it ran, and is run again after a back-off that
// starts at 100 ms, doubles with every further failure up to 5 s, and starts again at 100 ms once
// a run ends without an error; a run() call during the back-off waits for it. Two runs of one
// executor never overlap. Errors never reach the caller of run().
//
// Use an executor on the worker that made it; the back-off uses that worker's clock.
class Executor {
public:
    using Job = std::function<QCoro::Task<std::optional<bool>>()>;
    using VoidJob = std::function<QCoro::Task<>()>;

    static constexpr std::chrono::milliseconds firstBackoff {100};
    static constexpr std::chrono::milliseconds maxBackoff {5000};

    // Without a job, the executor runs execute().
    explicit Executor(Job job = {});
    // A job that completes with nothing.
    explicit Executor(VoidJob job);
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;
    virtual ~Executor();

    // Starts a run, or, while one is in progress, asks for one rerun after it and finishes at
    // once. A started run finishes when its job has ended. The usual call is fire-and-forget.
    QCoro::Task<> run();

    // A job is running, or a failed run waits for its back-off.
    bool isRunning() const { return running_ || retryPending_; }
    // A job is running now (a back-off wait is none).
    bool isJobRunning() const { return running_; }

protected:
    // The job of a subclass that passes none to the constructor; the base completes with nothing.
    virtual QCoro::Task<std::optional<bool>> execute();
    // Where a job's error goes; the worker's log.
    virtual void logError(const QString& text) const;

private:
    enum class Outcome { done, rerun, failed };
    struct Result {
        Outcome outcome = Outcome::done;
        QString error;
    };

    QCoro::Task<Result> runJob(Job job);
    void scheduleRerun();
    void scheduleRetry();

    Job job_;
    Clock& clock_;
    bool running_ = false;
    bool rerunRequested_ = false;
    bool retryPending_ = false;
    std::chrono::milliseconds nextBackoff_ = firstBackoff;
    std::unique_ptr<ClockTimer> retryTimer_;
    // Context of the zero-delay reruns: they are dropped with the executor.
    QObject rerunContext_;
    // Watched by runs across their suspensions, so that a run whose executor is gone stops.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};
