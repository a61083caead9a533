/*
 * Builds the address of the device's "/docker/" page from the current device origin and the user's
 * sn and sid, and hands it to the system to open. The address is built anew on each launch, so a
 * changed origin or session is picked up. The constructor only stores the users; onInit() has to
 * be called separately.
 */
#include "app/pages/home/home_sdk.h"

#include "app/util/app_center_util.h"
#include "app/util/system_open.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/device_origin.h"
#include "nas_sdk/repository/user_repository.h"


HomeSdk::HomeSdk(std::shared_ptr<UserRepository> users, QObject* parent)
    : QObject(parent)
    , users_(std::move(users))
{
}

void HomeSdk::onInit() { AppCenterUtil::instance().init(); }

QString HomeSdk::getDockerUrl() const
{
    const QString origin = DeviceOrigin::current();
    const QUrl base(origin);
    if (origin.isEmpty() || base.host().isEmpty()) {
        Log::e(QStringLiteral("HomeSdk.getDockerUrl: no device origin is known"));
        return {};
    }
    QUrl url = base;
    url.setPath(QStringLiteral("/docker/"));
    // A null users_ gives empty values, yet both keys stay in the query. An sn of "A&1" becomes
    // "nas=A%261".
    const QString sn = users_ != nullptr ? users_->sn() : QString();
    const QString sid = users_ != nullptr ? users_->sid() : QString();
    // Each value encoded whole, so "&", "+" or "=" in it stay inside it.
    url.setQuery(QStringLiteral("nas=") + QString::fromLatin1(QUrl::toPercentEncoding(sn)) + QStringLiteral("&sid=")
            + QString::fromLatin1(QUrl::toPercentEncoding(sid)),
        QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

void HomeSdk::launchDocker() const
{
    const QString address = getDockerUrl();
    const QString sn = users_ != nullptr ? users_->sn() : QString();
    if (address.isEmpty()) {
        Log::e(QStringLiteral("HomeSdk.launchDocker: no address for device ") + sn);
        return;
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || !SystemOpen::openLink(url)) {
        // The full address carries the sid in its query, so the log gets DeviceOrigin::of(url)
        // instead.
        Log::e(QStringLiteral("HomeSdk.launchDocker: the browser refused the page of device ") + sn + QStringLiteral(" at ")
            + DeviceOrigin::of(url));
    }
}
