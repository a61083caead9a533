#include "tests/support/fake_device/kept_alive_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace {

// Requests per connection, as common servers allow.
constexpr std::size_t kRequestsPerConnection = 1000;
// How often a connection waiting for a request looks at the server and at the connections that
// wait for a thread.
constexpr int kIdleCheckMs = 10;
constexpr std::size_t kReadBufferBytes = 4096;
// Each open connection holds one serving thread.
constexpr std::size_t kServingThreads = 128;

// The status of the answer the calling thread wrote last (cpp-httplib's logger sees it).
thread_local int lastStatus = 0;

// A request that could not be read leaves the connection at an unknown place: it closes.
bool closesAfter(int status)
{
    return status == 400 || status == 408 || status == 413 || status == 414 || status == 431;
}

// A thread pool that counts the connections waiting for one of its threads.
class CountingQueue final : public httplib::TaskQueue {
public:
    CountingQueue(std::size_t threads, std::shared_ptr<std::atomic<std::size_t>> waiting)
        : pool_(threads)
        , waiting_(std::move(waiting))
    {
    }

    void enqueue(std::function<void()> job) override
    {
        ++*waiting_;
        pool_.enqueue([waiting = waiting_, job = std::move(job)] {
            --*waiting;
            job();
        });
    }

    void shutdown() override { pool_.shutdown(); }

private:
    httplib::ThreadPool pool_;
    std::shared_ptr<std::atomic<std::size_t>> waiting_;
};

void addressOf(const sockaddr_storage& address, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        sockaddr_in v4 {};
        std::memcpy(&v4, &address, sizeof v4);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        sockaddr_in6 v6 {};
        std::memcpy(&v6, &address, sizeof v6);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

int millisecondsOf(std::chrono::microseconds timeout)
{
    return static_cast<int>(std::clamp<long long>(std::chrono::ceil<std::chrono::milliseconds>(timeout).count(), 0, 1'000'000'000));
}

// A connection's socket for cpp-httplib's request handling, with a read buffer that lives as
// long as the connection: bytes of a next request read with the end of this one stay in it.
class KeptSocketStream final : public httplib::Stream {
public:
    KeptSocketStream(socket_t sock, std::chrono::microseconds readTimeout, std::chrono::microseconds writeTimeout)
        : sock_(sock)
        , readTimeoutMs_(millisecondsOf(readTimeout))
        , writeTimeoutMs_(millisecondsOf(writeTimeout))
    {
    }

    bool is_readable() const override { return readableWithin(readTimeoutMs_); }
    bool is_writable() const override { return pollFor(POLLOUT, writeTimeoutMs_); }

    ssize_t read(char* ptr, size_t size) override
    {
        if (bufferStart_ == bufferEnd_) {
            if (!pollFor(POLLIN, readTimeoutMs_)) {
                return -1;
            }
            ssize_t got = 0;
            do {
                got = ::recv(sock_, buffer_, sizeof buffer_, 0);
            } while (got < 0 && errno == EINTR);
            if (got <= 0) {
                return got;
            }
            bufferStart_ = 0;
            bufferEnd_ = static_cast<std::size_t>(got);
        }
        const std::size_t taken = std::min(size, bufferEnd_ - bufferStart_);
        std::memcpy(ptr, buffer_ + bufferStart_, taken);
        bufferStart_ += taken;
        return static_cast<ssize_t>(taken);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!pollFor(POLLOUT, writeTimeoutMs_)) {
            return -1;
        }
        ssize_t sent = 0;
        do {
            sent = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address {};
        socklen_t length = sizeof address;
        if (getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            addressOf(address, ip, port);
        }
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address {};
        socklen_t length = sizeof address;
        if (getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            addressOf(address, ip, port);
        }
    }

    socket_t socket() const override { return sock_; }

    // Bytes (or the client's end) are there or arrive within `timeoutMs`.
    bool readableWithin(int timeoutMs) const { return bufferStart_ < bufferEnd_ || pollFor(POLLIN, timeoutMs); }

private:
    bool pollFor(short events, int timeoutMs) const
    {
        pollfd entry {sock_, events, 0};
        int ready = 0;
        do {
            ready = ::poll(&entry, 1, timeoutMs);
        } while (ready < 0 && errno == EINTR);
        return ready > 0;
    }

    socket_t sock_;
    int readTimeoutMs_;
    int writeTimeoutMs_;
    char buffer_[kReadBufferBytes] = {};
    std::size_t bufferStart_ = 0;
    std::size_t bufferEnd_ = 0;
};

} // namespace

KeptAliveServer::KeptAliveServer()
    : waiting_(std::make_shared<std::atomic<std::size_t>>(0))
{
    new_task_queue = [waiting = waiting_] { return new CountingQueue(kServingThreads, waiting); };
    set_keep_alive_max_count(kRequestsPerConnection);
    set_logger([](const httplib::Request&, const httplib::Response& response) { lastStatus = response.status; });
}

bool KeptAliveServer::process_and_close_socket(socket_t sock)
{
    // An answer goes out in several writes (head, body pieces); on a kept connection Nagle's
    // rule would hold each later piece until the client's delayed acknowledgement.
    const int noDelay = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    KeptSocketStream stream(sock, std::chrono::seconds(read_timeout_sec_) + std::chrono::microseconds(read_timeout_usec_),
        std::chrono::seconds(write_timeout_sec_) + std::chrono::microseconds(write_timeout_usec_));
    // Waits for the next request's first bytes; false when the connection is to close instead.
    // A kept connection gives way to connections waiting for a thread; a new one does not.
    const auto nextRequest = [&](bool kept) {
        const auto idleLimit = std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
        while (!stream.readableWithin(kIdleCheckMs)) {
            if (svr_sock_ == INVALID_SOCKET || (kept && *waiting_ > 0) || std::chrono::steady_clock::now() >= idleLimit) {
                return false;
            }
        }
        return svr_sock_ != INVALID_SOCKET;
    };
    bool served = false;
    for (std::size_t left = keep_alive_max_count_; left > 0 && nextRequest(left != keep_alive_max_count_); --left) {
        bool closed = false;
        lastStatus = 0;
        served = process_request(stream, left == 1, closed, nullptr);
        if (!served || closed || closesAfter(lastStatus)) {
            break;
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}
