/*
 * Holds the record of an open detail screen and keeps its favourite mark and play position in line
 * with the device. start() must run once the screen is ready: it saves the related list, asks for
 * new related films and begins the first record fetch. Later fetches follow refresh events.
 * Answers change the record in arguments_ and are announced through recordChanged(), while the
 * play list is worked out afresh on each request.
 */
#include "app/pages/poster/detail/film_detail_controller.h"

#include "app/pages/poster/detail/film_collect_event.h"
#include "app/pages/video_player/player_events.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/state/kit_event_bus.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/api/media/nas_poster.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"

#include <exception>

namespace {

// Compares the addresses of the JSON maps, not their content: two records parsed from the same
// text are different here, while handles sharing one map are the same.
bool sameRecord(const SdkFilmsDetailList& a, const SdkFilmsDetailList& b)
{
    return &a.json() == &b.json();
}

} // namespace

FilmDetailController::Buttons FilmDetailController::buttonsOf(const SdkFilmsDetailList& record)
{
    Buttons buttons;
    buttons.play = record.ftype() == 2;
    buttons.episodes = record.ftype() == 10;
    buttons.detail = record.storageType() != QLatin1String("Mobile139");
    return buttons;
}

FilmDetailController::Play FilmDetailController::playOf(const SdkFilmsDetailList& record, int index,
    const QList<SdkFilmsDetailList>& list)
{
    Play play;
    for (const SdkFilmsDetailList& film : list) {
        if (film.ftype() == 2) {
            play.films.append(film);
        }
    }
    // Identity is tried before the index, because the record's place among the playable entries
    // can differ from the position it was opened at.
    for (qsizetype i = 0; i < play.films.size(); ++i) {
        if (sameRecord(play.films.at(i), record)) {
            play.index = static_cast<int>(i);
            return play;
        }
    }
    // The index counts within the filtered films: with three playable entries 0 to 2 are accepted,
    // and 3 falls through to the record alone.
    if (index >= 0 && index < play.films.size()) {
        play.index = index;
        return play;
    }
    return Play {{record}, 0};
}

FilmDetailController::FilmDetailController(std::shared_ptr<PosterWallSdk> library, DetailArguments arguments,
    QObject* parent)
    : QObject(parent)
    , library_(std::move(library))
    , arguments_(std::move(arguments))
{
}

void FilmDetailController::start()
{
    // Taken before this record's own related films are asked for, so a Play opened from the
    // related section keeps the list the opener showed, whatever videoClips holds later.
    relatedCopy_ = library_->videoClips.values();
    const qint64 id = arguments_.record.file_id();
    if (!arguments_.record.tags().isEmpty()) {
        auto asking = library_->getVideoClipsFilmList(contentTags(), id);
        Q_UNUSED(asking)
    } else {
        auto asking = library_->getVideoClipsRandomList(id);
        Q_UNUSED(asking)
    }
    KitEventBus::on<EventPosterWallRefresh>(this, [this](const EventPosterWallRefresh&) {
        auto fetching = fetchRecord();
        Q_UNUSED(fetching)
    });
    auto fetching = fetchRecord();
    Q_UNUSED(fetching)
}

QStringList FilmDetailController::qualityTags() const
{
    QStringList names;
    for (const SdkFilmDetailTags& tag : arguments_.record.tags()) {
        if (tag.tagType() == 2) {
            names.append(tag.name());
        }
    }
    return names;
}

QString FilmDetailController::contentTags() const
{
    QStringList names;
    for (const SdkFilmDetailTags& tag : arguments_.record.tags()) {
        if (tag.tagType() == 1) {
            names.append(tag.name());
        }
    }
    return names.join(QLatin1Char(','));
}

QList<SdkFilmsDetailList> FilmDetailController::playList() const
{
    // A given list wins even when it is empty; playOf() then plays the record alone.
    if (arguments_.allList.has_value()) {
        return *arguments_.allList;
    }
    switch (arguments_.status) {
    case FilmStatus::recent:
        return library_->recentAddFilmList.values();
    case FilmStatus::favorite:
        return library_->favoriteList.values();
    case FilmStatus::recommend:
        return library_->recommendFilmList.values();
    case FilmStatus::related:
        return relatedCopy_;
    case FilmStatus::allFilm:
        return library_->allList.values();
    case FilmStatus::watching:
        return library_->watchingRecordList.values();
    }
    return {};
}

