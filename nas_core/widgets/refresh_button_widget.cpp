#include "nas_core/widgets/refresh_button_widget.h"

#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include <utility>

namespace {
const QColor blue(0xFF4887F8);
const QColor paleBlue(0xFFEDF4FC);
const QColor lightBlue(0xFFA4C3FB);

MyButton::Options buttonOptions(std::function<void()> onTap, QWidget* content)
{
    MyButton::Options options;
    options.child = content;
    options.onPressed = std::move(onTap);
    options.minWidth = 85;
    options.minHeight = 45;
    options.radius = 4;
    options.padding = QMargins(12, 0, 12, 0);
    options.backgroundColor = paleBlue;
    options.disabledBackgroundColor = paleBlue;
    options.side = ButtonSide {lightBlue, 1.0};
    return options;
}
} // namespace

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
    label_ = new QLabel(nas_file_manager::t().mine().refresh(), content);
    label_->setFont(NasTextStyles::font(14));
    row->addWidget(label_);
    row->addStretch(1);
    setAccessibleName(label_->text());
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
        label_->setText(nas_file_manager::t().mine().refresh());
        setAccessibleName(label_->text());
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
    Q_EMIT hoveredChanged(hovered_);
}

void RefreshButtonWidget::applyLook()
{
    const QColor foreground = hovered_ ? QColor(Qt::white) : blue;
    setColors(foreground, hovered_ ? blue : paleBlue, ButtonSide {hovered_ ? blue : lightBlue, 1.0});
    icon_->setColor(foreground);
    label_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(foreground.name()));
}
