#pragma once

#include "app/pages/home/side_menu_items.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class BusySpinner;
class LoadAssetImage;
class QLabel;
class TaskActivity;

// One row of the side menu. Collapsed: the icon alone in a rounded box, the title as tooltip.
// Expanded: icon and title, in the accent colour when selected, with a faint gradient and a bar
// at the right edge when selected or hovered; the title shows only once the menu is ready. The
// task row adds a spinner while tasks run.
class SideItem : public QWidget {
    Q_OBJECT

public:
    SideItem(SideMenuItem item, bool selected, std::function<void()> onTap, bool collapsed, bool ready,
        TaskActivity* tasks, QWidget* parent = nullptr);

    const SideMenuItem& item() const { return item_; }
    bool isSelected() const { return selected_; }
    bool isHovered() const { return hovered_; }
    bool isTaskRow() const;
    // The task row's spinner shows.
    bool isSpinning() const;
    const QLabel* titleLabel() const { return title_; }

    // Redraws the row for the menu's selection, its width and whether its animation has ended.
    void followMenu(bool selected, bool collapsed, bool ready);
    void setTitle(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    SideMenuItem item_;
    bool selected_;
    std::function<void()> onTap_;
    bool collapsed_;
    bool ready_;
    bool hovered_ = false;
    QPointer<TaskActivity> tasks_;
    LoadAssetImage* icon_;
    QLabel* title_;
    BusySpinner* spinner_;
};
