#pragma once

#include <QWidget>

// The notice that the account's password is reset in the mobile app's settings: a small box on
// the dialog overlay, closed by its close icon or a click beside it.
class AdminPhoneDialog : public QWidget {
    Q_OBJECT

public:
    static constexpr int boxWidth = 310;
    static constexpr int boxHeight = 200;

    explicit AdminPhoneDialog(QWidget* parent = nullptr);
};

// Opens the notice; does nothing without an overlay.
void showAdminPhoneDialog();
