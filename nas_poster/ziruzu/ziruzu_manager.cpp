/*
 * Fetches the signed-in account's membership and keeps it with the VIP flag and the days left.
 * ensureInitialized() runs load() on the shared manager; load() stores the record and passes its
 * expiry text to getVipExpireDate(), which sets remainingDay.
 */
#include "nas_poster/ziruzu/ziruzu_manager.h"

#include "nas_core/state/page_guard.h"
#include "nas_poster/rules/poster_rules.h"
#include "nas_poster/ziruzu/nas_task_utils.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoreApplication>

ZirUzuManager::ZirUzuManager(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

ZirUzuManager& ZirUzuManager::instance()
{
    // A child of the application object, so it goes before Qt does.
    static ZirUzuManager* const manager = new ZirUzuManager(Services {}, QCoreApplication::instance());
    return *manager;
}

QCoro::Task<> ZirUzuManager::ensureInitialized()
{
    auto loading = instance().load();
    co_await std::move(loading);
}

QCoro::Task<> ZirUzuManager::load()
{
    // Taken before the await, since the manager may be destroyed while the answer is under way.
    const PageGuard guard {this};
    const auto users = services_.users != nullptr ? services_.users : UserRepository::instance();
    if (users == nullptr || users->sid().isEmpty()) {
        Log::i(QStringLiteral("ZirUzuManager: nobody is signed in; membership not asked"));
        co_return;
    }
    auto fetching = services_.fetch ? services_.fetch() : NasTaskUtils::gethsMemberInfo();
    const SdkResponse<HSInfo> answer = co_await std::move(fetching);
    if (!guard) {
        co_return;
    }
    // A failed answer returns before anything is stored, so values from an earlier load stay.
    if (!answer.status || !answer.data.hasInfo()) {
        Log::e(QStringLiteral("ZirUzuManager: no membership (%1)").arg(answer.msg));
        co_return;
    }
    hsMemberInfo_ = answer.data.info();
    Log::i(QStringLiteral("ZirUzuManager: membership %1").arg(hsMemberInfo_->toString()));
    isVip = hsMemberInfo_->isVip();
    getVipExpireDate(hsMemberInfo_->vipExpireTime());
}

// Updates remainingDay besides returning the days. An empty or unreadable text returns 0 without
// touching remainingDay.
int ZirUzuManager::getVipExpireDate(const QString& expiry)
{
    if (expiry.isEmpty()) {
        return 0;
    }
    const auto time = PosterRules::parseTime(expiry);
    if (!time) {
        Log::e(QStringLiteral("ZirUzuManager: the expiry is no date-time: %1").arg(expiry));
        return 0;
    }
    // A clock given in the services replaces the worker's, which lets "now" be fixed from outside.
    const Clock& clock = services_.clock != nullptr ? *services_.clock : WorkerContext::current().clock();
    const int days = PosterRules::remainingDays(*time, clock.now());
    remainingDay = days;
    // An expiry at least a whole day past is only logged; the negative count has been stored and
    // is returned.
    if (days < 0) {
        Log::i(QStringLiteral("ZirUzuManager: the expiry time is wrong: %1").arg(expiry));
    }
    Log::i(QStringLiteral("ZirUzuManager: %1 days remain").arg(days));
    return days;
}
