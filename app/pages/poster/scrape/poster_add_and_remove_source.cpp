/*
 * Walks folders page by page through readPage, and starts or removes a scrape for one path or task
 * id. Navigation writes the path to the shared PosterWallSdk first and then reads, as readPage
 * takes the folder from there. readSequence_ ties an answer to the newest read, while adding_ and
 * removing_ each admit one request at a time. Code after a device request checks its PageGuard
 * before touching members, because this object can be destroyed while the device answers.
 */
#include "app/pages/poster/scrape/poster_add_and_remove_source.h"

#include "app/pages/poster/poster_sdk.h"
#include "app/pages/poster/scrape/event_delete_poster.h"
#include "app/pages/poster/scrape/poster_source_rules.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/api/media/nas_poster.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/util/visible_name.h"

namespace {

QString languageOf(const PosterWallSdk& wall)
{
    return wall.strategyModel() != nullptr ? wall.strategyModel()->movieWallLanguage() : QStringLiteral("CN");
}

} // namespace

PosterAddAndRemoveSource::PosterAddAndRemoveSource(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

QString PosterAddAndRemoveSource::currentPath() const
{
    return services_.wall->currentPath;
}

bool PosterAddAndRemoveSource::isAtRoot() const
{
    return currentPath() == QLatin1String("/");
}

QCoro::Task<> PosterAddAndRemoveSource::getFileList()
{
    // Emptied before the request, so rows of the folder just left don't stay listed while the new
    // one loads.
    folders.clear();
    auto reading = readPage(0);
    co_await std::move(reading);
}

QCoro::Task<> PosterAddAndRemoveSource::loadMore()
{
    // hasMore_ is cleared by a failed read too, so paging stops there until a first page is read
    // again.
    if (isLoading.value() || !hasMore_) {
        co_return;
    }
    auto reading = readPage(page_ + 1);
    co_await std::move(reading);
}

QCoro::Task<> PosterAddAndRemoveSource::readPage(qint64 page)
{
    const PageGuard alive {this, services_.wall.get()};
    // Each read takes a new number and drops its answer if a later one has started: opening a
    // folder while read 4 waits starts read 5, and answer 4 then returns without touching folders
    // or isLoading, which belong to read 5.
    const quint64 sequence = ++readSequence_;
    const QString path = currentPath();
    isLoading = true;
    auto reading = NasFS::fileGet(path, pageSize, page);
    const auto answer = co_await std::move(reading);
    if (!alive || sequence != readSequence_) {
        co_return;
    }
    isLoading = false;
    page_ = page;
    // Counts the raw entries, before isListedFolder filters them: 200 entries with 3 folders among
    // them still mean a further page may follow, while 199 end the listing. A last page of exactly
    // 200 costs one more read, which comes back empty.
    hasMore_ = answer.status && answer.data.size() >= pageSize;
    if (!answer.status) {
        Log::i(QStringLiteral("folder chooser: reading %1 failed: %2")
                   .arg(VisibleName::of(path), ErrorExtension::getErrorCode(answer.msg)));
    }
    QList<SdkFileItem> listed = page == 0 ? QList<SdkFileItem>() : folders.values();
    for (const SdkFileItem& entry : answer.data) {
        if (PosterSourceRules::isListedFolder(entry)) {
            listed.append(entry);
        }
    }
    folders.assign(std::move(listed));
    Q_EMIT folderRead();
}

QCoro::Task<> PosterAddAndRemoveSource::openFolder(QString name)
{
    if (!PosterSourceRules::isSafeName(name)) {
        co_return;
    }
    services_.wall->currentPath = PosterSourceRules::childPath(currentPath(), name);
    Log::i(QStringLiteral("folder chooser: open %1").arg(VisibleName::of(currentPath())));
    auto reading = getFileList();
    co_await std::move(reading);
}

QCoro::Task<> PosterAddAndRemoveSource::goBack()
{
    if (isAtRoot()) {
        co_return;
    }
    services_.wall->currentPath = PosterSourceRules::parentPath(currentPath());
    auto reading = getFileList();
    co_await std::move(reading);
}

bool PosterAddAndRemoveSource::closeRequested()
{
    if (isAtRoot()) {
        return true;
    }
    // QCoro tasks start at once and run on when the handle is dropped, so the path has already
    // gone up one level when false is returned; the listing follows later.
    auto going = goBack();
    (void)going;
    return false;
}

void PosterAddAndRemoveSource::chooserClosed()
{
    // Makes an answer still on its way stale. That read then leaves without resetting isLoading,
    // so it is reset here.
    ++readSequence_;
    isLoading = false;
    services_.wall->currentPath = QStringLiteral("/");
}

QCoro::Task<PosterAddAndRemoveSource::AddResult> PosterAddAndRemoveSource::addScrape()
{
    if (adding_) {
        co_return AddResult {AddOutcome::busy, {}};
    }
    if (isAtRoot()) {
        co_return AddResult {AddOutcome::selectDirectory, {}};
    }
    const PageGuard alive {this, services_.wall.get()};
    // Set before the first await, so a second tap during the strategy load or the request gets
    // busy.
    adding_ = true;
    if (const auto strategy = services_.wall->strategyModel(); strategy != nullptr && !strategy->mergedMap()) {
        // Switches never read would send the default language as the device's.
        auto loading = strategy->loadData();
        co_await std::move(loading);
        if (!alive) {
            co_return AddResult {AddOutcome::refused, {}};
        }
    }
    const QString path = currentPath();
    Log::i(QStringLiteral("folder chooser: add %1").arg(VisibleName::of(path)));
    auto sending = NasPoster::startScrape(path, QStringLiteral("local"), languageOf(*services_.wall));
    const auto answer = co_await std::move(sending);
    if (!alive) {
        co_return AddResult {AddOutcome::refused, {}};
    }
    adding_ = false;
    if (!answer.status) {
        AddResult refused {AddOutcome::refused, ErrorExtension::getErrorCode(answer.msg)};
        co_return refused;
    }
    // Started without waiting: added is returned while the list may still be the old one.
    auto reloading = services_.wall->getScrapeList();
    (void)reloading;
    co_return AddResult {AddOutcome::added, {}};
}

PosterAddAndRemoveSource::RemovalAsk PosterAddAndRemoveSource::removalAskOf(const SdkScrapeListData& source)
{
    return PosterSourceRules::isPartnerFolder(source.absolute_path()) ? RemovalAsk::partnerNotice : RemovalAsk::confirm;
}

QCoro::Task<PosterAddAndRemoveSource::RemoveOutcome> PosterAddAndRemoveSource::removeSource(SdkScrapeListData source)
{
    // Checked here again, so a caller that skipped removalAskOf still can't send the request for a
    // partner folder.
    if (removalAskOf(source) == RemovalAsk::partnerNotice) {
        co_return RemoveOutcome::protectedFolder;
    }
    const qint64 taskId = source.taskId();
    if (taskId < 0) {
        co_return RemoveOutcome::noTask;
    }
    if (removing_) {
        co_return RemoveOutcome::busy;
    }
    const PageGuard alive {this, services_.wall.get()};
    removing_ = true;
    auto sending = NasPoster::removeScrape({taskId});
    const auto answer = co_await std::move(sending);
    if (!alive) {
        co_return RemoveOutcome::failed;
    }
    removing_ = false;
    if (!answer.status) {
        Log::i(QStringLiteral("sources: removing task %1 failed: %2").arg(taskId).arg(ErrorExtension::getErrorCode(answer.msg)));
        co_return RemoveOutcome::failed;
    }
    NasEventBus::fire(EventDeletePoster {});
    ObservableList<SdkScrapeListData>& sources = services_.wall->scrapeList;
    // Looks the row up by id after the await, since a reload may have replaced or shifted the list
    // meanwhile. The loop ends at the removal, before i could skip the element that moved up.
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (sources.at(i).taskId() == taskId) {
            sources.removeAt(i);
            break;
        }
    }
    co_return RemoveOutcome::removed;
}
