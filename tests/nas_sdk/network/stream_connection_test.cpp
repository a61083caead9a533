// Streams keep their connection open between answers when the device does, and send a
// request again, once, on a fresh connection when the device closed the kept one meanwhile. A
// connection that carries bytes nobody asked for is not used again.
#include "tests/support/network_test_support.h"
#include "nas_sdk/network/nas_stream_get.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace network_test;

// How a device's first connection misbehaves.
enum class Quirk {
    none,
    // It closes on the second request there without answering.
    dropSecondOnFirst,
    // Its first answer is followed by a byte of no answer.
    strayByteAfterFirst,
};

// A device on loopback that answers every GET with "hello" and keeps the connection open.
class KeepAliveDevice {
public:
    explicit KeepAliveDevice(Quirk quirk)
        : quirk_(quirk)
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
                        if (quirk_ == Quirk::dropSecondOnFirst && connection == 0 && *answered == 1) {
                            socket->abort();
                            return;
                        }
                        QByteArray answer("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Type: text/plain\r\n\r\nhello");
                        if (quirk_ == Quirk::strayByteAfterFirst && connection == 0 && *answered == 0) {
                            answer += 'x';
                        }
                        ++*answered;
                        socket->write(answer);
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
    const Quirk quirk_;
    int connections_ = 0;
    int requests_ = 0;
};

class StreamConnectionTest : public NetworkTest {
protected:
    // One stream from the device: how it ended and the body it handed over.
    std::pair<StreamEnd, QByteArray> fetch(const KeepAliveDevice& keepAlive)
    {
        return await(streamFrom(keepAlive.address()));
    }

    static QCoro::Task<std::pair<StreamEnd, QByteArray>> streamFrom(QUrl address)
    {
        QByteArray body;
        NasRequest request
            = requestFor(QStringLiteral("/fs/download/a.txt"), Json::object(), NasOption::customServer(address));
        auto task = NasStreamGet::get(std::move(request), [&body](const StreamChunk& chunk) {
            body += chunk.bytes;
            return true;
        });
        const StreamResult result = co_await std::move(task);
        co_return std::make_pair(result.end, body);
    }
};

TEST_F(StreamConnectionTest, StreamsInARowShareTheDevicesConnection)
{
    KeepAliveDevice keepAlive(Quirk::none);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(fetch(keepAlive), std::make_pair(StreamEnd::done, QByteArray("hello")));
    }
    EXPECT_EQ(keepAlive.requests(), 3);
    EXPECT_EQ(keepAlive.connections(), 1);
}

TEST_F(StreamConnectionTest, AKeptConnectionTheDeviceDroppedIsReplacedOnce)
{
    KeepAliveDevice keepAlive(Quirk::dropSecondOnFirst);
    EXPECT_EQ(fetch(keepAlive), std::make_pair(StreamEnd::done, QByteArray("hello")));
    // The second request reaches the kept connection, which ends without an answer.
    EXPECT_EQ(fetch(keepAlive), std::make_pair(StreamEnd::done, QByteArray("hello")));
    EXPECT_EQ(keepAlive.requests(), 3);
    EXPECT_EQ(keepAlive.connections(), 2);
}

TEST_F(StreamConnectionTest, AStreamAskedForAsTheLastOneEndsTakesItsConnection)
{
    KeepAliveDevice keepAlive(Quirk::none);
    // Each next file is asked for in the same coroutine once the last one has ended, as a
    // transfer does.
    const auto inARow = [](QUrl address) -> QCoro::Task<std::vector<std::pair<StreamEnd, QByteArray>>> {
        std::vector<std::pair<StreamEnd, QByteArray>> ends;
        for (int k = 0; k < 4; ++k) {
            auto streaming = streamFrom(address);
            ends.push_back(co_await std::move(streaming));
        }
        co_return ends;
    };
    const auto ends = await(inARow(keepAlive.address()));
    EXPECT_EQ(ends, std::vector(4, std::make_pair(StreamEnd::done, QByteArray("hello"))));
    EXPECT_EQ(keepAlive.requests(), 4);
    EXPECT_EQ(keepAlive.connections(), 1);
}

TEST_F(StreamConnectionTest, AConnectionWithBytesAfterTheAnswerIsNotUsedAgain)
{
    KeepAliveDevice keepAlive(Quirk::strayByteAfterFirst);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(fetch(keepAlive), std::make_pair(StreamEnd::done, QByteArray("hello")));
    }
    EXPECT_EQ(keepAlive.requests(), 2);
    EXPECT_EQ(keepAlive.connections(), 2);
}

} // namespace
