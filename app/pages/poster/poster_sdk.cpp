/*
 * Fetches the media library's film, tag, source, pack and metadata lists from the device and keeps
 * them in observable members that the pages read. A load takes a number from begin, awaits the
 * device through safely, and stores its answer only if the page still exists and isLatest confirms
 * that no newer load of the same list has started. A timer polls the scrape sources, and each
 * handled poll reloads the rows that a scrape can change. A change of user outdates the running
 * loads and stops the poll until getScrapeList succeeds again. Other methods turn a clicked
 * watching record into a play list and build picture addresses.
 */
#include "app/pages/poster/poster_sdk.h"

#include "app/pages/video_player/player_sdk.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/state/page_guard.h"
#include "nas_poster/rules/poster_rules.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/repository/device_origin.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/completer.h"
#include "nas_sdk/util/worker_context.h"

#include <algorithm>
#include <exception>
#include <map>

namespace {

// How many files each list asks for in its single getFilmList call. The rows never page further,
// so a larger row needs a larger number here.
constexpr qint64 kWatchingSize = 20;
constexpr qint64 kRecentSize = 25;
constexpr qint64 kUnknownSize = 5;
constexpr qint64 kFavoriteSize = 13;
constexpr qint64 kRecommendSize = 13;
constexpr qint64 kClipsSize = 25;
// takeSources drops a source whose path equals this exactly, so it reaches neither scrapeList nor
// scrapingList.
const QString kPartnerSource = QStringLiteral("/m3u8");

void logFailure(const QString& what, const QString& code)
{
    Log::i(QStringLiteral("PosterWallSdk.%1 failed: %2").arg(what, ErrorExtension::getErrorCode(code)));
}

// Awaits a device call; a call that throws (an answer it could not read) is a failed envelope.
template <class T>
QCoro::Task<SdkResponse<T>> safely(QCoro::Task<SdkResponse<T>> task)
{
    // Awaiting here gives callers one failure path: they test status and need no try block of
    // their own. Only std::exception is turned into a failed answer; anything else thrown still
    // propagates.
    SdkResponse<T> answer;
    try {
        answer = co_await std::move(task);
    } catch (const std::exception& error) {
        Log::i(QStringLiteral("PosterWallSdk: unreadable answer: %1").arg(QString::fromUtf8(error.what())));
        // Starts from a fresh envelope, so nothing half read can travel along with the failed
        // status.
        answer = SdkResponse<T> {};
        answer.status = false;
    }
    co_return answer;
}

} // namespace

// Shares one controller per registry: the first caller creates it, later callers get the same
// lists and the same poll.
std::shared_ptr<PosterWallSdk> PosterWallSdk::findOrRegister(ControllerRegistry& registry)
{
    if (auto found = registry.find<PosterWallSdk>()) {
        return found;
    }
    auto services = defaultServices();
    // Looked up once, at creation. A PlayerSdk registered afterwards is not picked up by this
    // controller.
    services.playerSdk = registry.find<PlayerSdk>();
    return registry.put(std::make_shared<PosterWallSdk>(std::move(services)));
}

PosterWallSdk::Services PosterWallSdk::defaultServices()
{
    Services services;
    services.users = UserRepository::instance();
    services.strategy = WorkerContext::current().instances().find<StrategyModel>();
    return services;
}

PosterWallSdk::PosterWallSdk(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    // The instance may be null as well, which is why the code below and sessionKey still check
    // before using it.
    if (services_.users == nullptr) {
        services_.users = UserRepository::instance();
    }
    // Taken before the notifier is added, so the first change is compared with the user the
    // controller started with.
    session_ = sessionKey();
    if (services_.users != nullptr) {
        // Qt drops the subscription when the returned notifier is destroyed, so it has to live in
        // a member; as a local it would end with this block.
        userNotifier_ = services_.users->bindableUserInfo().addNotifier([this] { userChanged(); });
    }
}

PosterWallSdk::~PosterWallSdk()
{
    stopLoopScrape();
}

