#pragma once

#include "nas_router/page_context.h"

#include <QWidget>

#include <memory>

class NetworkPortCard;
class NetworkSdk;
class QLabel;
class QToolButton;
class SwitchNetworkModeWidget;
class UserRepository;
class WiredNetworkListWidget;

// The network settings page: the wired ports and the Wi-Fi with live rates, polled while the
// page is shown; on the dual-port model the administrator's mode selector and the bond 6 help.
class NetworkSettingPage final : public QWidget {
    Q_OBJECT

public:
    // The settings key of the mode switch's wait for the device, in seconds (default 90).
    static inline const QString switchWaitKey = QStringLiteral("network/bondSwitchWaitSeconds");

    NetworkSettingPage(const PageContext& context, std::shared_ptr<NetworkSdk> sdk, QWidget* parent = nullptr);
    ~NetworkSettingPage() override;

    // The controller made with the worker's repository and the registered device controller.
    static std::shared_ptr<NetworkSdk> defaultController(const PageContext& context, std::shared_ptr<UserRepository> users);

    NetworkSdk* sdk() const { return sdk_.get(); }
    WiredNetworkListWidget* wiredList() const { return wired_; }
    NetworkPortCard* wifiCard() const { return wifi_; }
    SwitchNetworkModeWidget* modeSelector() const { return selector_; }
    QToolButton* helpIcon() const { return help_; }

    // What a choice in the selector leads to (a toast, the confirmation, or nothing).
    void chooseMode(bool normal);
    void showBond6Help();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void follow();
    void retranslate();
    void toast(const QString& text);

    PageContext context_;
    std::shared_ptr<NetworkSdk> sdk_;
    QLabel* title_;
    QToolButton* help_;
    QLabel* modeLabel_;
    SwitchNetworkModeWidget* selector_;
    QWidget* loading_;
    QWidget* content_;
    WiredNetworkListWidget* wired_;
    QLabel* wifiHeading_;
    NetworkPortCard* wifi_;
    bool switchingShown_ = false;
};
