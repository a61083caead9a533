/*
 * Dresses a push button through a style sheet built from its options and paints a focus ring over
 * the result. The presence of an action decides whether the button is enabled, so the constructor
 * and setOnPressed() both set the two together. Focus events record how the focus arrived, and
 * paintEvent() reads that record; colour changes go through applyStyle(), which rebuilds the whole
 * sheet.
 */
#include "nas_core/widgets/my_button.h"

#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/keyboard_focus_mark.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

#include <utility>

namespace {
QString rgba(const QColor& c)
{
    // Alpha is written on the 0 to 255 scale like the other channels; Qt::transparent becomes
    // rgba(0,0,0,0).
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}
} // namespace

MyButton::MyButton(Options options, QWidget* parent)
    : QPushButton(parent)
    , options_(std::move(options))
{
    setCursor(Qt::PointingHandCursor);
    // Without this the application's overlay would draw a second ring around the button.
    KeyboardFocusMark::markDrawnByItself(this);
    setFont(NasTextStyles::font(options_.fontSize));
    if (options_.child != nullptr) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(options_.padding);
        layout->addWidget(options_.child);
        // Clicks on the child must reach the button beneath it.
        options_.child->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else {
        setText(options_.text);
    }
    if (!options_.text.isEmpty()) {
        setAccessibleName(options_.text);
    }
    connect(this, &QPushButton::clicked, this, [this] {
        if (options_.onPressed) {
            const auto action = options_.onPressed; // the action may replace or delete the button
            action();
        }
    });
    applyStyle();
    setEnabled(static_cast<bool>(options_.onPressed));
}

void MyButton::setOnPressed(std::function<void()> onPressed)
{
    options_.onPressed = std::move(onPressed);
    setEnabled(static_cast<bool>(options_.onPressed));
}

void MyButton::setLabel(const QString& text)
{
    options_.text = text;
    // With a child widget the label is not drawn; the text then serves as the accessible name
    // only.
    if (options_.child == nullptr) {
        setText(text);
    }
    setAccessibleName(text);
    updateGeometry();
}

void MyButton::setColors(QColor textColor, QColor backgroundColor, std::optional<ButtonSide> side)
{
    options_.textColor = textColor;
    options_.backgroundColor = backgroundColor;
    options_.side = side;
    applyStyle();
}

QSize MyButton::sizeHint() const
{
    const QSize content = options_.child != nullptr ? options_.child->sizeHint()
                                                    : fontMetrics().size(Qt::TextSingleLine, text());
    // A label 40 wide with the default padding needs 40 + 8 + 8 + 4 = 60, so the minimum of 80
    // wins; one 100 wide gives 120.
    const int width = content.width() + options_.padding.left() + options_.padding.right() + 4;
    const int height = content.height() + options_.padding.top() + options_.padding.bottom();
    return {qMax(width, options_.minWidth), qMax(height, options_.minHeight)};
}

void MyButton::keyPressEvent(QKeyEvent* event)
{
    // QPushButton itself answers these keys only as a default or auto-default button. Accepting
    // the event keeps it from going on to the parent, where a dialog could press its default
    // button as well.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()) {
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void MyButton::focusInEvent(QFocusEvent* event)
{
    // A click gives the focus too; only a focus the keyboard (or the program) moved is marked.
    focusRing_ = event->reason() != Qt::MouseFocusReason;
    QPushButton::focusInEvent(event);
    // The ring is not part of the style sheet, so a change of the flag needs its own repaint.
    update();
}

void MyButton::focusOutEvent(QFocusEvent* event)
{
    focusRing_ = false;
    QPushButton::focusOutEvent(event);
    update();
}

void MyButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!showsFocusRing()) {
        return;
    }
    // An accent ring at the edge with a gap of the surface inside it, so that it stands out on
    // a filled button as on a plain one.
    const NasPalette& palette = NasPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const qreal radius = options_.radius;
    painter.setPen(QPen(palette.surface, 1.0));
    // The 2 px accent stroke centred 1 px in covers 0 to 2 px from the edge, and this 1 px line
    // centred at 2.5 covers 2 to 3, so the two meet without overlap. A radius of 4 gives 2 here;
    // below 2 it stays at 0.
    painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), qMax(0.0, radius - 2), qMax(0.0, radius - 2));
    painter.setPen(QPen(palette.accent, 2.0));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
}

void MyButton::applyStyle()
{
    const QString border = options_.side
        ? QStringLiteral("%1px solid %2").arg(options_.side->width).arg(rgba(options_.side->color))
        : QStringLiteral("none");
    // Each arg() call fills the lowest place numbers still open, so the calls must keep the order
    // of the placeholders. The padding follows the style sheet order: top, right, bottom, left.
    setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: %3; border-radius: %4px;"
                                 " padding: %5px %6px %7px %8px; outline: none; }"
                                 "QPushButton:disabled { color: %9; background: %10; }")
                      .arg(rgba(options_.textColor), rgba(options_.backgroundColor), border)
                      .arg(options_.radius)
                      .arg(options_.padding.top())
                      .arg(options_.padding.right())
                      .arg(options_.padding.bottom())
                      .arg(options_.padding.left())
                      .arg(rgba(options_.disabledTextColor), rgba(options_.disabledBackgroundColor)));
    setMinimumSize(options_.minWidth, options_.minHeight);
}
