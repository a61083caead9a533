#pragma once

// Helpers of the user repository's tests: the network fixture with a terminal id in a secure key
// store, open "/orvanas/user" routes on the device, a UserRepository of the test's worker
// (registered as NasSdk::initialize does), WebSocket servers on 127.0.0.1 for the QR-code
// confirmation and the portal socket, and a recorder of the worker bus's events.

#include "tests/support/network_test_support.h"

#include "nas_sdk/network/terminal_id.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/storage/memory_secure_key_store.h"

#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

#include <openssl/pem.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace repository_test {

using namespace network_test;

// A WebSocket server on 127.0.0.1 that keeps every connection it accepts, in order.
class SocketServer {
public:
    // Plain ws, or wss with a certificate issued by `authority`.
    explicit SocketServer(const std::shared_ptr<const TestCertificateAuthority>& authority = nullptr)
        : server_(QStringLiteral("test"), authority ? QWebSocketServer::SecureMode : QWebSocketServer::NonSecureMode)
    {
        if (authority) {
            server_.setSslConfiguration(serverTls(*authority));
        }
        QObject::connect(&server_, &QWebSocketServer::newConnection, &server_, [this] {
            while (QWebSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(&server_); // the server does not own its connections
                connections_.append(socket);
            }
        });
        listening_ = server_.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return listening_; }
    // "ws://127.0.0.1:<port>" or wss.
    QString baseUrl() const { return server_.serverUrl().toString(QUrl::StripTrailingSlash); }
    QString hostAndPort() const { return QStringLiteral("127.0.0.1:") + QString::number(server_.serverPort()); }

    qsizetype connectionCount() const { return connections_.size(); }
    // The n-th accepted connection, or null once it is gone.
    QWebSocket* connection(qsizetype index) const { return connections_.value(index).data(); }

    bool waitForConnections(qsizetype count) const
    {
        return QTest::qWaitFor([this, count] { return connections_.size() >= count; }, 10'000);
    }
    // Waits until the n-th connection's peer has closed it.
    bool waitForClosed(qsizetype index) const
    {
        return QTest::qWaitFor(
            [this, index] {
                const QWebSocket* socket = connection(index);
                return socket != nullptr && socket->state() == QAbstractSocket::UnconnectedState;
            },
            10'000);
    }
    bool isOpen(qsizetype index) const
    {
        const QWebSocket* socket = connection(index);
        return socket != nullptr && socket->state() == QAbstractSocket::ConnectedState;
    }
    void send(qsizetype index, const QString& text) const
    {
        if (QWebSocket* socket = connection(index)) {
            socket->sendTextMessage(text);
        }
    }

private:
    static QSslConfiguration serverTls(const TestCertificateAuthority& authority)
    {
        return authority.qtServerConfiguration().value_or(QSslConfiguration::defaultConfiguration());
    }

    QWebSocketServer server_;
    QList<QPointer<QWebSocket>> connections_;
    bool listening_ = false;
};

// Every event published on the test worker's bus while it lives, by type.
class EventRecorder {
public:
    EventRecorder()
        : subscription_(NasEventBus::on([this](const NasEvent& event) { types_.emplace_back(typeid(event)); }))
    {
    }
    const std::vector<std::type_index>& types() const { return types_; }
    template <class T>
    std::size_t count() const
    {
        return static_cast<std::size_t>(std::count(types_.begin(), types_.end(), std::type_index(typeid(T))));
    }

private:
    std::vector<std::type_index> types_;
    NasEventSubscription subscription_;
};

class RepositoryTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        keyStore = useMemoryKeyStore(QStringLiteral("1eeb0c4e-8a3f-6a2c-9d41-0242ac120002"));
        addOpenEchoRoute(device, "/orvanas/user");
    }

    void TearDown() override
    {
        repository.reset();
        NetworkTest::TearDown();
    }

    // Makes, fills and registers the worker's repository, as the start-up does.
    void startRepository()
    {
        auto made = std::make_shared<UserRepository>();
        await(made->init());
        repository = worker->instances().put(made);
    }

    // The current user row's record as the database gives it.
    std::optional<SdkUserInfo> storedUser()
    {
        const auto row = await(database().userDao().getUserInfo());
        if (!row.ok() || !row.value().has_value()) {
            return std::nullopt;
        }
        return row.value()->userInfo;
    }

    static bool waitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10'000); }

    std::shared_ptr<MemorySecureKeyStore> keyStore;
    std::shared_ptr<UserRepository> repository;
};

} // namespace repository_test