// An injected clock wins over the worker's, and both the poll and the refresh wait take their
// timers from it.
Clock& PosterWallSdk::clock() const
{
    return services_.clock != nullptr ? *services_.clock : WorkerContext::current().clock();
}

// Joins user name, session id and serial number into one comparable string. If any of the three
// differs, userChanged treats it as another session.
QString PosterWallSdk::sessionKey() const
{
    if (services_.users == nullptr) {
        return {};
    }
    return services_.users->uname() + QLatin1Char('|') + services_.users->sid() + QLatin1Char('|') + services_.users->sn();
}

// Runs on every change of the user info, but acts only when the session key differs, so an edit to
// some other field interrupts neither the loads nor the poll.
void PosterWallSdk::userChanged()
{
    const QString now = sessionKey();
    if (now == session_) {
        return;
    }
    session_ = now;
    // Answers asked for the previous user are dropped, and the poll is theirs.
    for (quint64& sequence : sequences_) {
        ++sequence;
    }
    // A tick still waiting for its answer will find itself outdated and return before it reaches
    // its own reset, so the flag is cleared here. Otherwise the next user's ticks would be held
    // back.
    tickRunning_ = false;
    stopLoopScrape();
}

// Hands out the number that identifies one load of a list. If a load holds 4 and a second one
// begins, the second gets 5 and isLatest answers false for 4, so the slower first answer cannot
// overwrite the newer one. The enum value is the index, so sequences_ needs a slot for each
// PosterList value.
quint64 PosterWallSdk::begin(PosterList list)
{
    return ++sequences_[static_cast<std::size_t>(list)];
}

bool PosterWallSdk::isLatest(PosterList list, quint64 sequence) const
{
    return sequences_[static_cast<std::size_t>(list)] == sequence;
}

// ---- sources and the scrape poll -------------------------------------------------------------

void PosterWallSdk::takeSources(const QList<SdkScrapeListData>& sources)
{
    QList<SdkScrapeListData> kept;
    for (const SdkScrapeListData& source : sources) {
        if (source.absolute_path() != kPartnerSource) {
            kept.append(source);
        }
    }
    scrapeList.assign(std::move(kept));
}

// Loads the sources and, on success, starts the poll anew. It shares its sequence with
// loopScrapeList, so a manual load and a tick outdate each other. On failure the old sources stay
// and a running poll goes on. It does not rebuild scrapingList; the ticks do that.
QCoro::Task<> PosterWallSdk::getScrapeList()
{
    // The guard is made before the first await and tested after it, because the controller may be
    // destroyed while the device is answering. No member may be touched before that test.
    const PageGuard guard {this};
    const quint64 sequence = begin(PosterList::scrape);
    auto asking = safely(NasPoster::getScrapeList());
    const auto answer = co_await std::move(asking);
    if (!guard) {
        co_return;
    }
    // An outdated call still reports false, so whoever waits for the signal gets one for this call
    // too.
    if (!isLatest(PosterList::scrape, sequence)) {
        Q_EMIT loaded(PosterList::scrape, false);
        co_return;
    }
    if (!answer.status) {
        logFailure(QStringLiteral("getScrapeList"), answer.msg);
        Q_EMIT loaded(PosterList::scrape, false);
        co_return;
    }
    takeSources(answer.data);
    startLoopScrape();
    Q_EMIT loaded(PosterList::scrape, true);
}

// Stops any earlier timer first, so there is never more than one poll and the interval counts from
// now. Restarting a running poll therefore also emits pollStopped.
void PosterWallSdk::startLoopScrape()
{
    stopLoopScrape();
    scrapeTimer_ = clock().periodic(scrapeInterval, [this] { tick(); });
}

bool PosterWallSdk::isPolling() const
{
    return scrapeTimer_ != nullptr && scrapeTimer_->isActive();
}

