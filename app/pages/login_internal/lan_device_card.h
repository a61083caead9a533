#pragma once

#include "nas_sdk/struct/sdk_device_info.h"

#include <QWidget>

#include <functional>

class MyButton;

// One device found on the local network: picture, model, serial, address and the action
// button, on a white rounded card whose content scrolls when the card is short.
class LanDeviceCard : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QString buttonText;
        bool greyAddress = false;
        // Shows that the cloud's same-network list did not confirm the device.
        bool notConfirmed = false;
    };

    LanDeviceCard(const SdkDeviceInfo& device, const Look& look, std::function<void()> onTap, QWidget* parent = nullptr);

    MyButton* button() const { return button_; }
    const QString& sn() const { return sn_; }

    // "<label>: <value>" in the form of the interface language (see NasListRules::labelLine),
    // breakable between any two characters.
    static QString labelled(const QString& label, const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString sn_;
    MyButton* button_;
};
