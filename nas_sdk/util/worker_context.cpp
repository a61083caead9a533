/*
 * Keeps a per-thread stack of contexts, linked through previous_: constructing one installs it,
 * destroying it brings back the one before. Contexts must therefore be destroyed on the thread
 * that made them, newest first.
 */
#include "nas_sdk/util/worker_context.h"

#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/thread_context_end.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

namespace {
thread_local WorkerContext* installedContext = nullptr;
// The context current() makes for a thread that has none installed.
thread_local std::unique_ptr<WorkerContext> ownContext;

bool runsOnApplicationThread()
{
    const auto* application = QCoreApplication::instance();
    return application != nullptr && application->thread() == QThread::currentThread();
}
} // namespace

WorkerContext::WorkerContext(QString name, bool isUiWorker)
    : name_(std::move(name))
    , isUiWorker_(isUiWorker)
    , previous_(installedContext)
{
    installedContext = this;
}

WorkerContext::~WorkerContext()
{
    // Cleared while this context is still installed, so an instance that calls current() in its
    // destructor still gets this one.
    instances_.clear();
    if (installedContext == this) {
        installedContext = previous_;
    }
}

WorkerContext& WorkerContext::current()
{
    if (installedContext != nullptr) {
        return *installedContext;
    }
    if (!ownContext) {
        const QThread* thread = QThread::currentThread();
        const QString name = thread != nullptr ? thread->objectName() : QString();
        // The constructor also sets installedContext, so later calls return above until
        // endThreadContext() destroys this context.
        ownContext = std::make_unique<WorkerContext>(name, runsOnApplicationThread());
    }
    return *ownContext;
}

void endThreadContext()
{
    ownContext.reset();
}

Clock& WorkerContext::clock() const
{
    return clock_ != nullptr ? *clock_ : Clock::system();
}
