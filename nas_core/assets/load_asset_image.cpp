/*
 * Paints a named asset in a widget of fixed logical size, with fittedRect() placing it when a fit
 * was given. The widget keeps the name, colour, format and fit but no pixmap: each paint asks
 * AssetLoader again, so the setters need only store the value and schedule a repaint.
 */
#include "nas_core/assets/load_asset_image.h"

#include "nas_core/assets/asset_loader.h"

#include <QPainter>

#include <algorithm>

#include <utility>

QRectF fittedRect(QSizeF source, QSizeF box, BoxFit fit)
{
    // Also keeps a zero width or height out of the divisions below.
    if (source.isEmpty() || box.isEmpty() || fit == BoxFit::fill) {
        return {QPointF(0, 0), box};
    }
    // For a 100x50 source in a 40x40 box the ratios are 0.4 and 0.8: contain gives 40x20 at (0,
    // 10), cover 80x40 at (-20, 0).
    const qreal across = box.width() / source.width();
    const qreal down = box.height() / source.height();
    qreal scale = 1;
    switch (fit) {
    case BoxFit::fill:
    case BoxFit::contain:
        scale = std::min(across, down);
        break;
    case BoxFit::cover:
        scale = std::max(across, down);
        break;
    case BoxFit::fitWidth:
        scale = across;
        break;
    case BoxFit::fitHeight:
        scale = down;
        break;
    case BoxFit::none:
        scale = 1;
        break;
    case BoxFit::scaleDown:
        scale = std::min({1.0, across, down});
        break;
    }
    const QSizeF size = source * scale;
    return {QPointF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2), size};
}

LoadAssetImage::LoadAssetImage(QString image, int width, int height, QWidget* parent,
    std::optional<QColor> color, ImageFormat format, std::optional<BoxFit> fit)
    : QWidget(parent)
    , image_(std::move(image))
    , size_(width, height)
    , color_(color)
    , format_(format)
    , fit_(fit)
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
    QPainter painter(this);
    if (!fit_) {
        painter.drawPixmap(0, 0, AssetLoader::pixmap(image_, size_, devicePixelRatioF(), color_, format_));
        return;
    }
    // The empty size asks for the asset's own size. Fitting then uses logical units: a 200 pixel
    // wide bitmap at ratio 2 counts as 100.
    const QPixmap natural = AssetLoader::pixmap(image_, QSize(), devicePixelRatioF(), color_, format_);
    const QRectF target = fittedRect(natural.deviceIndependentSize(), QSizeF(size_), *fit_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    if (AssetLoader::resolve(image_, format_).vector) {
        // A vector glyph is drawn afresh at the fitted size, not blown up from its own.
        const QPixmap fitted = AssetLoader::pixmap(image_, target.size().toSize(), devicePixelRatioF(), color_, format_);
        painter.drawPixmap(target.topLeft(), fitted);
        return;
    }
    // The source rectangle is in the pixmap's real pixels, hence rect() and not the logical size
    // used for the target.
    painter.drawPixmap(target, natural, QRectF(natural.rect()));
}
