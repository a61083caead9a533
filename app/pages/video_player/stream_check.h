#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The stream check before a video plays: a HEAD request whose HTTP status tells why the stream
// cannot play.
namespace StreamCheck {

// The libmpv player reports 400, 404, 410, 415 and 504; the system player also 429.
enum class Player { mpv, system };

// The text-table key of a status ("mine.mediaResourceNotFound"); none when the status has
// nothing to report for that player.
std::optional<QString> textKeyOf(int status, Player player);
// Its text in the current language.
std::optional<QString> textOf(int status, Player player);

struct Outcome {
    enum class Kind {
        playable,    // a status with nothing to report
        refused,     // a status of the table: `text` says why
        unreachable, // no answer (the request failed or stayed silent): logged, playback goes on
        offline,     // the computer has no network: nothing was asked
        unsafePath,  // the path would leave the streaming service: nothing was asked
    };
    Kind kind = Kind::playable;
    std::optional<int> status;
    QString text;

    // The video must not start.
    bool stopsPlayback() const { return kind == Kind::refused || kind == Kind::offline || kind == Kind::unsafePath; }
};

struct Request {
    QString uname;         // the item's owner; empty: the signed-in user
    QString signedInUname;
    QString absolutePath;
    Player player = Player::mpv;
    std::chrono::milliseconds silenceBound {10000};
    std::function<bool()> connective; // empty: always connected
};

QCoro::Task<Outcome> run(Request request);

} // namespace StreamCheck
