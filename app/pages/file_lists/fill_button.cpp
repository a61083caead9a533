/*
 * Paints a pill-shaped button by hand. Entering and leaving flip hovered_ and ask for a repaint,
 * and paintEvent() picks colours and image by that flag. sizeHint() adds up the same padding, icon
 * size and gap that paintEvent() steps through, so the two must change together.
 */
#include "app/pages/file_lists/fill_button.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kIconSize = 16;
constexpr int kHeight = 32;
constexpr int sidePadding = 14;
constexpr int iconGap = 6;
} // namespace

FillButton::FillButton(QString icon, QString hoverIcon, QWidget* parent)
    : QPushButton(parent)
    , icon_(std::move(icon))
    , hoverIcon_(std::move(hoverIcon))
{
    setCursor(Qt::PointingHandCursor);
    setFont(NasTextStyles::font(14));
    setFixedHeight(kHeight);
}

QSize FillButton::sizeHint() const
{
    const int iconPart = icon_.isEmpty() ? 0 : kIconSize + iconGap;
    // With an icon, a text 60 px wide gives 28 + 22 + 60 = 110 px; without one, 88 px.
    return {sidePadding * 2 + iconPart + fontMetrics().horizontalAdvance(text()), kHeight};
}

void FillButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QPushButton::enterEvent(event);
}

void FillButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QPushButton::leaveEvent(event);
}

void FillButton::paintEvent(QPaintEvent*)
{
    const NasPalette& palette = NasPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset centres the 1 px focus outline on the edge pixels, so it is not cut off
    // at the widget's border.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kHeight / 2.0, kHeight / 2.0);
    painter.fillPath(shape, hovered_ ? palette.accent : palette.accentPale);
    const QColor textColour = hovered_ ? palette.onAccent : palette.accent;
    int x = sidePadding;
    const QString& image = hovered_ && !hoverIcon_.isEmpty() ? hoverIcon_ : icon_;
    if (!image.isEmpty()) {
        const QPixmap pixmap = AssetLoader::pixmap(image, QSize(kIconSize, kIconSize), devicePixelRatioF());
        painter.drawPixmap(QRect(x, (kHeight - kIconSize) / 2, kIconSize, kIconSize), pixmap);
        x += kIconSize + iconGap;
    }
    painter.setPen(textColour);
    painter.setFont(font());
    // The rectangle reaches 2 px into the right padding, so a text drawn slightly wider than
    // measured still shows whole.
    painter.drawText(QRect(x, 0, width() - x - sidePadding + 2, kHeight), Qt::AlignVCenter | Qt::AlignLeft, text());
    // While hovered the fill already has the accent colour, in which this outline would not show.
    if (hasFocus() && focusPolicy() != Qt::NoFocus && !hovered_) {
        painter.setPen(QPen(palette.accent, 1));
        painter.drawPath(shape);
    }
}
