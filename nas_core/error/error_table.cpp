/*
 * Resolves a message code to display text in two steps: an exact scan of the rows gives a key, and
 * the caller's lookup gives that key's text.
 */
#include "nas_core/error/error_table.h"

QStringView ErrorTable::keyOf(QStringView code) const
{
    for (const ErrorRow& row : rows) {
        if (code == QStringView(row.code)) {
            return QStringView(row.key);
        }
    }
    return QStringView(defaultKey);
}

QString errorText(const ErrorTable& table, QStringView code,
    const std::function<std::optional<QString>(QStringView)>& lookup)
{
    if (std::optional<QString> text = lookup(table.keyOf(code))) {
        return *std::move(text);
    }
    // Should the default key have no text either, the result is an empty string.
    return lookup(QStringView(table.defaultKey)).value_or(QString());
}
