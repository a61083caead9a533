/*
 * Opens a device file or a film in the libmpv player: it checks the stream, loads the qualities,
 * builds the address, opens it and waits for the player's first answer. openFile, openFilm and
 * openQuality are the ways in, and each outdates the open before it by raising generation_. Every
 * step that waits saves that number first and compares it afterwards, so an outdated open ends
 * quietly. target_ and plist_ stay behind for a later change of quality, and finish turns a result
 * into the signal for listeners.
 */
#include "app/pages/video_player/video_stream_opener.h"

#include "app/pages/video_player/player_events.h"
#include "app/pages/video_player/quality_list.h"
#include "app/pages/video_player/stream_address.h"
#include "app/pages/video_player/transcode_release.h"

#include "nas_core/state/page_guard.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/server/network_manager.h"
#include "nas_sdk/struct/playable_item.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_video_player/mpv/mpv_log_text.h"
#include "nas_video_player/mpv/mpv_player.h"

#include <QCoro/QCoroSignal>
#include <QMimeDatabase>

#include <memory>

namespace {

// Collects the first answer to one open: loaded, or failed with libmpv's text.
class OpenSettling final : public QObject {
    Q_OBJECT

public:
    OpenSettling(VideoStreamOpener& opener, MpvPlayer& player, quint64 id)
    {
        // Ends the wait at once when a later open begins; openAddress then drops this answer by
        // its generation.
        connect(&opener, &VideoStreamOpener::openSuperseded, this, [this] { Q_EMIT settled(false, QString()); });
        connect(&player, &MpvPlayer::fileLoaded, this, [this] { Q_EMIT settled(true, QString()); });
        connect(&player, &MpvPlayer::errorOccurred, this, [this, id](const MpvError& error) {
            // A failed load counts whatever its id; other errors count only with the id of this
            // open.
            if (error.kind == MpvError::Kind::loadFailed || error.id == id) {
                Q_EMIT settled(false, error.text);
            }
        });
    }

Q_SIGNALS:
    void settled(bool loaded, const QString& text);
};

bool isVideoFile(const PlayableItem& item)
{
    if (item.fileType() == FileTypes::video) {
        return true;
    }
    // Matches by the name's extension and does not read the file, so the path need not exist on
    // this machine: clip.mkv gives video/x-matroska and passes.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(item.absolutePath(), QMimeDatabase::MatchExtension);
    return type.name().startsWith(QLatin1String("video/"));
}

} // namespace

VideoStreamOpener::VideoStreamOpener(MpvPlayer& player, Services services, QObject* parent)
    : QObject(parent)
    , player_(player)
    , services_(std::move(services))
{
}

VideoStreamOpener::~VideoStreamOpener()
{
    // Wakes an open that still waits in openAddress, so it ends without a signal.
    supersede();
}

void VideoStreamOpener::supersede()
{
    // Raised before the signal, so an open woken by it already sees that it is outdated.
    ++generation_;
    Q_EMIT openSuperseded();
}

QString VideoStreamOpener::videoSize() const
{
    // An index outside the list gives an empty title: -1, or 3 with three qualities.
    return videoSizeIndex_ >= 0 && videoSizeIndex_ < plist_.size() ? plist_[videoSizeIndex_].title() : QString();
}

bool VideoStreamOpener::vruxChannel() const
{
    if (services_.vruxChannel) {
        return services_.vruxChannel();
    }
    // Without a strategy the answer is no, whereas connective answers yes without a network
    // manager.
    const auto strategy = WorkerContext::current().instances().find<StrategyModel>();
    return strategy != nullptr && strategy->isVRUXChannel();
}

bool VideoStreamOpener::connective() const
{
    if (services_.connective) {
        return services_.connective();
    }
    const std::shared_ptr<NetworkManager> network = NetworkManager::instance();
    return network == nullptr || network->connective();
}

StreamSession VideoStreamOpener::session() const
{
    return services_.session ? services_.session() : StreamSession::current();
}

// Emits opened for a success and failed for a failure or a refusal. Superseded and not playable
// emit nothing, so the caller learns of them from the returned outcome alone. The outer coroutines
// pass a finished outcome on without calling this again, so one open signals its end at most once.
VideoStreamOpener::Outcome VideoStreamOpener::finish(Outcome outcome)
{
    if (outcome.kind == Outcome::Kind::superseded) {
        return outcome;
    }
    if (outcome.ok()) {
        Q_EMIT opened(videoSize());
    } else if (outcome.kind != Outcome::Kind::notPlayable) {
        Q_EMIT failed(outcome.text);
    }
    return outcome;
}

