#pragma once

// The music tests' fixture: the media device with its user signed in, a manager of the test's
// own over a headless libmpv (no sound device), and device records of the test media.

#include "tests/support/player_test_support.h"

#include "app/pages/music/music_play_manager.h"

#include "nas_sdk/struct/sdk_file_records.h"

#include <memory>

namespace music_test {

using namespace player_test;

inline MpvOptions silentOptions()
{
    MpvOptions options = MusicPlayManager::playerOptions();
    options.set(QStringLiteral("ao"), QStringLiteral("null"));
    return options;
}

// A file entry of the media device's user (path from the media folder: "/music/tone_a.mp3").
inline QVariant fileRecord(const QString& path)
{
    SdkObject::Json json {{"absolute_path", path.toStdString()}, {"file_name", path.section(QLatin1Char('/'), -1).toStdString()},
        {"uname", "U1000"}, {"is_dir", 0}};
    return QVariant::fromValue(SdkFileItem(json));
}

inline QVariantList fileRecords(const QStringList& paths)
{
    QVariantList records;
    for (const QString& path : paths) {
        records.append(fileRecord(path));
    }
    return records;
}

class MusicTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        signIn();
    }

    void TearDown() override
    {
        manager_.reset();
        PlayerTest::TearDown();
    }

    StreamSession session() const
    {
        return StreamSession {media->baseUrl(), QStringLiteral("U1000"), media->options().sessionId, media->options().serial};
    }

    MusicPlayManager& manager()
    {
        if (manager_ == nullptr) {
            MusicPlayManager::Services services;
            services.session = [this] { return session(); };
            services.playerOptions = silentOptions();
            manager_ = std::make_unique<MusicPlayManager>(services);
        }
        return *manager_;
    }

    bool waitPlaying(int row)
    {
        MusicPlayManager& music = manager();
        return waitUntil([&music, row] { return music.isPlaying.value() && music.index.value() == row && music.position.value() > 0; });
    }

    std::unique_ptr<MusicPlayManager> manager_;
};

} // namespace music_test
