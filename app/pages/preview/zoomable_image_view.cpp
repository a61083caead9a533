/*
 * Draws one picture centred in the widget under a zoom, a pan offset and a rotation. The setters
 * and the drag change these fields and ask for a repaint; paintEvent turns them into a painter
 * transform. Wheel steps go through setScale like program calls, so the limits and scaleChanged
 * apply to both, while dragging adds to the offset directly.
 */
#include "app/pages/preview/zoomable_image_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

ZoomableImageView::ZoomableImageView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("zoomableImage"));
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(false);
}

void ZoomableImageView::setImage(const QImage& image)
{
    image_ = image;
    failed_ = false;
    update();
}

void ZoomableImageView::setPlaceholder(const QImage& image)
{
    placeholder_ = image;
    update();
}

void ZoomableImageView::setFailed(const QImage& icon)
{
    failedIcon_ = icon;
    failed_ = true;
    update();
}

void ZoomableImageView::setRotation(double radians)
{
    rotation_ = radians;
    update();
}

void ZoomableImageView::setScale(double value, QPointF focus)
{
    const double next = std::clamp(value, minScale, maxScale);
    if (next == scale_) {
        return;
    }
    const QPointF centre = rect().center();
    const QPointF fromCentre = focus - centre;
    // offset_ runs from the view's centre to the picture's. Zooming from 1 to 2 with the focus 100
    // to the right and no offset gives 100 - 100 * 2 = -100, and the point is drawn at -100 + 2 *
    // 100 = 100, where it was.
    offset_ = fromCentre - (fromCentre - offset_) * (next / scale_);
    scale_ = next;
    if (scale_ <= 1.0) {
        // The factor is 1 at scale 1.0, 0.5 at 0.9 and 0 at 0.8, so reaching the smallest scale
        // centres the picture.
        offset_ = offset_ * ((scale_ - minScale) / (1.0 - minScale)); // drifts back to the centre
    }
    update();
    Q_EMIT scaleChanged(scale_);
}

QRectF ZoomableImageView::fittedRect(QSizeF picture) const
{
    // A quarter turn leaves a remainder of about 1.57 and swaps the box's sides; a half turn
    // leaves 0 and does not.
    const bool turned = std::fmod(std::abs(rotation_), std::numbers::pi) > 0.1;
    const QSizeF box = turned ? QSizeF(height(), width()) : QSizeF(size());
    if (picture.isEmpty() || box.isEmpty()) {
        return {};
    }
    const QSizeF fitted = picture.scaled(box, Qt::KeepAspectRatio);
    return QRectF(QPointF(-fitted.width() / 2, -fitted.height() / 2), fitted);
}

void ZoomableImageView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (failed_ && image_.isNull()) {
        const QSizeF icon = QSizeF(36, 36);
        painter.drawImage(QRectF(rect().center() - QPointF(18, 18), icon), failedIcon_);
        return;
    }
    const QImage& shown = image_.isNull() ? placeholder_ : image_;
    if (shown.isNull()) {
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The painter applies the last call to the picture first: rotate about its centre, then scale,
    // then shift, so the offset stays in view pixels at any scale.
    painter.translate(QPointF(rect().center()) + offset_);
    painter.scale(scale_, scale_);
    painter.rotate(rotation_ * 180.0 / std::numbers::pi);
    const QSizeF logical = QSizeF(shown.size()) / shown.devicePixelRatio();
    painter.drawImage(fittedRect(logical), shown);
}

void ZoomableImageView::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch is 120 units, so two notches up multiply the scale by 1.1 twice, 1.21.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0.0) {
        setScale(scale_ * std::pow(1.1, steps), event->position());
    }
    event->accept();
}

void ZoomableImageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragFrom_ = event->position();
    }
    event->accept();
}

void ZoomableImageView::mouseMoveEvent(QMouseEvent* event)
{
    if (dragFrom_) {
        offset_ += event->position() - *dragFrom_;
        dragFrom_ = event->position();
        update();
    }
}

void ZoomableImageView::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    dragFrom_.reset();
}
