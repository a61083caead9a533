#pragma once

#include "app/pages/setting/menu/side_menu_item.h"

#include <QWidget>

class LoadAssetImage;
class QLabel;

// The settings window's own menu; the home window has a menu with classes of these names.
namespace setting {

// One row of the settings menu: icon and title; the selected row and the row under the pointer
// sit on a white rounded card, the selected one in the accent colour. Click or Enter taps it.
class SideItem final : public QWidget {
    Q_OBJECT

public:
    SideItem(const SideMenuItem& item, bool selected, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    bool isHovered() const { return hovered_; }
    QString title() const;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool selected_;
    bool hovered_ = false;
    LoadAssetImage* icon_;
    QLabel* title_;
};

} // namespace setting
