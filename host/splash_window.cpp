#include "host/splash_window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

#include <algorithm>
#include <utility>

QImage SplashWindow::loadSplashImage()
{
    QSvgRenderer renderer(QStringLiteral(":/host/splash.svg"));
    if (!renderer.isValid()) {
        return {};
    }
    // Drawn once, at the screen's pixel density: sharp on HiDPI screens, and painted without
    // scaling (a larger image would cost its drawing and a scaled copy at every paint).
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal density = std::max<qreal>(1.0, screen != nullptr ? screen->devicePixelRatio() : 1.0);
    QSize size = renderer.defaultSize();
    size.scale((QSizeF(contentSize) * density).toSize(), Qt::KeepAspectRatio);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    image.setDevicePixelRatio(density);
    return image;
}

SplashWindow::SplashWindow(QImage image)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , image_(std::move(image))
{
    setObjectName(QStringLiteral("splashWindow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFixedSize(contentSize);
}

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

void SplashWindow::paintEvent(QPaintEvent* /*event*/)
{
    if (!std::exchange(painted_, true)) {
        Q_EMIT firstPainted();
    }
    if (image_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSize fitted = image_.deviceIndependentSize().toSize();
    fitted.scale(size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), fitted);
    target.moveCenter(rect().center());
    painter.drawImage(target, image_);
}
