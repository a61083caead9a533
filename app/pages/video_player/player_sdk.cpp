/*
 * Keeps the list of entries that a previewer or player shows and works out which one is current,
 * which video comes before or after it, and what a menu action does to it. There are two modes: in
 * poster mode tempPlayerPosterIndex marks the current entry, otherwise the pager's page does. File
 * events on the bus and successful chat removals change the list, and each entry taken out goes
 * through removeEntry, which keeps list, page index and pager in step. File actions are coroutines
 * that call the injected services and check a PageGuard after waiting before they touch members
 * again. Dialogs and pages are asked for by signals, so initPlayer has to supply a list before the
 * actions find anything to work on.
 */
#include "app/pages/video_player/player_sdk.h"

#include "app/pages/file/file_events.h"

#include "nas_core/error/error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/format/fix_auto_lines.h"
#include "nas_core/utils/toast.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/misc/nas_misc.h"
#include "nas_sdk/api/sync/nas_wx_robot.h"
#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_media_records.h"
#include "nas_sdk/struct/sdk_sync_records.h"


#include <cmath>
#include <numbers>

// Subscribes to the file events, then fills the empty services that have a default:
// removeMessages, addToShortcut and toast. These three can be called without a check afterwards.
// The others, such as confirm, removeFile, moveFile and refreshRobotPage, may stay empty and are
// tested where they are used.
PlayerSdk::PlayerSdk(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , pageController_(std::make_unique<PreviewPager>(0))
{
    // Only the first path of an event concerns the list.
    fileEvents_.push_back(NasEventBus::on<FileRenameEvent>([this](const FileRenameEvent& event) {
        if (!event.sources.isEmpty()) {
            followRename(event.sources.first(), event.newName);
        }
    }));
    fileEvents_.push_back(NasEventBus::on<FileRemoveEvent>([this](const FileRemoveEvent& event) {
        if (!event.sources.isEmpty()) {
            followRemoval(event.sources.first());
        }
    }));
    // A moved file is treated like a deleted one: its old path no longer leads to it, so its entry
    // leaves the list.
    fileEvents_.push_back(NasEventBus::on<FileMoveEvent>([this](const FileMoveEvent& event) {
        if (!event.sources.isEmpty()) {
            followRemoval(event.sources.first());
        }
    }));
    if (!services_.removeMessages) {
        services_.removeMessages = [](QList<qint64> ids) -> QCoro::Task<SdkDummyResponse> {
            auto removing = NasWxRobot::removeMsg(ids);
            SdkDummyResponse answer = co_await std::move(removing);
            co_return answer;
        };
    }
    if (!services_.addToShortcut) {
        services_.addToShortcut = [](QString uname, QString path) { return NasMisc::addToShortcut(std::move(uname), std::move(path)); };
    }
    if (!services_.toast) {
        services_.toast = [](const QString& text) { showQueuedToast(text); };
    }
}

PlayerSdk::~PlayerSdk() = default;

// Replaces list and mode, then builds a new pager that starts at the given page. Assigning the new
// pager destroys the former one, so pagerReplaced goes out last, when the new one can already be
// fetched. The poster index is not set here; in poster mode the caller has to set it.
void PlayerSdk::initPlayer(int index, QList<PlayerEntry> list, bool playPoster)
{
    items = std::move(list);
    pageIndex = index;
    isPlayPoster = playPoster;
    pageController_ = std::make_unique<PreviewPager>(index);
    Q_EMIT pagerReplaced();
}

// Gives a null entry when the pager has no page yet or the index lies outside the list, so callers
// must test the result. During a swipe the page is a fraction and is cut down: at 2.7 the entry at
// index 2 is still the current one.
PlayerEntry PlayerSdk::currentItem() const
{
    const QList<PlayerEntry>& list = items.value();
    qsizetype index = -1;
    if (isPlayPoster) {
        index = tempPlayerPosterIndex;
    } else if (const std::optional<double> page = pageController_->page()) {
        index = static_cast<qsizetype>(std::trunc(*page));
    }
    if (index < 0 || index >= list.size()) {
        return nullptr;
    }
    return list[index];
}

QList<PlayerEntry> PlayerSdk::videoItems() const
{
    QList<PlayerEntry> videos;
    for (const PlayerEntry& entry : items.value()) {
        if (PlayerEntries::isVideo(entry)) {
            videos.append(entry);
        }
    }
    return videos;
}

// Position in the whole list, not among the videos; the pager needs this one because it pages
// through the other entries too. A null or unknown entry gives -1.
qsizetype PlayerSdk::indexOfEntry(const PlayerEntry& entry) const
{
    const QList<PlayerEntry>& list = items.value();
    for (qsizetype index = 0; entry != nullptr && index < list.size(); ++index) {
        if (list[index] == entry) {
            return index;
        }
    }
    return -1;
}

// Moves on and returns the entry moved to. Poster mode returns null at the end and leaves the
// index alone, while pager mode returns the last video again. The poster index is applied to the
// videos here but to the whole list in currentItem, so both agree only while the list holds
// nothing but videos.
PlayerEntry PlayerSdk::nextItem()
{
    const QList<PlayerEntry> videos = videoItems();
    if (videos.isEmpty()) {
        return nullptr;
    }
    if (isPlayPoster) {
        if (tempPlayerPosterIndex + 1 >= videos.size() || tempPlayerPosterIndex + 1 < 0) {
            return nullptr;
        }
        ++tempPlayerPosterIndex;
        PlayerEntry next = videos[tempPlayerPosterIndex];
        titleOverride = itemTitle(next);
        return next;
    }
    const qsizetype position = videos.indexOf(currentItem());
    // When the current entry is not a video, position is -1 and the first video is taken. With
    // three videos and position 2, 2 < 2 fails and the last one stays. In a list of picture,
    // video, video, going on from the first video jumps to page 2, not 1.
    PlayerEntry next = position < videos.size() - 1 ? videos[position + 1] : videos.last();
    pageController_->jumpToPage(static_cast<int>(indexOfEntry(next)));
    return next;
}

PlayerEntry PlayerSdk::prevItem()
{
    const QList<PlayerEntry> videos = videoItems();
    if (videos.isEmpty()) {
        return nullptr;
    }
    if (isPlayPoster) {
        // The second test covers an index left too high: with three films, index 3 steps back to
        // 2, but index 5 would give 4 and returns null.
        if (tempPlayerPosterIndex - 1 < 0 || tempPlayerPosterIndex - 1 >= videos.size()) {
            return nullptr;
        }
        --tempPlayerPosterIndex;
        Log::i(QStringLiteral("PlayerSdk: previous film %1").arg(tempPlayerPosterIndex));
        PlayerEntry previous = videos[tempPlayerPosterIndex];
        titleOverride = itemTitle(previous);
        return previous;
    }
    const PlayerEntry current = currentItem();
    const qsizetype position = current != nullptr ? videos.indexOf(current) : -1;
    // Position 0 and position -1 (current entry null or not a video) both lead to the first video,
    // so pager mode returns null only without videos.
    PlayerEntry previous = position > 0 ? videos[position - 1] : videos.first();
    pageController_->jumpToPage(static_cast<int>(indexOfEntry(previous)));
    return previous;
}

bool PlayerSdk::isPlayerFirst() const
{
    const QList<PlayerEntry> videos = videoItems();
    const PlayerEntry current = currentItem();
    return !videos.isEmpty() && current != nullptr && current == videos.first();
}

bool PlayerSdk::isPlayerLast() const
{
    const QList<PlayerEntry> videos = videoItems();
    const PlayerEntry current = currentItem();
    return !videos.isEmpty() && current != nullptr && current == videos.last();
}

// Tells beforehand whether nextItem would give another video. In pager mode a current entry that
// is not a video also counts, since nextItem then goes to the first video.
bool PlayerSdk::movesOnAtEnd() const
{
    if (keepItemOnEnd || isPlayerLast()) {
        return false;
    }
    const QList<PlayerEntry> videos = videoItems();
    if (isPlayPoster) {
        return tempPlayerPosterIndex >= 0 && tempPlayerPosterIndex + 1 < videos.size();
    }
    return !videos.isEmpty();
}

void PlayerSdk::updatePageIndex()
{
    updatePageIndexFor(items.value().size());
}

void PlayerSdk::updatePageIndexFor(qsizetype entries)
{
    const std::optional<double> page = pageController_->page();
    const int reported = page.has_value() ? static_cast<int>(std::trunc(*page)) : -1;
    if (reported > 0) {
        pageIndex = reported;
    }
    Log::i(QStringLiteral("PlayerSdk: page index %1").arg(pageIndex.value()));
    // Lands on a whole page, so a page of 2.6 becomes 2. Without a page, or with one at or past
    // the number of entries, it goes to the first page.
    pageController_->jumpToPage(reported >= 0 && reported < entries ? reported : 0);
}

// The entry may be a reference into the list itself, so it is looked up first and not used again
// after items is refreshed.
void PlayerSdk::removeEntry(const PlayerEntry& entry)
{
    QList<PlayerEntry> list = items.value();
    const qsizetype index = indexOfEntry(entry);
    if (index < 0) {
        return;
    }
    // The entry shown stays shown; when it is the one that goes, its neighbour shows: the one
    // after it, or the one before it at the end of the list.
    const std::optional<double> page = pageController_->page();
    const qsizetype shown = page.has_value() ? static_cast<qsizetype>(std::trunc(*page)) : currentIndex.value();
    list.removeAt(index);
    // Removing an entry before the shown one shifts it down: shown 3, removed 1, gives 2. Removing
    // the shown one keeps the number, which now means its successor; if it was last, as with 2 of
    // three entries, the next line brings it to 1.
    qsizetype next = index < shown ? shown - 1 : shown;
    next = std::min(next, list.size() - 1);
    const bool empty = list.isEmpty();
    pageIndex = empty ? -1 : static_cast<int>(std::max<qsizetype>(next, 0));
    if (!empty) {
        // Where the view is to be once the list has changed; the jump below then finds it there.
        pageController_->reportPage(pageIndex.value());
        currentIndex = pageIndex.value();
    }
    Log::i(QStringLiteral("PlayerSdk: page index %1").arg(pageIndex.value()));
    items.refresh(std::move(list));
    if (empty) {
        pageController_->jumpToPage(0);
        Q_EMIT closeRequested();
        return;
    }
    pageController_->jumpToPage(pageIndex.value());
}

void PlayerSdk::toast(const QString& text) const
{
    services_.toast(text);
}

// Deletes on the service first and touches the list only after a positive answer, so a failed call
// leaves the entry in place and shows the error. The entry is taken by value to outlive the wait.
QCoro::Task<> PlayerSdk::handleWxRemove(PlayerEntry message)
{
    const SdkWxMsgListItem* chat = PlayerEntries::chatMessage(message);
    if (chat == nullptr) {
        co_return;
    }
    const QList<qint64> ids {chat->itemid()};
    const PageGuard self {this};
    auto removing = services_.removeMessages(ids);
    const SdkDummyResponse answer = co_await std::move(removing);
    // The wait may outlast this object, so self is tested before any member is used.
    if (!self) {
        co_return;
    }
    if (!answer.status) {
        toast(ErrorExtension::getErrorCode(nasErrorCode(nasErrorFrom(answer.msg))));
        co_return;
    }
    removeEntry(message);
    if (services_.refreshRobotPage) {
        services_.refreshRobotPage();
    }
    toast(nas_file_manager::t().lately().successfullyDeleted());
}

// ---- the previewer's part -------------------------------------------------------------------

void PlayerSdk::followRename(const QString& oldPath, const QString& newName)
{
    for (const PlayerEntry& entry : items.value()) {
        auto* file = dynamic_cast<SdkFileItem*>(entry.playable());
        if (file == nullptr || file->absolutePath() != oldPath) {
            continue;
        }
        const QString path = file->absolutePath();
        // Found before setFileName, while fileName() still gives the old name. The last match
        // counts, because a folder may bear the same name: in "/v/a.mp4/a.mp4" the cut is at 9 and
        // "/v/a.mp4/" stays in front of the new name.
        const qsizetype nameStart = path.lastIndexOf(file->fileName());
        file->setFileName(newName);
        renameTitle = file->fileName();
        file->setAbsolutePath((nameStart < 0 ? path : path.left(nameStart)) + newName);
        // The entry was changed in place, so the list is passed through refresh to bring the new
        // name to its readers.
        items.refresh(items.value());
        return;
    }
}

void PlayerSdk::followRemoval(const QString& path)
{
    for (const PlayerEntry& entry : items.value()) {
        const PlayableItem* item = PlayerEntries::playable(entry);
        if (item != nullptr && item->absolutePath() == path) {
            removeEntry(entry);
            // Leaving at once is required: removeEntry has just replaced the list this loop runs
            // over.
            return;
        }
    }
}

// Cuts at the last dot of the last path part: "/chat/My.Film.mp4" gives "My.Film". A name without
// a dot gives an empty title and a log entry.
QString PlayerSdk::getRobotTitle(const QString& path)
{
    const QString last = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        Log::e(QStringLiteral("PlayerSdk: no film name in ") + last);
        return {};
    }
    return FixAutoLines::fixAutoLines(last.left(dot));
}

