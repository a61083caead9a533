/*
 * Two flags let one hold run through once, from "enable" to "disable", with the destructor as the
 * last chance to end it.
 */
#include "app/pages/video_player/player_wake_lock.h"

#include "app/startup/app_channels.h"

PlayerWakeLock::PlayerWakeLock(Call call)
    : call_(std::move(call))
{
    if (!call_) {
        // Not awaited: the host counts the holders; an answer changes nothing here.
        call_ = [](const QString& method) { AppChannels::invoke(QStringLiteral("wake_lock"), method); };
    }
}

PlayerWakeLock::~PlayerWakeLock()
{
    release();
}

void PlayerWakeLock::hold()
{
    if (held_ || released_) {
        return;
    }
    held_ = true;
    call_(QStringLiteral("enable"));
}

void PlayerWakeLock::release()
{
    if (!held_) {
        return;
    }
    held_ = false;
    // Never cleared, so a later hold() sends nothing.
    released_ = true;
    call_(QStringLiteral("disable"));
}
