#include "nas_core/widgets/my_button.h"

#include "nas_core/style/text_styles.h"

#include <QHBoxLayout>

#include <utility>

namespace {
QString rgba(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}
} // namespace

MyButton::MyButton(Options options, QWidget* parent)
    : QPushButton(parent)
    , options_(std::move(options))
{
    setCursor(Qt::PointingHandCursor);
    setFont(NasTextStyles::font(options_.fontSize));
    if (options_.child != nullptr) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(options_.padding);
        layout->addWidget(options_.child);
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
    const int width = content.width() + options_.padding.left() + options_.padding.right() + 4;
    const int height = content.height() + options_.padding.top() + options_.padding.bottom();
    return {qMax(width, options_.minWidth), qMax(height, options_.minHeight)};
}

void MyButton::applyStyle()
{
    const QString border = options_.side
        ? QStringLiteral("%1px solid %2").arg(options_.side->width).arg(rgba(options_.side->color))
        : QStringLiteral("none");
    setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: %3; border-radius: %4px;"
                                 " padding: %5px %6px %7px %8px; }"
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
