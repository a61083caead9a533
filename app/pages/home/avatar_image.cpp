#include "app/pages/home/avatar_image.h"

#include "app/util/session_image_cache.h"
#include "nas_core/assets/asset_loader.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

AvatarImage::AvatarImage(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(32, 32);
}

void AvatarImage::setAddress(const QString& address)
{
    if (address == address_) {
        return;
    }
    address_ = address;
    picture_.reset();
    update();
    const QUrl url(address);
    if (address.isEmpty() || !url.isValid()) {
        return;
    }
    if (auto known = SessionImageCache::cached(url)) {
        picture_ = std::move(known);
        return;
    }
    const quint64 load = ++loads_;
    QPointer<AvatarImage> self(this);
    QCoro::connect(SessionImageCache::load(url), this, [self, load](const std::optional<QImage>& image) {
        if (self && self->loads_ == load && image) {
            self->picture_ = image;
            self->update();
        }
    });
}

void AvatarImage::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    painter.setClipPath(circle);
    if (picture_) {
        painter.drawImage(QRectF(rect()), *picture_);
        return;
    }
    painter.fillPath(circle, QColor(0xFFE4E7ED));
    painter.drawPixmap(rect(), AssetLoader::pixmap(defaultAsset, size(), devicePixelRatioF()));
}
