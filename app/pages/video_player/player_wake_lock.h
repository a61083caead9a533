#pragma once

#include <QString>

#include <functional>

// One player's hold on the host's counted wake lock (channel "wake_lock"): taken once, released
// once, whichever way the player ends (closed, failed, destroyed). Other holders, start-up's
// among them, keep theirs.
class PlayerWakeLock {
public:
    // Sends "enable" or "disable"; empty: the host's "wake_lock" channel.
    using Call = std::function<void(const QString& method)>;

    explicit PlayerWakeLock(Call call = {});
    PlayerWakeLock(const PlayerWakeLock&) = delete;
    PlayerWakeLock& operator=(const PlayerWakeLock&) = delete;
    ~PlayerWakeLock();

    // Takes the hold; nothing when it is held or was released.
    void hold();
    // Ends the hold; nothing when none is held.
    void release();
    bool isHeld() const { return held_; }

private:
    Call call_;
    bool held_ = false;
    bool released_ = false;
};
