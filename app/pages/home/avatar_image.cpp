/*
 * Paints a round picture from an image address or from an image handed over directly. setAddress
 * looks in the session cache first and otherwise starts a load whose result arrives later on the
 * UI thread; paintEvent draws whatever picture_ holds at that moment, or the default avatar.
 */
#include "app/pages/home/avatar_image.h"

#include "app/util/session_image_cache.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"

#include <QPainter>
#include <QPainterPath>

AvatarImage::AvatarImage(QWidget* parent, int diameter)
    : QWidget(parent)
{
    setFixedSize(diameter, diameter);
}

void AvatarImage::showImage(const QImage& image)
{
    // A load still under way for the address draws nothing over it.
    ++loads_;
    picture_ = image;
    update();
}

void AvatarImage::setAddress(const QString& address)
{
    // The same address again changes nothing, so a picture set by showImage stays.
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
        // The update() above only schedules a paint, so it covers this picture too.
        picture_ = std::move(known);
        return;
    }
    // Starting a second load makes loads_ 2, so the first one's number 1 no longer matches and its
    // image is dropped.
    const quint64 load = ++loads_;
    auto loading = SessionImageCache::load(url);
    QCoro::connect(whenAlive(PageGuard {this}, std::move(loading),
                       [this, load](const std::optional<QImage>& image) {
                           // Only the newest address's picture is drawn.
                           if (loads_ == load && image) {
                               picture_ = image;
                               update();
                           }
                       }),
        this, [] { });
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
    painter.fillPath(circle, NasPalette::current().divider);
    painter.drawPixmap(rect(), AssetLoader::pixmap(defaultAsset, size(), devicePixelRatioF()));
}