QCoro::Task<bool> FilmDetailController::fetchRecord()
{
    const PageGuard guard {this};
    // Fetches may overlap, for example the one from start() and one from a refresh event. Each
    // takes the next number, and an answer is applied only while its number is the latest.
    const quint64 fetch = ++fetches_;
    // The id is kept locally to match the answer after the wait.
    const qint64 id = arguments_.record.file_id();
    SdkResponse<QList<SdkFilmsDetailList>> answer;
    try {
        auto asking = NasPoster::getFilmsDetail({id});
        answer = co_await std::move(asking);
    } catch (const std::exception&) {
        // A thrown error is handled like a refused call: the record stays as it was and the result
        // is false.
        answer.status = false;
    }
    if (!guard || fetch != fetches_ || !answer.status) {
        co_return false;
    }
    for (const SdkFilmsDetailList& film : answer.data) {
        // Only the favourite mark and play position are taken over, so the record object and its
        // other fields stay in place. An answer without this id changes nothing.
        if (film.file_id() == id) {
            arguments_.record.setFavorite(film.favorite());
            arguments_.record.set("play_pos", film.playPos());
            Q_EMIT recordChanged();
            co_return true;
        }
    }
    co_return false;
}

QCoro::Task<FilmDetailController::FavouriteOutcome> FilmDetailController::toggleFavourite()
{
    if (favouriteRunning_) {
        co_return FavouriteOutcome::ignored;
    }
    const PageGuard guard {this};
    favouriteRunning_ = true;
    // The direction is fixed before the wait, so the new mark and the reported outcome match the
    // action that was sent, even if a fetch changes the record meanwhile.
    const bool wasFavourite = arguments_.record.favorite() != 0;
    const qint64 id = arguments_.record.file_id();
    SdkDummyResponse answer;
    try {
        auto asking = NasPoster::handleFavorite({id},
            wasFavourite ? NasPoster::FavoriteAction::remove : NasPoster::FavoriteAction::add);
        answer = co_await std::move(asking);
    } catch (const std::exception&) {
        answer.status = false;
    }
    // The controller may be gone after the wait, so this return comes before any member is
    // touched, favouriteRunning_ included.
    if (!guard) {
        co_return FavouriteOutcome::failed;
    }
    // Cleared before the status check, so a failed attempt can be tried again.
    favouriteRunning_ = false;
    if (!answer.status) {
        Log::i(QStringLiteral("FilmDetailController: favourite failed: %1").arg(ErrorExtension::getErrorCode(answer.msg)));
        co_return FavouriteOutcome::failed;
    }
    // The reload is started but not awaited; the outcome doesn't depend on it.
    auto reloading = library_->getFavoriteFilmList();
    Q_UNUSED(reloading)
    arguments_.record.setFavorite(wasFavourite ? 0 : 1);
    Q_EMIT recordChanged();
    if (wasFavourite) {
        // Posted only after the device confirmed the removal. It carries the id taken at the
        // start, by which an open favourites list finds the film to drop.
        NasEventBus::fire(FilmCollectEvent(id));
        co_return FavouriteOutcome::removed;
    }
    co_return FavouriteOutcome::added;
}

QCoro::Task<std::optional<SdkFilmsDetailList>> FilmDetailController::firstEpisode()
{
    const PageGuard guard {this};
    // This copy of the pointer keeps the library alive through the wait, even if the controller
    // goes away first.
    const std::shared_ptr<PosterWallSdk> library = library_;
    const QString poster = library->getPosterUrl(arguments_.record);
    auto asking = library->getPackInfoList(arguments_.record.file_id(), poster);
    const bool found = co_await std::move(asking);
    // The result is read from the library's shared packInfoList, so a failed call must return here
    // rather than read what an earlier call may have left in it; the empty check protects at(0).
    if (!guard || !found || library->packInfoList.isEmpty()) {
        co_return std::nullopt;
    }
    std::optional<SdkFilmsDetailList> first = library->packInfoList.at(0);
    co_return first;
}
