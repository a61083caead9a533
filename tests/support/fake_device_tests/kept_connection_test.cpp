/*
 * Talks to the fake device over a raw loopback socket to see when it keeps a connection open and
 * when it closes it. The fixture writes a ten-byte file, starts the device and connects, so a test
 * begins with a live connection. Tests send request text, read the answers in the order the
 * requests went out, and then either send more or ask whether the connection has ended. Bytes that
 * arrive beyond one answer stay buffered for the next, so an answer left unread makes the question
 * about the end come out false.
 */
#include "tests/support/fake_device_tests/device_client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace {

const std::string kGetInfo = FakeDevice::apiPath("/user/getInfo");
const std::string kDownload = FakeDevice::apiPath("/fs/download/a.bin");

// One answer as it came off the connection.
struct RawAnswer {
    int status = 0;
    std::string head;
    std::string body;

    // The line breaks on both sides make this match a whole header line, in exact spelling and
    // case: "Connection: close" is not found in "Connection: closed".
    bool says(const std::string& header) const { return head.find("\r\n" + header + "\r\n") != std::string::npos; }
};

// A client connection to the device written by hand, so that the test decides what goes on it
// and sees whether the device closed it. Every read gives up after a few seconds.
class RawConnection {
public:
    explicit RawConnection(quint16 port)
    {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval bound {10, 0};
        // Without this bound a device that stays silent would block recv, and the test run with
        // it.
        setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A constructor cannot use ASSERT, so the outcome is kept for the fixture to check.
        connected_ = ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    // The object owns the descriptor; a copy would close it a second time.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    ~RawConnection() { ::close(socket_); }

    bool connected() const { return connected_; }

    bool send(const std::string& bytes) const
    {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would kill the test process. A partial write counts as failure.
        return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // The next answer, its body as long as Content-Length says (or up to the end without one);
    // nothing when the connection ended before its head.
    std::optional<RawAnswer> answer()
    {
        std::size_t headEnd = std::string::npos;
        // The buffer is searched before the socket is read, so an answer that arrived together
        // with the previous one is found without waiting.
        while ((headEnd = pending_.find("\r\n\r\n")) == std::string::npos) {
            if (!readMore()) {
                return std::nullopt;
            }
        }
        RawAnswer answer;
        // Two bytes more keep the last header's line break, which says() needs; the erase takes
        // four to drop the blank line too.
        answer.head = pending_.substr(0, headEnd + 2);
        pending_.erase(0, headEnd + 4);
        // The three characters after the first space: "HTTP/1.1 206 ..." gives 206.
        answer.status = std::stoi(answer.head.substr(answer.head.find(' ') + 1, 3));
        const std::size_t length = answer.head.find("Content-Length: ");
        // The 16 skips "Content-Length: ", and stoul stops at the line break. Without the header
        // the wanted size is npos, which no buffer reaches, so reading goes on until it fails.
        const std::size_t wanted = length == std::string::npos
            ? std::string::npos
            : std::stoul(answer.head.substr(length + 16));
        // Running out of bytes is no error here: a body declared as 10 and cut after 4 comes back
        // with 4.
        while (pending_.size() < wanted && readMore()) {
        }
        answer.body = pending_.substr(0, wanted);
        pending_.erase(0, answer.body.size());
        return answer;
    }

    // The device closed the connection (and sent nothing more).
    bool endsHere()
    {
        return pending_.empty() && !readMore();
    }

private:
    bool readMore()
    {
        char buffer[4096];
        const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return false;
        }
        pending_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    int socket_ = -1;
    bool connected_ = false;
    // Bytes received but not yet handed out; they may already hold the start of the next answer.
    std::string pending_;
};

// Extra headers must bring their own line breaks, because the final one added here is the blank
// line that ends the head.
std::string getRequest(const FakeDevice& device, const std::string& path, const std::string& extraHeaders = {},
    const std::string& version = "HTTP/1.1")
{
    return "GET " + withSession(device, path) + " " + version + "\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

class FakeDeviceConnections : public testing::Test {
protected:
    void SetUp() override
    {
        writeDeviceFile(device, QStringLiteral("a.bin"), "0123456789");
        ASSERT_TRUE(device.start());
        connection.emplace(device.port());
        ASSERT_TRUE(connection->connected());
    }

    FakeDevice device;
    // Declared after the device, so it is destroyed first, and optional because it needs the port
    // of a started device.
    std::optional<RawConnection> connection;
};

TEST_F(FakeDeviceConnections, AreKeptForTheNextRequest)
{
    // The second request is sent before the first answer is read, as a pipelining client does.
    ASSERT_TRUE(connection->send(getRequest(device, kGetInfo)));
    ASSERT_TRUE(connection->send(getRequest(device, kDownload)));

    const auto info = connection->answer();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, 200);
    EXPECT_FALSE(info->says("Connection: close"));
    EXPECT_EQ(jsonOf(info->body)["status"], true);
    const auto file = connection->answer();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->status, 200);
    EXPECT_EQ(file->body, "0123456789");

    ASSERT_TRUE(connection->send(getRequest(device, kDownload, "Range: bytes=4-\r\n")));
    const auto part = connection->answer();
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->body, "456789");
    EXPECT_EQ(device.requestCount(), 3u);
}

// The ways a connection ends after its answer.
struct ClosingCase {
    const char* name;
    std::string headers;
    std::string version;
    // Empty leaves the device behaving normally.
    std::optional<Misbehaviour> misbehaviour;
    bool saysClose; // the answer announces it
};

void PrintTo(const ClosingCase& c, std::ostream* out)
{
    *out << c.name;
}

class FakeDeviceClosing : public FakeDeviceConnections, public testing::WithParamInterface<ClosingCase> { };

TEST_P(FakeDeviceClosing, AfterTheAnswer)
{
    const ClosingCase& c = GetParam();
    if (c.misbehaviour) {
        device.misbehave(PathPattern::exact(kDownload), *c.misbehaviour);
    }

    ASSERT_TRUE(connection->send(getRequest(device, kDownload, c.headers, c.version)));

    const auto answer = connection->answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->says("Connection: close"), c.saysClose);
    EXPECT_TRUE(connection->endsHere());
}

// HTTP/1.0 does not keep connections by default, so that answer need not announce the close. The
// cut body cannot be announced either: its headers promise the full length.
INSTANTIATE_TEST_SUITE_P(Ways, FakeDeviceClosing,
    testing::Values(ClosingCase {"clientAsks", "Connection: close\r\n", "HTTP/1.1", std::nullopt, true},
        ClosingCase {"oldProtocol", "", "HTTP/1.0", std::nullopt, false},
        ClosingCase {"bodyCutShort", "", "HTTP/1.1", Misbehaviour::cutBodyAfter(4), false}),
    [](const testing::TestParamInfo<ClosingCase>& param) { return std::string(param.param.name); });

TEST_F(FakeDeviceConnections, ARequestThatCannotBeReadEndsTheConnection)
{
    // The blank line completes the head, so the device has something to reject instead of waiting
    // for more.
    ASSERT_TRUE(connection->send("NOT A REQUEST\r\n\r\n"));

    const auto answer = connection->answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400);
    EXPECT_TRUE(connection->endsHere());
}

TEST_F(FakeDeviceConnections, AnIdleOneIsClosedWhenTheDeviceStops)
{
    ASSERT_TRUE(connection->send(getRequest(device, kGetInfo)));
    // Reading the answer first leaves no request outstanding when the device stops.
    ASSERT_TRUE(connection->answer());

    device.stop();

    EXPECT_TRUE(connection->endsHere());
}

} // namespace
