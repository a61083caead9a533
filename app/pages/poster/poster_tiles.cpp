#include "app/pages/poster/poster_tiles.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kCaptionBand = 35;
constexpr int kMarkSize = 50;
} // namespace

FilmTile::FilmTile(QString caption, QString ultraTag, QSize size, QWidget* parent)
    : QWidget(parent)
    , caption_(std::move(caption))
    , ultraTag_(std::move(ultraTag))
{
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setToolTip(caption_.left(200));
}

void FilmTile::paintEvent(QPaintEvent*)
{
    const NasPalette& palette = NasPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath rounded;
    rounded.addRoundedRect(box, 12, 12);
    painter.fillPath(rounded, palette.posterPanel);
    // The film placeholder picture, centred.
    const QPixmap film = AssetLoader::pixmap(QStringLiteral("poster/icon_film_unknown"), QSize(75, 90), devicePixelRatioF(),
        palette.posterIcon);
    const QSizeF filmSize = QSizeF(film.size()) / film.devicePixelRatio();
    painter.drawPixmap(QPointF(box.center().x() - filmSize.width() / 2, box.center().y() - filmSize.height() / 2), film);
    if (!ultraTag_.isEmpty()) {
        const QRectF mark(box.topLeft() + QPointF(6, 6), QSizeF(kMarkSize, kMarkSize / 2.0));
        QPainterPath badge;
        badge.addRoundedRect(mark, 4, 4);
        painter.fillPath(badge, palette.posterHover);
        painter.setPen(palette.onPlayer);
        painter.setFont(NasTextStyles::font(12, 700));
        painter.drawText(mark, Qt::AlignCenter, ultraTag_ == QLatin1String("4K") ? QStringLiteral("4K") : QStringLiteral("8K"));
    }
    painter.save();
    painter.setClipPath(rounded);
    const QRectF band(box.left(), box.bottom() - kCaptionBand, box.width(), kCaptionBand);
    painter.fillRect(band, palette.playerScrim);
    painter.restore();
    painter.setPen(palette.onPlayer);
    painter.setFont(NasTextStyles::font(12));
    const QRectF text = band.adjusted(10, 0, -10, 0);
    // Control and bidi characters are shown as they are; the caption never leaves its band.
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(caption_.left(2000), Qt::ElideRight, static_cast<int>(text.width())));
    if (hovered_) {
        painter.setPen(QPen(palette.posterHover, 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }
}

void FilmTile::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    update();
}

void FilmTile::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}

void FilmTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
}

TagTile::TagTile(QString label, QString picture, bool round, QWidget* parent)
    : QWidget(parent)
    , label_(std::move(label))
    , picture_(std::move(picture))
    , round_(round)
{
    setFixedSize(round_ ? QSize(120, 120) : QSize(104, 84));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TagTile::setLabel(QString label)
{
    label_ = std::move(label);
    update();
}

void TagTile::paintEvent(QPaintEvent*)
{
    const NasPalette& palette = NasPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF picture = round_ ? QRectF(15, 2, 90, 90) : QRectF(2, 2, 100, 52);
    QPainterPath shape;
    if (round_) {
        shape.addEllipse(picture);
    } else {
        shape.addRoundedRect(picture, 12, 12);
    }
    // Our own drawing of the tag's background: a gradient whose hue follows the picture's name.
    const auto hue = static_cast<int>(qHash(picture_) % 360);
    QLinearGradient gradient(picture.topLeft(), picture.bottomRight());
    gradient.setColorAt(0, QColor::fromHsv(hue, 150, 200));
    gradient.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 90));
    painter.fillPath(shape, gradient);
    if (hovered_) {
        painter.setPen(QPen(palette.posterTagHover, 2));
        painter.drawPath(shape);
    }
    painter.setPen(palette.onPlayer);
    painter.setFont(NasTextStyles::font(12));
    const QRectF label(0, picture.bottom() + 8, width(), 20);
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
        painter.fontMetrics().elidedText(label_.left(500), Qt::ElideRight, width()));
}

void TagTile::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    update();
}

void TagTile::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}

void TagTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
}
