#pragma once

#include "app/pages/mine/create_account_controller.h"
#include "nas_core/dialog/dialog_parts.h"

#include <functional>

class QLabel;
class QToolButton;

// Shown once a sub-account is made: the account and its password (masked, with a reveal
// toggle) and the button that copies the invitation to the clipboard. The password is kept in
// memory only, for as long as the dialog is open.
class CreateAccountSuccessDialog : public DialogCard {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("createAccountSuccess");
    static constexpr int width = 440;

    // Copies text; false when the clipboard refused it.
    using Copy = std::function<QCoro::Task<bool>(QString text)>;

    // `country`: the device's country value, for the download page of the invitation.
    CreateAccountSuccessDialog(CreatedAccount account, QString country, Copy copy, QWidget* parent = nullptr);

    QLabel* summary() const { return summary_; }
    QToolButton* revealButton() const { return reveal_; }
    MyButton* copyButton() const { return copy_; }
    void setRevealed(bool revealed);

    QCoro::Task<> copyInvitation();

Q_SIGNALS:
    void closeRequested();
    // After a copy, with the toast to show.
    void copied(const QString& message);

private:
    CreatedAccount account_;
    QString country_;
    Copy copier_;
    QLabel* summary_;
    QToolButton* reveal_;
    MyButton* copy_;
};
