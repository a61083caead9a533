#pragma once

#include "nas_router/route_entry.h"

#include <QPointer>
#include <QProperty>
#include <QWidget>

#include <array>
#include <memory>

class AppCenterDialogs;
class DeviceConnection;
class HomeConnectionBar;
class HomeSdk;
class NotificationState;
class QHBoxLayout;
class QStackedWidget;
class SideMenu;
class StrategyModel;
class TaskActivity;
class TaskFileOptSdk;
class TaskSdk;
class UserRepository;

// The home window: the side menu at the left and one page view at the right, which holds the
// page of each side entry (built when first shown, then kept). Building it registers the
// controllers its pages share (DeviceSdk, UsbModel, HomeSdk); it then follows the signed-in
// user (which follows the stored user record) and goes back to sign-in when that user goes, and
// warns once when the device refuses writes. While the device cannot be reached a bar above the
// pages says so. A small floating frame stays above every page for the mini player. The
// office-suite agent shows its dialogs on this window's overlay while it is open.
class Home : public QWidget {
    Q_OBJECT

public:
    // `index`: the side entry shown first (2 files, 6 offline downloads).
    Home(int index, const RouteContext& context, std::shared_ptr<UserRepository> users, QWidget* parent = nullptr);
    ~Home() override;

    int index() const { return index_; }
    // The entry whose page shows.
    int currentIndex() const { return currentIndex_; }
    // The page built for an entry, or null when none is built yet.
    QWidget* pageAt(int index) const;
    int builtPageCount() const;

    SideMenu* sideMenu() const { return menu_; }
    QStackedWidget* pageView() const { return pages_; }
    QWidget* floatingPlayer() const { return player_; }
    const std::shared_ptr<HomeSdk>& homeSdk() const { return homeSdk_; }
    DeviceConnection* connection() const { return connection_; }
    HomeConnectionBar* connectionBar() const { return connectionBar_; }

    // A side entry's tap.
    void onItemTap(int index);
    // Warns once the window has painted, if the device no longer takes writes.
    void showDiskFullDialog();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void start();
    // Replaces the whole navigation with the sign-in page, after the current notice.
    void leaveForLogin();
    // The task row's spinner follows the transfers and the device's file operations.
    void followTasks(const std::shared_ptr<TaskSdk>& transfers, const std::shared_ptr<TaskFileOptSdk>& fileOperations);
    void showPage(int index);
    void placeMenu();

    int index_;
    RouteContext context_;
    int currentIndex_ = 0;
    std::shared_ptr<UserRepository> users_;
    std::shared_ptr<StrategyModel> strategy_;
    std::shared_ptr<HomeSdk> homeSdk_;
    std::shared_ptr<TaskActivity> tasks_;
    std::shared_ptr<AppCenterDialogs> appCenterView_;
    DeviceConnection* connection_ = nullptr;
    HomeConnectionBar* connectionBar_ = nullptr;
    NotificationState* notifications_ = nullptr;
    QHBoxLayout* row_;
    QWidget* menuSlot_;
    QStackedWidget* pages_ = nullptr;
    std::array<QWidget*, 12> slots_ {};
    std::array<QPointer<QWidget>, 12> built_ {};
    SideMenu* menu_ = nullptr;
    QWidget* player_ = nullptr;
    bool hadUser_ = false;
    QPropertyNotifier userNotifier_;
};
