/*
 * Starts the database worker's thread from the UI worker and completes one shared future when that
 * worker reports its connection port. create finds or makes the instance and calls start; the
 * thread's body puts a DatabaseServer into its own context, and the handle comes back through
 * port_ to onMessage. Errors raised by statements arrive on the same port.
 */
#include "nas_sdk/database/database_worker.h"

#include "nas_sdk/database/database_file.h"
#include "nas_sdk/database/database_server.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/sqlite_connection.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/typed_port.h"
#include "nas_sdk/worker/worker_thread.h"

#include <exception>
#include <mutex>
#include <stdexcept>

const QString DatabaseWorker::portName = QStringLiteral("_DatabaseSendPort");
const QString DatabaseWorker::debugName = QStringLiteral("DatabaseWorker");

namespace {

std::mutex pathMutex;
QString configuredPath; // guarded by pathMutex

} // namespace

void DatabaseWorker::setPath(const QString& path)
{
    const std::lock_guard lock(pathMutex);
    configuredPath = path;
}

QString DatabaseWorker::path()
{
    const std::lock_guard lock(pathMutex);
    return configuredPath.isEmpty() ? DatabaseFile::defaultPath() : configuredPath;
}

QFuture<DatabaseConnectionHandle> DatabaseWorker::create()
{
    WorkerContext& context = WorkerContext::current();
    // The refusal is a failed future rather than a throw, so a caller meets it in the same place
    // as a thread that could not be started.
    if (!context.isUiWorker()) {
        Completer<DatabaseConnectionHandle> refused;
        refused.completeError(
            std::make_exception_ptr(std::logic_error("only the UI worker starts the database worker")));
        return refused.future();
    }
    const auto worker = context.instances().findOrCreate<DatabaseWorker>();
    worker->start();
    return worker->handle_.future();
}

void DatabaseWorker::shutDownForTesting()
{
    Registry& instances = WorkerContext::current().instances();
    // The client goes before the worker it talks to. With the worker's entry gone, the next
    // create() makes a new instance, whose start reads the path again.
    instances.remove<SharedDatabase>();
    instances.remove<DatabaseWorker>();
}

DatabaseWorker::DatabaseWorker()
{
    port_.listen([this](const PortMessage& message) { onMessage(message); });
}

DatabaseWorker::~DatabaseWorker()
{
    // Nothing was registered if the handle never arrived. The port is passed with the name so that
    // only this object's own registration is withdrawn.
    if (registeredPort_) {
        PortRegistry::removeIfRegistered(portName, *registeredPort_);
    }
    port_.close();
    // Stops the worker's loop and waits; its context, with the server and the connection, ends
    // on its own thread.
    thread_.reset();
}

void DatabaseWorker::start()
{
    // thread_ stays set even when starting it fails below, so a later create() does not try again
    // but answers the same failed future.
    if (thread_) {
        return;
    }
    SqliteConnection::useSystemTemporaryFolder();
    // The body runs on the new thread, so it takes copies of the path and the port instead of
    // `this`. A setPath after this line does not affect this run.
    const QString file = path();
    const SendPort replyPort = port_.sendPort();
    thread_ = std::make_unique<WorkerThread>(debugName, [file, replyPort] {
        WorkerContext::current().instances().put<DatabaseServer>(std::make_shared<DatabaseServer>(file, replyPort));
    });
    if (!thread_->start()) {
        handle_.completeError(std::make_exception_ptr(std::runtime_error("the database worker could not be started")));
    }
}

void DatabaseWorker::onMessage(const PortMessage& message)
{
    visitAs<DatabaseStarterMessage>(message, Overloaded {
        [this](const DatabaseConnectionHandle& handle) {
            // The name is freed first in case an earlier registration is still there. The future
            // is completed last, so whoever waits on it can already find the port by name.
            PortRegistry::remove(portName);
            PortRegistry::registerPort(portName, handle.connectionPort);
            registeredPort_ = handle.connectionPort;
            handle_.complete(handle);
        },
        [](const SqliteError& error) {
            const auto database = WorkerContext::current().instances().find<SharedDatabase>();
            if (database && database->onSqliteError) {
                database->onSqliteError(error);
            }
        },
    });
}
