#pragma once

#include "app/pages/video_player/player_entry.h"
#include "app/pages/video_player/stream_check.h"
#include "app/pages/video_player/stream_session.h"

#include "nas_sdk/struct/sdk_media_records.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class MpvPlayer;

// What VideoStreamOpener asks of the rest of the program; tests and demos name their own.
struct VideoStreamOpenerServices {
    std::function<StreamSession()> session; // empty: StreamSession::current()
    std::function<bool()> vruxChannel;      // empty: the registered StrategyModel's channel
    std::function<bool()> connective;       // empty: the worker's NetworkManager
    // Longest silence of the stream check, and longest wait for the media to load.
    std::chrono::milliseconds checkSilenceBound {10'000};
    std::chrono::milliseconds openBound {30'000};
};

// The road from an entry of the media list to a playing stream, as the libmpv player takes it:
// the stream check, the list of qualities, the address of the quality that plays first (the
// last one) and the open on the player, awaited until the media has loaded or failed. Every
// step ends: a refusal, a failure or a silence past its bound ends the open with a text. The
// window's controller builds on it; it owns no widget.
class VideoStreamOpener final : public QObject {
    Q_OBJECT

public:
    using Services = VideoStreamOpenerServices;

    struct Outcome {
        enum class Kind {
            opened,      // the media has loaded and plays
            notPlayable, // not a video, or a kind of entry this road does not play
            refused,     // the stream check or the network said no; `text` says why
            failed,      // no address, or the player could not open it; `text` says why
            superseded,  // a later open began while this one waited: it stopped without a trace
        };
        Kind kind = Kind::failed;
        QString text;
        std::optional<int> checkStatus;
        // What was wrong with the device's list of qualities, when it could not be used.
        std::optional<QString> qualityProblem;

        bool ok() const { return kind == Kind::opened; }
    };

    explicit VideoStreamOpener(MpvPlayer& player, Services services = {}, QObject* parent = nullptr);
    // Ends the open that waits for the media, as superseded.
    ~VideoStreamOpener() override;

    // A device file (any playable entry) at `startSecond` (0: from the start).
    QCoro::Task<Outcome> openFile(PlayerEntry entry, int startSecond);
    // A film of the media library on the device (paths ending in "m3u8" play their direct
    // stream); cloud films are not opened here.
    QCoro::Task<Outcome> openFilm(PlayerEntry entry, int startSecond);
    // The entry opened last, at another quality of plist(), from `startSecond`.
    QCoro::Task<Outcome> openQuality(QString title, int startSecond);
    // Every open started before this call ends as superseded at its next step.
    void supersede();

    const QList<SdkPlayItemInfo>& plist() const { return plist_; }
    int videoSizeIndex() const { return videoSizeIndex_; }
    // The selected quality's title; "" when none is selected.
    QString videoSize() const;
    // The address opened last, session included: never log it unredacted.
    const QUrl& currentMediaUrl() const { return currentMediaUrl_; }

Q_SIGNALS:
    // The list of qualities or the chosen one changed.
    void qualitiesChanged();
    // The stream check got no answer (logged; the open goes on).
    void checkUnreachable();
    // The device's list of qualities could not be used; "0P" plays.
    void qualityListFailed(const QString& problem);
    void opened(const QString& title);
    void failed(const QString& text);
    // The opens started so far are superseded: the one waiting for its media stops waiting.
    void openSuperseded();

private:
    struct Target {
        QString uname;
        QString absolutePath;
    };

    QCoro::Task<Outcome> openTarget(Target target, bool directStream, int startSecond);
    QCoro::Task<Outcome> openVariant(QString title, int startSecond);
    QCoro::Task<Outcome> openAddress(QUrl address, int startSecond);
    Outcome finish(Outcome outcome);
    bool vruxChannel() const;
    bool connective() const;
    StreamSession session() const;

    MpvPlayer& player_;
    Services services_;
    QList<SdkPlayItemInfo> plist_;
    int videoSizeIndex_ = -1;
    std::optional<Target> target_;
    QUrl currentMediaUrl_;
    // Each public open counts one up; an open whose number is no longer the latest stops.
    quint64 generation_ = 0;
};
