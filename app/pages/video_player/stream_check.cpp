/*
 * Asks the device about a stream and sorts the answer into an outcome. run gives up early without
 * a network, then awaits the status: a failed request becomes unsafePath or unreachable, a status
 * with a text becomes refused, and the rest is playable. textKeyOf decides which statuses have a
 * text, and textOf relies on it.
 */
#include "app/pages/video_player/stream_check.h"

#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/media/nas_media.h"
#include "nas_sdk/log/log.h"

namespace StreamCheck {

std::optional<QString> textKeyOf(int status, Player player)
{
    switch (status) {
    case 400:
        return QStringLiteral("mine.invalidRequestURL");
    case 404:
    case 410:
        return QStringLiteral("mine.mediaResourceNotFound");
    case 415:
        return QStringLiteral("mine.serverTranscoderIsNotSupported");
    case 429:
        // For the mpv player a 429 has no key, so run reports it as playable.
        if (player == Player::system) {
            return QStringLiteral("mine.decodingCapacityHasReachedTheLimit");
        }
        return std::nullopt;
    case 504:
        return QStringLiteral("mine.connectionTimeOut");
    default:
        return std::nullopt;
    }
}

std::optional<QString> textOf(int status, Player player)
{
    // This gate leaves 404 and 410 for the default case below. A status added to textKeyOf needs
    // its own case here too, or it would show the not-found text.
    if (!textKeyOf(status, player).has_value()) {
        return std::nullopt;
    }
    const auto& mine = nas_file_manager::t().mine();
    switch (status) {
    case 400:
        return mine.invalidRequestURL();
    case 415:
        return mine.serverTranscoderIsNotSupported();
    case 429:
        return mine.decodingCapacityHasReachedTheLimit();
    case 504:
        return mine.connectionTimeOut();
    default:
        return mine.mediaResourceNotFound();
    }
}

// The request is taken by value so that it lives in the coroutine through the wait, whatever
// becomes of the caller's copy.
QCoro::Task<Outcome> run(Request request)
{
    if (request.connective && !request.connective()) {
        Log::i(QStringLiteral("StreamCheck: no network, nothing asked"));
        co_return Outcome {Outcome::Kind::offline, std::nullopt, QString()};
    }
    const QString uname = request.uname.isEmpty() ? request.signedInUname : request.uname;
    auto asking = NasMedia::checkStream(uname, request.absolutePath, request.silenceBound);
    const auto answer = co_await std::move(asking);
    if (!answer.ok()) {
        Log::e(QStringLiteral("StreamCheck: %1 %2").arg(request.absolutePath, answer.error().message));
        // The two failures differ for the caller: unsafePath stops playback, unreachable does not.
        const auto kind = answer.error().kind == NasPlayFailure::Kind::unsafePath ? Outcome::Kind::unsafePath
                                                                                    : Outcome::Kind::unreachable;
        co_return Outcome {kind, std::nullopt, QString()};
    }
    const int status = answer.value();
    Log::i(QStringLiteral("StreamCheck: %1 answered %2").arg(request.absolutePath).arg(status));
    if (const std::optional<QString> text = textOf(status, request.player)) {
        co_return Outcome {Outcome::Kind::refused, status, *text};
    }
    co_return Outcome {Outcome::Kind::playable, status, QString()};
}

} // namespace StreamCheck
