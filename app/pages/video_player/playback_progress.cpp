/*
 * Turns a player's position into saved progress and gives back the second where playback should
 * start. Position events go to the local store alone, while the film and file saves also send a
 * request to the device and announce the result on KitEventBus. Both saves are coroutines that
 * take their record by value, so it lives in their own frame during the wait. The object itself
 * has to outlive a film save, which uses the store again after the answer.
 */
#include "app/pages/video_player/playback_progress.h"

#include "app/pages/video_player/player_events.h"

#include "nas_core/state/kit_event_bus.h"
#include "nas_sdk/api/media/nas_poster.h"
#include "nas_sdk/api/misc/nas_misc.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"

#include <chrono>

PlaybackProgress::PlaybackProgress(Services services)
    : services_(std::move(services))
{
    // Filled once here, so the other methods use the store without a null test.
    if (services_.store == nullptr) {
        services_.store = ResumeStore::shared();
    }
}

ResumeStore& PlaybackProgress::store() const
{
    return *services_.store;
}

QString PlaybackProgress::serial() const
{
    if (services_.deviceSerial) {
        return services_.deviceSerial();
    }
    const std::shared_ptr<UserRepository> users = UserRepository::instance();
    return users ? users->sn() : QString();
}

void PlaybackProgress::storeResume(const QString& key, Milliseconds previousPosition, Milliseconds duration)
{
    if (key.isEmpty()) {
        return;
    }
    services_.store->write(key, ResumeValue::resumeSecond(previousPosition, duration));
}

int PlaybackProgress::fileStart(const QString& absolutePath) const
{
    return services_.store->read(absolutePath).value_or(0);
}

int PlaybackProgress::filmStart(const SdkFilmsDetailList& film) const
{
    const std::optional<int> stored = services_.store->read(ResumeStore::filmKey(serial(), film.absolutePath()));
    // A stored 0 counts, so with a play_pos of 300 the film starts at 0; a missing or negative
    // stored second, such as -1, gives 300.
    const int start = stored.has_value() && *stored >= 0 ? *stored : static_cast<int>(film.playPos());
    Log::i(QStringLiteral("PlaybackProgress: film starts at %1 (play_pos %2, stored %3)")
               .arg(start)
               .arg(film.playPos())
               .arg(stored.has_value() ? QString::number(*stored) : QStringLiteral("none")));
    return start;
}

QCoro::Task<PlaybackProgress::FilmSave> PlaybackProgress::saveFilm(
    SdkFilmsDetailList film, Milliseconds position, Milliseconds duration)
{
    const std::optional<int> value = ResumeValue::filmSecond(position, duration);
    if (!value.has_value()) {
        co_return FilmSave {};
    }
    // The key is built before the wait, so a change of the signed-in device meanwhile cannot file
    // the second under another serial.
    const QString key = ResumeStore::filmKey(serial(), film.absolutePath());
    auto saving = NasPoster::saveProgress(film.absolutePath(), *value);
    const SdkDummyResponse answer = co_await std::move(saving);
    if (answer.status) {
        KitEventBus::fire(EventPosterWallRefresh(*value));
    }
    services_.store->write(key, *value);
    Log::i(QStringLiteral("PlaybackProgress: film position %1 saved: %2").arg(*value).arg(answer.status ? QLatin1String("yes") : QLatin1String("no")));
    co_return FilmSave {value, answer.status};
}

QCoro::Task<bool> PlaybackProgress::saveFile(PlayerEntry entry, Milliseconds position, Milliseconds duration)
{
    const PlayableItem* item = entry.playable();
    if (item == nullptr || item->fileType() != FileTypes::video) {
        co_return false;
    }
    using std::chrono::duration_cast;
    using std::chrono::seconds;
    // duration_cast drops the fraction: a position of 61,900 ms is sent as 61 s.
    auto saving = NasMisc::addFilmToHistory(
        duration_cast<seconds>(duration), item->absolutePath(), duration_cast<seconds>(position), item->uname());
    const SdkDummyResponse answer = co_await std::move(saving);
    if (!answer.status) {
        Log::e(QStringLiteral("PlaybackProgress: history entry refused: ") + answer.msg);
    }
    KitEventBus::fire(LatePageRefreshEvent {});
    co_return true;
}
