#pragma once

#include "app/pages/video_player/player_entry.h"
#include "app/pages/video_player/resume_store.h"
#include "app/pages/video_player/resume_value.h"

#include "nas_sdk/struct/sdk_media_records.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Where the players keep how far a video was watched: the local resume second of every
// position event, the film position on the device's media library, and the device's history
// entry of a played file, with the events that tell other screens.
class PlaybackProgress {
public:
    using Milliseconds = ResumeValue::Milliseconds;

    struct Services {
        std::shared_ptr<ResumeStore> store;   // null: ResumeStore::shared()
        std::function<QString()> deviceSerial; // empty: the signed-in user's device
    };

    explicit PlaybackProgress(Services services = {});

    // The resume store of a position event: under `key`, the value of the previous position
    // (ResumeValue::resumeSecond), written when it differs from the stored one.
    void storeResume(const QString& key, Milliseconds previousPosition, Milliseconds duration);

    // Where a device file starts: its stored second, 0 (no seek) when none.
    int fileStart(const QString& absolutePath) const;
    // Where a film starts: its stored second under its film key when 0 or more, else `play_pos`.
    int filmStart(const SdkFilmsDetailList& film) const;

    struct FilmSave {
        std::optional<int> value; // none: nothing was sent (position 0)
        bool uploaded = false;    // the device accepted it
    };
    // The film save: uploads the position (NasPoster::saveProgress), fires EventPosterWallRefresh
    // with the value when the device accepted it, and stores the value under the film key in any
    // case.
    QCoro::Task<FilmSave> saveFilm(SdkFilmsDetailList film, Milliseconds position, Milliseconds duration);

    // The file save: for a playable device entry of video type, writes the device's history entry
    // (NasMisc::addFilmToHistory, whole seconds) and fires LatePageRefreshEvent whatever the
    // answer; true when a request was sent.
    QCoro::Task<bool> saveFile(PlayerEntry entry, Milliseconds position, Milliseconds duration);

    ResumeStore& store() const;

private:
    QString serial() const;

    Services services_;
};
