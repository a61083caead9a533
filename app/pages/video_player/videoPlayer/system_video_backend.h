#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

// What the system player reports about its media.
struct SystemVideoValue {
    // The player's own kind of error; `resource` is a media that could not be fetched or opened.
    enum class Error { none, resource, format, network, access, other };

    bool isInitialized = false;
    double aspectRatio = 1.0;
    QString activeAudioTrack = QStringLiteral("-1");
    QMap<QString, QString> audioTracks; // id -> title
    QList<QPair<qint64, qint64>> bufferedRanges; // milliseconds
    qint64 duration = 0;                         // milliseconds
    qint64 position = 0;                         // milliseconds
    Error error = Error::none;
    QString errorDescription;
    bool isBuffering = false;
    bool isPlaying = false;
    double playbackSpeed = 1.0;
    double volume = 1.0; // 0 .. 1
    bool atEnd = false;  // the player reached the end of the media

    bool operator==(const SystemVideoValue&) const = default;
};

// The system's media player for one network address: initialise, play, pause, seek, volume
// (0 .. 1), speed, and a value that tells its state at every change. Frames arrive as images
// for the window to paint, so overlays stack above the picture.
class SystemVideoBackend : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Opens the address and waits, at most `bound`, until the media is ready to play; false
    // when it failed or did not get ready in time (the value tells the error when there is one).
    virtual QCoro::Task<bool> initialize(std::chrono::milliseconds bound) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seekTo(qint64 milliseconds) = 0;
    virtual void setVolume(double volume) = 0;
    virtual void setSpeed(double speed) = 0;
    // Stops and lets go of the media; nothing is reported after it.
    virtual void dispose() = 0;
    virtual const SystemVideoValue& value() const = 0;

Q_SIGNALS:
    void valueChanged();
    void frameChanged(const QImage& frame);
};

// Makes the player of an address.
using SystemVideoFactory = std::function<std::unique_ptr<SystemVideoBackend>(const QUrl& address)>;
