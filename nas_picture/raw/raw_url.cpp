/*
 * Derives the disk key of an address. processUrlComplete() first drops the session parameters,
 * then takes both extension and hash from the cleaned text, so "/a.cr2?sid=1&x=2&nas=3" and
 * "/a.cr2?x=2" get equal keys.
 */
#include "nas_picture/raw/raw_url.h"

#include <QCryptographicHash>
#include <QUrl>
#include <QUrlQuery>

namespace RawUrl {

QString processUrl(const QString& address, const QStringList& drop)
{
    QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) {
        return address;
    }
    const QUrlQuery query(url);
    QUrlQuery kept;
    // Read and added back in encoded form, so that the kept values are not re-encoded, which would
    // change the hash.
    for (const auto& [name, value] : query.queryItems(QUrl::FullyEncoded)) {
        if (!drop.contains(name)) {
            kept.addQueryItem(name, value);
        }
    }
    // A null query removes the "?" as well; an empty but non-null one would leave it at the end of
    // the address.
    url.setQuery(kept.isEmpty() ? QString() : kept.query(QUrl::FullyEncoded), QUrl::StrictMode);
    if (kept.isEmpty()) {
        url.setQuery(QString());
    }
    return url.toString(QUrl::FullyEncoded);
}

QString getFileExtension(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) {
        return {};
    }
    const QString path = url.path(QUrl::FullyDecoded);
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == path.size() - 1) {
        return {};
    }
    QString extension;
    // The result becomes part of a file name, so other characters are left out: "cr-2" gives
    // "cr2".
    for (const QChar c : QStringView(path).mid(dot + 1)) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            extension.append(c);
        }
    }
    return extension;
}

QString generateHash(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

Key processUrlComplete(const QString& address)
{
    Key key;
    key.cleanedUrl = processUrl(address, {QStringLiteral("sid"), QStringLiteral("nas")});
    key.extension = getFileExtension(key.cleanedUrl);
    key.hash = generateHash(key.cleanedUrl);
    return key;
}

} // namespace RawUrl