QCoro::Task<VideoStreamOpener::Outcome> VideoStreamOpener::openFile(PlayerEntry entry, int startSecond)
{
    // Done before the entry is checked, so an entry that cannot play also ends the open under way.
    supersede();
    const PlayableItem* item = PlayerEntries::playable(entry);
    if (item == nullptr || !isVideoFile(*item)) {
        co_return finish(Outcome {Outcome::Kind::notPlayable, QString(), std::nullopt, std::nullopt});
    }
    Log::i(QStringLiteral("VideoStreamOpener: file ") + item->playInfoPath());
    auto opening = openTarget(Target {item->uname(), item->absolutePath()}, false, startSecond);
    Outcome outcome = co_await std::move(opening);
    co_return outcome;
}

QCoro::Task<VideoStreamOpener::Outcome> VideoStreamOpener::openFilm(PlayerEntry entry, int startSecond)
{
    supersede();
    const SdkFilmsDetailList* film = PlayerEntries::film(entry);
    if (film == nullptr || film->storageType() == QLatin1String("Mobile139")) {
        co_return finish(Outcome {Outcome::Kind::notPlayable, QString(), std::nullopt, std::nullopt});
    }
    const QString path = film->absolutePath();
    // The owner is taken from the session here, not from the entry as in openFile. A path ending
    // in m3u8 is opened directly, without the check and the quality list.
    auto opening = openTarget(Target {session().uname, path}, path.endsWith(QLatin1String("m3u8")), startSecond);
    Outcome outcome = co_await std::move(opening);
    co_return outcome;
}

QCoro::Task<VideoStreamOpener::Outcome> VideoStreamOpener::openTarget(Target target, bool directStream, int startSecond)
{
    const PageGuard self {this};
    const quint64 generation = generation_;
    const auto& texts = nas_file_manager::t().mine();
    const StreamSession current = session();
    target_ = target;
    if (directStream) {
        const std::optional<QUrl> address = StreamAddress::direct(current, target.absolutePath);
        if (!address.has_value()) {
            co_return finish(Outcome {Outcome::Kind::failed, texts.failedRetrieveVideoStreamInfo(), std::nullopt, std::nullopt});
        }
        auto opening = openAddress(*address, startSecond);
        Outcome outcome = co_await std::move(opening);
        co_return outcome;
    }

    StreamCheck::Request check {target.uname, current.uname, target.absolutePath, StreamCheck::Player::mpv,
        services_.checkSilenceBound, [this] { return connective(); }};
    auto checking = StreamCheck::run(check);
    const StreamCheck::Outcome checked = co_await std::move(checking);
    // The guard comes first because generation_ belongs to this object, which may be gone. Neither
    // exit emits anything: a later open reports for itself.
    if (!self) {
        co_return Outcome {};
    }
    if (generation != generation_) {
        co_return Outcome {Outcome::Kind::superseded, QString(), std::nullopt, std::nullopt};
    }
    if (checked.stopsPlayback()) {
        QString text = checked.text;
        if (checked.kind == StreamCheck::Outcome::Kind::unsafePath) {
            text = texts.failedRetrieveVideoStreamInfo();
        }
        co_return finish(Outcome {Outcome::Kind::refused, text, checked.status, std::nullopt});
    }
    // An unreachable check that gets past the stop above is just announced, and the opening goes
    // on.
    if (checked.kind == StreamCheck::Outcome::Kind::unreachable) {
        Q_EMIT checkUnreachable();
    }

    auto loading = QualityList::load(TranscodeRelease::playInfoPath(target.uname, target.absolutePath), vruxChannel());
    const QualityList::Load qualities = co_await std::move(loading);
    if (!self) {
        co_return Outcome {};
    }
    if (generation != generation_) {
        co_return Outcome {Outcome::Kind::superseded, QString(), std::nullopt, std::nullopt};
    }
    plist_ = qualities.plist;
    Q_EMIT qualitiesChanged();
    // A problem is announced but does not stop the opening; openVariant fails if it finds no
    // quality.
    if (qualities.problem.has_value()) {
        Q_EMIT qualityListFailed(*qualities.problem);
    }
    auto opening = openVariant(plist_.isEmpty() ? QString() : plist_.last().title(), startSecond);
    Outcome outcome = co_await std::move(opening);
    // Added after finish has sent its signal, so these two reach the caller and not the listeners.
    // Just locals are touched, so the guard is not needed again.
    outcome.checkStatus = checked.status;
    outcome.qualityProblem = qualities.problem;
    co_return outcome;
}

