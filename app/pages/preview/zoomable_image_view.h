#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

// A picture fitted inside the view (contain) that the user zooms with the wheel (0.8 to 5) and
// pans by dragging; the program drives the same zoom (setScale around a point). The picture
// turns about its centre by a rotation in radians. Shows a placeholder picture while it has
// none of its own, and a centred icon when loading failed.
class ZoomableImageView final : public QWidget {
    Q_OBJECT

public:
    static constexpr double minScale = 0.8;
    static constexpr double maxScale = 5.0;

    explicit ZoomableImageView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    // The picture's full size in pixels, when smaller pixels are shown (decoded at view size).
    void setSourceSize(QSize size) { sourceSize_ = size; }
    void setPlaceholder(const QImage& image);
    void setFailed(const QImage& icon);
    void setRotation(double radians);

    bool hasImage() const { return !image_.isNull(); }
    const QImage& image() const { return image_; }
    bool isShowingPlaceholder() const { return image_.isNull() && !placeholder_.isNull(); }
    bool hasFailed() const { return failed_; }

    double scale() const { return scale_; }
    // Scales to `value` (kept within the limits) with `focus` (view coordinates) staying put.
    void setScale(double value, QPointF focus);
    QPointF offset() const { return offset_; }

Q_SIGNALS:
    void scaleChanged(double scale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF fittedRect(QSizeF picture) const;

    QImage image_;
    QImage placeholder_;
    QImage failedIcon_;
    QSize sourceSize_;
    bool failed_ = false;
    double rotation_ = 0.0;
    double scale_ = 1.0;
    QPointF offset_;
    std::optional<QPointF> dragFrom_;
};
