/*
 * Holds the loaded messages and the selection, and runs the loads, deletes, moves and copies on
 * them as coroutines. Reload events lead to loadData(0), while loadMore appends the next page to
 * the current load. After each wait on a service the code checks a life ticket before it touches
 * members, since this object may be gone by then; the loads also compare a load number to drop
 * outdated answers. Deletes and moves take messages out of the local list only after the service
 * reports success.
 */
#include "app/pages/wx_robot/wx_robot_view_model.h"

#include "app/pages/file/file_events.h"
#include "app/pages/wx_robot/wx_robot_events.h"
#include "nas_core/error/error_extension.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/sync/nas_wx_robot.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"

namespace {

// The kind is searched for these words, not compared, so a longer kind that contains one of them
// counts too.
bool carriesNoFile(const QString& kind)
{
    return kind.contains(QLatin1String("text")) || kind.contains(QLatin1String("link"))
           || kind.contains(QLatin1String("location")) || kind.contains(QLatin1String("voice"));
}

} // namespace

// An empty list gives true, so callers that need at least one message test for that themselves.
bool wxCanMoveOrCopy(const QList<SdkWxMsgListItem>& messages)
{
    for (const SdkWxMsgListItem& message : messages) {
        if (carriesNoFile(message.msgtype())) {
            return false;
        }
    }
    return true;
}

WxRobotViewModel::WxRobotViewModel(Services services, QObject* parent)
    : QObject(parent)
    , BaseListViewModel<SdkWxMsgListItem>(messagePageSize)
    , services_(std::move(services))
{
    // Missing functions are filled in here so that later code can call them unchecked. fileMove
    // and fileCopy get no default, which is why the move and copy methods test them before use.
    services_.prompts = services_.prompts.withDefaults();
    if (!services_.getList) {
        services_.getList = [](int page, int size) { return NasWxRobot::getWxMsgList(page, size); };
    }
    if (!services_.removeMsg) {
        services_.removeMsg = [](QList<qint64> ids) { return NasWxRobot::removeMsg(ids); };
    }
    if (!services_.showLoading) {
        services_.showLoading = [] {};
    }
    if (!services_.hideLoading) {
        services_.hideLoading = [] {};
    }
    subscriptions_.push_back(NasEventBus::on<RefreshWxRobotEvent>([this](const RefreshWxRobotEvent&) { reloadFirstPage(); }));
    subscriptions_.push_back(NasEventBus::on<FileRemoveEvent>([this](const FileRemoveEvent&) { reloadFirstPage(); }));
    subscriptions_.push_back(NasEventBus::on<FileMoveEvent>([this](const FileMoveEvent&) { reloadFirstPage(); }));
}

void WxRobotViewModel::reloadFirstPage()
{
    // A QCoro task starts at once and runs on after its handle is dropped, so the load needs no
    // one to await it.
    auto loading = loadData(0);
    Q_UNUSED(loading)
}

QCoro::Task<bool> WxRobotViewModel::loadData(int page)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // Taking a new number outdates the loads still waiting: if load 2 starts before load 1
    // answers, load 1 finds 2 here and returns false without changing anything.
    const quint64 load = ++loads_;
    // A loadMore still waiting is now outdated and will return before it clears this flag; left
    // set, it would block later calls.
    loadingMore_ = false;
    setIsRefreshing(true);
    setHasMore(true);
    auto asking = services_.getList(page, messagePageSize);
    const SdkResponse<SdkTotalList<SdkWxMsgListItem>> answer = co_await std::move(asking);
    // The ticket comes first, because loads_ may not be read once this object is gone.
    if (!alive || load != loads_) {
        co_return false;
    }
    setIsRefreshing(false);
    loadFailed.set(!answer.status);
    const QList<SdkWxMsgListItem> received = answer.status ? answer.data.list() : QList<SdkWxMsgListItem>();
    applyPage(page, received);
    // Selected messages that are gone leave the selection.
    QList<qint64> kept;
    for (const qint64 id : selectedL.value()) {
        for (const SdkWxMsgListItem& message : data()) {
            if (message.itemid() == id) {
                kept.append(id);
                break;
            }
        }
    }
    // Walking the old selection on the outside keeps the order in which the messages were picked.
    selectedL.set(std::move(kept));
    co_return true;
}

