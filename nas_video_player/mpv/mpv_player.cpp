/*
 * Runs one libmpv handle and translates between its C interface and Qt signals. A wake-up from
 * libmpv posts a queued drain, which reads the events on the player's thread; they become signals,
 * and observed properties are cached on the way. Commands and property changes leave
 * asynchronously under ids from one counter, and their replies find the request's name again in
 * requestNames_. A load waits in pendingOpen_ while a picture output has no render context yet. If
 * setup fails, handle_ stays null and commands and property changes are refused.
 */
#include "nas_video_player/mpv/mpv_player.h"

#include "nas_video_player/mpv/mpv_argument.h"
#include "nas_video_player/mpv/mpv_library.h"
#include "nas_video_player/mpv/mpv_log_text.h"
#include "nas_video_player/mpv/mpv_node.h"
#include "nas_video_player/mpv/mpv_render_target.h"
#include "nas_video_player/mpv/mpv_trusted_authorities.h"

#include "nas_sdk/log/log.h"

#include <mpv/client.h>

#include <QCoro/QCoroSignal>
#include <QDeadlineTimer>
#include <QPointer>

#include <array>
#include <clocale>
#include <vector>

namespace {

// The properties every player observes, each reported by its index.
constexpr std::array observedNames {"pause", "eof-reached", "time-pos", "duration", "volume", "speed",
    "paused-for-cache", "core-idle", "demuxer-cache-time", "track-list", "aid", "sid", "video-out-params",
    "sub-text"};

// Events handled per queued call; more wait for the next one, so a burst never holds the thread.
constexpr int eventsPerDrain = 256;

QString errorText(int error)
{
    return MpvLibrary::errorText(error);
}

MpvEndFile::Reason reasonOf(int reason)
{
    switch (reason) {
    case MPV_END_FILE_REASON_EOF:
        return MpvEndFile::Reason::eof;
    case MPV_END_FILE_REASON_STOP:
        return MpvEndFile::Reason::stop;
    case MPV_END_FILE_REASON_QUIT:
        return MpvEndFile::Reason::quit;
    case MPV_END_FILE_REASON_ERROR:
        return MpvEndFile::Reason::error;
    case MPV_END_FILE_REASON_REDIRECT:
        return MpvEndFile::Reason::redirect;
    default:
        return MpvEndFile::Reason::unknown;
    }
}

// A node for a property value; texts live in `text`, which must outlive the call.
mpv_node nodeOf(const QVariant& value, QByteArray& text)
{
    mpv_node node {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        node.format = MPV_FORMAT_FLAG;
        node.u.flag = value.toBool() ? 1 : 0;
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        node.format = MPV_FORMAT_INT64;
        node.u.int64 = value.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        node.format = MPV_FORMAT_DOUBLE;
        node.u.double_ = value.toDouble();
        break;
    // Types without a case of their own go as text; an unsigned 64-bit number, for one, is sent as
    // its decimal digits.
    default:
        text = value.toString().toUtf8();
        node.format = MPV_FORMAT_STRING;
        node.u.string = text.data();
        break;
    }
    return node;
}

// Writes a decimal point whatever the user's locale is: 83.5 becomes "83.500".
QString secondsText(double seconds)
{
    return QString::number(seconds, 'f', 3);
}

} // namespace

QString MpvError::toString() const
{
    // Indexed by the enum's value, so the order must follow MpvError::Kind.
    const char* kinds[] = {"loadFailed", "commandFailed", "propertyFailed"};
    return QStringLiteral("MpvError(kind: %1, text: %2, id: %3)")
        .arg(QString::fromLatin1(kinds[static_cast<int>(kind)]), text)
        .arg(id);
}

void MpvPlayer::HandleDeleter::operator()(mpv_handle* handle) const
{
    // Only handles made through the loaded library exist.
    MpvLibrary::get()->terminateDestroy(handle);
}

