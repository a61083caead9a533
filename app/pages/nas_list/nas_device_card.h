#pragma once

#include "nas_sdk/struct/sdk_account_records.h"

#include <QWidget>

#include <functional>

class QPushButton;

// One device of the list: picture, model, online state, serial, account and registration time,
// and the action button (kept on offline cards too).
class NasDeviceCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardSize = 380;

    struct Texts {
        QString status;
        QString button;
    };

    NasDeviceCard(const SdkNasListSvr& entry, const Texts& texts, std::function<void()> onTap, QWidget* parent = nullptr);

    QPushButton* button() const { return button_; }
    const QString& sn() const { return sn_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString sn_;
    QPushButton* button_;
};
