#pragma once

#include "app/pages/setting/device/device_control_controller.h"
#include "nas_router/page_context.h"
#include "nas_router/route_entry.h"

#include <QWidget>

#include <memory>

class DeviceSdk;
class MinSize;
class QStackedWidget;
class QTabBar;
class UsbModel;
class UserRepository;

// The device manager: information, control, fan mode and lighting tabs over the session's
// device controller. For the administrator only: anyone else sees a note and nothing is asked
// of the device. A visit asks for the ports and units here and the status, load and hardware in
// the information tab, once each; choosing the information tab again asks for the status.
class DeviceManagerPage final : public QWidget {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<UserRepository> users;
        // The power-off's confirmation and sign-out; the kit's dialog and the one sign-out
        // sequence on the page's router when not given.
        DeviceControlController::Services control;
    };

    DeviceManagerPage(const PageContext& context, Services services, QWidget* parent = nullptr);
    // The worker's user repository.
    static Services defaultServices(const PageContext& context);
    // The page as the route "/home/deviceManager".
    static PageFactory factory();

    QTabBar* tabBar() const { return tabs_; }
    QStackedWidget* tabPages() const { return pages_; }
    MinSize* minSize() const { return minSize_; }
    bool isShownToUser() const { return tabs_ != nullptr; }
    void selectTab(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildTabs(const std::shared_ptr<UsbModel>& usb);
    void relabel();
    // A tap on a tab: the information tab rereads the status.
    void tabChosen(int index);
    void toast(const QString& text);
    void copySerial(const QString& serial);

    PageContext context_;
    Services services_;
    std::shared_ptr<DeviceSdk> device_;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    MinSize* minSize_ = nullptr;
    class QLabel* note_ = nullptr;
};
