/*
 * Joins origin, route, owner, path and session query into addresses by plain concatenation, so
 * each piece must bring the right separators. fileAddress() builds the five forms under the file
 * and thumbnail routes that name an owner; the other three differ in their parts and are put
 * together on their own.
 */
#include "nas_sdk/repository/thumbnail.h"

#include "nas_sdk/repository/address_session.h"
#include "nas_sdk/repository/device_origin.h"
#include "nas_sdk/util/path_utils.h"

namespace {

// "sid=...&nas=..." of the current session.
QString sessionEntries()
{
    // Both values are already percent-encoded and must not be encoded again. Without a session the
    // result is still "sid=&nas=".
    const AddressSession session = AddressSession::current();
    return QStringLiteral("sid=") + session.sid + QStringLiteral("&nas=") + session.nas;
}

} // namespace

Thumbnail::Thumbnail(QString devicePath)
    : path_(std::move(devicePath))
{
}

QString Thumbnail::fileAddress(const QString& route, const QString& uname, const QString& qualityEntry) const
{
    // `qualityEntry` is empty or ends in "&", as nothing else parts it from the session:
    // "/orvanas/fs/file/" + "U1000" + "/a.jpg" + "?" + "quality=Normal&" + "sid=...".
    return DeviceOrigin::current() + route + uname + path_ + QLatin1Char('?') + qualityEntry + sessionEntries();
}

QString Thumbnail::thumbnail(const QString& uname) const
{
    // An unescaped "#" in the path would start the fragment and take the session query with it.
    return Path::requestSafe(fileAddress(QStringLiteral("/orvanas/fs/thumbnail/"), uname, QString()));
}

QString Thumbnail::thumbnailHigh(const QString& uname) const
{
    return Path::requestSafe(fileAddress(QStringLiteral("/orvanas/fs/thumbnail/"), uname, QStringLiteral("quality=High&")));
}

QString Thumbnail::origin(const QString& uname) const
{
    return Path::requestSafe(fileAddress(QStringLiteral("/orvanas/fs/file/"), uname, QStringLiteral("quality=Origin&")));
}

QString Thumbnail::normal(const QString& uname) const
{
    return fileAddress(QStringLiteral("/orvanas/fs/file/"), uname, QStringLiteral("quality=Normal&"));
}

QString Thumbnail::srt(const QString& uname) const
{
    return fileAddress(QStringLiteral("/orvanas/fs/file/"), uname, QString());
}

QString Thumbnail::playUrl(const QString& query, const QString& uname) const
{
    // The "?" comes with `query`, so "?t=1" becomes "?t=1&sid=...&nas=...".
    return DeviceOrigin::current() + QStringLiteral("/orvanas/media/play/") + uname + path_ + query + QLatin1Char('&')
           + sessionEntries();
}

QString Thumbnail::movieWallPosterUrl() const
{
    // The route has no closing "/" because the path brings its own.
    return DeviceOrigin::current() + QStringLiteral("/orvanas/fs/file") + path_ + QLatin1Char('?') + sessionEntries();
}

QString Thumbnail::generate() const
{
    return path_ + QLatin1Char('?') + sessionEntries();
}
