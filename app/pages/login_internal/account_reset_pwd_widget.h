#pragma once

#include "nas_router/route_entry.h"
#include "nas_sdk/struct/sdk_device_info.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class ControllerRegistry;
class InternalScanSdk;
class LanDeviceListView;
class PasswordResetController;

// The devices on the local network whose user-name account password may be reset here
// ("/accountResetPwd"). A card's button decides by the device's state: a notice, the reset
// dialog, the notice that the reset happens in the mobile app, or nothing.
class AccountResetPwdWidget : public QWidget {
    Q_OBJECT

public:
    using Toast = std::function<void(const QString& text, std::chrono::milliseconds time)>;
    static constexpr std::chrono::milliseconds defaultToastTime {1500};

    explicit AccountResetPwdWidget(const RouteContext& context, Toast toast = {}, QWidget* parent = nullptr);
    ~AccountResetPwdWidget() override;

    static PageFactory factory();

    InternalScanSdk& scan() const { return *scan_; }
    LanDeviceListView* view() const { return view_; }

    // What the button of the card of `device` does.
    void onTap(const SdkDeviceInfo& device);

private:
    QWidget* makeCard(const SdkDeviceInfo& device);

    std::shared_ptr<InternalScanSdk> scan_;
    std::shared_ptr<PasswordResetController> resets_;
    PageContext context_;
    Toast toast_;
    LanDeviceListView* view_ = nullptr;
};