QCoro::Task<> WxRobotViewModel::loadMore()
{
    if (!hasMore() || isRefreshing() || loadingMore_) {
        co_return;
    }
    const LifeGuard::Ticket alive = guard_.ticket();
    // The number is read but not raised: a reload cancels this request, but this request never
    // cancels a reload.
    const quint64 load = loads_;
    const int next = nextPage();
    loadingMore_ = true;
    auto asking = services_.getList(next, messagePageSize);
    const SdkResponse<SdkTotalList<SdkWxMsgListItem>> answer = co_await std::move(asking);
    if (!alive || load != loads_) {
        co_return;
    }
    loadingMore_ = false;
    const QList<SdkWxMsgListItem> received = answer.status ? answer.data.list() : QList<SdkWxMsgListItem>();
    if (answer.status) {
        applyPage(next, received);
    } else {
        // The messages loaded so far stay, and further calls return at once until loadData sets
        // the flag again.
        setHasMore(false);
    }
}

QCoro::Task<> WxRobotViewModel::refresh()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    auto loading = loadData(0);
    const bool applied = co_await std::move(loading);
    // Only an applied load counts, not one overtaken by a newer load. A failed answer is applied
    // too, as an empty page, so loadFailed has to be read as well.
    if (alive && applied) {
        isLoaded.set(true);
    }
}

// A message picked again goes to the end: with 5 and 7 selected, tapping 5 twice gives 7, 5.
void WxRobotViewModel::toggleSelected(qint64 id)
{
    QList<qint64> ids = selectedL.value();
    if (ids.contains(id)) {
        ids.removeAll(id);
    } else {
        ids.append(id);
    }
    selectedL.set(std::move(ids));
}

WxRobotViewModel::SelectAll WxRobotViewModel::selectAllState() const
{
    const qsizetype selected = selectedL.value().size();
    if (selected == 0) {
        return SelectAll::none;
    }
    // Only the counts are compared, which relies on the selection holding loaded messages. With 30
    // of 30 selected the state is all; once loadMore brings 30 more, it is partly.
    return selected == getCount() ? SelectAll::all : SelectAll::partly;
}

void WxRobotViewModel::tapSelectAll()
{
    if (selectAllState() != SelectAll::none) {
        selectedL.set({});
        return;
    }
    QList<qint64> ids;
    for (const SdkWxMsgListItem& message : data()) {
        ids.append(message.itemid());
    }
    selectedL.set(std::move(ids));
}

// Ids with no loaded message are skipped, so the result can be shorter than the selection.
QList<SdkWxMsgListItem> WxRobotViewModel::selectedMessages() const
{
    QList<SdkWxMsgListItem> picked;
    const QList<SdkWxMsgListItem> all = data();
    for (const qint64 id : selectedL.value()) {
        for (const SdkWxMsgListItem& message : all) {
            if (message.itemid() == id) {
                picked.append(message);
                break;
            }
        }
    }
    return picked;
}

bool WxRobotViewModel::canMoveOrCopy() const
{
    const QList<SdkWxMsgListItem> picked = selectedMessages();
    return !picked.isEmpty() && wxCanMoveOrCopy(picked);
}

// Changes the list only; callers take care of the selection and the reload.
void WxRobotViewModel::dropMessages(const QList<qint64>& ids)
{
    QList<SdkWxMsgListItem> kept = data();
    kept.removeIf([&ids](const SdkWxMsgListItem& message) { return ids.contains(message.itemid()); });
    setData(std::move(kept));
}

