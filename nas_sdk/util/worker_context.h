#pragma once

#include "nas_sdk/util/registry.h"

#include <QString>

class Clock;

// What one worker (a thread with its own event loop) keeps for itself: its name, whether it is
// the UI worker, and its own instances of the per-worker services (log, event bus, HTTP client,
// database client ...), created on first use and destroyed with the context, newest first.
//
// The UI worker and every background worker install a context for the lifetime of their event
// loop. A thread that never installed one gets a fallback context on first use, named after the
// thread's object name; it lives until the thread ends.
class WorkerContext {
public:
    WorkerContext(QString name, bool isUiWorker);
    WorkerContext(const WorkerContext&) = delete;
    WorkerContext& operator=(const WorkerContext&) = delete;
    ~WorkerContext();

    // The context of the calling thread.
    static WorkerContext& current();

    const QString& name() const { return name_; }
    // Only the UI worker holds the platform token: it starts services, the others join them.
    bool isUiWorker() const { return isUiWorker_; }

    Registry& instances() { return instances_; }

    // This worker's instance of T, default-constructed on first use.
    template <class T>
    T& local()
    {
        return *instances_.findOrCreate<T>();
    }

    // The clock of this worker: the system clock unless a test installed another.
    Clock& clock() const;
    // Installs a clock for this worker (not owned); null restores the system clock.
    void setClock(Clock* clock) { clock_ = clock; }

private:
    QString name_;
    bool isUiWorker_;
    Clock* clock_ = nullptr;
    WorkerContext* previous_;
    Registry instances_;
};