// Does nothing without a timer, so pollStopped is emitted once for each poll that was started,
// however often this is called.
void PosterWallSdk::stopLoopScrape()
{
    if (scrapeTimer_ == nullptr) {
        return;
    }
    scrapeTimer_->stop();
    scrapeTimer_.reset();
    Q_EMIT pollStopped();
}

void PosterWallSdk::tick()
{
    Log::i(QStringLiteral("PosterWallSdk: scrape poll at %1").arg(clock().now().toString(Qt::ISODate)));
    // Emitted even when the tick is skipped below, so it counts timer beats, not requests.
    Q_EMIT pollTicked();
    if (tickRunning_) {
        // One tick at a time: the one on its way answers for this one too.
        return;
    }
    // QCoro tasks start at once and keep running after the task object is dropped, so the tick
    // goes on without being awaited.
    auto ticking = loopScrapeList();
    Q_UNUSED(ticking)
}

// One poll step: takes the sources, reloads the recent and unknown rows, and works out which
// sources are still being scraped. When none is left it also reloads the recommended row and ends
// the poll.
QCoro::Task<> PosterWallSdk::loopScrapeList()
{
    const PageGuard guard {this};
    tickRunning_ = true;
    const quint64 sequence = begin(PosterList::scrape);
    auto asking = safely(NasPoster::getScrapeList());
    const auto answer = co_await std::move(asking);
    if (!guard) {
        co_return;
    }
    if (!isLatest(PosterList::scrape, sequence)) {
        Q_EMIT loaded(PosterList::scrape, false);
        co_return;
    }
    tickRunning_ = false;
    if (!answer.status) {
        logFailure(QStringLiteral("loopScrapeList"), answer.msg);
        Q_EMIT loaded(PosterList::scrape, false);
        co_return;
    }
    takeSources(answer.data);
    // These loads are started but not awaited, so they run side by side, and each emits its own
    // loaded signal, possibly after the scrape signal below.
    auto recent = getRecentAddFileList();
    auto unknown = getUnknownFilmList();
    scrapingList.clear();
    for (const SdkScrapeListData& source : scrapeList) {
        // Status 0 and 1 count as still running. With sources of status 0, 2 and 1, scrapingList
        // holds two and the poll goes on; once all are 2 it is empty and the poll ends.
        if (source.status() == 0 || source.status() == 1) {
            scrapingList.append(source);
        }
    }
    if (scrapingList.isEmpty()) {
        auto recommend = getRecommendFilmList();
        stopLoopScrape();
    }
    Q_EMIT loaded(PosterList::scrape, true);
}

// ---- the lists -------------------------------------------------------------------------------

QCoro::Task<std::optional<QList<SdkFilmsDetailList>>> PosterWallSdk::loadFilms(FilmListLoad load, quint64 sequence)
{
    // Works in two steps: list the files, then ask for the details of their ids. No value means
    // the load failed or was outdated, and loadInto then keeps the old row; an empty list is a
    // good answer that empties the row.
    const PageGuard guard {this};
    const QString name = QVariant::fromValue(load.list).toString();
    auto listing = safely(NasPoster::getFilmList(0, load.size, load.filters));
    const auto listed = co_await std::move(listing);
    if (!guard || !isLatest(load.list, sequence)) {
        co_return std::nullopt;
    }
    if (!listed.status) {
        logFailure(name, listed.msg);
        co_return std::nullopt;
    }
    QList<SdkFilmFilesItem> files = listed.data.files();
    if (load.list == PosterList::watching) {
        if (files.isEmpty()) {
            co_return QList<SdkFilmsDetailList> {};
        }
        // The merged files are kept as a member because watchingEpisodeOf later needs their
        // episode numbers, which it looks up by the same detail id as the request below.
        watchingFiles = PosterRules::mergeWatchingFiles(files);
        files = watchingFiles;
    }
    if (files.isEmpty()) {
        co_return QList<SdkFilmsDetailList> {};
    }
    if (load.sortByUpdateTime) {
        // The sort is stable, so files with equal update times keep the device's order.
        std::stable_sort(files.begin(), files.end(), [](const SdkFilmFilesItem& a, const SdkFilmFilesItem& b) {
            return PosterRules::isLater(a.updateTime(), b.updateTime());
        });
    }
    QList<qint64> ids;
    for (const SdkFilmFilesItem& file : files) {
        // Only the watching list may ask by pack: its id comes from detailIdOf, which weighs file
        // and pack id. The other lists ask by file id.
        ids.append(load.list == PosterList::watching ? PosterRules::detailIdOf(file.fileId(), file.packId()) : file.fileId());
    }
    auto detailing = safely(NasPoster::getFilmsDetail(ids));
    const auto details = co_await std::move(detailing);
    // Checked again because a newer load or another user may have arrived during the second
    // request.
    if (!guard || !isLatest(load.list, sequence)) {
        co_return std::nullopt;
    }
    if (!details.status) {
        logFailure(name, details.msg);
        co_return std::nullopt;
    }
    QList<SdkFilmsDetailList> films = load.ultraTags ? getFilms(details.data) : details.data;
    co_return films;
}

