/*
 * Renders a statement and its bound values as one log line. The SQL text alone decides whether
 * argument texts are masked outright or only redacted and shortened.
 */
#include "nas_sdk/database/sql_command.h"

#include "nas_sdk/log/redaction.h"

#include <QStringList>

#include <array>
#include <string_view>

namespace {

// Columns whose texts are secrets as a whole: user_info holds the signed-in record, session id
// included.
constexpr std::array<std::string_view, 1> secretColumns {"user_info"};

constexpr qsizetype longestLoggedText = 200;

// A plain substring search: the column's name anywhere in the statement, even in a WHERE clause,
// is enough to mask all its texts.
bool mentionsSecretColumn(const std::string& sql)
{
    for (const std::string_view column : secretColumns) {
        if (sql.find(column) != std::string::npos) {
            return true;
        }
    }
    return false;
}

QString logTextOf(const SqlValue& value, bool maskTexts)
{
    if (const QString* text = value.text()) {
        if (maskTexts) {
            return Redaction::mask(*text);
        }
        // Redaction runs before the cut, so that it sees whole texts. The count is the original
        // length: 250 characters that redaction leaves as they are show as the first 200 and
        // "...(250 characters)".
        QString shown = Redaction::redactText(value.toString());
        if (shown.size() > longestLoggedText) {
            shown = shown.left(longestLoggedText) + QStringLiteral("...(%1 characters)").arg(text->size());
        }
        return shown;
    }
    if (const QByteArray* blob = value.blob()) {
        return QStringLiteral("(blob of %1 bytes)").arg(blob->size());
    }
    return value.toString();
}

} // namespace

QString SqlCommand::toLogText() const
{
    const QString text = QString::fromStdString(sql);
    if (arguments.empty()) {
        return text;
    }
    const bool maskTexts = mentionsSecretColumn(sql);
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(arguments.size()));
    for (const SqlValue& argument : arguments) {
        shown.append(logTextOf(argument, maskTexts));
    }
    return text + QStringLiteral(" with [") + shown.join(QStringLiteral(", ")) + QLatin1Char(']');
}
