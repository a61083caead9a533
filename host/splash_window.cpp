#include "host/splash_window.h"

#include "host/font_config_warm_up.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

#include <algorithm>
#include <system_error>
#include <utility>

namespace {

const QString pictureResource = QStringLiteral(":/host/splash.svg");

qreal primaryDensity()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return std::max<qreal>(1.0, screen != nullptr ? screen->devicePixelRatio() : 1.0);
}

// The picture scaled to fit the window, centred, on a clear background; null without a picture.
QImage drawPicture(qreal density)
{
    QSvgRenderer picture(pictureResource);
    if (!picture.isValid()) {
        return {};
    }
    const QRect area(QPoint(0, 0), SplashWindow::contentSize);
    QImage image((QSizeF(area.size()) * density).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(density);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSize fitted = picture.defaultSize();
    fitted.scale(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), fitted);
    target.moveCenter(area.center());
    // Its text is drawn with the font configuration that the start loads meanwhile.
    FontConfigWarmUp::waitForRunning();
    picture.render(&painter, QRectF(target));
    return image;
}

} // namespace

SplashWindow::SplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    const qreal density = primaryDensity();
    try {
        drawing_ = std::async(std::launch::async, drawPicture, density);
    } catch (const std::system_error&) {
        frame_ = drawPicture(density); // no thread to be had: drawn here
    }
    setObjectName(QStringLiteral("splashWindow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFixedSize(contentSize);
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::centre()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QRect frame(QPoint(0, 0), contentSize);
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

QImage SplashWindow::image()
{
    return frame(primaryDensity());
}

const QImage& SplashWindow::frame(qreal density)
{
    if (drawing_.valid()) {
        frame_ = drawing_.get();
    }
    // A window on a screen of another density than the primary one draws the picture again.
    if (!frame_.isNull() && !qFuzzyCompare(frame_.devicePixelRatio(), density)) {
        frame_ = drawPicture(density);
    }
    return frame_;
}

void SplashWindow::paintEvent(QPaintEvent* /*event*/)
{
    const QImage& picture = frame(std::max<qreal>(1.0, devicePixelRatio()));
    if (!picture.isNull()) {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), picture);
    }
    // Once the frame is drawn.
    if (!std::exchange(painted_, true)) {
        Q_EMIT firstPainted();
    }
}