// Runs loadFilms for one list and puts the result into its target. A failed or outdated load
// leaves the target as it was and reports false.
QCoro::Task<> PosterWallSdk::loadInto(FilmListLoad load, ObservableList<SdkFilmsDetailList>* target)
{
    const PageGuard guard {this};
    // Copied out first, because load is moved into loadFilms below and must not be read after
    // that.
    const PosterList list = load.list;
    const quint64 sequence = begin(list);
    auto loading = loadFilms(std::move(load), sequence);
    const auto films = co_await std::move(loading);
    if (!guard) {
        co_return;
    }
    // Either of these two lists ends the loading state, even when its load failed, so an error
    // cannot leave it on.
    if (list == PosterList::recentAdd || list == PosterList::unknown) {
        isLoading = false;
    }
    if (!films.has_value()) {
        Q_EMIT loaded(list, false);
        co_return;
    }
    // Assigned before the signal, so a listener that reads the list on loaded sees the new films.
    target->assign(*films);
    Q_EMIT loaded(list, true);
}

QCoro::Task<> PosterWallSdk::getWatchingRecordList()
{
    NasPoster::FilmListFilters filters;
    filters.play_history = true;
    auto loading = loadInto(FilmListLoad {PosterList::watching, kWatchingSize, filters}, &watchingRecordList);
    co_await std::move(loading);
}

QCoro::Task<> PosterWallSdk::getRecentAddFileList()
{
    NasPoster::FilmListFilters filters;
    filters.status = 2;
    // Both switches are on: the files are sorted by update time before their details are asked
    // for, and the films get their ultra tag.
    auto loading = loadInto(FilmListLoad {PosterList::recentAdd, kRecentSize, filters, true, true}, &recentAddFilmList);
    co_await std::move(loading);
}

QCoro::Task<> PosterWallSdk::getUnknownFilmList()
{
    NasPoster::FilmListFilters filters;
    filters.status = 5;
    auto loading = loadInto(FilmListLoad {PosterList::unknown, kUnknownSize, filters}, &unknownFilmList);
    co_await std::move(loading);
}

QCoro::Task<> PosterWallSdk::getFavoriteFilmList()
{
    NasPoster::FilmListFilters filters;
    filters.favorite = 1;
    auto loading = loadInto(FilmListLoad {PosterList::favorite, kFavoriteSize, filters, false, true}, &favoriteList);
    co_await std::move(loading);
}

QCoro::Task<> PosterWallSdk::getRecommendFilmList()
{
    NasPoster::FilmListFilters filters;
    filters.status = 2;
    filters.orderby = 1;
    auto loading = loadInto(FilmListLoad {PosterList::recommend, kRecommendSize, filters, false, true}, &recommendFilmList);
    co_await std::move(loading);
}

