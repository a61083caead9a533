#pragma once

// The players' fixture for the application's controllers: the media device with the test's
// user signed in, and the session the stream addresses carry.

#include "tests/support/player_test_support.h"

#include "app/pages/video_player/stream_session.h"

namespace video_player_test {

using namespace player_test;

class VideoPlayerTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        signIn();
    }

    StreamSession session() const
    {
        return StreamSession {media->baseUrl(), QStringLiteral("U1000"), media->options().sessionId, media->options().serial};
    }
};

} // namespace video_player_test
