#include "app/pages/login/login_background.h"

#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/triangle_painter.h"

#include <QPainter>

#include <cmath>

namespace {

// The shape reaches x = 646 at the bottom; its antialiased edge stays left of this.
constexpr int bandWidth = 648;

} // namespace

LoginBackground::LoginBackground(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loginBackground"));
    setAutoFillBackground(false);
}

void LoginBackground::paintGround(QPainter& painter, const QRect& area)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, NasPalette::current().surface);
    TrianglePainter::paint(painter, area.height());
}

const QPixmap& LoginBackground::band(qreal ratio)
{
    const NasPalette& palette = NasPalette::current();
    const QSize size(bandWidth, height());
    if (band_.isNull() || band_.deviceIndependentSize().toSize() != size || band_.devicePixelRatio() != ratio
        || bandSurface_ != palette.surface || bandTint_ != TrianglePainter::color()) {
        band_ = QPixmap(size * ratio);
        band_.setDevicePixelRatio(ratio);
        QPainter painter(&band_);
        paintGround(painter, QRect(QPoint(0, 0), size));
        bandSurface_ = palette.surface;
        bandTint_ = TrianglePainter::color();
    }
    return band_;
}

void LoginBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    // The antialiased edge costs the most of the page's frame; its band is copied once drawn (the
    // off-screen draw of the start draws it first). A fractional scale would copy it off the
    // pixel grid, so it is painted directly then.
    if (ratio != std::floor(ratio) || height() <= 0) {
        paintGround(painter, rect());
        return;
    }
    if (width() > bandWidth) {
        painter.fillRect(QRect(bandWidth, 0, width() - bandWidth, height()), NasPalette::current().surface);
    }
    painter.drawPixmap(0, 0, band(ratio));
}