// One answer fills two lists, split by splitTags. The signal comes after both are assigned, so
// listeners never see a new content list beside an old quality list.
QCoro::Task<> PosterWallSdk::getContentTagList()
{
    const PageGuard guard {this};
    const quint64 sequence = begin(PosterList::tags);
    auto asking = safely(NasPoster::getTagList());
    const auto answer = co_await std::move(asking);
    if (!guard) {
        co_return;
    }
    if (!isLatest(PosterList::tags, sequence) || !answer.status) {
        if (!answer.status) {
            logFailure(QStringLiteral("getContentTagList"), answer.msg);
        }
        Q_EMIT loaded(PosterList::tags, false);
        co_return;
    }
    PosterRules::TagSplit split = PosterRules::splitTags(answer.data);
    contentTagList.assign(std::move(split.content));
    qualityTagList.assign(std::move(split.quality));
    Q_EMIT loaded(PosterList::tags, true);
}

// Loads a pack into packInfoList and seriesList. The result tells whether there are episodes to
// play, which differs from the signal: a pack that splits into no episodes emits true but returns
// false.
QCoro::Task<bool> PosterWallSdk::getPackInfoList(qint64 packId, std::optional<QString> oriUrl)
{
    const PageGuard guard {this};
    const quint64 sequence = begin(PosterList::pack);
    auto asking = safely(NasPoster::getPackInfoList(packId));
    const auto answer = co_await std::move(asking);
    if (!guard) {
        co_return false;
    }
    // An empty answer counts as a failure here, so the previous pack stays in place; only a real
    // device error is logged.
    if (!isLatest(PosterList::pack, sequence) || !answer.status || answer.data.isEmpty()) {
        if (!answer.status) {
            logFailure(QStringLiteral("getPackInfoList"), answer.msg);
        }
        Q_EMIT loaded(PosterList::pack, false);
        co_return false;
    }
    PosterRules::PackSplit split = PosterRules::splitPack(answer.data);
    if (oriUrl.has_value()) {
        // Gives every episode the caller's picture address before the list is published; without
        // oriUrl the episodes keep their own value.
        for (SdkFilmsDetailList& episode : split.episodes) {
            episode.set("ori_url", oriUrl->toStdString());
        }
    }
    const bool hasEpisodes = !split.episodes.isEmpty();
    packInfoList.assign(std::move(split.episodes));
    seriesList = std::move(split.series);
    Q_EMIT loaded(PosterList::pack, true);
    co_return hasEpisodes;
}

QCoro::Task<std::optional<QList<SdkFilmsDetailList>>> PosterWallSdk::relatedFilms(
    NasPoster::FilmListFilters filters, qint64 fileId)
{
    // Finds films to show beside fileId, highest vote first. The two kinds of nothing differ: no
    // files at all gives no value, while a list holding only fileId gives an empty list, which
    // getVideoClipsFilmList takes as its cue for the recommended films.
    const PageGuard guard {this};
    const quint64 sequence = begin(PosterList::videoClips);
    auto listing = safely(NasPoster::getFilmList(0, kClipsSize, filters));
    const auto listed = co_await std::move(listing);
    if (!guard || !isLatest(PosterList::videoClips, sequence)) {
        co_return std::nullopt;
    }
    if (!listed.status) {
        logFailure(QStringLiteral("videoClips"), listed.msg);
        co_return std::nullopt;
    }
    QList<SdkFilmFilesItem> files = listed.data.files();
    if (files.isEmpty()) {
        co_return std::nullopt;
    }
    std::stable_sort(files.begin(), files.end(),
        [](const SdkFilmFilesItem& a, const SdkFilmFilesItem& b) {
            return PosterRules::voteAverageOf(a) > PosterRules::voteAverageOf(b);
        });
    QList<qint64> ids;
    for (const SdkFilmFilesItem& file : files) {
        // Leaves out the film being shown. From files 7, 9 and 12 with fileId 9, only 7 and 12 are
        // asked for.
        if (file.fileId() != fileId) {
            ids.append(file.fileId());
        }
    }
    if (ids.isEmpty()) {
        co_return QList<SdkFilmsDetailList> {};
    }
    auto detailing = safely(NasPoster::getFilmsDetail(ids));
    const auto details = co_await std::move(detailing);
    if (!guard || !isLatest(PosterList::videoClips, sequence)) {
        co_return std::nullopt;
    }
    if (!details.status) {
        logFailure(QStringLiteral("videoClips"), details.msg);
        co_return std::nullopt;
    }
    QList<SdkFilmsDetailList> films = getFilms(details.data);
    co_return films;
}

