/*
 * Builds each address from a route, path parts and query pairs. The public functions choose these
 * three and pass them to build, which checks the origin, encodes the pieces separately and
 * assembles the QUrl. When a step fails, the empty result is passed up, so a caller gets a whole
 * address or none.
 */
#include "app/pages/video_player/stream_address.h"

#include <QStringList>

namespace StreamAddress {

namespace {

// Path characters an address carries as they are (as the shared HTTP client keeps them).
const QByteArray keptInSegment = QByteArrayLiteral("!$&'()*+,;=:@");

// The encoded path of the parts, empty parts dropped; none when a part is "." or "..".
std::optional<QString> encodedPath(const QString& route, const QStringList& parts)
{
    QString path = route;
    bool first = true;
    for (const QString& text : parts) {
        // A part may be a whole device path: "/Movies/a b.mp4" gives the segments "Movies" and
        // "a%20b.mp4", its slashes staying separators.
        for (const QString& part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            // Percent-encoding leaves dots as they are, so such a segment would reach the URL and
            // could be resolved to another folder.
            if (part == QLatin1String(".") || part == QLatin1String("..")) {
                return std::nullopt;
            }
            // The route already ends in "/", so the first segment gets no separator.
            if (!first) {
                path += QLatin1Char('/');
            }
            path += QString::fromLatin1(QUrl::toPercentEncoding(part, keptInSegment));
            first = false;
        }
    }
    return path;
}

QString encodedQuery(const QList<std::pair<QString, QString>>& entries)
{
    QStringList parts;
    for (const auto& [key, value] : entries) {
        // No characters are exempted here: "&", "=" and "+" inside a value become "%26", "%3D" and
        // "%2B" and cannot split or alter the query.
        parts << QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=')
                + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    return parts.join(QLatin1Char('&'));
}

std::optional<QUrl> build(const StreamSession& session, const QString& route, const QStringList& parts,
    const QList<std::pair<QString, QString>>& query)
{
    QUrl url(session.origin, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        return std::nullopt;
    }
    const std::optional<QString> path = encodedPath(route, parts);
    if (!path.has_value()) {
        return std::nullopt;
    }
    // StrictMode marks the text as already encoded; in setPath's default mode "%20" would turn
    // into "%2520". Text that breaks the strict rules leaves the URL invalid, which the second
    // isValid check catches.
    url.setPath(*path, QUrl::StrictMode);
    url.setQuery(encodedQuery(query), QUrl::StrictMode);
    url.setFragment(QString());
    if (!url.isValid()) {
        return std::nullopt;
    }
    return url;
}

const QString playRoute = QStringLiteral("/orvanas/media/play/");

} // namespace

QList<std::pair<QString, QString>> queryEntries(const QString& entryQuery)
{
    QList<std::pair<QString, QString>> entries;
    const QString text = entryQuery.startsWith(QLatin1Char('?')) ? entryQuery.mid(1) : entryQuery;
    for (const QString& piece : text.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // Splits at the first "=", so "a=b=c" gives the key "a" with the value "b=c"; a piece
        // without "=" becomes a key with an empty value.
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        const QString key = QUrl::fromPercentEncoding(piece.left(equals < 0 ? piece.size() : equals).toUtf8());
        const QString value = equals < 0 ? QString() : QUrl::fromPercentEncoding(piece.mid(equals + 1).toUtf8());
        // Compared after decoding, so a key spelled "%73id" is dropped as well.
        if (key.isEmpty() || key == QLatin1String("sid") || key == QLatin1String("nas")) {
            continue;
        }
        entries.append({key, value});
    }
    return entries;
}

std::optional<QUrl> variant(const StreamSession& session, const QString& uname, const QString& absolutePath,
    const QString& entryQuery)
{
    QList<std::pair<QString, QString>> query = queryEntries(entryQuery);
    // queryEntries has dropped these two names, so each occurs once in the finished query.
    query.append({QStringLiteral("sid"), session.sid});
    query.append({QStringLiteral("nas"), session.nas});
    return build(session, playRoute, {uname, absolutePath}, query);
}

std::optional<QUrl> direct(const StreamSession& session, const QString& absolutePath)
{
    return build(session, playRoute, {session.uname, absolutePath}, {{QStringLiteral("sid"), session.sid}});
}

std::optional<QUrl> liveClip(const StreamSession& session, const QString& absolutePath)
{
    return build(session, playRoute, {session.uname, absolutePath + QStringLiteral(".livp.mov")},
        {{QStringLiteral("sid"), session.sid}, {QStringLiteral("nas"), session.nas}});
}

std::optional<QUrl> file(const StreamSession& session, const QString& uname, const QString& absolutePath)
{
    return build(session, QStringLiteral("/orvanas/fs/file/"), {uname, absolutePath},
        {{QStringLiteral("sid"), session.sid}, {QStringLiteral("nas"), session.nas}});
}

} // namespace StreamAddress
