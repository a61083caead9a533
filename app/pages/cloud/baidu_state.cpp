/*
 * Reads a cloud folder page by page and keeps the list and the selection in step. loadData
 * publishes the outcome of a read and returns its entries; reloadFinished then merges the held
 * pages into items and trims the selection to them. The selection is replaced as a whole set
 * whenever it changes, and selectedEntries resolves it against items.
 */
#include "app/pages/cloud/baidu_state.h"

#include "nas_cloud_drive/cloud_platform.h"
#include "nas_sdk/api/cloud/nas_cloud.h"

#include <stdexcept>

BaiduState::BaiduState(QString folderKey)
    : PageState<SdkPanListData>(pageSize)
    , path_(folderKey.isEmpty() ? QStringLiteral("/") : std::move(folderKey))
{
}

QCoro::Task<QList<SdkPanListData>> BaiduState::loadData(int page, bool)
{
    const QString folder = path_;
    // Held weakly, so the coroutine can tell after the await whether this state still exists
    // before it writes to members.
    const std::weak_ptr<int> alive = life_;
    auto reading = NasCloud::getDirList(folder, CloudPlatform::panType(), page, pageSize);
    const SdkResponse<SdkPanData> answer = co_await std::move(reading);
    if (alive.expired()) {
        co_return QList<SdkPanListData> {};
    }
    accessExpired.set(answer.msg == accessExpiredCode);
    if (!answer.status) {
        error.set(answer.msg.isEmpty() ? QStringLiteral("MSG_INTERNAL_ERR") : answer.msg);
        // Thrown rather than returned as an empty list, so that a failure is not taken for a page
        // without entries.
        throw std::runtime_error("cloud folder read failed");
    }
    error.set(QString());
    co_return answer.data.list();
}

void BaiduState::reloadFinished()
{
    QList<SdkPanListData> merged;
    QSet<QString> seen;
    for (const auto& held : pages()) {
        for (const SdkPanListData& entry : held->items) {
            const QString id = entry.getString("fs_id");
            // Pages with ids 1, 2 and 2, 3 merge to 1, 2, 3, the first copy winning. Entries
            // without an id cannot be compared, so they all stay.
            if (!id.isEmpty() && seen.contains(id)) {
                continue;
            }
            seen.insert(id);
            merged.append(entry);
        }
    }
    items().assign(std::move(merged));
    // A selection holds only what is listed.
    QSet<QString> kept;
    for (const QString& id : selected.value()) {
        if (seen.contains(id)) {
            kept.insert(id);
        }
    }
    selected.set(kept);
}

void BaiduState::toggle(const SdkPanListData& entry)
{
    const QString id = entry.getString("fs_id");
    if (id.isEmpty()) {
        return;
    }
    QSet<QString> next = selected.value();
    // remove returns false when the id was not selected, and only then is it added.
    if (!next.remove(id)) {
        next.insert(id);
    }
    selected.set(next);
}

void BaiduState::selectAll(bool on)
{
    QSet<QString> next;
    if (on) {
        for (const SdkPanListData& entry : items()) {
            if (const QString id = entry.getString("fs_id"); !id.isEmpty()) {
                next.insert(id);
            }
        }
    }
    selected.set(next);
}

QList<SdkPanListData> BaiduState::selectedEntries() const
{
    QList<SdkPanListData> chosen;
    for (const SdkPanListData& entry : items()) {
        if (selected.value().contains(entry.getString("fs_id"))) {
            chosen.append(entry);
        }
    }
    return chosen;
}