QCoro::Task<> PosterWallSdk::getVideoClipsRandomList(qint64 fileId)
{
    const PageGuard guard {this};
    NasPoster::FilmListFilters filters;
    filters.status = 2;
    auto loading = relatedFilms(filters, fileId);
    const auto films = co_await std::move(loading);
    if (!guard) {
        co_return;
    }
    // An empty result keeps the clips already shown, yet still reports success below.
    if (films.has_value() && !films->isEmpty()) {
        videoClips.assign(*films);
    }
    Q_EMIT loaded(PosterList::videoClips, films.has_value());
}

QCoro::Task<> PosterWallSdk::getVideoClipsFilmList(QString tag, qint64 fileId)
{
    const PageGuard guard {this};
    NasPoster::FilmListFilters filters;
    filters.status = 2;
    filters.tag = tag;
    auto loading = relatedFilms(filters, fileId);
    const auto films = co_await std::move(loading);
    if (!guard) {
        co_return;
    }
    if (films.has_value() && films->isEmpty()) {
        // The tag's only film is the one shown: the recommended films stand in.
        auto recommending = getRecommendFilmList();
        co_await std::move(recommending);
        if (!guard) {
            co_return;
        }
        videoClips.assign(recommendFilmList.values());
    } else if (films.has_value()) {
        videoClips.assign(*films);
    }
    Q_EMIT loaded(PosterList::videoClips, films.has_value());
}

// Reads a file's format, tags and streams. On a failed answer the previous values stay; only the
// loading flag and the signal change.
QCoro::Task<> PosterWallSdk::getFilmMetaData(QString absolutePath)
{
    const PageGuard guard {this};
    const quint64 sequence = begin(PosterList::meta);
    isMetaLoading = true;
    isMetaError = false;
    auto asking = safely(NasPoster::getFilmMetaData(absolutePath));
    const auto answer = co_await std::move(asking);
    // An outdated call leaves isMetaLoading alone, because a newer request may still be running,
    // and it emits no signal.
    if (!guard || !isLatest(PosterList::meta, sequence)) {
        co_return;
    }
    if (!answer.status) {
        logFailure(QStringLiteral("getFilmMetaData"), answer.msg);
    } else {
        const SdkMetaData metadata = answer.data.metadata();
        metaFormat.refresh(metadata.format());
        metaTags = answer.data.getList("tags");
        QList<SdkMetaSteamsItem> video;
        QList<SdkMetaSteamsItem> audio;
        for (const SdkMetaSteamsItem& stream : metadata.streams()) {
            // Cover pictures embedded in a media file commonly appear as mjpeg video streams, so
            // these are not counted as video.
            if (stream.codec_type() == QLatin1String("video") && stream.codec_name() != QLatin1String("mjpeg")) {
                video.append(stream);
            } else if (stream.codec_type() == QLatin1String("audio")) {
                audio.append(stream);
            }
        }
        videoStreams.assign(std::move(video));
        audioStreams.assign(std::move(audio));
    }
    isMetaLoading = false;
    Q_EMIT loaded(PosterList::meta, answer.status);
}

// ---- the header's refresh -----------------------------------------------------------------

