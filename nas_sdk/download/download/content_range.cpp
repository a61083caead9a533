/*
 * Parses a byte range header into first and last positions and an optional total, and gives
 * nothing for a malformed or contradictory one.
 */
#include "nas_sdk/download/download/content_range.h"

#include <QByteArray>

namespace {

// A whole decimal number of digits only; none otherwise.
std::optional<qint64> numberOf(QByteArrayView text)
{
    // Eighteen digits always fit in a qint64, so the sum below cannot overflow.
    if (text.isEmpty() || text.size() > 18) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<ContentRange> ContentRange::parse(QByteArrayView header)
{
    const QByteArray text = header.toByteArray().trimmed();
    const QByteArray unit("bytes ");
    if (!text.startsWith(unit)) {
        return std::nullopt;
    }
    const QByteArray spec = text.mid(unit.size()).trimmed();
    const qsizetype dash = spec.indexOf('-');
    const qsizetype slash = spec.indexOf('/');
    // Rejects a missing first number, a missing slash (-1) and an empty last number, which also
    // keeps the slices below within bounds. In "0-99/200" the dash is at 1 and the slash at 4.
    if (dash <= 0 || slash <= dash + 1) {
        return std::nullopt;
    }
    const std::optional<qint64> first = numberOf(QByteArrayView(spec).sliced(0, dash));
    const std::optional<qint64> last = numberOf(QByteArrayView(spec).sliced(dash + 1, slash - dash - 1));
    const QByteArrayView totalText = QByteArrayView(spec).sliced(slash + 1);
    if (!first || !last || *last < *first) {
        return std::nullopt;
    }
    ContentRange range {*first, *last, std::nullopt};
    if (totalText != QByteArrayView("*")) {
        range.total = numberOf(totalText);
        // The last position is inclusive, so "0-99/100" passes and "0-99/99" does not. A total of
        // "*" stays empty.
        if (!range.total || *last >= *range.total) {
            return std::nullopt;
        }
    }
    return range;
}
