#pragma once

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QString>

#include <concepts>
#include <memory>
#include <string>
#include <vector>

class Clock;
class LogWriter;

// What can be logged: a text, a JSON value (written as compact JSON), or any value with a
// toString() that returns a QString (the records' text forms).
class LogMessage {
public:
    LogMessage(QString text) : text_(std::move(text)) {}                        // NOLINT(google-explicit-constructor)
    LogMessage(const char* text) : text_(QString::fromUtf8(text)) {}           // NOLINT(google-explicit-constructor)
    LogMessage(const std::string& text) : text_(QString::fromStdString(text)) {} // NOLINT(google-explicit-constructor)
    LogMessage(const nlohmann::ordered_json& json);                            // NOLINT(google-explicit-constructor)
    template <class T>
        requires requires(const T& value) { { value.toString() } -> std::convertible_to<QString>; }
    LogMessage(const T& value) : text_(value.toString()) {}                    // NOLINT(google-explicit-constructor)

    const QString& text() const { return text_; }

private:
    QString text_;
};

enum class LogLevel { trace, debug, info, warning, error, fatal };

// One message as it waits for the writer: its level, the message and the local time it was logged.
struct LogMsg {
    LogLevel level;
    LogMessage message;
    QDateTime time;
};

// The log facade. Each worker writes through its own instance into its own folder.
//
// The instance of a worker is made on the first use in that worker and lives as long as the
// worker. Until its writer is ready, messages wait in a buffer; the first message logged after
// readiness writes them out, in order, just before itself.
class Log {
public:
    static void d(const LogMessage& message) { log(LogLevel::debug, message); }
    static void i(const LogMessage& message) { log(LogLevel::info, message); }
    static void e(const LogMessage& message) { log(LogLevel::error, message); }
    static void log(LogLevel level, const LogMessage& message);

    // The calling worker's instance, made on first access (its set-up is started, not awaited).
    static Log& instance();

    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    virtual ~Log();

    // The operation behind log(): buffers until ready, then writes.
    void write(LogLevel level, const LogMessage& message);

    // The readiness signal: true once the writer is set (it is set once).
    bool isReady() const { return writer_ != nullptr; }
    // Number of messages waiting for the writer.
    std::size_t pendingCount() const { return pending_.size(); }

    // Writes the lines collected by the file output now, instead of at the next tick.
    void flush();

protected:
    explicit Log(Clock& clock);

    Clock& clock() const { return clock_; }
    // Sets the writer once, which makes the instance ready.
    void setWriter(std::unique_ptr<LogWriter> writer);
    // Writes every buffered message, in order, and empties the buffer.
    void writePending();

private:
    Clock& clock_;
    std::unique_ptr<LogWriter> writer_;
    std::vector<LogMsg> pending_;
};
