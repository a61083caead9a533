/*
 * Builds the static-map address of a location message and fetches web pictures for cards. A
 * coordinate must pass the type and finite checks in coordinate and then the range check in
 * getAmapUrl before it is written into the address. webPicture stores its results by address, so a
 * later call with the same address gets the stored image without a new fetch.
 */
#include "app/pages/wx_robot/wx_robot_sdk.h"

#include "app/pages/wx_robot/wx_robot_text.h"
#include "app/util/web_picture.h"

#include <QLocale>
#include <QPointer>

#include <cmath>

namespace {

constexpr qint64 kMaxPictureBytes = 8LL * 1024 * 1024;

// 116.0 prints as "116" and gets ".0", while 39.9 stays as it is. Exponent form is left alone,
// since a suffix would break the number.
QString shortest(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

} // namespace

WxRobotSdk::WxRobotSdk(MapSettings settings, QObject* parent)
    : QObject(parent)
    , settings_(std::move(settings))
{
}

QString WxRobotSdk::locationText(double longitude, double latitude)
{
    return shortest(longitude) + QLatin1Char(',') + shortest(latitude);
}

std::optional<double> WxRobotSdk::coordinate(const SdkWxMsgData& content, const char* key)
{
    const SdkObject::Json value = content.get(key);
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double number = value.get<double>();
    // NaN has to stop here: comparisons with it are false, so the range check in getAmapUrl would
    // let it through.
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

QString WxRobotSdk::getAmapUrl(const SdkWxMsgData& location) const
{
    const std::optional<double> longitude = coordinate(location, "longitude");
    const std::optional<double> latitude = coordinate(location, "latitude");
    if (settings_.mapKey.isEmpty() || settings_.endpoint.isEmpty() || !longitude || !latitude
        || std::abs(*longitude) > 180.0 || std::abs(*latitude) > 90.0) {
        return {};
    }
    return settings_.endpoint + QStringLiteral("?scale=2&size=200*150&zoom=17&markers=-1,") + settings_.markerUrl
           + QStringLiteral(",0:") + locationText(*longitude, *latitude) + QStringLiteral("&key=") + settings_.mapKey;
}

QString WxRobotSdk::maskedKey() const
{
    return settings_.mapKey.isEmpty() ? QString() : QStringLiteral("********");
}

QCoro::Task<QImage> WxRobotSdk::webPicture(QString address)
{
    if (const auto found = pictures_.constFind(address); found != pictures_.constEnd()) {
        co_return *found;
    }
    const std::optional<QUrl> url = WxRobotText::loadablePictureUrl(address);
    if (!url.has_value()) {
        co_return QImage();
    }
    // This object may be destroyed during the fetch, so the pointer is checked before the cache is
    // touched. The address is a by-value parameter and lives on in the coroutine.
    const QPointer<WxRobotSdk> self(this);
    auto fetching = WebPicture::fetch(*url, kMaxPictureBytes);
    const QImage image = co_await std::move(fetching);
    if (!self) {
        co_return QImage();
    }
    self->pictures_.insert(address, image);
    co_return image;
}
