#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/extent/tutorial_player.h"

#include <QPointer>

#include <memory>

class MpvPlayer;

// The tutorial's player on libmpv: one video widget as its surface, the player's observed
// properties as its state. The surface is deleted before the player it draws from.
class MpvTutorialPlayer final : public TutorialPlayer {
    Q_OBJECT

public:
    explicit MpvTutorialPlayer(QObject* parent = nullptr);
    ~MpvTutorialPlayer() override;

    // False when libmpv could not be set up.
    bool isValid() const;

    QWidget* surface() override;
    void open(const QUrl& address, bool play) override;
    void pause() override;
    void playOrPause() override;
    void seek(qint64 positionMs) override;
    void setMuted(bool muted) override;
    bool isMuted() const override { return muted_; }
    bool isPlaying() const override;
    bool isBuffering() const override { return buffering_; }
    qint64 positionMs() const override;
    qint64 durationMs() const override;
    void release() override;
    bool isReleased() const override { return released_; }

private:
    std::unique_ptr<MpvPlayer> player_;
    QPointer<QWidget> surface_;
    bool loaded_ = false;
    bool buffering_ = false;
    bool muted_ = false;
    bool released_ = false;
};
