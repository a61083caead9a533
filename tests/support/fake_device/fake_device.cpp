/*
 * Runs a device server inside the calling process, over HTTP or TLS on 127.0.0.1. The constructor
 * builds the served folder, the storage and the routes; start() makes the server, starts the
 * upload stream, binds the port and runs the accept loop on a thread of its own. The server hands
 * requests of whatever path to the dispatcher, which is built from the routes, misbehaviours, log
 * and stop signal held here. stop() raises that signal first, then ends the server, joins its
 * thread and stops the upload stream.
 */
#include "tests/support/fake_device/fake_device.h"

#include "tests/support/fake_device/device_task_endpoints.h"
#include "tests/support/fake_device/file_endpoints.h"
#include "tests/support/fake_device/file_operation_endpoints.h"
#include "tests/support/fake_device/kept_alive_server.h"
#include "tests/support/fake_device/mark_endpoints.h"
#include "tests/support/fake_device/recycle_endpoints.h"
#include "tests/support/fake_device/search_endpoints.h"
#include "tests/support/fake_device/request_dispatcher.h"
#include "tests/support/fake_device/sync_endpoints.h"
#include "tests/support/fake_device/test_certificate_authority.h"
#include "tests/support/fake_device/thumbnail_endpoints.h"
#include "tests/support/fake_device/usb_endpoints.h"
#include "tests/support/fake_device/user_endpoints.h"
#include "tests/support/fake_device/user_record.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QThread>

#include <QFileInfo>

#include <csignal>
#include <sys/socket.h>
#include <ctime>
#include <mutex>

namespace {

constexpr const char* kLoopbackHost = "127.0.0.1";
// Matches every path, line breaks included; the dispatcher does the routing.
constexpr const char* kEveryPath = "[\\s\\S]*";
// Long enough for a client that pauses an upload or a download.
constexpr time_t kReadWriteTimeoutSeconds = 60;

// Writing to a TLS connection that the client closed raises SIGPIPE; a test process must
// survive it. Only the default action is replaced.
void ignoreBrokenPipes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        // With a null new action, sigaction() only reads the current one, so a handler that the
        // process installed itself stays in place.
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            std::signal(SIGPIPE, SIG_IGN);
        }
    });
}

// Handles the calling thread's events until the serving threads have ended.
void waitForServingEnd(const std::atomic<bool>& ended)
{
    const QCoreApplication* application = QCoreApplication::instance();
    // Events are handled here on the application's own thread only; on another thread, or without
    // an application, stop() goes straight on to the join.
    if (application == nullptr || QThread::currentThread() != application->thread()) {
        return;
    }
    while (!ended) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The short sleep keeps the loop from using a full core when no events are waiting.
        QThread::msleep(1);
    }
}

} // namespace

std::string FakeDevice::apiPath(std::string_view path)
{
    return std::string(kApiBase) + std::string(path);
}

FakeDevice::FakeDevice(FakeDeviceOptions options)
    : options_(std::move(options))
{
    QString root = options_.rootPath;
    if (root.isEmpty()) {
        temporaryRoot_.emplace();
        root = temporaryRoot_->path();
    }
    // The order matters from here on: the storage is built on the folder, and the sync service on
    // both the folder and the storage's clock.
    folder_ = std::make_unique<ServedFolder>(root, options_.uname);
    if (options_.bigFolderEntries > 0) {
        bigFolder_.emplace(QStringLiteral("Big folder"), options_.bigFolderEntries, false, options_.uname);
    }
    storage_ = std::make_unique<DeviceStorage>(*folder_, options_.uname);
    sync_ = std::make_unique<FakeSyncService>(storage_->clock(), *folder_, options_.uname);
    dispatcher_ = std::make_unique<RequestDispatcher>(routes_, misbehaviours_, log_, stopSignal_,
        SessionCredentials{options_.sessionId.toStdString(), options_.serial.toStdString()});
    // The built-in endpoints go in before a caller can reach addRoute(), so a test's own route for
    // the same method and path takes precedence over them.
    UserEndpoints::addTo(*this);
    FileEndpoints::addTo(*this);
    ThumbnailEndpoints::addTo(*this);
    MarkEndpoints::addTo(*this);
    FileOperationEndpoints::addTo(*this);
    DeviceTaskEndpoints::addTo(*this);
    RecycleEndpoints::addTo(*this);
    SearchEndpoints::addTo(*this);
    UsbEndpoints::addTo(*this);
    SyncEndpoints::addTo(*this);
}

void FakeDevice::setAwayWhile(std::function<bool()> away)
{
    dispatcher_->setAway(std::move(away));
}

FakeDevice::~FakeDevice()
{
    stop();
}

bool FakeDevice::makeServer()
{
    if (!options_.tls) {
        server_ = std::make_unique<KeptAliveServer>();
        return true;
    }
    // The authority is kept in a member because caCertificatePem() and the upload stream use it
    // after this call. Without TLS it stays null.
    authority_ = options_.authority != nullptr ? options_.authority : TestCertificateAuthority::create();
    if (authority_ == nullptr) {
        return false;
    }
    const auto credentials = authority_->issueServerCertificate();
    if (!credentials.has_value()) {
        return false;
    }
    // The TLS context takes references of its own to the certificate and the key.
    server_ = std::make_unique<httplib::SSLServer>(credentials->certificate.get(), credentials->key.get());
    return server_->is_valid();
}