QCoro::Task<VideoStreamOpener::Outcome> VideoStreamOpener::openQuality(QString title, int startSecond)
{
    // target_ and plist_ stay from the earlier open, so a change of quality skips the check and
    // the loading.
    supersede();
    auto opening = openVariant(std::move(title), startSecond);
    Outcome outcome = co_await std::move(opening);
    co_return outcome;
}

QCoro::Task<VideoStreamOpener::Outcome> VideoStreamOpener::openVariant(QString title, int startSecond)
{
    const auto& texts = nas_file_manager::t().mine();
    videoSizeIndex_ = static_cast<int>(QualityList::indexOf(plist_, title));
    // The bar names the chosen quality from now on, whether or not its stream opens.
    Q_EMIT qualitiesChanged();
    if (!target_.has_value() || videoSizeIndex_ < 0) {
        co_return finish(Outcome {Outcome::Kind::failed, texts.failedRetrieveVideoStreamInfo(), std::nullopt, std::nullopt});
    }
    const std::optional<QUrl> address
        = StreamAddress::variant(session(), target_->uname, target_->absolutePath, plist_[videoSizeIndex_].url());
    if (!address.has_value()) {
        co_return finish(Outcome {Outcome::Kind::failed, texts.failedRetrieveVideoStreamInfo(), std::nullopt, std::nullopt});
    }
    auto opening = openAddress(*address, startSecond);
    Outcome outcome = co_await std::move(opening);
    co_return outcome;
}

QCoro::Task<VideoStreamOpener::Outcome> VideoStreamOpener::openAddress(QUrl address, int startSecond)
{
    // The player is guarded too, since it is held by reference and may go during the wait.
    const PageGuard alive {this, &player_};
    const quint64 generation = generation_;
    const auto& texts = nas_file_manager::t().mine();
    currentMediaUrl_ = address;
    Log::i(QStringLiteral("VideoStreamOpener: opening %1 at %2").arg(MpvLogText::redacted(address.toString())).arg(startSecond));
    MpvPlayer::OpenOptions options;
    // 0 leaves the option unset; 90 asks for a start at 90 seconds.
    if (startSecond > 0) {
        options.start = startSecond;
    }
    const std::optional<quint64> id = player_.open(address, options);
    if (!id.has_value()) {
        co_return finish(Outcome {Outcome::Kind::failed, texts.failedRetrieveVideoStreamInfo(), std::nullopt, std::nullopt});
    }
    // Fired once the player has taken the address, so an address it turns down does not stop the
    // music.
    NasEventBus::fire(StopMusicPlayEvent {});
    // Has to listen before control returns to the event loop, or a quick answer could be missed.
    const auto settling = std::make_unique<OpenSettling>(*this, player_, *id);
    // Gives an empty optional when openBound passes, else the two values of the first settled
    // signal.
    auto waiting = qCoro(settling.get(), &OpenSettling::settled, services_.openBound);
    const auto settled = co_await std::move(waiting);
    if (!alive) {
        co_return Outcome {};
    }
    if (generation != generation_) {
        co_return Outcome {Outcome::Kind::superseded, QString(), std::nullopt, std::nullopt};
    }
    if (!settled.has_value()) {
        Log::e(QStringLiteral("VideoStreamOpener: the media did not load in time"));
        co_return finish(Outcome {Outcome::Kind::failed, texts.unableToOpenTheStream(), std::nullopt, std::nullopt});
    }
    const auto& [loaded, text] = *settled;
    // libmpv's own text goes to the log; listeners get the same message as after a timeout.
    if (!loaded) {
        Log::e(QStringLiteral("VideoStreamOpener: the media did not open: ") + text);
        co_return finish(Outcome {Outcome::Kind::failed, texts.unableToOpenTheStream(), std::nullopt, std::nullopt});
    }
    co_return finish(Outcome {Outcome::Kind::opened, QString(), std::nullopt, std::nullopt});
}

#include "video_stream_opener.moc"
