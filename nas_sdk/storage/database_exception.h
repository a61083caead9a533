#pragma once

#include <QString>

#include <optional>

// Why the object store could not be opened: a message, the underlying error and, where one was
// taken, a stack trace.
class DatabaseException {
public:
    // The message of a failed opening.
    static inline const QString initializationFailed = QStringLiteral("数据库初始化失败");

    DatabaseException(QString message, QString error, std::optional<QString> stackTrace = std::nullopt);

    const QString& message() const { return message_; }
    const QString& error() const { return error_; }
    const std::optional<QString>& stackTrace() const { return stackTrace_; }

    // "DatabaseException : <message>\nError: <error>", then "\nStack: <trace>" when there is one.
    QString toString() const;

    bool operator==(const DatabaseException&) const = default;

private:
    QString message_;
    QString error_;
    std::optional<QString> stackTrace_;
};
