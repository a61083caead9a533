#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class QLabel;
class QWidget;

// The player the extension tutorial plays its video with: one address, opened without starting,
// played and paused by the user, released when the tutorial closes. The tutorial owns it; no
// other screen shares it.
class TutorialPlayer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~TutorialPlayer() override = default;

    // The video surface. The player deletes it when it goes, unless a widget tree that took it
    // went first.
    virtual QWidget* surface() = 0;
    // Opens `address`; with `play` false it stays paused on the first frame.
    virtual void open(const QUrl& address, bool play) = 0;
    virtual void pause() = 0;
    virtual void playOrPause() = 0;
    virtual void seek(qint64 positionMs) = 0;
    virtual void setMuted(bool muted) = 0;
    virtual bool isMuted() const = 0;
    virtual bool isPlaying() const = 0;
    virtual bool isBuffering() const = 0;
    virtual qint64 positionMs() const = 0;
    virtual qint64 durationMs() const = 0;
    // Ends playback and frees what the player holds; nothing plays afterwards.
    virtual void release() = 0;
    virtual bool isReleased() const = 0;

Q_SIGNALS:
    // Playing, buffering, position or duration changed.
    void changed();
};

// The fallback where libmpv cannot be set up: it shows the address it was given on its black
// surface and never plays or fetches anything.
class AddressOnlyPlayer final : public TutorialPlayer {
    Q_OBJECT

public:
    explicit AddressOnlyPlayer(QObject* parent = nullptr);
    ~AddressOnlyPlayer() override;

    QWidget* surface() override;
    void open(const QUrl& address, bool play) override;
    void pause() override {}
    void playOrPause() override {}
    void seek(qint64) override {}
    void setMuted(bool muted) override;
    bool isMuted() const override { return muted_; }
    bool isPlaying() const override { return false; }
    bool isBuffering() const override { return false; }
    qint64 positionMs() const override { return 0; }
    qint64 durationMs() const override { return 0; }
    void release() override;
    bool isReleased() const override { return released_; }

    const QUrl& address() const { return address_; }

private:
    QPointer<QLabel> surface_;
    QUrl address_;
    bool muted_ = false;
    bool released_ = false;
};

// Makes the tutorial's player. The program-wide maker gives the libmpv player (the address-only
// one where libmpv cannot be set up).
using TutorialPlayerFactory = std::function<std::unique_ptr<TutorialPlayer>()>;
TutorialPlayerFactory tutorialPlayerFactory();
// Empty: the program-wide maker again.
void setTutorialPlayerFactory(TutorialPlayerFactory factory);