MpvPlayer::MpvPlayer(MpvOptions options, QObject* parent)
    : QObject(parent)
{
    // libmpv refuses to start unless numbers are read the C way; Qt sets the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    const MpvLibrary* mpv = MpvLibrary::get();
    if (mpv == nullptr) {
        creationError_ = QStringLiteral("libmpv could not be loaded: ") + MpvLibrary::loadError();
        Log::e(QStringLiteral("MpvPlayer: ") + creationError_);
        return;
    }
    // A local owner holds the handle until setup is complete. Each early return below therefore
    // destroys it and leaves handle_ null, which is what isValid() tests.
    std::unique_ptr<mpv_handle, HandleDeleter> handle(mpv->create());
    if (handle == nullptr) {
        creationError_ = QStringLiteral("libmpv could not create a player");
        Log::e(QStringLiteral("MpvPlayer: ") + creationError_);
        return;
    }
    for (const MpvOptions::Entry& entry : options.entries()) {
        const int result = mpv->setOptionString(handle.get(), entry.first.toUtf8().constData(), entry.second.toUtf8().constData());
        // A refused option here is only logged and setup goes on, unlike a refused safety option
        // below, which ends it.
        if (result < 0) {
            Log::e(QStringLiteral("MpvPlayer: option %1=%2 refused: %3").arg(entry.first, entry.second, errorText(result)));
        }
    }
    // The safety options last, and each of them must hold.
    for (const MpvOptions::Entry& entry : MpvOptions::safetyOptions(MpvTrustedAuthorities::caFile())) {
        const int result = mpv->setOptionString(handle.get(), entry.first.toUtf8().constData(), entry.second.toUtf8().constData());
        if (result < 0) {
            creationError_ = QStringLiteral("safety option %1 refused: %2").arg(entry.first, errorText(result));
            Log::e(QStringLiteral("MpvPlayer: ") + creationError_);
            return;
        }
    }
    // Comes after both loops because libmpv reads options such as "config" and "load-scripts"
    // while it initialises; set later, they would have no effect.
    if (const int result = mpv->initialize(handle.get()); result < 0) {
        creationError_ = QStringLiteral("libmpv did not initialise: ") + errorText(result);
        Log::e(QStringLiteral("MpvPlayer: ") + creationError_);
        return;
    }
    mpv->requestLogMessages(handle.get(), "error");
    // The index travels as the event's reply_userdata, but handleEvent() goes by the property's
    // name, so the order of the names has no influence on the handling.
    for (std::size_t index = 0; index < observedNames.size(); ++index) {
        mpv->observeProperty(handle.get(), index, observedNames[index], MPV_FORMAT_NODE);
    }
    handle_ = std::move(handle);
    // Installed last, with the handle in its place: from here on libmpv's threads may call
    // wakeUp() at any moment.
    mpv->setWakeupCallback(handle_.get(), &MpvPlayer::wakeUp, this);
}

MpvPlayer::~MpvPlayer()
{
    if (handle_ == nullptr) {
        return;
    }
    // No callback after this returns; a drain already posted is dropped with the object.
    MpvLibrary::get()->setWakeupCallback(handle_.get(), nullptr, nullptr);
    // Render contexts go before the handle they belong to.
    const QSet<MpvRenderTarget*> targets = targets_;
    // The loop runs over a copy, so a target that calls detachRenderTarget() while releasing its
    // context can change targets_ without disturbing the iteration.
    for (MpvRenderTarget* target : targets) {
        target->releaseRenderContext();
    }
    targets_.clear();
    handle_.reset();
}

void MpvPlayer::wakeUp(void* context)
{
    // On a libmpv thread: post, nothing else.
    auto* player = static_cast<MpvPlayer*>(context);
    // exchange() returns the old value, so of three wake-ups before the drain runs only the first
    // posts a call.
    if (!player->drainPosted_.exchange(true)) {
        QMetaObject::invokeMethod(player, &MpvPlayer::drainEvents, Qt::QueuedConnection);
    }
}