QCoro::Task<PosterWallSdk::RefreshOutcome> PosterWallSdk::refreshLibrary()
{
    // Asks the device to scan, waits, then loads every list again, one after the other. It refuses
    // to start while scrapingList still names a running source.
    const PageGuard guard {this};
    if (!scrapingList.isEmpty()) {
        Log::i(QStringLiteral("PosterWallSdk: a scrape is running; refresh later"));
        co_return RefreshOutcome::scraping;
    }
    auto checking = safely(NasPoster::checkScrape());
    const auto checked = co_await std::move(checking);
    if (!guard) {
        co_return RefreshOutcome::gone;
    }
    // A failed check is only logged: the lists are worth reloading even if no new scan began.
    if (!checked.status) {
        logFailure(QStringLiteral("checkScrape"), checked.msg);
    }
    // Shared with the timer's callback, so the completer exists for as long as either side needs
    // it.
    const auto waited = std::make_shared<Completer<bool>>();
    // The timer is held in a local that lives across the await, since its owner decides how long
    // it lasts.
    const std::unique_ptr<ClockTimer> wait = clock().singleShot(refreshWait, [waited] { waited->complete(true); });
    co_await waited->future();
    if (!guard) {
        co_return RefreshOutcome::gone;
    }
    auto sources = getScrapeList();
    co_await std::move(sources);
    auto watching = getWatchingRecordList();
    co_await std::move(watching);
    auto tags = getContentTagList();
    co_await std::move(tags);
    auto recent = getRecentAddFileList();
    co_await std::move(recent);
    auto favourites = getFavoriteFilmList();
    co_await std::move(favourites);
    auto recommended = getRecommendFilmList();
    co_await std::move(recommended);
    auto unknown = getUnknownFilmList();
    co_await std::move(unknown);
    if (!guard) {
        co_return RefreshOutcome::gone;
    }
    // The answer rests on scrapingList as the poll ticks left it, not on the sources loaded above.
    co_return scrapingList.isEmpty() ? RefreshOutcome::done : RefreshOutcome::stillScraping;
}

// ---- the watching row's play lists ------------------------------------------------------------

int PosterWallSdk::watchingEpisodeOf(const SdkFilmsDetailList& record) const
{
    // Finds the episode last watched for a record by matching detail ids. A kept file with detail
    // id 40 and episode 3 matches a record whose file or pack id is 40, and gives 3. The test for
    // pack ids of at least 1 stops an unset pack id of 0 from matching. Without a match the result
    // is -1.
    for (const SdkFilmFilesItem& file : watchingFiles) {
        const qint64 id = PosterRules::detailIdOf(file.fileId(), file.packId());
        if (id == record.file_id() || (record.pack_id() >= 1 && id == record.pack_id())) {
            return file.episode();
        }
    }
    return -1;
}

