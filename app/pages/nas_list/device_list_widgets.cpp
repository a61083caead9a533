#include "app/pages/nas_list/device_list_widgets.h"

#include "nas_core/assets/load_asset_image.h"

#include <QLabel>
#include <QToolButton>

namespace DeviceListWidgets {

QToolButton* iconButton(const QString& name, const QString& asset, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(28, 28);
    auto* icon = new LoadAssetImage(asset, 20, 20, button);
    icon->move(4, 4);
    return button;
}

QLabel* centredLabel(const QString& name, const QString& text, const QString& style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

} // namespace DeviceListWidgets
