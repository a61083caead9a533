/*
 * Collects the device origin and the registered repository's session values into one snapshot; a
 * later change of user needs a new call.
 */
#include "app/pages/video_player/stream_session.h"

#include "nas_sdk/repository/device_origin.h"
#include "nas_sdk/repository/user_repository.h"

StreamSession StreamSession::current()
{
    StreamSession session;
    session.origin = DeviceOrigin::current();
    if (const std::shared_ptr<UserRepository> users = UserRepository::instance()) {
        session.uname = users->uname();
        session.sid = users->sid();
        session.nas = users->sn();
    }
    return session;
}