bool FakeDevice::start()
{
    if (started_ || folder_->root().isEmpty() || !QFileInfo(folder_->root()).isDir()) {
        return false;
    }
    // Set before the steps that can fail, so a start that failed on the certificate or the port
    // cannot be tried again on the same device.
    started_ = true;
    ignoreBrokenPipes();
    if (!makeServer()) {
        return false;
    }
    // The upload stream is already serving when the API port is bound. If that bind fails, start()
    // returns false and the stream runs on until stop(), which the destructor calls.
    uploadStream_ = std::make_unique<UploadStreamServer>(*folder_, options_.sessionId, options_.serial,
        options_.tls ? authority_ : nullptr);
    if (!uploadStream_->start()) {
        return false;
    }
    auto& server = *server_;
    const auto* dispatcher = dispatcher_.get();
    const auto whole = [dispatcher](const httplib::Request& request, httplib::Response& response) {
        dispatcher->handle(request, response);
    };
    // Methods that may carry a body use the reader form, which leaves it to the dispatcher when
    // the body is read instead of having cpp-httplib collect it beforehand.
    const auto streamed = [dispatcher](const httplib::Request& request, httplib::Response& response,
                              const httplib::ContentReader& reader) { dispatcher->handle(request, response, reader); };
    server.Get(kEveryPath, whole); // HEAD too
    server.Options(kEveryPath, whole);
    server.Post(kEveryPath, streamed);
    server.Put(kEveryPath, streamed);
    server.Patch(kEveryPath, streamed);
    server.Delete(kEveryPath, streamed);
    server.set_read_timeout(kReadWriteTimeoutSeconds);
    server.set_write_timeout(kReadWriteTimeoutSeconds);
    // Without cpp-httplib's default SO_REUSEPORT, so that a second device cannot share a port
    // that another one holds.
    server.set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Over TLS one request per connection: cpp-httplib's own loop would hold stop() up until a
    // kept connection's idle time ran out. The plain server keeps connections alive itself.
    if (options_.tls) {
        server.set_keep_alive_max_count(1);
    }

    // Stays at -1 when a fixed port is refused, and a failed choice of an ephemeral port gives a
    // negative number too, so one check below covers both.
    int bound = -1;
    if (options_.port == 0) {
        bound = server.bind_to_any_port(kLoopbackHost);
    } else if (server.bind_to_port(kLoopbackHost, options_.port)) {
        bound = options_.port;
    }
    if (bound <= 0) {
        return false;
    }
    port_ = static_cast<quint16>(bound);
    // The port is bound before the thread exists, so port_ holds its final value by the time
    // requests are served. listenEnded_ tells both start() and stop() that the accept loop has
    // returned.
    serverThread_ = std::thread([this] {
        server_->listen_after_bind();
        listenEnded_ = true;
    });
    // stop() only reaches a server that runs its accept loop.
    while (!server.is_running() && !listenEnded_) {
        std::this_thread::yield();
    }
    // An accept loop that has already ended means the server never came up or has stopped again,
    // which counts as a failed start.
    return !listenEnded_;
}

void FakeDevice::stop()
{
    // Raised before the server is stopped, so that answers still hanging or delayed let go of
    // their threads; the join below would otherwise wait for them.
    stopSignal_.raise();
    if (server_ != nullptr) {
        server_->stop();
    }
    // False when start() never got as far as the thread and after an earlier stop(), so the
    // destructor can call stop() again after an explicit one.
    if (serverThread_.joinable()) {
        if (eventsFlowWhileStopping_) {
            waitForServingEnd(listenEnded_);
        }
        serverThread_.join();
    }
    if (uploadStream_ != nullptr) {
        uploadStream_->stop();
    }
}

bool FakeDevice::isRunning() const
{
    // The raised signal counts as not running at once, even while the accept loop is still winding
    // down.
    return server_ != nullptr && server_->is_running() && !stopSignal_.raised();
}

QString FakeDevice::hostAndPort() const
{
    return QLatin1String(kLoopbackHost) + QLatin1Char(':') + QString::number(port_);
}

QString FakeDevice::baseUrl() const
{
    return (options_.tls ? QStringLiteral("https://") : QStringLiteral("http://")) + hostAndPort();
}

QString FakeDevice::apiUrl() const
{
    return baseUrl() + QLatin1String(kApiBase.data(), static_cast<qsizetype>(kApiBase.size()));
}

QString FakeDevice::rootPath() const
{
    return folder_->root();
}

QByteArray FakeDevice::caCertificatePem() const
{
    return authority_ != nullptr ? authority_->certificatePem() : QByteArray();
}

void FakeDevice::addRoute(HttpMethod method, PathPattern pattern, RouteHandler handler, RouteOptions routeOptions)
{
    routes_.add(Route{method, std::move(pattern), std::move(handler), routeOptions});
}

void FakeDevice::misbehave(PathPattern pattern, Misbehaviour misbehaviour)
{
    misbehaviours_.add(std::move(pattern), std::move(misbehaviour));
}

void FakeDevice::behave()
{
    misbehaviours_.clear();
}

std::vector<RecordedRequest> FakeDevice::requests() const
{
    return log_.all();
}

std::size_t FakeDevice::requestCount() const
{
    return log_.size();
}

void FakeDevice::clearRequests()
{
    log_.clear();
}

nlohmann::ordered_json FakeDevice::userRecord() const
{
    // Made afresh on each call, outside the lock, as the mutex guards only recordEntries_. Before
    // start() the port in hostAndPort() is still 0. The entries set later are applied last.
    auto record = UserRecord::make(options_, hostAndPort(), !options_.tls);
    const std::lock_guard lock(recordMutex_);
    UserRecord::apply(record, recordEntries_);
    return record;
}

void FakeDevice::setUserRecordEntries(nlohmann::ordered_json entries)
{
    const std::lock_guard lock(recordMutex_);
    // The new entries are applied onto the kept ones instead of replacing the whole set, so
    // several calls add up.
    UserRecord::apply(recordEntries_, entries);
}
