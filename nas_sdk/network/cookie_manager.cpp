#include "nas_sdk/network/cookie_manager.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/storage/local_storage.h"

QCoro::Task<nlohmann::ordered_json> CookieManager::cookies()
{
    // Tasks are made in statements of their own: g++ 12 destroys argument copies of a
    // coroutine called inside a co_await expression twice.
    QCoro::Task<StorageResult<nlohmann::ordered_json>> reading = LocalStorage::getMap(LocalStorage::cookiesKey);
    auto stored = co_await std::move(reading);
    if (!stored) {
        Log::e(QStringLiteral("CookieManager: cannot read the cookies: ") + stored.error().toString());
        co_return nlohmann::ordered_json::object();
    }
    co_return std::move(stored).value();
}

QCoro::Task<bool> CookieManager::setCookies(nlohmann::ordered_json map)
{
    QCoro::Task<StorageResult<bool>> writing = LocalStorage::putMap(LocalStorage::cookiesKey, std::move(map));
    auto written = co_await std::move(writing);
    if (!written) {
        Log::e(QStringLiteral("CookieManager: cannot store the cookies: ") + written.error().toString());
        co_return false;
    }
    co_return written.value();
}
