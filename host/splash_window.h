#pragma once

#include <QImage>
#include <QSvgRenderer>
#include <QWidget>

class QPainter;

// The borderless 1080x720 splash above every normal window: the splash picture scaled to fit,
// on a clear background. Without a picture it shows nothing.
class SplashWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize contentSize {1080, 720};

    // The picture of the host's resource "splash".
    SplashWindow();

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
    // The picture scaled to fit `area`, centred in it.
    void draw(QPainter& painter, const QRect& area);

    // Drawn straight into the window at each paint, at the screen's pixel density: the splash is
    // painted seldom (shown, uncovered), and no picture of the whole window is made first.
    QSvgRenderer picture_;
    bool painted_ = false;
};
