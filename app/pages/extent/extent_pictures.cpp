/*
 * Paints the illustrations of the extension pages as vector shapes in palette colours, and the
 * buttons that go with the cards. ExtentPicture chooses a draw function by its name and scales a
 * fixed canvas to its box, so the draw functions work in canvas units. They build on shared
 * helpers such as browser, cardRows and roundedBox. Pen and brush stay on the painter after a
 * helper returns, and some shapes rely on what the last one left, so the order of the calls
 * matters both for overlap and for colour.
 */
#include "app/pages/extent/extent_pictures.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace {

// Every picture is drawn on an 840 x 473 canvas (the hero on 350 x 275) and scaled to its box.
constexpr QSizeF stepCanvas {840, 473};
// The extension page shows the hero at this very size, so there its scale is 1.
constexpr QSizeF heroCanvas {350, 275};

// Asked for again at each paint, so a repaint uses the palette in force at that moment.
const NasPalette& colours()
{
    return NasPalette::current();
}

// The base of nearly every shape here. Without a valid `line` colour the box has no outline, and
// the pen stays at none afterwards; toggle and the small dots of drawHero draw their circles with
// that pen.
void roundedBox(QPainter& painter, const QRectF& box, qreal radius, const QColor& fill, const QColor& line = QColor())
{
    painter.setPen(line.isValid() ? QPen(line, 1.5) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
}

// A bar of "text": a rounded grey stroke.
void textBar(QPainter& painter, qreal x, qreal y, qreal width, const QColor& colour, qreal height = 10)
{
    // A radius of half the height gives fully round ends: 5 for the usual height of 10.
    roundedBox(painter, QRectF(x, y, width, height), height / 2, colour);
}

// A browser window with its title bar, tab and address line; returns the page area.
QRectF browser(QPainter& painter, const QRectF& frame, const QString& address)
{
    const NasPalette& p = colours();
    roundedBox(painter, frame, 14, p.surface, p.divider);
    const QRectF titleBar(frame.left(), frame.top(), frame.width(), 46);
    QPainterPath top;
    top.addRoundedRect(titleBar, 14, 14);
    top.addRect(QRectF(titleBar.left(), titleBar.top() + 20, titleBar.width(), 26));
    painter.setPen(Qt::NoPen);
    painter.setBrush(p.chip);
    painter.drawPath(top.simplified());
    const QColor dots[] = {p.usageNearFull, p.warning, p.success};
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(dots[i]);
        painter.drawEllipse(QPointF(frame.left() + 24 + i * 20, titleBar.center().y()), 6, 6);
    }
    // The tab starts 10 below the frame's top and is 36 high, so it ends at 46, on the lower edge
    // of the title bar.
    roundedBox(painter, QRectF(frame.left() + 100, frame.top() + 10, 200, 36), 8, p.surface);
    textBar(painter, frame.left() + 118, frame.top() + 23, 120, p.border);
    const QRectF line(frame.left() + 24, titleBar.bottom() + 12, frame.width() - 48, 34);
    roundedBox(painter, line, 17, p.surfaceMuted, p.divider);
    painter.setPen(p.mutedText);
    painter.setFont(NasTextStyles::font(15));
    // The inset of 20 keeps the text clear of the round ends, whose radius is 17.
    painter.drawText(line.adjusted(20, 0, -20, 0), Qt::AlignVCenter | Qt::AlignLeft, address);
    // For the frame (20, 16, 800, 440) the address line spans 74 to 108, and the page area is (44,
    // 124, 752, 316). It ends at 440, 16 above the frame's lower edge. The step drawings place
    // their shapes relative to this rectangle.
    return QRectF(frame.left() + 24, line.bottom() + 16, frame.width() - 48, frame.bottom() - line.bottom() - 32);
}

