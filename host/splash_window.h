#pragma once

#include <QImage>
#include <QWidget>

#include <future>

// The borderless 1080x720 splash above every normal window: the splash picture scaled to fit,
// on a clear background. Without a picture it shows nothing.
class SplashWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize contentSize {1080, 720};

    // The picture of the host's resource "splash", drawn at once on a thread of its own while
    // the window is made and mapped.
    SplashWindow();
    ~SplashWindow() override;

    // The picture as the window shows it, at the primary screen's pixel density; null without
    // a picture.
    QImage image();
    // Centred on the primary screen.
    void centre();

Q_SIGNALS:
    // The first frame of the splash was drawn.
    void firstPainted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The picture drawn at `density`, once; each paint copies it (the splash is painted seldom:
    // shown, uncovered).
    const QImage& frame(qreal density);

    std::future<QImage> drawing_;
    QImage frame_;
    bool painted_ = false;
};
