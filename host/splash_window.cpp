#include "host/splash_window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <utility>

SplashWindow::SplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , picture_(QStringLiteral(":/host/splash.svg"))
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

QImage SplashWindow::image()
{
    if (!picture_.isValid()) {
        return {};
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal density = std::max<qreal>(1.0, screen != nullptr ? screen->devicePixelRatio() : 1.0);
    QImage image((QSizeF(contentSize) * density).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(density);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter, QRect(QPoint(0, 0), contentSize));
    return image;
}

void SplashWindow::draw(QPainter& painter, const QRect& area)
{
    QSize fitted = picture_.defaultSize();
    fitted.scale(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), fitted);
    target.moveCenter(area.center());
    picture_.render(&painter, QRectF(target));
}

void SplashWindow::paintEvent(QPaintEvent* /*event*/)
{
    if (picture_.isValid()) {
        QPainter painter(this);
        draw(painter, rect());
    }
    // Once the frame is drawn.
    if (!std::exchange(painted_, true)) {
        Q_EMIT firstPainted();
    }
}
