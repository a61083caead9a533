#include "app/pages/mine/device/device_sdk.h"

#include "nas_core/state/page_guard.h"
#include "nas_sdk/api/misc/nas_misc.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"

#include <exception>

DeviceSdk::DeviceSdk(QObject* parent)
    : QObject(parent)
{
}

void DeviceSdk::onInit() { QCoro::connect(load(), this, [] { }); }

QCoro::Task<> DeviceSdk::load()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    try {
        if (const auto users = UserRepository::instance(); users != nullptr && users->isLogin()) {
            auto listing = users->getUserList();
            co_await std::move(listing);
            if (!alive) {
                co_return;
            }
        }
        auto asking = NasMisc::getSystemStatus();
        const auto answer = co_await std::move(asking);
        if (!alive) {
            co_return;
        }
        if (answer.status) {
            systemStatus.set(answer.data);
        } else {
            Log::e(QStringLiteral("DeviceSdk: the system status was refused: ") + answer.msg);
        }
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("DeviceSdk: ") + QString::fromUtf8(error.what()));
    }
}

bool DeviceSdk::isSupportDocker() const
{
    const auto& status = systemStatus.value();
    return status.has_value() && status->nasModel == dockerModel;
}

bool DeviceSdk::isDualPortModel() const
{
    const auto& status = systemStatus.value();
    return status.has_value() && status->nasModel == dualPortModel;
}