QCoro::Task<std::optional<PosterWallSdk::WatchingPlay>> PosterWallSdk::watchingPlayOf(int position)
{
    // Builds what the player gets for a click. A record of ftype 10 plays its pack's episodes,
    // starting at the watched one; any other record plays all the row's records that are not of
    // ftype 10. No value means there is nothing to play.
    const PageGuard guard {this};
    if (position < 0 || position >= watchingRecordList.size()) {
        co_return std::nullopt;
    }
    // Held by value, because a reload may replace the row while the pack is loading.
    const SdkFilmsDetailList clicked = watchingRecordList.at(position);
    if (clicked.ftype() == 10) {
        // Read before the await for the same reason: watchingFiles may be merged anew in the
        // meantime.
        const int watched = watchingEpisodeOf(clicked);
        auto loading = getPackInfoList(clicked.pack_id() >= 1 ? clicked.pack_id() : clicked.file_id(), getPosterUrl(clicked));
        const bool loadedEpisodes = co_await std::move(loading);
        if (!guard || !loadedEpisodes) {
            co_return std::nullopt;
        }
        const QList<SdkFilmsDetailList>& episodes = packInfoList.values();
        const auto found = std::find_if(episodes.begin(), episodes.end(),
            [watched](const SdkFilmsDetailList& episode) { return episode.episode() == watched; });
        // Without the watched episode there is no starting point, so nothing is played rather than
        // the first episode.
        if (found == episodes.end()) {
            co_return std::nullopt;
        }
        WatchingPlay play;
        play.index = static_cast<int>(found - episodes.begin());
        for (const SdkFilmsDetailList& episode : episodes) {
            play.films.append(PlayerEntry(std::make_shared<SdkFilmsDetailList>(episode)));
        }
        co_return play;
    }
    WatchingPlay play;
    const QList<SdkFilmsDetailList>& records = watchingRecordList.values();
    for (qsizetype i = 0; i < records.size(); ++i) {
        const SdkFilmsDetailList& record = records.at(i);
        if (record.ftype() == 10) {
            continue;
        }
        SdkObject::Json map = SdkObject::Json::object();
        // Only these fields are carried over; the name, file id and thumbnail are worked out
        // below.
        for (const char* key : {"absolute_path", "play_pos", "storage_type", "fs_id", "scrape_source", "duration"}) {
            map[key] = record.get(key);
        }
        map["name"] = (record.title().isEmpty() ? record.name() : record.title()).toStdString();
        const qint64 id = PosterRules::detailIdOf(record.file_id(), record.pack_id());
        // Replaces the record's own file id with the detail id, the same key the thumbnail search
        // uses.
        map["file_id"] = id;
        std::optional<QString> thumbnail;
        for (const SdkFilmsDetailList& other : records) {
            // The picture comes from the record whose file id equals the detail id, which may be
            // another one than this. If several match, the last wins. With no match the thumbnail
            // key is left out; a match without posters writes an empty string.
            if (other.file_id() == id) {
                const auto posters = other.poster();
                thumbnail = posters.isEmpty() ? QString() : posters.first().file();
            }
        }
        if (thumbnail.has_value()) {
            map["thumbnail"] = thumbnail->toStdString();
        }
        // The position counts all records, but the index counts only those kept. For a film, a
        // pack and a film with position 2, the pack is skipped, one entry is in the list when the
        // click is reached, and the index is 1.
        if (i == position) {
            play.index = static_cast<int>(play.films.size());
        }
        play.films.append(PlayerEntry(std::make_shared<SdkFilmsDetailList>(std::move(map))));
    }
    co_return play;
}

// ---- pictures --------------------------------------------------------------------------------

QList<SdkFilmsDetailList> PosterWallSdk::getFilms(const QList<SdkFilmsDetailList>& films)
{
    QList<SdkFilmsDetailList> marked;
    marked.reserve(films.size());
    // Taken by value on purpose: the tag is set on a copy, as the caller's list is const.
    for (SdkFilmsDetailList film : films) {
        film.set("ultra_tag", PosterRules::ultraTagOf(film).toStdString());
        marked.append(film);
    }
    return marked;
}

// Builds the address of a library picture, or returns the fallback when there is no path. Origin,
// session id and serial are read at each call, so an address built before a change of user still
// carries the old session.
QString PosterWallSdk::getImageUrl(const QString& path, const QString& fallback) const
{
    if (path.isEmpty()) {
        return fallback;
    }
    const QString origin = services_.origin ? services_.origin() : DeviceOrigin::current();
    const QString sid = services_.users != nullptr ? services_.users->sid() : QString();
    const QString serial = services_.users != nullptr ? services_.users->sn() : QString();
    return PosterRules::libraryPictureUrl(origin, path, sid, serial);
}

QString PosterWallSdk::getPosterUrl(const SdkFilmsDetailList& record) const
{
    // Uses the first poster only, with its oriUrl as the fallback for an empty file path. A record
    // without posters gives an empty string.
    const auto posters = record.poster();
    if (posters.isEmpty()) {
        return {};
    }
    return getImageUrl(posters.first().file(), posters.first().oriUrl());
}

QString PosterWallSdk::getMarkImage(const QString& ultraTag)
{
    return PosterRules::markImageOf(ultraTag);
}
