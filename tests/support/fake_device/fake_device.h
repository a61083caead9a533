#pragma once

#include "tests/support/fake_device/device_storage.h"
#include "tests/support/fake_device/fake_device_options.h"
#include "tests/support/fake_device/misbehaviour.h"
#include "tests/support/fake_device/path_pattern.h"
#include "tests/support/fake_device/recorded_request.h"
#include "tests/support/fake_device/request_log.h"
#include "tests/support/fake_device/route_table.h"
#include "tests/support/fake_device/served_folder.h"
#include "tests/support/fake_device/stop_signal.h"
#include "tests/support/fake_device/synthetic_folder.h"
#include "tests/support/fake_device/sync_service.h"
#include "tests/support/fake_device/upload_stream_server.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
} // namespace httplib

class RequestDispatcher;
struct ServerCredentials;

// A device server of our own for integration tests and trials by hand: it speaks the device
// API under "/orvanas" on 127.0.0.1, serves a folder, records every request, and can be told to
// misbehave. It serves on a thread of its own from start() until stop() or its destruction.
//
//     FakeDevice device;
//     ASSERT_TRUE(device.start());
//     get(device.apiUrl() + "/user/getInfo?sid=" + device.options().sessionId + "&nas=" + ...);
//     EXPECT_EQ(device.requests().front().path, "/orvanas/user/getInfo");
//
// A new endpoint is one addRoute() call; the built-in ones are the probe "/user/isHomeNas",
// sign-in "/user/login", "/user/getInfo", the listing "/fs/file/<path>" (a file asked without a
// page gives its bytes; HEAD: a file's length), "/fs/download/<path>", and the file operations
// of FileOperationEndpoints, DeviceTaskEndpoints, RecycleEndpoints and UsbEndpoints.
class FakeDevice {
public:
    static constexpr std::string_view kApiBase = "/orvanas";
    // "/orvanas" + path
    static std::string apiPath(std::string_view path);

    explicit FakeDevice(FakeDeviceOptions options = {});
    ~FakeDevice();
    FakeDevice(const FakeDevice&) = delete;
    FakeDevice& operator=(const FakeDevice&) = delete;

    // Binds 127.0.0.1 and starts serving; false when the folder, the certificate or the port
    // cannot be had, or when the device was started before.
    bool start();
    // Releases hanging and delayed answers, stops serving and waits for the server thread.
    // A stopped device does not start again.
    void stop();
    // Lets stop() handle the calling thread's events while its serving threads end. Qt finishes a
    // TLS handshake by handing it to the reply's thread and waiting there, so a client request
    // on the thread that stops the device holds the stop up until the read timeout otherwise.
    // Only for fixtures whose objects all outlive the stop.
    void setEventsFlowWhileStopping(bool flow) { eventsFlowWhileStopping_ = flow; }
    bool isRunning() const;

    const FakeDeviceOptions& options() const { return options_; }
    quint16 port() const { return port_; }
    QString hostAndPort() const;   // "127.0.0.1:<port>"
    QString baseUrl() const;       // "http://127.0.0.1:<port>", or https
    QString apiUrl() const;        // baseUrl() + "/orvanas"
    QString rootPath() const;      // the served folder
    const ServedFolder& folder() const { return *folder_; }
    // The made-up folder of `bigFolderEntries` entries; none when the options ask for none.
    const SyntheticFolder* bigFolder() const { return bigFolder_ ? &*bigFolder_ : nullptr; }
    // The file operations' side of the device: its clock and tasks, the recycle bin, the USB
    // disks (add them before start()) and the switch that refuses writes.
    DeviceStorage& storage() { return *storage_; }
    const DeviceStorage& storage() const { return *storage_; }
    // The folder-sync service ("/verysync/rest/localapi") on the device's clock, with its switches.
    FakeSyncService& sync() { return *sync_; }
    const FakeSyncService& sync() const { return *sync_; }
    // The PEM certificate of the authority that signed the server certificate; empty without
    // TLS or before start().
    QByteArray caCertificatePem() const;

    // The upload stream ("POST /orvanas/fs/uploadMulti" on a connection of its own), served
    // from start() on a port of its own, with the same folder, session and TLS as the API.
    UploadStreamServer& uploadStream() { return *uploadStream_; }
    const UploadStreamServer& uploadStream() const { return *uploadStream_; }
    // "http://127.0.0.1:<upload stream port>", or https.
    QString uploadStreamUrl() const { return uploadStream_->url(); }

    // Adds an endpoint; it takes precedence over earlier ones for the same method and path.
    void addRoute(HttpMethod method, PathPattern pattern, RouteHandler handler, RouteOptions routeOptions = {});

    // While `away` answers true the device answers nothing and records nothing (a restart, a
    // shutdown); none: always there.
    void setAwayWhile(std::function<bool()> away);

    // Makes the device misbehave for matching paths (PathPattern::any() for all); the latest
    // added misbehaviour that matches wins.
    void misbehave(PathPattern pattern, Misbehaviour misbehaviour);
    // Withdraws every misbehaviour.
    void behave();

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    void clearRequests();

    // The user record of sign-in and "/user/getInfo": the default record with the options'
    // entries and those of setUserRecordEntries() applied.
    nlohmann::ordered_json userRecord() const;
    void setUserRecordEntries(nlohmann::ordered_json entries);

private:
    bool makeServer();

    FakeDeviceOptions options_;
    std::optional<QTemporaryDir> temporaryRoot_;
    std::unique_ptr<ServedFolder> folder_;
    std::optional<SyntheticFolder> bigFolder_;
    std::unique_ptr<DeviceStorage> storage_;
    std::unique_ptr<FakeSyncService> sync_;
    std::shared_ptr<const TestCertificateAuthority> authority_;

    RouteTable routes_;
    MisbehaviourTable misbehaviours_;
    RequestLog log_;
    StopSignal stopSignal_;
    std::unique_ptr<RequestDispatcher> dispatcher_;

    mutable std::mutex recordMutex_;
    nlohmann::ordered_json recordEntries_;

    std::unique_ptr<UploadStreamServer> uploadStream_;
    std::unique_ptr<httplib::Server> server_;
    std::thread serverThread_;
    std::atomic<bool> listenEnded_{false};
    bool eventsFlowWhileStopping_ = false;
    quint16 port_ = 0;
    bool started_ = false;
};
