#pragma once

#include "app/pages/home/side_menu_items.h"

#include <QPointer>
#include <QProperty>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class ControllerRegistry;
class DialogHost;
class Router;
class HomeSdk;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;
class SideItem;
class SideLeading;
class SideMenuHandle;
class SideTrailing;
class StrategyModel;
class TaskActivity;
class UserRepository;

// The home window's side menu: its head, the rows of the entries the device and the user may
// use, and its foot, on a panel whose width animates between 240 (expanded) and 95 (collapsed)
// over 200 ms; the handle beside it toggles. Only the menu follows the animation: `settled` tells
// the window the final width once it has ended, so the pages are laid out once.
class SideMenu : public QWidget {
    Q_OBJECT

public:
    static constexpr int expandedWidth = 240;
    static constexpr int collapsedWidth = 95;
    static constexpr int handleWidth = 8;
    static constexpr int animationMs = 200;

    struct Services {
        std::shared_ptr<UserRepository> users;
        std::shared_ptr<StrategyModel> strategy;
        std::shared_ptr<HomeSdk> home;
        std::shared_ptr<TaskActivity> tasks;
        // The overlay of the window, for the account menu.
        DialogHost* dialogs = nullptr;
        // The navigator and registry of the window, for the account menu's rows.
        Router* router = nullptr;
        ControllerRegistry* controllers = nullptr;
    };

    SideMenu(int selectedIndex, std::function<void(int)> onItemTap, Services services, QWidget* parent = nullptr);
    ~SideMenu() override;

    void setSelectedIndex(int index);
    int selectedIndex() const { return selectedIndex_; }

    // The handle's tap: collapse when expanded, else expand.
    void toggle();
    double menuWidth() const { return menuWidth_; }
    bool isCollapsed() const { return menuWidth_ < expandedWidth; }
    bool contentReady() const { return contentReady_; }
    // The panel's width as drawn now (it moves during the animation).
    int shownWidth() const { return shownWidth_; }
    QVariantAnimation* animation() const { return animation_; }

    // The rows as built (entries and separators), and the entry rows by index.
    const std::vector<SideRow>& rows() const { return rows_; }
    SideItem* item(int index) const;
    std::vector<int> visibleEntries() const;
    SideLeading* leading() const { return leading_; }
    SideTrailing* trailing() const { return trailing_; }
    QWidget* handle() const;

Q_SIGNALS:
    // The panel's width changed during the animation.
    void shownWidthChanged(int width);
    // The animation ended at this width.
    void settled(int width);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRows();
    void refreshRows();
    // The titles again, in the language the menu sees now.
    void retitle();
    void setShownWidth(int width);

    int selectedIndex_;
    std::function<void(int)> onItemTap_;
    Services services_;
    double menuWidth_ = expandedWidth;
    bool contentReady_ = true;
    int shownWidth_ = expandedWidth;
    QWidget* panel_;
    SideLeading* leading_;
    QScrollArea* scroll_;
    QWidget* rowsHost_;
    QVBoxLayout* rowsLayout_;
    SideTrailing* trailing_;
    SideMenuHandle* handle_;
    QVariantAnimation* animation_;
    std::vector<SideRow> rows_;
    std::vector<QPointer<SideItem>> items_;
    std::vector<QPropertyNotifier> notifiers_;
};
