#include "app/pages/mine/mine_menu_widget.h"

#include "app/pages/placeholder/placeholder_texts.h"
#include "nas_core/style/nas_palette.h"

#include <QLabel>
#include <QVBoxLayout>

MineMenuWidget::MineMenuWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mineMenuWidget"));
    setAttribute(Qt::WA_StyledBackground);
    const NasPalette& palette = NasPalette::current();
    setStyleSheet(QStringLiteral("#mineMenuWidget { background: %1; border-radius: 10px; border: 1px solid %2; }")
            .arg(cssColor(palette.surface), cssColor(palette.divider)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->addWidget(new QLabel(QStringLiteral("MineMenuWidget"), this));
    column->addWidget(new QLabel(placeholderNote(this), this));
    setMinimumWidth(180);
}