void MpvPlayer::drainEvents()
{
    // Cleared before the queue is read, so that a wake-up during the loop posts another drain.
    // Cleared at the end, it could swallow the wake-up of an event that came just after the last
    // read, and that event would lie unseen until the next one.
    drainPosted_ = false;
    if (handle_ == nullptr) {
        return;
    }
    const QPointer<MpvPlayer> alive(this);
    for (int handled = 0; handled < eventsPerDrain; ++handled) {
        // With a timeout of 0 this returns at once, giving MPV_EVENT_NONE when the queue is empty.
        // The event is libmpv's memory and valid only until the next call on this handle, so
        // handleEvent() converts what it needs to Qt values.
        const mpv_event* event = MpvLibrary::get()->waitEvent(handle_.get(), 0);
        if (event->event_id == MPV_EVENT_NONE) {
            return;
        }
        // A slot connected to one of the signals may delete the player; after that no member may
        // be touched, not even for the next turn of the loop.
        if (!handleEvent(event) || alive.isNull()) {
            return;
        }
    }
    // More are waiting: another turn, after the events already queued.
    if (!drainPosted_.exchange(true)) {
        // The flag is taken the same way as in wakeUp(), so a wake-up that came during the loop
        // and this line do not both post a drain.
        QMetaObject::invokeMethod(this, &MpvPlayer::drainEvents, Qt::QueuedConnection);
    }
}

bool MpvPlayer::handleEvent(const void* raw)
{
    const auto* event = static_cast<const mpv_event*>(raw);
    const QPointer<MpvPlayer> alive(this);
    switch (event->event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* property = static_cast<const mpv_event_property*>(event->data);
        QVariant value;
        // A property that has no value at the moment, such as "time-pos" with nothing loaded,
        // arrives without a node. The value then stays invalid and is passed on like that.
        if (property->format == MPV_FORMAT_NODE && property->data != nullptr) {
            value = MpvNode::toVariant(*static_cast<const mpv_node*>(property->data));
        }
        takeProperty(QString::fromUtf8(property->name), value);
        break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto* message = static_cast<const mpv_event_log_message*>(event->data);
        MpvLogLine line {QString::fromUtf8(message->level), QString::fromUtf8(message->prefix),
            MpvLogText::redacted(QString::fromUtf8(message->text).trimmed())};
        Log::e(QStringLiteral("mpv ") + line.toString());
        Q_EMIT logLine(line);
        break;
    }
    case MPV_EVENT_COMMAND_REPLY: {
        const auto* answer = static_cast<const mpv_event_command*>(event->data);
        MpvCommandReply reply {event->reply_userdata, event->error, QString(), QVariant()};
        // Taken out on success as well, so that requestNames_ keeps only requests still waiting
        // for a reply.
        const QString name = requestNames_.take(event->reply_userdata);
        if (event->error < 0) {
            reply.errorText = errorText(event->error);
        } else if (answer != nullptr) {
            reply.result = MpvNode::toVariant(answer->result);
        }
        Q_EMIT commandReplied(reply);
        // A slot of the first signal may have deleted the player, hence the test before the second
        // one. name and reply are locals and remain usable either way.
        if (alive && !reply.ok()) {
            Log::e(QStringLiteral("MpvPlayer: %1 failed: %2").arg(name, reply.errorText));
            Q_EMIT errorOccurred(MpvError {MpvError::Kind::commandFailed, name + QStringLiteral(": ") + reply.errorText,
                reply.id});
        }
        break;
    }
    case MPV_EVENT_SET_PROPERTY_REPLY: {
        const QString name = requestNames_.take(event->reply_userdata);
        // Success emits nothing here; for an observed property the new value arrives as a property
        // change of its own.
        if (event->error < 0) {
            const QString text = name + QStringLiteral(": ") + errorText(event->error);
            Log::e(QStringLiteral("MpvPlayer: setting ") + text + QStringLiteral(" failed"));
            Q_EMIT errorOccurred(MpvError {MpvError::Kind::propertyFailed, text, event->reply_userdata});
        }
        break;
    }
    case MPV_EVENT_START_FILE:
        Q_EMIT fileStarted();
        break;
    case MPV_EVENT_FILE_LOADED:
        Q_EMIT fileLoaded();
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        Q_EMIT playbackRestarted();
        break;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event->data);
        MpvEndFile ended {reasonOf(end->reason), QString()};
        // libmpv fills in the error code for this reason only; for the others errorText stays
        // empty.
        if (end->reason == MPV_END_FILE_REASON_ERROR) {
            ended.errorText = errorText(end->error);
        }
        Q_EMIT fileEnded(ended);
        if (alive && ended.reason == MpvEndFile::Reason::error) {
            Log::e(QStringLiteral("MpvPlayer: the media did not play: ") + ended.errorText);
            // Id 0 says that the error belongs to no request, as real ids start at 1.
            Q_EMIT errorOccurred(MpvError {MpvError::Kind::loadFailed, ended.errorText, 0});
        }
        break;
    }
    default:
        break;
    }
    return !alive.isNull();
}

