#pragma once

#include "app/pages/music/music_model.h"
#include "app/pages/video_player/stream_session.h"

#include "nas_core/state/observable_value.h"
#include "nas_video_player/mpv/mpv_options.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class MpvPlayer;
struct MpvEndFile;
struct MpvError;

// What MusicPlayManager asks of the rest of the program; tests and demos name their own.
struct MusicPlayServices {
    std::function<StreamSession()> session; // empty: StreamSession::current()
    // The options of every player the manager makes; empty: MusicPlayManager::playerOptions().
    std::optional<MpvOptions> playerOptions;
};

// The one music player of the program: a playlist of device audio files played in order and
// in a loop through a libmpv player without picture, the current entry, and the values the
// music screens show. The player is made on first use and again after a release. An entry that
// fails is skipped; once the skips reach the playlist's length the player stops. Widget-free.
class MusicPlayManager final : public QObject {
    Q_OBJECT

public:
    using Services = MusicPlayServices;

    static constexpr double startVolume = 50.0;

    // The program's one manager, made on first use (by the real services).
    static MusicPlayManager& instance();
    // Whether instance() has been made.
    static bool hasInstance();

    explicit MusicPlayManager(Services services = {}, QObject* parent = nullptr);
    ~MusicPlayManager() override;

    // No picture, no video track, no cover art; libmpv's defaults otherwise. The environment's
    // NAS_AUDIO_OUTPUT names the audio output when set ("null" on a computer without sound).
    static MpvOptions playerOptions();

    // ---- observable state ---------------------------------------------------------------
    ObservableValue<bool> isPlaying {false};
    ObservableValue<qint64> duration {0}; // milliseconds
    ObservableValue<qint64> position {0}; // milliseconds
    // The progress bar's drag (written and read by the bar only).
    ObservableValue<QPointF> dragPosition;
    ObservableValue<bool> isDragging {false};
    ObservableValue<QString> positionText {QStringLiteral("00:00")};
    ObservableValue<QString> durationText {QStringLiteral("00:00")};
    ObservableValue<double> volume {0.0};
    ObservableValue<bool> showMiniView {false};
    ObservableValue<QString> title;
    ObservableValue<QList<MusicModel>> playerList;
    // The current entry's row. Read it here; write it with setIndex, which wraps it.
    ObservableValue<int> index {0};

    // ---- operations ---------------------------------------------------------------------
    // Installs the entries of `records` (see MusicModel::fromRecords) and plays from `at`. False
    // when no entry came of them: the playlist is then empty and the title unchanged.
    bool initPlayerList(int at, const QVariantList& records);
    // Opens the current entry and plays; the errors of the player count again from here.
    QCoro::Task<> playerMusic();
    // Stores the row, wrapped into the playlist (its length gives 0, -1 the last), and takes
    // the entry's name as the title.
    void setIndex(int row);
    // The current entry (the row wrapped first); none while the playlist is empty.
    std::optional<MusicModel> currentItem();
    QCoro::Task<> seekTo(std::chrono::milliseconds target);
    // Empties the playlist, hides the mini player and stops; with `isDispose` the player is
    // released too (the next use makes a new one). Never fails, also on an empty playlist.
    QCoro::Task<> dispose(bool isDispose = false);

    // The screens' commands.
    void playOrPause();
    void pause();
    void playNext();
    void playPrevious();
    void jumpTo(int row);

    int errorCount() const { return errorCount_; }
    const QList<int>& skippedIndexes() const { return skippedIndexes_; }
    // The current player, none before the first use or after a release.
    MpvPlayer* currentPlayer() const { return player_.get(); }

Q_SIGNALS:
    // Each player this manager makes (tests follow its events).
    void playerCreated(MpvPlayer* player);

private:
    MpvPlayer& player();
    void connectPlayer(MpvPlayer& made);
    void updatePlaying();
    void onPosition(double seconds);
    void onEnded(const MpvEndFile& end);
    void onError(const QString& text);
    QCoro::Task<> skipOnError();
    StreamSession session() const;

    Services services_;
    std::unique_ptr<MpvPlayer> player_;
    bool paused_ = false;
    bool loaded_ = false;
    int errorCount_ = 0;
    QList<int> skippedIndexes_;
};
