/*
 * Draws a push button by hand: a rounded fill, then icon, text and arrow in one row. sizeHint and
 * paintEvent add up the same paddings, gaps and widths in the same order, so a change to one must
 * be made in the other or the row is no longer centred.
 */
#include "app/pages/photo/photo_solid_button.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int buttonHeight = 32;
constexpr int padding = 14;
constexpr int iconEdge = 16;
constexpr int arrowSize = 10;
constexpr int gap = 6;
} // namespace

PhotoSolidButton::PhotoSolidButton(QString icon, QString arrow, QWidget* parent)
    : QPushButton(parent)
    , icon_(std::move(icon))
    , arrow_(std::move(arrow))
{
    setCursor(Qt::PointingHandCursor);
    setFont(NasTextStyles::font(14, 500));
    setFixedHeight(buttonHeight);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed); // never narrower than its text
}

QSize PhotoSolidButton::sizeHint() const
{
    // With a text 40 wide and both pictures: 28 + 40 + 22 + 16 = 106. An absent picture takes its
    // gap away with it.
    int width = 2 * padding + QFontMetrics(font()).horizontalAdvance(text());
    if (!icon_.isEmpty()) {
        width += iconEdge + gap;
    }
    if (!arrow_.isEmpty()) {
        width += arrowSize + gap;
    }
    return QSize(width, buttonHeight);
}

void PhotoSolidButton::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    const NasPalette& palette = NasPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = palette.accent;
    // Pressed is tested first, since the mouse is usually over a button that is held down.
    if (isDown()) {
        fill = fill.darker(115);
    } else if (underMouse()) {
        fill = fill.lighter(110);
    }
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    const qreal dpr = devicePixelRatioF();
    // Centres the row when the layout gives more than the hint: 126 wide with a hint of 106 starts
    // at 10 + 14 = 24.
    int x = (width() - sizeHint().width()) / 2 + padding;
    if (!icon_.isEmpty()) {
        const QRect box(x, (buttonHeight - iconEdge) / 2, iconEdge, iconEdge);
        painter.drawPixmap(box, AssetLoader::pixmap(icon_, box.size(), dpr, palette.onAccent));
        x += iconEdge + gap;
    }
    painter.setPen(palette.onAccent);
    painter.setFont(font());
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    painter.drawText(QRect(x, 0, textWidth, buttonHeight), Qt::AlignCenter, text());
    x += textWidth + gap;
    if (!arrow_.isEmpty()) {
        const QRect box(x, (buttonHeight - arrowSize) / 2, arrowSize, arrowSize);
        painter.drawPixmap(box, AssetLoader::pixmap(arrow_, box.size(), dpr, palette.onAccent));
    }
}
