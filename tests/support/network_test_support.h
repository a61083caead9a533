#pragma once

// Helpers of the shared HTTP client's tests: each test runs in a UI worker of its own, with a
// temporary folder for its settings file, database and logs, a manual clock, a counting server
// manager client and connectivity, the signed-in user read from the test's database, and fake
// devices on loopback: the device itself (plain HTTP), and the portal and cloud service (HTTPS,
// trusted through a test authority).

#include "nas_sdk/database/database_worker.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/log/log_impl.h"
#include "nas_sdk/network/nas_endpoints_settings.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/network/nas_http_client.h"
#include "nas_sdk/network/network_connectivity.h"
#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/repository/watched_session_source.h"
#include "nas_sdk/storage/local_storage_state.h"
#include "nas_sdk/network/terminal_id.h"
#include "nas_sdk/storage/memory_secure_key_store.h"
#include "nas_sdk/storage/settings_store.h"
#include "tests/support/manual_clock.h"
#include "nas_sdk/util/worker_context.h"
#include "tests/support/counting_server_manager_client.h"
#include "tests/support/event_drain.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/test_certificate_authority.h"

#include <QCoro/QCoroTask>
#include <QDirIterator>
#include <QFile>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace network_test {

using Json = nlohmann::ordered_json;

// Runs the task to its end on the calling thread's event loop and gives its result.
template <class T>
T await(QCoro::Task<T> task)
{
    std::optional<T> result;
    QCoro::waitFor([](QCoro::Task<T> running, std::optional<T>& target) -> QCoro::Task<void> {
        target.emplace(co_await std::move(running));
    }(std::move(task), result));
    return std::move(*result);
}

inline void await(QCoro::Task<> task)
{
    QCoro::waitFor(std::move(task));
}

// Answers {status: true, msg: "", data: {}} without asking for a session.
inline void addOpenEchoRoute(FakeDevice& device, const std::string& path = "/orvanas/echo")
{
    const RouteHandler echo = [](const DeviceRequest&) { return DeviceEnvelope::success(Json::object()); };
    for (const HttpMethod method : {HttpMethod::get, HttpMethod::post, HttpMethod::put, HttpMethod::del}) {
        device.addRoute(method, PathPattern::under(path), echo, RouteOptions {RouteAccess::open});
    }
}

// A loopback port on which nothing listens.
inline quint16 closedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        return 0;
    }
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

inline NasRequest requestFor(QString path, Json query = Json::object(), NasOption option = {})
{
    NasRequest request;
    request.path = std::move(path);
    request.query = std::move(query);
    request.option = std::move(option);
    return request;
}

class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        LogImpl::setRootForTesting(temporary.filePath(QStringLiteral("logs")));
        DatabaseWorker::setPath(temporary.filePath(QStringLiteral("brontal/db.sqlite")));

        authority = TestCertificateAuthority::create();
        ASSERT_NE(authority, nullptr);
        FakeDeviceOptions tls;
        tls.tls = true;
        tls.authority = authority;
        portal.emplace(tls);
        cloud.emplace(tls);
        for (FakeDevice* fake : {&device, &*portal, &*cloud}) {
            ASSERT_TRUE(fake->start());
            addOpenEchoRoute(*fake);
        }
        writeSettings();
        trustTestAuthority(true);

        // Every worker of the test holds the signed-in user of the test's database in memory.
        SessionSource::setDefaultFactory([]() -> std::shared_ptr<SessionSource> { return std::make_shared<WatchedSessionSource>(); });
        worker.emplace(QStringLiteral("network-test"), true);
        worker->setClock(&clock);
        const QString settingsFile = settingsPath();
        worker->instances().put(std::make_shared<LocalStorageState>([settingsFile] { return SettingsStore::open(settingsFile); }));
        serverManager = std::make_shared<CountingServerManagerClient>(QUrl(device.baseUrl()));
        ServerManagerClient::install(serverManager);
        connectivity = std::make_shared<FixedNetworkConnectivity>(NetworkConnectivity::wifi);
        NetworkConnectivitySource::install(connectivity);
    }

    void TearDown() override
    {
        endRequests();
        endWorker();
        SessionSource::setDefaultFactory({});
        NasHttpClient::setSslConfiguration(std::nullopt);
        DatabaseWorker::setPath({});
        LogImpl::setRootForTesting(runLogRoot().path());
    }

    QString settingsPath() const { return temporary.filePath(QStringLiteral("config/settings.conf")); }

    // The network settings of the test: the portal and the cloud service on their fake devices.
    void writeSettings()
    {
        auto store = SettingsStore::open(settingsPath());
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::portalHostKey, portal->hostAndPort()));
        ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::cloudServiceHostKey, cloud->hostAndPort()));
    }

    // Makes the client trust the test authority (besides the system's), or only the system's.
    void trustTestAuthority(bool trusted)
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        if (trusted) {
            configuration.addCaCertificates(QSslCertificate::fromData(authority->certificatePem(), QSsl::Pem));
        }
        NasHttpClient::setSslConfiguration(configuration);
    }

    NasAnswer fetch(NasRequest request) { return await(NasHttp::send(std::move(request))); }

    void login(const SdkUserInfo& user)
    {
        const auto stored = await(database().userDao().login(user));
        ASSERT_TRUE(stored.ok()) << stored.error().toString().toStdString();
    }

    // A user of the fake device with the given session.
    SdkUserInfo userOf(const QString& sessionId, const QString& serial) const
    {
        SdkUserInfo user;
        user.sessionId = sessionId;
        user.nasSN = serial;
        user.uname = QStringLiteral("U1000");
        user.createTime = QStringLiteral("1700000000");
        return user;
    }

    // A memory key store holding `terminalId`, as the test worker's secure key store (sign-in
    // reads the terminal id from it).
    std::shared_ptr<MemorySecureKeyStore> useMemoryKeyStore(const QString& terminalId)
    {
        auto store = std::make_shared<MemorySecureKeyStore>();
        EXPECT_TRUE(await(store->write(TerminalId::storeKey, terminalId)).ok());
        worker->instances().put<SecureKeyStore>(store);
        return store;
    }

    // Ends what the test started on the network (a probe, a request to a device that never
    // answers): its requests fail as cancelled and their callers run to their end here, while
    // the fixture still lives, instead of in a later test.
    void endRequests()
    {
        if (!worker) {
            return;
        }
        const std::shared_ptr<NasHttpClient> client = NasHttpClient::current();
        client->close();
        EXPECT_TRUE(QTest::qWaitFor([&client] { return client->requestsInFlight() == 0; }, 20'000))
            << client->requestsInFlight() << " request(s) still in flight at the end of the test";
        drainEvents();
    }

    // Ends the test's worker (its database worker and log with it), which writes out the logs.
    void endWorker()
    {
        endRequests();
        worker.reset();
    }

    // Everything the test's workers logged; call endWorker() first.
    QString loggedText() const
    {
        QString text;
        QDirIterator files(temporary.filePath(QStringLiteral("logs")), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly)) {
                text += QString::fromUtf8(file.readAll());
            }
        }
        return text;
    }

    static QTemporaryDir& runLogRoot()
    {
        static QTemporaryDir dir;
        return dir;
    }

    QTemporaryDir temporary;
    std::shared_ptr<const TestCertificateAuthority> authority;
    FakeDevice device;
    std::optional<FakeDevice> portal;
    std::optional<FakeDevice> cloud;
    ManualClock clock;
    std::optional<WorkerContext> worker;
    std::shared_ptr<CountingServerManagerClient> serverManager;
    std::shared_ptr<FixedNetworkConnectivity> connectivity;
};

} // namespace network_test