QCoro::Task<> PlayerSdk::doFileAction(FileAction action)
{
    const QList<PlayerEntry> list = items.value();
    if (list.isEmpty()) {
        co_return;
    }
    const int index = currentIndex.value();
    if (index < 0 || index >= list.size()) {
        co_return;
    }
    // A copy, so the entry stays valid while a delete, move or shortcut waits, even if an event
    // changes the list meanwhile.
    const PlayerEntry entry = list[index];
    const PlayableItem* item = PlayerEntries::playable(entry);
    auto* file = dynamic_cast<SdkFileItem*>(entry.playable());
    switch (action.type()) {
    case FileActionType::rotate: {
        // 0 -> -pi/2 -> -pi -> pi/2 -> 0; anything else back to 0.
        const double now = rotation.value();
        constexpr double half = std::numbers::pi / 2;
        // Comparing doubles exactly works here because each step stores the same constants that
        // are tested.
        if (now == 0.0) {
            rotation = -half;
        } else if (now == -half) {
            rotation = -std::numbers::pi;
        } else if (now == -std::numbers::pi) {
            rotation = half;
        } else {
            rotation = 0.0;
        }
        break;
    }
    case FileActionType::delete_: {
        auto deleting = deleteEntry(entry);
        co_await std::move(deleting);
        break;
    }
    case FileActionType::rename:
        if (file != nullptr) {
            Q_EMIT menuCloseRequested();
            Q_EMIT renameRequested(entry);
        }
        break;
    case FileActionType::copy:
        Q_EMIT menuCloseRequested();
        if (item != nullptr) {
            Q_EMIT copyRequested(item->absolutePath());
        }
        break;
    case FileActionType::move: {
        auto moving = moveEntry(entry);
        co_await std::move(moving);
        break;
    }
    case FileActionType::detail:
        if (file != nullptr || dynamic_cast<const SdkPhotoRemote*>(entry.playable()) != nullptr) {
            Q_EMIT detailRequested(SdkPhotoRemote(entry->json()));
            Q_EMIT menuCloseRequested();
        }
        break;
    case FileActionType::shortcut: {
        auto adding = shortcutEntry(entry);
        co_await std::move(adding);
        break;
    }
    case FileActionType::download: {
        PlayerDownloadRequest request;
        // Chat messages are tested first, as their path and size come from the message data. For
        // other entries the size is passed as 0 and the owner's uname is added.
        if (const SdkWxMsgListItem* chat = PlayerEntries::chatMessage(entry)) {
            const SdkWxMsgData data = chat->data();
            request = PlayerDownloadRequest {data.getString("absolute_path"), true, data.file_size(), std::nullopt};
        } else if (item != nullptr) {
            const bool picture = dynamic_cast<const SdkPhotoRemote*>(item) != nullptr
                                 || dynamic_cast<const SdkRecentHistoryPicture*>(item) != nullptr;
            const bool ownFileFlag = entry->getBool("is_file");
            request = PlayerDownloadRequest {item->livp() ? item->absolutePath() + QStringLiteral(".livp.mov") : item->absolutePath(),
                picture || ownFileFlag, 0, item->uname()};
        } else {
            break;
        }
        Q_EMIT downloadRequested(request);
        break;
    }
    default:
        break;
    }
}

