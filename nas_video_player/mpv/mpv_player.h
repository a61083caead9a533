#pragma once

#include "nas_video_player/mpv/mpv_events.h"
#include "nas_video_player/mpv/mpv_options.h"
#include "nas_video_player/mpv/mpv_track.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

struct mpv_handle;
class MpvRenderTarget;

// How MpvPlayer::open starts the media.
struct MpvOpenOptions {
    std::optional<double> start; // seconds from the beginning; none: from the beginning
    bool paused = false;         // open paused instead of playing at once
};

// One libmpv player. Properties arrive as signals, commands go out as argument arrays with
// asynchronous replies, and libmpv's error lines arrive as log lines with the session masked.
// libmpv calls back on its own threads; that callback only posts a queued call, and every
// event is handled on the thread that owns the player (the UI thread).
//
// Every handle carries the safety options of MpvOptions; only http and https addresses reach
// "loadfile" and "sub-add"; an argument with a line break or NUL is refused. Media opened while
// a picture output is attached but has no render context yet waits for that context.
class MpvPlayer : public QObject {
    Q_OBJECT

public:
    using OpenOptions = MpvOpenOptions;

    explicit MpvPlayer(MpvOptions options = MpvOptions::videoPlayer(), QObject* parent = nullptr);
    ~MpvPlayer() override;

    // False when libmpv could not be set up (then every call is refused); creationError() says why.
    bool isValid() const { return handle_ != nullptr; }
    QString creationError() const { return creationError_; }

    // Sends a command without waiting; its answer comes as commandReplied with the id. None when
    // refused: no player, an unsafe argument, a forbidden command, or an address that is not
    // http(s) where the command opens one.
    std::optional<quint64> command(const QStringList& arguments);
    // The same, awaiting the answer for at most `bound`.
    QCoro::Task<MpvCommandReply> commandReply(QStringList arguments, std::chrono::milliseconds bound);

    // Opens the address as the only entry ("loadfile ... replace").
    std::optional<quint64> open(const QUrl& address, OpenOptions options = {});
    // Adds a subtitle file and selects it ("sub-add ... select").
    std::optional<quint64> addSubtitle(const QUrl& address, const QString& title = {});
    // Seeks to an absolute position in seconds.
    std::optional<quint64> seek(double seconds);
    // Unloads the media.
    std::optional<quint64> stop();

    // Sets a property without waiting; false when refused (a safety option, unsafe text). A
    // failure arrives as errorOccurred.
    bool setProperty(const QString& name, const QVariant& value);
    void play() { setProperty(QStringLiteral("pause"), false); }
    void pause() { setProperty(QStringLiteral("pause"), true); }
    void setVolume(double volume) { setProperty(QStringLiteral("volume"), volume); }
    void setSpeed(double speed) { setProperty(QStringLiteral("speed"), speed); }
    // A track id, or "auto" / "no".
    void selectAudioTrack(const QVariant& track) { setProperty(QStringLiteral("aid"), track); }
    void selectSubtitleTrack(const QVariant& track) { setProperty(QStringLiteral("sid"), track); }

    // The last reported values of the observed properties.
    QVariant observed(const QString& name) const { return observed_.value(name); }
    bool isPaused() const { return observed_.value(QStringLiteral("pause")).toBool(); }
    bool isEofReached() const { return observed_.value(QStringLiteral("eof-reached")).toBool(); }
    double position() const { return observed_.value(QStringLiteral("time-pos")).toDouble(); }
    double duration() const { return observed_.value(QStringLiteral("duration")).toDouble(); }
    double volume() const { return observed_.value(QStringLiteral("volume")).toDouble(); }
    double speed() const { return observed_.value(QStringLiteral("speed"), 1.0).toDouble(); }
    const MpvTrackList& tracks() const { return tracks_; }
    QSize videoSize() const { return videoSize_; }

    // For picture outputs only.
    mpv_handle* handleForRendering() const { return handle_.get(); }
    // An output that will create a render context: loads wait until it is ready.
    void attachRenderTarget(MpvRenderTarget* target);
    // Its render context exists: the player sends pictures to it (vo "libmpv", video on).
    void renderTargetReady(MpvRenderTarget* target, const QString& hwdec);
    // It has freed its render context.
    void detachRenderTarget(MpvRenderTarget* target);
    // A load is held back until an attached output has its render context.
    bool isHoldingLoad() const { return pendingOpen_.has_value(); }

Q_SIGNALS:
    // Every observed property, then the typed signal of its own.
    void propertyChanged(const QString& name, const QVariant& value);
    void pausedChanged(bool paused);
    void eofReachedChanged(bool reached);
    void positionChanged(double seconds);
    void durationChanged(double seconds);
    void volumeChanged(double volume);
    void speedChanged(double speed);
    void pausedForCacheChanged(bool paused); // only when it changes, not at the first report
    void coreIdleChanged(bool idle);
    void cacheTimeChanged(double seconds);
    void tracksChanged(const MpvTrackList& tracks);
    void audioTrackChanged(const QVariant& track);
    void subtitleTrackChanged(const QVariant& track);
    void videoSizeChanged(QSize size);
    void subTextChanged(const QString& text);

    void logLine(const MpvLogLine& line);
    void fileStarted();
    void fileLoaded();
    // A seek (or the start) has completed: the next picture is at the new position.
    void playbackRestarted();
    void fileEnded(const MpvEndFile& end);
    void commandReplied(const MpvCommandReply& reply);
    void errorOccurred(const MpvError& error);

private:
    struct HandleDeleter {
        void operator()(mpv_handle* handle) const;
    };

    static void wakeUp(void* context);
    void drainEvents();
    bool handleEvent(const void* event); // false once the player is gone
    void takeProperty(const QString& name, const QVariant& value);
    std::optional<quint64> send(QStringList arguments);
    bool sendNow(quint64 id, const QStringList& arguments);
    bool setPropertyUnchecked(const QString& name, const QVariant& value);
    void sendPendingOpen();

    std::unique_ptr<mpv_handle, HandleDeleter> handle_;
    QString creationError_;
    std::atomic<bool> drainPosted_ {false};
    quint64 nextRequestId_ = 1;
    QHash<quint64, QString> requestNames_;
    QHash<QString, QVariant> observed_;
    MpvTrackList tracks_;
    QSize videoSize_;
    QSet<MpvRenderTarget*> targets_;
    QSet<MpvRenderTarget*> waitingTargets_;
    // A load held back until every attached output has its render context.
    std::optional<std::pair<quint64, QStringList>> pendingOpen_;
};