// The extension's own icon: a blue rounded square with a down arrow into a tray.
void extensionIcon(QPainter& painter, const QRectF& box)
{
    // The measures are fractions of the box width, heights included, so the box should be square.
    // The stroke is 0.09 of the width: 1.8 for an icon of 20 and about 5 for one of 56.
    const NasPalette& p = colours();
    roundedBox(painter, box, box.width() * 0.22, p.accent);
    painter.setPen(QPen(p.onAccent, box.width() * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = box.center();
    const qreal s = box.width();
    painter.drawLine(QPointF(c.x(), box.top() + s * 0.22), QPointF(c.x(), box.top() + s * 0.58));
    painter.drawPolyline(QPolygonF({QPointF(c.x() - s * 0.16, box.top() + s * 0.44), QPointF(c.x(), box.top() + s * 0.6),
        QPointF(c.x() + s * 0.16, box.top() + s * 0.44)}));
    // An open polyline is not filled, so the brush left by the square does not matter here.
    painter.drawPolyline(QPolygonF({QPointF(box.left() + s * 0.24, box.top() + s * 0.66),
        QPointF(box.left() + s * 0.24, box.top() + s * 0.78), QPointF(box.right() - s * 0.24, box.top() + s * 0.78),
        QPointF(box.right() - s * 0.24, box.top() + s * 0.66)}));
}

// A switch, on or off.
void toggle(QPainter& painter, const QRectF& box, bool on)
{
    const NasPalette& p = colours();
    roundedBox(painter, box, box.height() / 2, on ? p.accent : p.border);
    // Leaves a margin of 3 around the knob. A switch of 50 x 26 has a knob of 20, which starts 3
    // from the left when off and 27 from the left when on.
    const qreal knob = box.height() - 6;
    painter.setBrush(p.surface);
    painter.drawEllipse(QRectF(on ? box.right() - knob - 3 : box.left() + 3, box.top() + 3, knob, knob));
}

// A ring that marks where to look.
void mark(QPainter& painter, const QRectF& around)
{
    painter.setPen(QPen(colours().danger, 3, Qt::DashLine));
    // Otherwise the brush of the shape drawn before would fill the ring and cover what it marks.
    // For the same reason mark comes after the shape it surrounds.
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(around.adjusted(-8, -8, 8, 8), 10, 10);
}

// Draws one row of cards; `rows` is how many stand side by side. With 3 on a page 752 wide they
// start about 250.7 apart and are 234.7 wide, which leaves a gap of 16. The row begins 70 below
// the page top, and each switch is off.
void cardRows(QPainter& painter, const QRectF& page, int rows)
{
    const NasPalette& p = colours();
    for (int i = 0; i < rows; ++i) {
        const QRectF card(page.left() + i * (page.width() / rows), page.top() + 70, page.width() / rows - 16, 150);
        roundedBox(painter, card, 10, p.surface, p.divider);
        roundedBox(painter, QRectF(card.left() + 16, card.top() + 16, 40, 40), 8, p.track);
        textBar(painter, card.left() + 70, card.top() + 22, card.width() - 100, p.border);
        textBar(painter, card.left() + 70, card.top() + 42, card.width() - 140, p.track);
        textBar(painter, card.left() + 16, card.top() + 80, card.width() - 32, p.track);
        toggle(painter, QRectF(card.right() - 60, card.bottom() - 36, 40, 22), false);
    }
}

// The step that opens the extensions page from the browser menu. Shapes are laid from back to
// front: browser, menu with its shadow, the submenu to its left, then the ring around the entry to
// click.
void drawStep2(QPainter& painter)
{
    const NasPalette& p = colours();
    const QRectF page = browser(painter, QRectF(20, 16, 800, 440), QStringLiteral("chrome://extensions/"));
    // The menu open at the right, "More tools" and its "Extensions" entry.
    const QRectF menu(page.right() - 300, page.top() - 10, 260, 280);
    // The shadow is the same box moved by (4, 6) and has to be painted before the menu.
    roundedBox(painter, menu.translated(4, 6), 10, p.shadow);
    roundedBox(painter, menu, 10, p.surface, p.divider);
    for (int i = 0; i < 7; ++i) {
        // The widths run through 120, 150 and 180 and then start again, so the bars look like
        // entries of different length.
        textBar(painter, menu.left() + 24, menu.top() + 26 + i * 36, 120 + (i % 3) * 30, i == 4 ? p.mutedText : p.border);
    }
    // This highlight spans 162 to 194 below the menu top. It lies over the bar with i == 4, which
    // starts at 170, and gets a bar of its own in the accent colour. If the spacing of 36 changes,
    // this offset has to follow.
    const QRectF more(menu.left() + 8, menu.top() + 162, menu.width() - 16, 32);
    roundedBox(painter, more, 6, p.accentPale);
    textBar(painter, more.left() + 16, more.top() + 11, 110, p.accent);
    // Placed from the menu and the highlighted row: it ends 20 left of the menu and starts 10
    // above the row, so it moves along with both.
    const QRectF sub(menu.left() - 220, more.top() - 10, 200, 120);
    roundedBox(painter, sub, 10, p.surface, p.divider);
    // Fits between the two plain bars of the submenu, which start at 20 and 92; the entry takes 44
    // to 76.
    const QRectF entry(sub.left() + 8, sub.top() + 44, sub.width() - 16, 32);
    roundedBox(painter, entry, 6, p.accentPale);
    extensionIcon(painter, QRectF(entry.left() + 10, entry.top() + 6, 20, 20));
    textBar(painter, entry.left() + 40, entry.top() + 11, 100, p.accent);
    textBar(painter, sub.left() + 24, sub.top() + 20, 120, p.border);
    textBar(painter, sub.left() + 24, sub.top() + 92, 90, p.border);
    mark(painter, entry);
    // The three dots of the menu button.
    painter.setPen(Qt::NoPen);
    // With the page top at 124 the dots sit at heights 79, 87 and 95, inside the right end of the
    // address line (74 to 108).
    painter.setBrush(p.mutedText);
    for (int i = 0; i < 3; ++i) {
        painter.drawEllipse(QPointF(page.right() - 8, page.top() - 45 + i * 8), 2.5, 2.5);
    }
}

// The step that turns the developer switch on: the one switch drawn as on, while those of the
// cards below are off.
void drawStep3(QPainter& painter)
{
    const NasPalette& p = colours();
    const QRectF page = browser(painter, QRectF(20, 16, 800, 440), QStringLiteral("chrome://extensions/"));
    textBar(painter, page.left(), page.top() + 14, 180, p.mutedText, 14);
    const QRectF developer(page.right() - 60, page.top() + 10, 50, 26);
    textBar(painter, developer.left() - 150, developer.top() + 8, 130, p.border);
    toggle(painter, developer, true);
    // Widened by 160 to the left so that the ring takes in the bar beside the switch, which starts
    // 150 left of it. The ring ends 44 below the page top, clear of the cards that start at 70.
    mark(painter, developer.adjusted(-160, 0, 0, 0));
    cardRows(painter, page, 3);
}

// The step that drops the extension file onto the page. The file covers the lower part of the
// middle card, so it is drawn after the cards, and the pointer comes last.
void drawStep41(QPainter& painter)
{
    const NasPalette& p = colours();
    const QRectF page = browser(painter, QRectF(20, 16, 800, 440), QStringLiteral("chrome://extensions/"));
    cardRows(painter, page, 3);
    // The file dragged onto the page.
    const QRectF file(page.center().x() - 50, page.bottom() - 150, 100, 124);
    roundedBox(painter, file.translated(4, 6), 10, p.shadow);
    roundedBox(painter, file, 10, p.surface, p.accent);
    extensionIcon(painter, QRectF(file.center().x() - 28, file.top() + 18, 56, 56));
    painter.setPen(p.accent);
    painter.setFont(NasTextStyles::font(15, 700));
    painter.drawText(QRectF(file.left(), file.bottom() - 34, file.width(), 24), Qt::AlignCenter, QStringLiteral(".crx"));
    // The pointer that carries it.
    QPainterPath pointer;
    // The other corners are offsets from this point, so moving `tip` moves the whole pointer. It
    // lies 10 inside the lower right corner of the file.
    const QPointF tip(file.right() - 10, file.bottom() - 10);
    pointer.moveTo(tip);
    pointer.lineTo(tip + QPointF(0, 34));
    pointer.lineTo(tip + QPointF(9, 26));
    pointer.lineTo(tip + QPointF(16, 40));
    pointer.lineTo(tip + QPointF(22, 37));
    pointer.lineTo(tip + QPointF(15, 24));
    pointer.lineTo(tip + QPointF(26, 24));
    pointer.closeSubpath();
    painter.setPen(QPen(p.surface, 2));
    painter.setBrush(p.text);
    painter.drawPath(pointer);
}

// The step that confirms the installation in a dialog over the page.
void drawStep42(QPainter& painter)
{
    const NasPalette& p = colours();
    const QRectF page = browser(painter, QRectF(20, 16, 800, 440), QStringLiteral("chrome://extensions/"));
    cardRows(painter, page, 3);
    // Painted after the cards and before the dialog, so the dialog stays in front of it. It covers
    // the page area and leaves title bar and address line as they are.
    painter.fillRect(page, p.backdrop);
    const QRectF dialog(page.center().x() - 200, page.top() + 40, 400, 200);
    roundedBox(painter, dialog, 12, p.surface);
    extensionIcon(painter, QRectF(dialog.left() + 24, dialog.top() + 24, 40, 40));
    textBar(painter, dialog.left() + 80, dialog.top() + 30, 220, p.mutedText, 12);
    textBar(painter, dialog.left() + 80, dialog.top() + 54, 160, p.border);
    textBar(painter, dialog.left() + 24, dialog.top() + 96, 320, p.track);
    textBar(painter, dialog.left() + 24, dialog.top() + 116, 260, p.track);
    const QRectF add(dialog.right() - 150, dialog.bottom() - 56, 126, 36);
    roundedBox(painter, add, 18, p.accent);
    textBar(painter, add.left() + 28, add.top() + 13, 70, p.onAccent);
    // The second button ends 12 left of the marked one. The ring reaches 8 outwards, so 4 remain
    // between them.
    roundedBox(painter, QRectF(add.left() - 116, add.top(), 104, 36), 18, p.surface, p.border);
    mark(painter, add);
}

// The final picture: one card with its switch on and a large tick beside it. The card has the
// width cardRows gives to one of three, so it matches the earlier steps.
void drawComplete(QPainter& painter)
{
    const NasPalette& p = colours();
    const QRectF page = browser(painter, QRectF(20, 16, 800, 440), QStringLiteral("chrome://extensions/"));
    const QRectF card(page.left(), page.top() + 30, page.width() / 3 - 16, 170);
    roundedBox(painter, card, 10, p.surface, p.accent);
    extensionIcon(painter, QRectF(card.left() + 16, card.top() + 16, 48, 48));
    textBar(painter, card.left() + 78, card.top() + 24, card.width() - 110, p.mutedText, 12);
    textBar(painter, card.left() + 78, card.top() + 46, card.width() - 150, p.border);
    textBar(painter, card.left() + 16, card.top() + 90, card.width() - 32, p.track);
    toggle(painter, QRectF(card.right() - 60, card.bottom() - 38, 42, 24), true);
    // A tick: installed.
    const QPointF c(page.center().x() + 160, page.center().y() + 20);
    painter.setPen(Qt::NoPen);
    painter.setBrush(p.success);
    painter.drawEllipse(c, 70, 70);
    painter.setPen(QPen(p.onAccent, 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({c + QPointF(-32, 2), c + QPointF(-8, 26), c + QPointF(34, -20)}));
}

// The extension saving a page's video to the device.
void drawHero(QPainter& painter)
{
    // Has a smaller canvas than the steps and draws its own window instead of calling browser,
    // whose title bar and address line have fixed heights.
    const NasPalette& p = colours();
    // The page with a video.
    const QRectF window(10, 20, 230, 160);
    roundedBox(painter, window, 12, p.surface, p.divider);
    roundedBox(painter, QRectF(window.left(), window.top(), window.width(), 28), 12, p.chip);
    painter.setBrush(p.surface);
    painter.setPen(Qt::NoPen);
    // Covers the lower 8 units of the title strip, which is rounded at the bottom too, so that it
    // ends in a straight edge. The rectangle is one unit narrower on each side to leave the
    // window's outline visible.
    painter.drawRect(QRectF(window.left() + 1, window.top() + 20, window.width() - 2, 9));
    const QColor dots[] = {p.usageNearFull, p.warning, p.success};
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(dots[i]);
        painter.drawEllipse(QPointF(window.left() + 16 + i * 14, window.top() + 14), 4, 4);
    }
    const QRectF video(window.left() + 16, window.top() + 42, 140, 90);
    roundedBox(painter, video, 8, p.text);
    QPainterPath play;
    play.moveTo(video.center() + QPointF(-12, -16));
    play.lineTo(video.center() + QPointF(18, 0));
    play.lineTo(video.center() + QPointF(-12, 16));
    play.closeSubpath();
    // The pen is still none from the video box, so the triangle has no outline.
    painter.setBrush(p.onAccent);
    painter.drawPath(play);
    textBar(painter, video.right() + 12, video.top() + 4, 50, p.border, 8);
    textBar(painter, video.right() + 12, video.top() + 20, 40, p.track, 8);
    textBar(painter, video.right() + 12, video.top() + 36, 46, p.track, 8);
    extensionIcon(painter, QRectF(window.right() - 40, window.top() + 4, 22, 22));
    // The arrow down to the device.
    painter.setPen(QPen(p.accent, 5, Qt::DashLine, Qt::RoundCap));
    // A filled path is closed from its end to its start, so a brush would paint the area inside
    // the curve.
    painter.setBrush(Qt::NoBrush);
    QPainterPath arrow;
    arrow.moveTo(window.right() - 30, window.top() + 36);
    arrow.cubicTo(window.right() + 60, window.top() + 40, 300, 120, 280, 170);
    painter.drawPath(arrow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(p.accent);
    // The head spans 164 to 186 at x 280. It covers the end of the curve at (280, 170), and its
    // tip stops 4 above the device.
    painter.drawPolygon(QPolygonF({QPointF(266, 164), QPointF(294, 164), QPointF(280, 186)}));
    // The device.
    const QRectF device(200, 190, 140, 76);
    // With its shadow the device reaches x 344 and y 272, just inside the canvas of 350 x 275;
    // moving it right or down would soon cut it off.
    roundedBox(painter, device.translated(4, 6), 16, p.shadow);
    roundedBox(painter, device, 16, p.surface, p.divider);
    for (int i = 0; i < 2; ++i) {
        roundedBox(painter, QRectF(device.left() + 18, device.top() + 18 + i * 22, device.width() - 60, 14), 7, p.track);
    }
    painter.setBrush(p.success);
    painter.drawEllipse(QPointF(device.right() - 22, device.center().y()), 6, 6);
}

} // namespace

ExtentPicture::ExtentPicture(QString name, int width, int height, QWidget* parent)
    : QWidget(parent)
    , name_(std::move(name))
{
    setObjectName(QStringLiteral("extentPicture"));
    setFixedSize(width, height);
    setAccessibleName(QString());
}

// Tells whether a name has a drawing of its own. paintEvent does not ask it and chooses by the end
// of the name, so a new picture has to be added in both places.
bool ExtentPicture::knows(const QString& name)
{
    return name == QLatin1String("other/icon_pic_extent") || name == QLatin1String("download/icon_install_crx_step_2")
        || name == QLatin1String("download/icon_install_crx_step_3") || name == QLatin1String("download/icon_install_crx_step_4_1")
        || name == QLatin1String("download/icon_install_crx_step_4_2") || name == QLatin1String("download/icon_install_crx_complete");
}

void ExtentPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool hero = name_ == QLatin1String("other/icon_pic_extent");
    const QSizeF canvas = hero ? heroCanvas : stepCanvas;
    // The smaller ratio makes the whole canvas fit without distortion. In a box of 420 x 300 a
    // step gets min(0.5, 0.63) = 0.5 and is drawn 420 x 236.5.
    const qreal scale = std::min(width() / canvas.width(), height() / canvas.height());
    // Centres the picture in the space left over, 31.75 above and below in that example. It comes
    // before scale, so the offset is in widget units.
    painter.translate((width() - canvas.width() * scale) / 2, (height() - canvas.height() * scale) / 2);
    painter.scale(scale, scale);
    if (hero) {
        drawHero(painter);
    } else if (name_.endsWith(QLatin1String("step_2"))) {
        drawStep2(painter);
    } else if (name_.endsWith(QLatin1String("step_3"))) {
        drawStep3(painter);
    } else if (name_.endsWith(QLatin1String("step_4_1"))) {
        drawStep41(painter);
    } else if (name_.endsWith(QLatin1String("step_4_2"))) {
        drawStep42(painter);
    } else if (name_.endsWith(QLatin1String("complete"))) {
        drawComplete(painter);
    } else {
        // A name that no branch matches gets a plain box, set in by 1 so that its outline is not
        // cut at the edge.
        roundedBox(painter, QRectF(QPointF(1, 1), canvas - QSizeF(2, 2)), 12, colours().surfaceMuted, colours().divider);
    }
}

CardButton::CardButton(QString icon, int iconSize, std::function<QString()> label, int labelSize, QSize size, QWidget* parent)
    : QAbstractButton(parent)
    , icon_(std::move(icon))
    , iconSize_(iconSize)
    , label_(std::move(label))
    , labelSize_(labelSize)
{
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Calls the label function at once, so it must not be empty: calling an empty std::function
    // throws.
    setText(label_());
}

void CardButton::paintEvent(QPaintEvent*)
{
    const NasPalette& p = colours();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The margins leave room for the shadow, which lies 2 lower. On a button of 180 x 58 the card
    // ends at 54 and the shadow at 56.
    const QRectF card = QRectF(rect()).adjusted(3, 2, -3, -4);
    roundedBox(painter, card.translated(0, 2), 10, p.cardShadow);
    // Hover and keyboard focus look the same: both turn the outline to the accent colour.
    roundedBox(painter, card, 10, p.surface, underMouse() || hasFocus() ? p.accent : p.divider);
    const QFont font = NasTextStyles::font(labelSize_, 500);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    const int total = iconSize_ + 10 + textWidth;
    // Centres icon, gap and text as one group. With an icon of 32 and a text of 50 in a width of
    // 180 the total is 92, so the group starts at 44. A text too wide for the button would give a
    // small or negative start; 8 is the least, and the text is then elided.
    const int left = std::max(8, (width() - total) / 2);
    // One up from the middle, because the card's centre is higher than the widget's. With a height
    // of 58 the icon spans 12 to 44, and its centre 28 is that of the card (2 to 54). The text
    // rectangle is 2 shorter for the same reason.
    const QRect icon(left, (height() - iconSize_) / 2 - 1, iconSize_, iconSize_);
    painter.drawPixmap(icon, AssetLoader::pixmap(icon_, icon.size(), devicePixelRatioF(), p.accent));
    painter.setFont(font);
    painter.setPen(p.accent);
    // The rectangle ends 4 before the right edge of the widget, and the text is elided to the same
    // width, so the two numbers have to change together.
    painter.drawText(QRect(icon.right() + 10, 0, width() - icon.right() - 14, height() - 2), Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(font).elidedText(text(), Qt::ElideRight, width() - icon.right() - 14));
}

void CardButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // Asks the label function again, which returns the text in the new language where it looks one
    // up. setText also triggers the repaint.
    if (event->type() == QEvent::LanguageChange) {
        setText(label_());
    }
}

void CardButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // The outline depends on underMouse, so a repaint is requested here; for a change of focus
    // QWidget does that itself.
    update();
}

void CardButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    // Takes the hover outline away again, unless the button still has the focus.
    update();
}
