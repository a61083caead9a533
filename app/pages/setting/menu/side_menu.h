#pragma once

#include "app/pages/setting/menu/side_menu_item.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;

// The settings window's own menu; the home window has a menu with classes of these names.
namespace setting {

class SideItem;

// The settings window's menu: a column of rows, one selected; choosing a row reports its index.
class SideMenu final : public QWidget {
    Q_OBJECT

public:
    explicit SideMenu(QWidget* parent = nullptr);

    // Shows these entries with `selected` marked.
    void setItems(const QList<SideMenuItem>& items, int selected);
    int selectedIndex() const { return selected_; }
    QList<SideItem*> rows() const { return rows_; }

signals:
    void chosen(int index);

private:
    QVBoxLayout* column_;
    QList<SideItem*> rows_;
    QList<SideMenuItem> items_;
    int selected_ = 0;
};

} // namespace setting
