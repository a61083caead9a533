/*
 * Rebuilds its column of rows whenever the entries or the selection change, and forwards a row's
 * tap as its index. A tap does not move the selection: that takes another setItems call.
 */
#include "app/pages/setting/menu/side_menu.h"

#include "app/pages/setting/menu/side_item.h"

#include <QVBoxLayout>

namespace setting {

SideMenu::SideMenu(QWidget* parent)
    : QWidget(parent)
    , column_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("settingSideMenu"));
    column_->setContentsMargins(12, 12, 12, 12);
    column_->setSpacing(4);
    column_->addStretch(1);
}

void SideMenu::setItems(const QList<SideMenuItem>& items, int selected)
{
    if (items == items_ && selected == selected_ && !rows_.isEmpty()) {
        return;
    }
    items_ = items;
    selected_ = selected;
    // A row may be the one whose tap led here: it goes once its event has ended.
    for (SideItem* row : std::as_const(rows_)) {
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto* row = new SideItem(items.at(i), i == selected, this);
        const int index = static_cast<int>(i);
        connect(row, &SideItem::tapped, this, [this, index] { emit chosen(index); });
        // Inserting at i keeps new rows ahead of the trailing stretch and of old rows still
        // awaiting deletion in the layout.
        column_->insertWidget(static_cast<int>(i), row);
        rows_.append(row);
    }
}

} // namespace setting
