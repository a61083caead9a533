/*
 * Paints two kinds of clickable tiles by hand and turns hovering into repaints and a left-button
 * release into clicked(). A film tile is a stack of child widgets: the picture at the bottom, a
 * see-through overlay that calls back into the tile to paint, and the running caption on top while
 * the pointer is over it. Code that adds a child has to restore that order with raise(). A tag
 * tile has no children and paints itself whole.
 */
#include "app/pages/poster/poster_tiles.h"

#include "app/pages/poster/widget/film_placeholder_panel.h"
#include "nas_core/widgets/marquee_text.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// The painted band and the running caption both take their height from this, so they cover the
// same strip.
constexpr int kCaptionBand = 35;
constexpr int kMarkSize = 50;
} // namespace

// Draws the tile's mark, caption band and border over its picture; takes no clicks.
class FilmTile::Overlay : public QWidget {
public:
    // A widget's own painting lies beneath its children, so whatever goes over the picture needs a
    // child of its own. The tile is its parent and outlives its painting, which keeps the
    // reference valid.
    explicit Overlay(FilmTile& tile)
        : QWidget(&tile)
        , tile_(tile)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        tile_.paintOverlay(painter);
    }

private:
    FilmTile& tile_;
};

FilmTile::FilmTile(QString caption, QString ultraTag, QSize size, QWidget* parent)
    : QWidget(parent)
    , caption_(std::move(caption))
    , ultraTag_(std::move(ultraTag))
{
    // The size is set first so that rect() is final when the overlay is placed below. Resize
    // events of a hidden widget wait until it is shown, so resizeEvent() finds overlay_ set.
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setToolTip(caption_.left(200));
    overlay_ = new Overlay(*this);
    overlay_->setGeometry(rect());
}

void FilmTile::setPicture(QWidget* picture)
{
    // Pointers handed out earlier by picture() dangle from here on. Passing null leaves the tile
    // without a view, and paintEvent() draws the placeholder again.
    delete picture_;
    picture_ = picture;
    if (picture_ != nullptr) {
        picture_->setParent(this);
        picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Lifts size limits the view may have brought along; setGeometry() would be clamped to
        // them and the picture might not fill its box.
        picture_->setMinimumSize(0, 0);
        picture_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        picture_->setGeometry(rect().adjusted(2, 2, -2, -2));
        picture_->show();
        // A newly parented child lies above its siblings and would hide the mark, band and border.
        // The marquee goes up last, as it has to stay above the band.
        overlay_->raise();
        if (marquee_ != nullptr) {
            marquee_->raise();
        }
    }
    update();
}

void FilmTile::setMarquee(QString text, int leadIn, int topSpace)
{
    // Stored for the next hover: setHovered() reads these when it creates the marquee, so one
    // already running keeps its old text.
    marqueeText_ = std::move(text);
    marqueeLeadIn_ = leadIn;
    marqueeTopSpace_ = topSpace;
}

void FilmTile::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    overlay_->setGeometry(rect());
    if (picture_ != nullptr) {
        picture_->setGeometry(rect().adjusted(2, 2, -2, -2));
    }
}

void FilmTile::paintEvent(QPaintEvent*)
{
    if (picture_ != nullptr) {
        return;
    }
    QPainter painter(this);
    FilmPlaceholderPanel::paint(painter, QRectF(rect()).adjusted(2, 2, -2, -2), 12, devicePixelRatioF());
}

void FilmTile::paintOverlay(QPainter& painter) const
{
    const NasPalette& palette = NasPalette::current();
    painter.setRenderHint(QPainter::Antialiasing);
    // The box leaves two pixels on each side for the hover border. A 200 x 300 tile gets a box
    // from (2, 2) to (198, 298), and its caption band starts at y = 263.
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath rounded;
    rounded.addRoundedRect(box, 12, 12);
    if (!ultraTag_.isEmpty()) {
        const QRectF mark(box.topLeft() + QPointF(6, 6), QSizeF(kMarkSize, kMarkSize / 2.0));
        QPainterPath badge;
        badge.addRoundedRect(mark, 4, 4);
        painter.fillPath(badge, palette.posterHover);
        painter.setPen(palette.onPlayer);
        painter.setFont(NasTextStyles::font(12, 700));
        // Any tag that is set and is not "4K" is drawn as "8K".
        painter.drawText(mark, Qt::AlignCenter, ultraTag_ == QLatin1String("4K") ? QStringLiteral("4K") : QStringLiteral("8K"));
    }
    painter.save();
    // The clip gives the square-cornered band the rounded bottom corners of the box; restore()
    // drops it again before the caption and border are drawn.
    painter.setClipPath(rounded);
    const QRectF band(box.left(), box.bottom() - kCaptionBand, box.width(), kCaptionBand);
    painter.fillRect(band, palette.playerScrim);
    painter.restore();
    // The still caption gives way while the marquee runs, or the two texts would overlap.
    if (marquee_ == nullptr) {
        painter.setPen(palette.onPlayer);
        painter.setFont(NasTextStyles::font(12));
        const QRectF text = band.adjusted(10, 0, -10, 0);
        // Control and bidi characters are shown as they are; the caption never leaves its band.
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
            painter.fontMetrics().elidedText(caption_.left(2000), Qt::ElideRight, static_cast<int>(text.width())));
    }
    if (hovered_) {
        painter.setPen(QPen(palette.posterHover, 2));
        // A pen two pixels wide on a line one pixel inside the edge covers pixels 0 to 2, which is
        // just the margin around the box.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }
}

void FilmTile::setHovered(bool hovered)
{
    hovered_ = hovered;
    // The null check keeps a repeated enter from stacking a second marquee over the first.
    if (hovered_ && !marqueeText_.isEmpty() && marquee_ == nullptr) {
        MarqueeText::Options options {NasTextStyles::style(NasPalette::current().onPlayer, 12)};
        options.leadIn = marqueeLeadIn_;
        options.topSpace = marqueeTopSpace_;
        marquee_ = new MarqueeText(marqueeText_.left(2000), options, this);
        marquee_->setAttribute(Qt::WA_TransparentForMouseEvents);
        marquee_->setGeometry(2, height() - 2 - kCaptionBand, width() - 4, kCaptionBand);
        marquee_->show();
        marquee_->raise();
    } else if (!hovered_ && marquee_ != nullptr) {
        delete marquee_;
        marquee_ = nullptr;
    }
    // Repaints the border and also the still caption, which paintOverlay() leaves out or draws
    // depending on marquee_.
    overlay_->update();
}

void FilmTile::enterEvent(QEnterEvent*)
{
    setHovered(true);
}

void FilmTile::leaveEvent(QEvent*)
{
    setHovered(false);
}

void FilmTile::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the tile does not count, so a press can be called off by dragging away.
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
    // Wraps around the colour circle: a hue of 340 ends in 20.
    gradient.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 90));
    painter.fillPath(shape, gradient);
    if (hovered_) {
        painter.setPen(QPen(palette.posterTagHover, 2));
        painter.drawPath(shape);
    }
    painter.setPen(palette.onPlayer);
    painter.setFont(NasTextStyles::font(12));
    // The label fits the fixed heights: the round picture ends at 92, so the label takes 100 to
    // 120 of 120; the flat one ends at 54, giving 62 to 82 of 84.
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
