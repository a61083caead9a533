/*
 * Connects a client to its named service, by starting it on the UI worker or by looking up its
 * port elsewhere. When starting, the service is built on the new thread and its port travels back
 * as a message, so the init future completes later, in onMessage. When joining, the future is
 * settled before initIsolate returns. Both routes hand out the client's own port, so that port is
 * opened first.
 */
#include "nas_sdk/worker/worker.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/executor/error_text.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/util/type_name.h"
#include "nas_sdk/worker/typed_port.h"
#include "nas_sdk/worker/worker_errors.h"
#include "nas_sdk/worker/worker_isolate.h"
#include "nas_sdk/worker/worker_thread.h"

#include <QUuid>

#include <exception>
#include <future>
#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace {

const QString serviceNotStarted = QStringLiteral("服务未启动");

QString newRandomId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Runs on the new worker: binds the platform token, then builds the service, which the worker's
// context keeps until the worker ends.
void buildService(const WorkerInitMessage& init, const Worker::Entry& entry)
{
    PlatformToken::bindToCurrentWorker(init.token);
    try {
        std::shared_ptr<WorkerIsolate> service = entry(init.sendPort);
        // Thrown inside the try, so an empty result takes the same route as a failed constructor
        // and the client's init future fails instead of staying open.
        if (!service) {
            throw std::logic_error("the service entry built no service");
        }
        // Stored under the base type, whatever the service's own class, because the client's
        // destructor removes it by that type.
        WorkerContext::current().instances().put<WorkerIsolate>(std::move(service));
    } catch (...) {
        const auto error = std::current_exception();
        logUncaughtError(error);
        sendAs<WorkerClientMessage>(init.sendPort.sendPort, WorkerStartError {errorText(error)});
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
    // No answer reaches this client any more; then the service ends, inside its worker's
    // running event loop, so that it can let its last passes and writes finish there (a loop
    // started once the worker has been told to quit returns at once); then the worker ends.
    receivePort_.reset();
    if (serviceThread_) {
        // Shared between this frame and the posted call: the wait below can time out, and the call
        // may then still set the promise after this destructor has moved on.
        auto ended = std::make_shared<std::promise<void>>();
        std::future<void> done = ended->get_future();
        if (serviceThread_->invoke([ended] {
                WorkerContext::current().instances().remove<WorkerIsolate>();
                ended->set_value();
            })) {
            // The result is not checked. After at most 5000 ms the thread is reset either way, and
            // that quits the loop and joins the thread without a time limit.
            done.wait_for(serviceEndLimit);
        }
    }
    serviceThread_.reset();
}

QFuture<void> Worker::initIsolate(Entry entry)
{
    // The completer is never reset, so a failed start is not retried: a second call gets the same
    // failed future and its entry is not used.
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
    // Completed without waiting for a reply: finding the name is enough here, and the service
    // records this client when it handles the message.
    initCompleter_->complete();
}

void Worker::startService(Entry entry)
{
    const WorkerInitMessage init {
        PlatformToken::current().value_or(PlatformToken()),
        WorkerSendPort {clientId_, name_, receivePort_->sendPort()},
    };
    // The function runs on another thread, so it owns its init and entry and refers to nothing in
    // this client.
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
    // The match is on the exact variant type, so a bare SendPort would be ignored; the service
    // side wraps it with sendAs.
    visitAs<WorkerClientMessage>(message, Overloaded {
        [this](const SendPort& port) {
            if (sendPort_) {
                Log::e(QStringLiteral("Worker %1: the service sent its port twice; the first one is kept").arg(name_));
                return;
            }
            sendPort_ = port;
            if (initCompleter_) {
                initCompleter_->complete();
            }
        },
        [this](const WorkerStartError& startError) {
            if (initCompleter_) {
                initCompleter_->completeError(std::make_exception_ptr(std::runtime_error(startError.error.toStdString())));
            }
        },
    });
}

SendPort Worker::replyPort() const
{
    return receivePort_ ? receivePort_->sendPort() : SendPort();
}
