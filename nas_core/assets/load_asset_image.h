#pragma once

#include "nas_core/assets/image_utils.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

// How an image fills the box it is drawn in.
enum class BoxFit { fill, contain, cover, fitWidth, fitHeight, none, scaleDown };

// Where an image of `source` size lands in `box` under `fit`: centred, possibly larger than the
// box (cover, none), which is then clipped.
QRectF fittedRect(QSizeF source, QSizeF box, BoxFit fit);

// An asset image by name at a fixed logical size, drawn at the pixel ratio of the screen it is on
// and hidden from accessibility.
class LoadAssetImage : public QWidget {
    Q_OBJECT

public:
    LoadAssetImage(QString image, int width, int height, QWidget* parent = nullptr,
        std::optional<QColor> color = std::nullopt, ImageFormat format = ImageFormat::png,
        std::optional<BoxFit> fit = std::nullopt);

    const QString& image() const { return image_; }
    void setImage(QString image);
    void setColor(std::optional<QColor> color);
    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString image_;
    QSize size_;
    std::optional<QColor> color_;
    ImageFormat format_;
    // Without one, glyphs take the whole box and pictures keep their proportions inside it.
    std::optional<BoxFit> fit_;
};
