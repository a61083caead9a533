/*
 * Stores the parts of an opening failure and joins them into one multi-line text.
 */
#include "nas_sdk/storage/database_exception.h"

DatabaseException::DatabaseException(QString message, QString error, std::optional<QString> stackTrace)
    : message_(std::move(message))
    , error_(std::move(error))
    , stackTrace_(std::move(stackTrace))
{
}

QString DatabaseException::toString() const
{
    QString text = QStringLiteral("DatabaseException : ") + message_ + QStringLiteral("\nError: ") + error_;
    // Tests for presence, not content: an empty trace still adds its line.
    if (stackTrace_) {
        text += QStringLiteral("\nStack: ") + *stackTrace_;
    }
    return text;
}
