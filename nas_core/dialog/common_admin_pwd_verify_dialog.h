#pragma once

#include "nas_core/dialog/dialog_parts.h"

#include <QPointer>

#include <functional>

class MyTextField;
class TextController;

// Asks for the administrator password. OK hands the text as typed to `onConfirm` and closes
// "adminPwdVerify" at once; the dialog neither checks nor sends the password.
class CommonAdminPwdVerifyDialog : public DialogCard {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("adminPwdVerify");

    CommonAdminPwdVerifyDialog(TextController* controller, std::function<void(QString)> onConfirm,
        QWidget* parent = nullptr);

    // Opens it on the overlay with the default options.
    static void show(TextController* controller, std::function<void(QString)> onConfirm);

    MyTextField* passwordField() const { return field_; }

private:
    QPointer<TextController> controller_;
    MyTextField* field_;
};
