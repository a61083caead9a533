#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <concepts>
#include <string>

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

// The log facade. Each worker writes through its own instance into its own folder.
class Log {
public:
    static void d(const LogMessage& message) { log(LogLevel::debug, message); }
    static void i(const LogMessage& message) { log(LogLevel::info, message); }
    static void e(const LogMessage& message) { log(LogLevel::error, message); }
    static void log(LogLevel level, const LogMessage& message);
};
