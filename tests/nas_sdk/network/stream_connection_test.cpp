// Streams keep their connection open between answers when the device does, and send a
// request again, once, on a fresh connection when the device closed the kept one meanwhile.
#include "tests/support/network_test_support.h"
#include "nas_sdk/network/nas_stream_get.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace network_test;

// A device on loopback that answers every GET with "hello" and keeps the connection open;
// when told, it closes its first connection on the second request there without answering.
class KeepAliveDevice {
public:
    explicit KeepAliveDevice(bool dropSecondOnFirst)
        : dropSecondOnFirst_(dropSecondOnFirst)
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                const int connection = connections_++;
                auto asked = std::make_shared<QByteArray>();
                auto answered = std::make_shared<int>(0);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, connection, asked, answered] {
                    *asked += socket->readAll();
                    qsizetype end = -1;
                    while ((end = asked->indexOf("\r\n\r\n")) >= 0) {
                        asked->remove(0, end + 4);
                        ++requests_;
                        if (dropSecondOnFirst_ && connection == 0 && *answered == 1) {
                            socket->abort();
                            return;
                        }
                        ++*answered;
                        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Type: text/plain\r\n\r\nhello");
                    }
                });
            }
        });
    }

    QUrl address() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }
    int connections() const { return connections_; }
    int requests() const { return requests_; }

private:
    QTcpServer server_;
    const bool dropSecondOnFirst_;
    int connections_ = 0;
    int requests_ = 0;
};

class StreamConnectionTest : public NetworkTest {
protected:
    // One stream from the device: how it ended and the body it handed over.
    std::pair<StreamEnd, QByteArray> fetch(const KeepAliveDevice& keepAlive)
    {
        QByteArray body;
        NasRequest request = requestFor(QStringLiteral("/fs/download/a.txt"), Json::object(),
            NasOption::customServer(keepAlive.address()));
        auto task = NasStreamGet::get(std::move(request), [&body](const StreamChunk& chunk) {
            body += chunk.bytes;
            return true;
        });
        const StreamResult result = await(std::move(task));
        return {result.end, body};
    }
};

TEST_F(StreamConnectionTest, StreamsInARowShareTheDevicesConnection)
{
    KeepAliveDevice keepAlive(false);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(fetch(keepAlive), std::make_pair(StreamEnd::done, QByteArray("hello")));
    }
    EXPECT_EQ(keepAlive.requests(), 3);
    EXPECT_EQ(keepAlive.connections(), 1);
}

TEST_F(StreamConnectionTest, AKeptConnectionTheDeviceDroppedIsReplacedOnce)
{
    KeepAliveDevice keepAlive(true);
    EXPECT_EQ(fetch(keepAlive), std::make_pair(StreamEnd::done, QByteArray("hello")));
    // The second request reaches the kept connection, which ends without an answer.
    EXPECT_EQ(fetch(keepAlive), std::make_pair(StreamEnd::done, QByteArray("hello")));
    EXPECT_EQ(keepAlive.requests(), 3);
    EXPECT_EQ(keepAlive.connections(), 2);
}

} // namespace
