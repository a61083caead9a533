#pragma once

// Helpers of the players' tests: the network fixture with a second fake device that serves the
// test media (made by the TestMedia.Make fixture into the build tree) with its streaming
// service, the signed-in user of that device, headless libmpv options, and bounded waits.

#include "tests/support/fake_device/media_endpoints.h"
#include "tests/support/network_test_support.h"

#include "nas_video_player/mpv/mpv_options.h"

#include <QFileInfo>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace player_test {

using namespace network_test;

inline QString mediaDir()
{
    return QStringLiteral(NAS_TEST_MEDIA_DIR);
}

// The video player's options without a picture or sound device; video decoded all the same.
inline MpvOptions headless()
{
    MpvOptions options = MpvOptions::videoPlayer();
    options.set(QStringLiteral("vo"), QStringLiteral("null"));
    options.set(QStringLiteral("ao"), QStringLiteral("null"));
    options.set(QStringLiteral("vid"), QStringLiteral("auto"));
    return options;
}

// Waits, handling events, until the condition holds; false after `milliseconds`.
inline bool waitUntil(const std::function<bool()>& condition, int milliseconds = 20'000)
{
    return QTest::qWaitFor(condition, milliseconds);
}

class PlayerTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(QFileInfo::exists(mediaDir() + QStringLiteral("/sample.mp4")))
            << "the test media are missing: run the tests through ctest, whose TestMedia.Make fixture makes them";
        startMediaDevice(false);
    }

    void TearDown() override
    {
        stopMediaDevice();
        NetworkTest::TearDown();
    }

    // (Re)starts the device of the media, over TLS when asked (its authority in `mediaAuthority`).
    void startMediaDevice(bool tls)
    {
        stopMediaDevice();
        FakeDeviceOptions options;
        options.rootPath = mediaDir();
        if (tls) {
            mediaAuthority = TestCertificateAuthority::create();
            options.tls = true;
            options.authority = mediaAuthority;
        }
        media.emplace(options);
        ASSERT_TRUE(media->start());
        media->setEventsFlowWhileStopping(true);
        mediaRoutes.emplace(*media);
        serverManager->setAddress(QUrl(media->baseUrl()));
    }

    void stopMediaDevice()
    {
        if (mediaRoutes) {
            mediaRoutes->release();
        }
        mediaRoutes.reset();
        media.reset();
    }

    // Signs the media device's user in on the test's database (sessions are those of the options).
    void signIn()
    {
        login(userOf(media->options().sessionId, media->options().serial));
    }

    // The stream of a device path ("/sample.mp4") at `query`, with the session, as a quality's
    // address (built here by hand, not by the players' builder).
    QUrl streamUrl(const QString& devicePath, const QString& query = QStringLiteral("caps=demin10X&ffmode=3")) const
    {
        QUrl url(media->baseUrl());
        url.setPath(QStringLiteral("/orvanas/media/play/U1000") + devicePath);
        QUrlQuery entries(query);
        entries.addQueryItem(QStringLiteral("sid"), media->options().sessionId);
        entries.addQueryItem(QStringLiteral("nas"), media->options().serial);
        url.setQuery(entries);
        return url;
    }

    // The requests of the media device whose path is `path` (API base included).
    std::vector<RecordedRequest> requestsFor(const std::string& path) const
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : media->requests()) {
            if (request.path == path) {
                found.push_back(request);
            }
        }
        return found;
    }

    std::optional<FakeDevice> media;
    std::optional<MediaEndpoints> mediaRoutes;
    std::shared_ptr<const TestCertificateAuthority> mediaAuthority;
};

} // namespace player_test