// The ids are a copy, so changing the selection while the question is open does not change what
// gets deleted.
QCoro::Task<bool> WxRobotViewModel::remove(QList<qint64> ids)
{
    if (ids.isEmpty()) {
        co_return false;
    }
    const LifeGuard::Ticket alive = guard_.ticket();
    const auto& texts = nas_file_manager::t();
    auto asking = services_.prompts.confirm(texts.common().areYouSureDelete({.num = QString::number(ids.size())}),
        texts.mine().wxRobotDeleteConfirm());
    const bool confirmed = co_await std::move(asking);
    if (!alive || !confirmed) {
        co_return false;
    }
    services_.showLoading();
    auto removing = services_.removeMsg(ids);
    const SdkDummyResponse answer = co_await std::move(removing);
    if (!alive) {
        co_return false;
    }
    services_.hideLoading();
    if (!answer.status) {
        Log::e(QStringLiteral("removing chat messages failed: %1").arg(answer.msg));
        services_.prompts.toast(ErrorExtension::getErrorCode(answer.msg));
        co_return false;
    }
    // The cards' messages and their selection go first, without waiting for the reload that
    // follows.
    dropMessages(ids);
    QList<qint64> left = selectedL.value();
    left.removeIf([&ids](qint64 id) { return ids.contains(id); });
    selectedL.set(std::move(left));
    // One reload for the whole removal.
    NasEventBus::fire(RefreshWxRobotEvent());
    services_.prompts.toast(texts.lately().successfullyDeleted());
    co_return true;
}

QCoro::Task<bool> WxRobotViewModel::deleteSelected()
{
    auto removing = remove(selectedL.value());
    co_return co_await std::move(removing);
}

QCoro::Task<bool> WxRobotViewModel::deleteOne(qint64 id)
{
    auto removing = remove(QList<qint64> {id});
    co_return co_await std::move(removing);
}

// The files move first and their records are removed only after that succeeds, so a cancelled or
// failed move keeps the messages. The result tells whether the records were removed.
QCoro::Task<bool> WxRobotViewModel::move(QList<SdkWxMsgListItem> messages)
{
    if (messages.isEmpty() || !wxCanMoveOrCopy(messages) || !services_.fileMove) {
        co_return false;
    }
    const LifeGuard::Ticket alive = guard_.ticket();
    QStringList paths;
    QList<qint64> ids;
    for (const SdkWxMsgListItem& message : messages) {
        paths.append(message.data().getString("absolute_path"));
        ids.append(message.itemid());
    }
    auto moving = services_.fileMove(paths);
    const bool moved = co_await std::move(moving);
    if (!alive || !moved) {
        co_return false;
    }
    auto removing = services_.removeMsg(ids);
    const SdkDummyResponse answer = co_await std::move(removing);
    if (!alive) {
        co_return false;
    }
    if (answer.status) {
        dropMessages(ids);
    }
    co_return answer.status;
}

QCoro::Task<> WxRobotViewModel::moveSelected()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    auto moving = move(selectedMessages());
    const bool moved = co_await std::move(moving);
    // Without success the selection stays, so the user can try again with the same messages.
    if (alive && moved) {
        selectedL.set({});
        reloadFirstPage();
    }
}

QCoro::Task<> WxRobotViewModel::copySelected()
{
    const QList<SdkWxMsgListItem> picked = selectedMessages();
    if (picked.isEmpty() || !wxCanMoveOrCopy(picked) || !services_.fileCopy) {
        co_return;
    }
    const LifeGuard::Ticket alive = guard_.ticket();
    QStringList paths;
    for (const SdkWxMsgListItem& message : picked) {
        paths.append(message.data().getString("absolute_path"));
    }
    auto copying = services_.fileCopy(paths);
    co_await std::move(copying);
    // fileCopy reports no result, so the selection is cleared whenever it finishes.
    if (alive) {
        selectedL.set({});
    }
}

QCoro::Task<> WxRobotViewModel::moveOne(qint64 id)
{
    for (const SdkWxMsgListItem& message : data()) {
        if (message.itemid() == id) {
            auto moving = move(QList<SdkWxMsgListItem> {message});
            co_await std::move(moving);
            // Leaving the loop right after the wait matters, because move may have replaced the
            // list being walked.
            co_return;
        }
    }
}

QCoro::Task<> WxRobotViewModel::copyOne(qint64 id)
{
    for (const SdkWxMsgListItem& message : data()) {
        // If the message carries no file or no copy function is set, the loop runs out and nothing
        // happens.
        if (message.itemid() == id && wxCanMoveOrCopy({message}) && services_.fileCopy) {
            auto copying = services_.fileCopy(QStringList {message.data().getString("absolute_path")});
            co_await std::move(copying);
            co_return;
        }
    }
}