void MpvPlayer::takeProperty(const QString& name, const QVariant& value)
{
    const bool wasPausedForCache = observed_.value(QStringLiteral("paused-for-cache")).toBool();
    // Stored before the signals go out, so a slot that calls position() or isPaused() already
    // reads the new value.
    observed_.insert(name, value);
    const QPointer<MpvPlayer> alive(this);
    Q_EMIT propertyChanged(name, value);
    if (alive.isNull()) {
        return;
    }
    if (name == QLatin1String("pause")) {
        Q_EMIT pausedChanged(value.toBool());
    } else if (name == QLatin1String("eof-reached")) {
        Q_EMIT eofReachedChanged(value.toBool());
    } else if (name == QLatin1String("time-pos")) {
        // An invalid value would be sent as 0 seconds and look like a jump to the start, so no
        // signal goes out. position() does return 0 meanwhile. Duration and cache time are treated
        // the same way below.
        if (value.isValid()) {
            Q_EMIT positionChanged(value.toDouble());
        }
    } else if (name == QLatin1String("duration")) {
        if (value.isValid()) {
            Q_EMIT durationChanged(value.toDouble());
        }
    } else if (name == QLatin1String("volume")) {
        Q_EMIT volumeChanged(value.toDouble());
    } else if (name == QLatin1String("speed")) {
        Q_EMIT speedChanged(value.toDouble());
    } else if (name == QLatin1String("paused-for-cache")) {
        // libmpv reports every observed property once when observing starts, and again whenever
        // a file comes or goes; only a real change is a change (a late first "not buffering"
        // would clear what the owner showed meanwhile).
        if (value.toBool() != wasPausedForCache) {
            Q_EMIT pausedForCacheChanged(value.toBool());
        }
    } else if (name == QLatin1String("core-idle")) {
        Q_EMIT coreIdleChanged(value.toBool());
    } else if (name == QLatin1String("demuxer-cache-time")) {
        if (value.isValid()) {
            Q_EMIT cacheTimeChanged(value.toDouble());
        }
    } else if (name == QLatin1String("track-list")) {
        tracks_ = MpvTrackList::fromProperty(value);
        Q_EMIT tracksChanged(tracks_);
    } else if (name == QLatin1String("aid")) {
        Q_EMIT audioTrackChanged(value);
    } else if (name == QLatin1String("sid")) {
        Q_EMIT subtitleTrackChanged(value);
    } else if (name == QLatin1String("video-out-params")) {
        // "dw" and "dh" are the display size, with the pixel aspect applied. Without video the map
        // is empty and the size becomes 0x0. videoSize_ starts as -1x-1, so the first 0x0 counts
        // as a change and is emitted, while a repeated one is not.
        const QVariantMap params = value.toMap();
        const QSize size(params.value(QStringLiteral("dw")).toInt(), params.value(QStringLiteral("dh")).toInt());
        if (size != videoSize_) {
            videoSize_ = size;
            Q_EMIT videoSizeChanged(size);
        }
    } else if (name == QLatin1String("sub-text")) {
        Q_EMIT subTextChanged(value.toString());
    }
}

std::optional<quint64> MpvPlayer::command(const QStringList& arguments)
{
    if (handle_ == nullptr || !MpvArgument::areSafe(arguments) || MpvArgument::isForbiddenCommand(arguments.front())) {
        // value(0) gives an empty text for an empty list, where front() must not be called.
        Log::e(QStringLiteral("MpvPlayer: command refused: ") + MpvLogText::redacted(arguments.value(0)));
        return std::nullopt;
    }
    if (const std::optional<int> position = MpvArgument::addressArgumentOf(arguments.front())) {
        // The size is tested before at() reads the argument: if the address belongs at index 1, a
        // bare command name has size 1, and 1 <= 1 refuses it. StrictMode makes QUrl reject
        // malformed text instead of repairing it.
        if (arguments.size() <= *position
            || !MpvArgument::playableAddress(QUrl(arguments.at(*position), QUrl::StrictMode)).has_value()) {
            Log::e(QStringLiteral("MpvPlayer: %1 refused an address that is not http(s): %2")
                       .arg(arguments.front(), MpvLogText::redacted(arguments.value(*position))));
            return std::nullopt;
        }
    }
    return send(arguments);
}

