#pragma once

#include <QWidget>

class DialogHost;

// The notice that the account's password is reset in the mobile app's settings: a small box on
// the dialog overlay, closed by its close icon or a click beside it.
class AdminPhoneDialog : public QWidget {
    Q_OBJECT

public:
    static constexpr int boxWidth = 310;
    static constexpr int boxHeight = 200;

    explicit AdminPhoneDialog(QWidget* parent = nullptr);

Q_SIGNALS:
    void closeRequested();
};

// Opens the notice on `host`; does nothing without one.
void showAdminPhoneDialog(DialogHost* host);
