#pragma once

#include "nas_sdk/util/completer.h"
#include "nas_sdk/worker/port.h"
#include "nas_sdk/worker/worker_messages.h"

#include <QFuture>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class WorkerIsolate;
class WorkerThread;

// The client side of a named background service: one object per service in each worker that
// uses it, and used only there.
//
// On the UI worker, initIsolate starts the service on a worker of its own, named after the
// client's class (e.g. "UploadService"); on any other worker it joins the running service by
// looking its port up by name. The service's worker lives as long as the client that started it
// (in the application: the whole run); destroying that client stops it.
class Worker {
public:
    // Builds the service object on the service's worker, given its starting client.
    using Entry = std::function<std::unique_ptr<WorkerIsolate>(const WorkerSendPort&)>;

    // How long the end of the client waits for its service to end on its worker (the service
    // bounds its own end more tightly).
    static constexpr std::chrono::milliseconds serviceEndLimit {5000};

    // `name` is the name under which the service's port is registered.
    explicit Worker(QString name);
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    virtual ~Worker();

    // Completes once this client can reach the service; later calls return the future of the first
    // call. Joining before the service exists fails with AssertionError "服务未启动", and so does a
    // failure to start or build the service.
    QFuture<void> initIsolate(Entry entry);

    // The handler of the client's port: the service's port (ready) and the failure to build
    // the service (a WorkerClientMessage). Anything else is ignored; ServiceClient adds the
    // answers to its tasks.
    virtual void onMessage(const PortMessage& message);

    const QString& name() const { return name_; }
    const QString& clientId() const { return clientId_; }
    // The service's port, once known.
    const std::optional<SendPort>& sendPort() const { return sendPort_; }

protected:
    // This client's own port, on which answers arrive; null before initIsolate.
    SendPort replyPort() const;

private:
    void joinRunningService();
    void startService(Entry entry);

    QString name_;
    QString clientId_;
    std::optional<SendPort> sendPort_;
    std::optional<Completer<void>> initCompleter_;
    std::optional<ReceivePort> receivePort_;
    std::unique_ptr<WorkerThread> serviceThread_;
};
