#include "nas_core/assets/load_asset_image.h"

#include "nas_core/assets/asset_loader.h"

#include <QPainter>

#include <utility>

LoadAssetImage::LoadAssetImage(QString image, int width, int height, QWidget* parent,
    std::optional<QColor> color, ImageFormat format)
    : QWidget(parent)
    , image_(std::move(image))
    , size_(width, height)
    , color_(color)
    , format_(format)
{
    setFixedSize(size_);
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
}

void LoadAssetImage::setImage(QString image)
{
    image_ = std::move(image);
    update();
}

void LoadAssetImage::setColor(std::optional<QColor> color)
{
    color_ = color;
    update();
}

void LoadAssetImage::paintEvent(QPaintEvent* /*event*/)
{
    // Asked for at paint time, so a move to a screen of another pixel ratio stays sharp.
    const QPixmap pixmap = AssetLoader::pixmap(image_, size_, devicePixelRatioF(), color_, format_);
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap);
}