QCoro::Task<> PlayerSdk::deleteEntry(PlayerEntry entry)
{
    updatePageIndex();
    const bool chat = PlayerEntries::chatMessage(entry) != nullptr;
    const auto& texts = nas_file_manager::t();
    if (!services_.confirm) {
        Log::e(QStringLiteral("PlayerSdk: no confirmation dialog; nothing deleted"));
        co_return;
    }
    const PageGuard self {this};
    auto asking = services_.confirm(texts.common().areYouSureDelete({QStringLiteral("1")}),
        chat ? texts.mine().wxRobotDeleteConfirm() : texts.common().carefullyDelete());
    const std::optional<bool> confirmed = co_await std::move(asking);
    // Only an explicit yes goes on; an answer without a value counts as no.
    if (!self || confirmed != std::optional<bool>(true)) {
        co_return;
    }
    if (chat) {
        auto removing = handleWxRemove(entry);
        co_await std::move(removing);
        co_return;
    }
    const PlayableItem* item = PlayerEntries::playable(entry);
    if (item == nullptr || !services_.removeFile) {
        Log::e(QStringLiteral("PlayerSdk: no file removal; nothing deleted"));
        co_return;
    }
    // The list is not changed here. The entry leaves it through followRemoval once a
    // FileRemoveEvent names its path.
    auto removing = services_.removeFile(item->absolutePath());
    co_await std::move(removing);
}

