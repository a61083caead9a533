#pragma once

#include "tests/support/fake_device/path_pattern.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class StopSignal;

// Holds the answers of a misbehaviour until the test opens it, so that a test sees requests in
// flight together without waiting a set time. Safe from any thread.
class AnswerGate {
public:
    void open();
    bool isOpen() const;
    // Answers held at the gate now.
    int held() const;
    // Waits until the gate opens (true) or `stop` is raised (false).
    bool waitUntilOpen(const StopSignal& stop);

private:
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    int held_ = 0;
};

// A way in which the fake device departs from the device's behaviour for some paths, to try
// how the client copes.
struct Misbehaviour {
    enum class Kind {
        delay,        // answer as usual, after `delay`
        hang,         // never answer; the connection stays open until the device stops
        cutBodyShort, // declare the whole body, send only its first `bytesSent` bytes, then close
        answer,       // answer `status` with `body` of `contentType` instead of the usual answer
        hold,         // answer as usual once `gate` opens
        stallBody,    // declare the whole body, send its first `bytesSent` bytes, then send nothing
                      // more until the device stops
        chunked,      // answer 200 with `bytesSent` bytes of `body` repeated, chunked, declaring no length
        trickle,      // answer 200 with `body`, its length declared, one byte every `delay`
    };

    Kind kind = Kind::delay;
    std::chrono::milliseconds delay{0};
    std::size_t bytesSent = 0;
    int status = 200;
    std::string body;
    std::string contentType;
    std::shared_ptr<AnswerGate> gate;
    // answer: headers added to the answer, in order.
    std::vector<std::pair<std::string, std::string>> headers;
    // chunked and trickle: the body bytes that went out, counted as the client takes them.
    std::shared_ptr<std::atomic<std::size_t>> sent;
    // How many more requests it applies to; none: every request until it is withdrawn.
    std::optional<int> remainingUses;

    static Misbehaviour answerAfter(std::chrono::milliseconds delay);
    static Misbehaviour hangUntilStopped();
    // The declared length is the body's own length, or bytesSent + 1 when the body is not
    // longer than that, so the body is always cut.
    static Misbehaviour cutBodyAfter(std::size_t bytesSent);
    static Misbehaviour holdUntilOpened(std::shared_ptr<AnswerGate> gate);
    // A transfer that stops part-way and keeps its connection open.
    static Misbehaviour stallBodyAfter(std::size_t bytesSent);
    // A login page of a captive portal: status 200, text/html.
    static Misbehaviour htmlPage();
    // A JSON list that looks like an envelope put in a list: status 200, application/json.
    static Misbehaviour jsonList();
    // Any status with any body.
    static Misbehaviour statusAnswer(int status, std::string body, std::string contentType = "application/json");
    // A part of a file: status 206 with `body` and, unless empty, this Content-Range.
    static Misbehaviour partialAnswer(std::string contentRange, std::string body);
    // A chunked body of `bytes` bytes (the start of an envelope, then filler) without any length.
    static Misbehaviour chunkedWithoutLength(std::size_t bytes);
    // `body` one byte every `interval`, its length declared; ends when the device stops.
    static Misbehaviour trickle(std::string body, std::chrono::milliseconds interval);

    // Limits the misbehaviour to the next `count` matching requests.
    Misbehaviour times(int count) &&;
};

// The misbehaviours in force, by path pattern; safe to use from several threads.
class MisbehaviourTable {
public:
    void add(PathPattern pattern, Misbehaviour misbehaviour);
    void clear();
    // The misbehaviour for a request path (the latest added that matches), counting one use.
    std::optional<Misbehaviour> take(std::string_view requestPath);

private:
    struct Entry {
        PathPattern pattern;
        Misbehaviour misbehaviour;
    };

    std::mutex mutex_;
    std::vector<Entry> entries_;
};