std::optional<quint64> MpvPlayer::send(QStringList arguments)
{
    const quint64 id = nextRequestId_++;
    // The id is drawn before this choice, so the caller holds the same id whether the load leaves
    // now or later. Only "loadfile" is held back, and there is one slot: a newer load takes the
    // place of one still waiting.
    if (arguments.front() == QLatin1String("loadfile") && !waitingTargets_.isEmpty()) {
        // No picture output may miss the start: the load goes out with the render context.
        pendingOpen_ = std::make_pair(id, std::move(arguments));
        return id;
    }
    if (!sendNow(id, arguments)) {
        return std::nullopt;
    }
    return id;
}

bool MpvPlayer::sendNow(quint64 id, const QStringList& arguments)
{
    // texts owns the UTF-8 bytes and pointers refers into them, so texts must stay alive and
    // unchanged until commandAsync() has returned.
    std::vector<QByteArray> texts;
    texts.reserve(static_cast<std::size_t>(arguments.size()));
    std::vector<const char*> pointers;
    for (const QString& argument : arguments) {
        texts.push_back(argument.toUtf8());
        pointers.push_back(texts.back().constData());
    }
    // libmpv finds the end of the argument list by this null pointer.
    pointers.push_back(nullptr);
    // Entered before sending, and removed again on failure because no reply will come to take it
    // out.
    requestNames_.insert(id, arguments.front());
    if (const int result = MpvLibrary::get()->commandAsync(handle_.get(), id, pointers.data()); result < 0) {
        requestNames_.remove(id);
        Log::e(QStringLiteral("MpvPlayer: %1 not sent: %2").arg(arguments.front(), errorText(result)));
        return false;
    }
    return true;
}

QCoro::Task<MpvCommandReply> MpvPlayer::commandReply(QStringList arguments, std::chrono::milliseconds bound)
{
    const std::optional<quint64> id = command(arguments);
    if (!id.has_value()) {
        co_return MpvCommandReply {0, MpvCommandReply::refused, QStringLiteral("refused"), QVariant()};
    }
    // The player may be deleted while the coroutine is suspended; self is then null and is tested
    // before `this` is used again.
    const QPointer<MpvPlayer> self(this);
    const QDeadlineTimer deadline(bound);
    // Replies to all commands come through the same signal, so one with a foreign id only leads to
    // another wait. The deadline is fixed outside the loop: with a bound of 1000 ms and a foreign
    // reply after 300 ms, the next wait lasts at most 700 ms. Time a load spends held back counts
    // as well.
    while (self && !deadline.hasExpired()) {
        auto waiting = qCoro(this, &MpvPlayer::commandReplied, std::chrono::milliseconds(deadline.remainingTime()));
        const std::optional<MpvCommandReply> reply = co_await std::move(waiting);
        if (reply.has_value() && reply->id == *id) {
            MpvCommandReply answer = *reply;
            co_return answer;
        }
    }
    co_return MpvCommandReply {*id, MpvCommandReply::noReply, QStringLiteral("no answer in time"), QVariant()};
}

std::optional<quint64> MpvPlayer::open(const QUrl& address, OpenOptions options)
{
    const std::optional<QString> text = MpvArgument::playableAddress(address);
    if (!text.has_value()) {
        Log::e(QStringLiteral("MpvPlayer: not an http(s) address, not opened: ") + MpvLogText::redacted(address.toString()));
        return std::nullopt;
    }
    // Sent ahead of the load, so a file that should open paused does not play for a moment first.
    // It goes out at once even when the load itself is held back.
    setProperty(QStringLiteral("pause"), options.paused);
    QStringList arguments {QStringLiteral("loadfile"), *text, QStringLiteral("replace")};
    // The position goes along as an option of this one file and does not carry over to the next:
    // 83.5 gives "start=83.500". Zero or a negative start adds nothing.
    if (options.start.has_value() && *options.start > 0) {
        arguments << QStringLiteral("start=") + secondsText(*options.start);
    }
    Log::i(QStringLiteral("MpvPlayer: open %1%2")
               .arg(MpvLogText::redacted(*text), options.start ? QStringLiteral(" at ") + secondsText(*options.start) : QString()));
    return command(arguments);
}

