#include "app/pages/mine/mine_menu_widget.h"

#include "app/pages/placeholder/placeholder_texts.h"

#include <QLabel>
#include <QVBoxLayout>

MineMenuWidget::MineMenuWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mineMenuWidget"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#mineMenuWidget { background: white; border-radius: 10px; border: 1px solid #E4E7ED; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->addWidget(new QLabel(QStringLiteral("MineMenuWidget"), this));
    column->addWidget(new QLabel(placeholderNote(this), this));
    setMinimumWidth(180);
}
