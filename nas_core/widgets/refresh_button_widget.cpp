/*
 * Builds a button whose icon and label change colour together while the pointer is over it. The
 * public constructor creates the content widget and hands it to the private one, which gives it to
 * MyButton as the child and then fills it with a centred row. Pointer events end in setHovered(),
 * which restyles through applyLook() and signals only when the state really changes.
 */
#include "nas_core/widgets/refresh_button_widget.h"

#include "nas_core/assets/load_asset_image.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include <utility>

namespace {
MyButton::Options buttonOptions(std::function<void()> onTap, QWidget* content)
{
    const NasPalette& palette = NasPalette::current();
    MyButton::Options options;
    options.child = content;
    options.onPressed = std::move(onTap);
    options.minWidth = 85;
    options.minHeight = 45;
    options.radius = 4;
    options.padding = QMargins(12, 0, 12, 0);
    options.backgroundColor = palette.accentPale;
    options.disabledBackgroundColor = palette.accentPale;
    options.side = ButtonSide {palette.accentLine, 1.0};
    return options;
}
} // namespace

// The base class takes the content widget in its options, so the widget must exist before the base
// is built. Delegating gives it a parameter name that the other constructor can still use in its
// body.
RefreshButtonWidget::RefreshButtonWidget(std::function<void()> onTap, QWidget* parent)
    : RefreshButtonWidget(std::move(onTap), new QWidget, parent)
{
}

RefreshButtonWidget::RefreshButtonWidget(std::function<void()> onTap, QWidget* content, QWidget* parent)
    : MyButton(buttonOptions(std::move(onTap), content), parent)
{
    setObjectName(QStringLiteral("refreshButton"));
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addStretch(1);
    icon_ = new LoadAssetImage(QStringLiteral("other/icon_refresh"), 15, 15, content);
    row->addWidget(icon_);
    label_ = new QLabel(nas_core::t().mine().refresh(), content);
    label_->setFont(NasTextStyles::font(14));
    row->addWidget(label_);
    row->addStretch(1);
    setAccessibleName(label_->text());
    // Comes after icon_ and label_ are created, because applyLook() uses both. hovered_ is still
    // false here, so the button starts pale.
    applyLook();
}

void RefreshButtonWidget::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    MyButton::enterEvent(event);
}

void RefreshButtonWidget::leaveEvent(QEvent* event)
{
    setHovered(false);
    MyButton::leaveEvent(event);
}

void RefreshButtonWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        label_->setText(nas_core::t().mine().refresh());
        setAccessibleName(label_->text());
        // The new word can have another width, so the layout has to ask for the size again.
        updateGeometry();
    }
    MyButton::changeEvent(event);
}

void RefreshButtonWidget::setHovered(bool hovered)
{
    if (hovered == hovered_) {
        return;
    }
    hovered_ = hovered;
    applyLook();
    // Emitted last, so a listener already finds the new state and colours in place.
    Q_EMIT hoveredChanged(hovered_);
}

void RefreshButtonWidget::applyLook()
{
    const NasPalette& palette = NasPalette::current();
    const QColor foreground = hovered_ ? palette.onAccent : palette.accent;
    setColors(foreground, hovered_ ? palette.accent : palette.accentPale,
        ButtonSide {hovered_ ? palette.accent : palette.accentLine, 1.0});
    icon_->setColor(foreground);
    label_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(foreground)));
}
