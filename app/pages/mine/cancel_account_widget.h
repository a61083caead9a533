#pragma once

#include "app/pages/mine/account_tab_body.h"

class QLabel;
class QWidget;

// The administrator's cancellation tab: it explains that the administrator account goes only
// with a factory reset, what the reset deletes, and how to start it on this device: from the
// settings on the dual-port model (with a picture that opens larger), else with the hardware
// buttons. It sends nothing.
class CancelAccountWidget : public AccountTabBody {
    Q_OBJECT

public:
    enum class Variant { settings, buttons };
    static inline const QString pictureTag = QStringLiteral("factoryResetPicture");

    CancelAccountWidget(AccountTabContext context, Variant variant, QWidget* parent = nullptr);

    Variant variant() const { return variant_; }
    // The dual-port model's settings picture; null for the buttons variant.
    QWidget* picture() const { return picture_; }
    // Opens the picture larger on the overlay.
    void openPicture();
    // The settings picture of the language: the Chinese one for "zh", else the English one.
    static QString settingsPicture(const QString& languageCode);

protected:
    void retranslate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Variant variant_;
    QLabel* intro_;
    QLabel* warning_;
    QLabel* deleted_;
    QLabel* stepsTitle_;
    QLabel* steps_;
    QWidget* picture_ = nullptr;
    QLabel* stepTwo_ = nullptr;
    QLabel* stepThree_ = nullptr;
    QLabel* restored_;
    QLabel* users_;
};
