#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

// Qt Multimedia's player behind a plain interface. It is built as a module of its own
// (libNasQtMultimedia.so) and loaded when the first system player opens, so that Qt Multimedia
// and the sound libraries under it are not loaded with the program. Both sides are built by this
// project with the same compiler and Qt, so C++ values cross the boundary.
class QtMediaEngine {
public:
    enum class Status { noMedia, loading, loaded, stalled, buffering, buffered, endOfMedia, invalid };
    enum class Error { none, resource, format, network, access, other };

    // What the engine tells its owner, on the owner's thread.
    struct Listener {
        std::function<void()> changed;                              // any reading below changed
        std::function<void(const QImage& frame, QSize size)> frame; // a valid video frame
    };

    QtMediaEngine() = default;
    QtMediaEngine(const QtMediaEngine&) = delete;
    QtMediaEngine& operator=(const QtMediaEngine&) = delete;
    virtual ~QtMediaEngine() = default;

    virtual void setSource(const QUrl& address) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 milliseconds) = 0;
    virtual void setPlaybackRate(double rate) = 0;
    // Kept only by an engine with an audio output.
    virtual void setVolume(float volume) = 0;
    // The listener hears nothing more.
    virtual void silence() = 0;

    virtual Status status() const = 0;
    virtual Error error() const = 0;
    virtual QString errorString() const = 0;
    virtual qint64 duration() const = 0; // milliseconds
    virtual qint64 position() const = 0; // milliseconds
    virtual bool isPlaying() const = 0;
    virtual double playbackRate() const = 0;
    // The resolution the media's metadata gives; invalid when it gives none.
    virtual QSize resolution() const = 0;
    // Each audio track's title, else its language.
    virtual QStringList audioTrackNames() const = 0;
    virtual int activeAudioTrack() const = 0;
    virtual QList<QPair<qint64, qint64>> bufferedRanges() const = 0; // milliseconds
};

namespace QtMediaModule {

inline constexpr const char* fileName = "NasQtMultimedia";
inline constexpr const char* createEntry = "nasQtMediaEngineCreate";

// A new engine, with an audio output when `withAudio`, into `engine`.
using CreateFunction = void (*)(bool withAudio, QtMediaEngine::Listener listener, std::unique_ptr<QtMediaEngine>* engine);

} // namespace QtMediaModule
