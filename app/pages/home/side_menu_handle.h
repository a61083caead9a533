#pragma once

#include <QWidget>

// The tab at the side menu's edge that collapses and expands it: a half pill with a chevron that
// points the way the menu will go, the accent under the mouse, and a tooltip saying what it does.
class SideMenuHandle final : public QWidget {
    Q_OBJECT

public:
    explicit SideMenuHandle(QWidget* parent = nullptr);

    // The menu is (or is becoming) collapsed: the chevron points outwards.
    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return collapsed_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retitle();

    bool collapsed_ = false;
};