QCoro::Task<> PlayerSdk::moveEntry(PlayerEntry entry)
{
    Q_EMIT menuCloseRequested();
    const PlayableItem* item = PlayerEntries::playable(entry);
    if (item == nullptr || !services_.moveFile) {
        Log::e(QStringLiteral("PlayerSdk: no file move; nothing moved"));
        co_return;
    }
    const PageGuard self {this};
    auto moving = services_.moveFile(item->absolutePath());
    const bool moved = co_await std::move(moving);
    // For a chat message the move has a second half: the message is deleted too, but only after
    // the file has moved, so a failed move keeps it.
    const SdkWxMsgListItem* chat = PlayerEntries::chatMessage(entry);
    if (!self || !moved || chat == nullptr) {
        co_return;
    }
    // Copied out because the id is needed again after the next wait, for the log and for
    // dropRobotMessage.
    const qint64 itemid = chat->itemid();
    auto removing = services_.removeMessages({itemid});
    const SdkDummyResponse answer = co_await std::move(removing);
    if (!self) {
        co_return;
    }
    Log::i(QStringLiteral("PlayerSdk: moved chat message %1 removed: %2").arg(itemid).arg(answer.status ? 1 : 0));
    if (services_.dropRobotMessage) {
        services_.dropRobotMessage(itemid);
    }
}

QCoro::Task<> PlayerSdk::shortcutEntry(PlayerEntry entry)
{
    Q_EMIT menuCloseRequested();
    const PlayableItem* item = PlayerEntries::playable(entry);
    if (item == nullptr) {
        co_return;
    }
    const PageGuard self {this};
    auto adding = services_.addToShortcut(item->uname(), item->absolutePath());
    const SdkDummyResponse answer = co_await std::move(adding);
    if (!self) {
        co_return;
    }
    toast(answer.status ? nas_file_manager::t().file().shortcutCreatedSuccess() : ErrorExtension::getErrorCode(answer.msg));
}
