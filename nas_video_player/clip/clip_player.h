#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>

class QWidget;

// What the preview's live photos need of a player: play a short clip (muted), stop it, and say
// whether frames flow, so that the still picture gives way to the clip only then.
class ClipPlayer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Plays the clip from its start; `muted` sets the volume to 0.
    virtual void play(const QUrl& clip, bool muted) = 0;
    // Stops and unloads the clip.
    virtual void stop() = 0;

    // Frames are flowing (a clip is loaded, not paused, not at its end).
    virtual bool isPlaying() const = 0;
    // The clip is opening or waiting for data.
    virtual bool isBuffering() const = 0;
    virtual double volume() const = 0;
    // The clip's picture size as shown (its aspect); empty until its first frame.
    virtual QSize videoSize() const { return {}; }

    // A view of the clip's pictures, owned by `parent`.
    virtual QWidget* createVideoView(QWidget* parent) = 0;

Q_SIGNALS:
    void playingChanged(bool playing);
    void bufferingChanged(bool buffering);
    void completed();
    void videoSizeChanged(QSize size);
    void errorOccurred(const QString& text);
    void logLine(const QString& text);
};
