#pragma once

#include <QImage>
#include <QWidget>

// The borderless 1080x720 splash above every normal window: the splash image scaled to fit,
// on a clear background. Without an image it shows nothing.
class SplashWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize contentSize {1080, 720};

    // The image of the host's resource "splash"; a null image when it is missing.
    static QImage loadSplashImage();

    explicit SplashWindow(QImage image);

    const QImage& image() const { return image_; }
    // Centred on the primary screen.
    void centre();

Q_SIGNALS:
    // The first frame of the splash was drawn.
    void firstPainted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    bool painted_ = false;
};
