#pragma once

#include "app/pages/video_player/videoPlayer/qt_media_engine.h"
#include "app/pages/video_player/videoPlayer/system_video_backend.h"

#include <memory>

// The system player through Qt Multimedia (GStreamer here): a QMediaPlayer with an audio output
// and a video sink whose frames become images, in a module loaded with the first player
// (qt_media_engine.h). Without `withAudio` the volume is only kept, for hosts with no sound
// device. Without the module, initialising fails with the reason as the error's description.
class QtMultimediaVideoBackend final : public SystemVideoBackend {
    Q_OBJECT

public:
    QtMultimediaVideoBackend(QUrl address, bool withAudio, QObject* parent = nullptr);
    ~QtMultimediaVideoBackend() override;

    // `withAudio` false, or NAS_AUDIO_OUTPUT "null" in the environment: no audio output.
    static SystemVideoFactory factory(bool withAudio = true);

    QCoro::Task<bool> initialize(std::chrono::milliseconds bound) override;
    void play() override;
    void pause() override;
    void seekTo(qint64 milliseconds) override;
    void setVolume(double volume) override;
    void setSpeed(double speed) override;
    void dispose() override;
    const SystemVideoValue& value() const override { return value_; }

private:
    void refresh();
    void showFrame(const QImage& frame, QSize size);
    static SystemVideoValue::Error errorOf(QtMediaEngine::Error error);

    QUrl address_;
    std::unique_ptr<QtMediaEngine> player_; // null when the module did not load
    SystemVideoValue value_;
    bool ready_ = false;
    bool disposed_ = false;
};
