#include "nas_sdk/worker/worker.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/worker/error_text.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/type_name.h"
#include "nas_sdk/worker/worker_errors.h"
#include "nas_sdk/worker/worker_isolate.h"
#include "nas_sdk/worker/worker_thread.h"

#include <QUuid>

#include <exception>
#include <stdexcept>
#include <typeinfo>

namespace {

const QString serviceNotStarted = QStringLiteral("服务未启动");

QString newRandomId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QFuture<std::any> failedAnswer(const QString& error)
{
    Completer<std::any> answer;
    answer.completeError(std::make_exception_ptr(AssertionError(error)));
    return answer.future();
}

// Runs on the new worker: binds the platform token, then builds the service, which the worker's
// context keeps until the worker ends.
void buildService(const WorkerInitMessage& init, const Worker::Entry& entry)
{
    PlatformToken::bindToCurrentWorker(init.token);
    try {
        std::shared_ptr<WorkerIsolate> service = entry(init.sendPort);
        if (!service) {
            throw std::logic_error("the service entry built no service");
        }
        WorkerContext::current().instances().put<WorkerIsolate>(std::move(service));
    } catch (...) {
        const auto error = std::current_exception();
        logUncaughtError(error);
        init.sendPort.sendPort.send(WorkerStartError {errorText(error)});
    }
}

} // namespace

Worker::Worker(QString name)
    : name_(std::move(name))
    , clientId_(newRandomId())
{
}

Worker::~Worker()
{
    // No answer reaches this client any more; then the service's worker ends. Unfinished futures
    // fail with CompleterAbandonedError as their completers go.
    receivePort_.reset();
    serviceThread_.reset();
}

QFuture<void> Worker::initIsolate(Entry entry)
{
    if (initCompleter_) {
        return initCompleter_->future();
    }
    initCompleter_.emplace();
    receivePort_.emplace([this](const PortMessage& message) { onMessage(message); });
    if (WorkerContext::current().isUiWorker()) {
        startService(std::move(entry));
    } else {
        joinRunningService();
    }
    return initCompleter_->future();
}

void Worker::joinRunningService()
{
    const auto port = PortRegistry::lookup(name_);
    if (!port) {
        initCompleter_->completeError(std::make_exception_ptr(AssertionError(serviceNotStarted)));
        return;
    }
    sendPort_ = *port;
    sendPort_->send(IsolateRegisterMessage(clientId_, receivePort_->sendPort()));
    initCompleter_->complete();
}

void Worker::startService(Entry entry)
{
    const WorkerInitMessage init {
        PlatformToken::current().value_or(PlatformToken()),
        WorkerSendPort {clientId_, name_, receivePort_->sendPort()},
    };
    serviceThread_ = std::make_unique<WorkerThread>(
        typeName(typeid(*this)), [init, entry = std::move(entry)] { buildService(init, entry); });
    if (!serviceThread_->start()) {
        serviceThread_.reset();
        initCompleter_->completeError(
            std::make_exception_ptr(std::runtime_error("could not start the worker of service " + name_.toStdString())));
    }
    // Completed by onMessage when the service's port arrives.
}

void Worker::onMessage(const PortMessage& message)
{
    if (const auto* port = std::any_cast<SendPort>(&message)) {
        if (sendPort_) {
            Log::e(QStringLiteral("Worker %1: the service sent its port twice; the first one is kept").arg(name_));
            return;
        }
        sendPort_ = *port;
        if (initCompleter_) {
            initCompleter_->complete();
        }
        return;
    }
    if (const auto* success = std::any_cast<WorkerTaskSuccess>(&message)) {
        answerTask(success->id, [success](Completer<std::any>& completer) { completer.complete(success->result); });
        return;
    }
    if (const auto* failure = std::any_cast<WorkerTaskError>(&message)) {
        answerTask(failure->id, [failure](Completer<std::any>& completer) {
            completer.completeError(std::make_exception_ptr(WorkerTaskFailure(failure->error, failure->stackTrace)));
        });
        return;
    }
    if (const auto* startError = std::any_cast<WorkerStartError>(&message)) {
        if (initCompleter_) {
            initCompleter_->completeError(std::make_exception_ptr(std::runtime_error(startError->error.toStdString())));
        }
    }
}

void Worker::answerTask(const QString& id, const std::function<void(Completer<std::any>&)>& complete)
{
    const auto pending = pendingTasks_.find(id);
    if (pending == pendingTasks_.end()) {
        return;
    }
    complete(pending->second.completer);
    // The answer is in the future now; the poster holds that future, not this record.
    pendingTasks_.erase(pending);
}

QFuture<std::any> Worker::post(PortMessage request)
{
    if (!sendPort_ || !receivePort_) {
        return failedAnswer(serviceNotStarted);
    }
    QString id = newRandomId();
    while (pendingTasks_.contains(id)) {
        id = newRandomId();
    }
    auto& task = pendingTasks_.try_emplace(id, id).first->second;
    QFuture<std::any> answer = task.completer.future();
    if (!sendPort_->send(WorkerTask(id, std::move(request), receivePort_->sendPort()))) {
        pendingTasks_.erase(id);
        return failedAnswer(QStringLiteral("the service has stopped"));
    }
    return answer;
}