std::optional<quint64> MpvPlayer::addSubtitle(const QUrl& address, const QString& title)
{
    const std::optional<QString> text = MpvArgument::playableAddress(address);
    if (!text.has_value()) {
        Log::e(QStringLiteral("MpvPlayer: not an http(s) subtitle, not added: ") + MpvLogText::redacted(address.toString()));
        return std::nullopt;
    }
    QStringList arguments {QStringLiteral("sub-add"), *text, QStringLiteral("select")};
    if (!title.isEmpty()) {
        arguments << title;
    }
    return command(arguments);
}

std::optional<quint64> MpvPlayer::seek(double seconds)
{
    return command({QStringLiteral("seek"), secondsText(seconds), QStringLiteral("absolute")});
}

std::optional<quint64> MpvPlayer::stop()
{
    // A load still held back is dropped first. Otherwise it would go out after the stop, once the
    // last render context is ready, and open the media after all.
    pendingOpen_.reset();
    return command({QStringLiteral("stop")});
}

bool MpvPlayer::setProperty(const QString& name, const QVariant& value)
{
    if (MpvOptions::isLocked(name)) {
        Log::e(QStringLiteral("MpvPlayer: %1 cannot be changed").arg(name));
        return false;
    }
    return setPropertyUnchecked(name, value);
}

bool MpvPlayer::setPropertyUnchecked(const QString& name, const QVariant& value)
{
    if (handle_ == nullptr || name.isEmpty() || !MpvArgument::isSafe(name) || !MpvArgument::isSafe(value.toString())) {
        return false;
    }
    QByteArray text;
    mpv_node node = nodeOf(value, text);
    const quint64 id = nextRequestId_++;
    requestNames_.insert(id, name);
    // libmpv copies the value during the call, so node and text can be locals although the change
    // is made later.
    if (MpvLibrary::get()->setPropertyAsync(handle_.get(), id, name.toUtf8().constData(), MPV_FORMAT_NODE, &node) < 0) {
        requestNames_.remove(id);
        return false;
    }
    return true;
}

void MpvPlayer::attachRenderTarget(MpvRenderTarget* target)
{
    // A target stays in targets_ until it detaches, but in waitingTargets_ only until its context
    // is ready. While the second set has a member, send() holds loads back.
    targets_.insert(target);
    waitingTargets_.insert(target);
}

void MpvPlayer::renderTargetReady(MpvRenderTarget* target, const QString& hwdec)
{
    // A target that was never attached, or has detached already, must not switch the video on.
    if (!targets_.contains(target)) {
        return;
    }
    waitingTargets_.remove(target);
    // The player's defaults start with "vo" as "null" and "vid" as "no". The output and the
    // decoding method are set before "vid" turns the video on, and the held load follows last, so
    // the file opens with its picture output in place.
    setPropertyUnchecked(QStringLiteral("vo"), QStringLiteral("libmpv"));
    setPropertyUnchecked(QStringLiteral("hwdec"), hwdec);
    setPropertyUnchecked(QStringLiteral("vid"), QStringLiteral("auto"));
    sendPendingOpen();
}

void MpvPlayer::detachRenderTarget(MpvRenderTarget* target)
{
    targets_.remove(target);
    waitingTargets_.remove(target);
    // A target that leaves before it was ready must not keep the load waiting; if it was the last
    // one waiting, the load goes out now.
    sendPendingOpen();
}

void MpvPlayer::sendPendingOpen()
{
    // With two outputs waiting, the first to become ready leaves one in the set and nothing is
    // sent; the second empties it and releases the load.
    if (!waitingTargets_.isEmpty() || !pendingOpen_.has_value() || handle_ == nullptr) {
        return;
    }
    // The slot is emptied before sending, so isHoldingLoad() is false from then on. The id is the
    // one send() returned earlier, which lets the caller match the reply.
    const auto [id, arguments] = std::move(*pendingOpen_);
    pendingOpen_.reset();
    sendNow(id, arguments);
}
