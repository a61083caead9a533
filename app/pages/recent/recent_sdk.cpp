/*
 * Holds the ticks of the recent page and runs its two clearing flows. Each flow asks for
 * confirmation, sends the request, then brings the ticks and the list up to date, in that order.
 * After each wait a flow checks that the controller still exists before it touches a member.
 */
#include "app/pages/recent/recent_sdk.h"

#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/misc/nas_misc.h"
#include "nas_sdk/log/log.h"

namespace {
RecentSdk::History::Fetch historyFetch(RecentSdk::History::Fetch given)
{
    if (given) {
        return given;
    }
    return [](int page, int size) { return NasMisc::getHistory(page, size); };
}

QString idText(const QList<qint64>& ids)
{
    QStringList texts;
    for (const qint64 id : ids) {
        texts.append(QString::number(id));
    }
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// An empty list of ids as the list without storage. Qt 6.4 compares two empty lists of
// numbers with memcmp of their storage, which is undefined when one of them has none and the
// other some (a list emptied by removals keeps its storage).
QList<qint64> withoutEmptyStorage(QList<qint64> ids)
{
    return ids.isEmpty() ? QList<qint64>() : ids;
}
} // namespace

// The history source is read from services_, since the parameter has been moved from by then. This
// needs services_ to stay declared before list_.
RecentSdk::RecentSdk(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , list_(pageSize, historyFetch(services_.getHistory))
{
    // Empty services are filled in here, so the clearing flows call them without checking.
    services_.prompts = services_.prompts.withDefaults();
    if (!services_.removeFromHistory) {
        services_.removeFromHistory = [](QList<qint64> ids) { return NasMisc::removeFromHistory(std::move(ids)); };
    }
    if (!services_.clearHistory) {
        services_.clearHistory = [] { return NasMisc::clearHistory(); };
    }
}

void RecentSdk::setTicked(qint64 historyId, bool ticked)
{
    QList<qint64> ids = historyIds.value();
    // An id is held once, and appending keeps the ticking order. Unticking an id that is not there
    // leaves the list as it was.
    if (ticked && !ids.contains(historyId)) {
        ids.append(historyId);
    } else if (!ticked) {
        ids.removeOne(historyId);
    }
    Log::i(QStringLiteral("historyIds :") + idText(ids));
    historyIds.set(withoutEmptyStorage(std::move(ids)));
}

QCoro::Task<> RecentSdk::clearTicked()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const auto& texts = nas_file_manager::t().lately();
    // A copy taken before the question, so the number asked about, the ids sent and the ticks
    // removed afterwards are the same set.
    const QList<qint64> ids = historyIds.value();
    if (ids.isEmpty()) {
        services_.prompts.toast(texts.clearRecentHistory());
        co_return;
    }
    const auto remove = services_.removeFromHistory;
    auto clearing = ListPrompts::confirmThen(services_.prompts, texts.clearBrowsingHistory(),
        texts.areYouSureClearRecentBrowsingHistory({.num = QString::number(ids.size())}), [remove, ids] { return remove(ids); });
    const bool cleared = co_await std::move(clearing);
    // The ticket comes first: when it has lapsed, no member may be read.
    if (!alive || !cleared) {
        co_return;
    }
    // Ticks made while the request ran stay.
    QList<qint64> left = historyIds.value();
    // If 3 and 7 were sent and 9 was ticked meanwhile, 9 remains.
    for (const qint64 id : ids) {
        left.removeOne(id);
    }
    historyIds.set(withoutEmptyStorage(std::move(left)));
    auto reloading = list_.reloadLoaded();
    co_await std::move(reloading);
}

QCoro::Task<> RecentSdk::clearAll()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const auto& texts = nas_file_manager::t().lately();
    if (list_.getCount() == 0) {
        services_.prompts.toast(texts.noDataAvailable());
        co_return;
    }
    auto clearing = ListPrompts::confirmThen(services_.prompts, texts.clearBrowsingHistory(),
        texts.areYouSureClearAllRecentBrowsingHistory(), services_.clearHistory);
    const bool cleared = co_await std::move(clearing);
    if (!alive || !cleared) {
        co_return;
    }
    // List and ticks are emptied before the first page is requested, so entries already cleared do
    // not stay on show while it loads.
    list_.clear();
    historyIds.set({});
    auto reloading = list_.loadData(0);
    co_await std::move(reloading);
}
