#pragma once

#include "nas_core/dialog/dialog_parts.h"
#include "nas_sdk/struct/sdk_account_records.h"

class MyButton;

// The removal dialog of one member: what removing an ordinary account does, and the red
// "Confirm logout", which asks the page to remove it. It sends nothing itself.
class MemberRemovalDialog : public DialogCard {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("memberRemoval");
    static constexpr int width = 460;

    explicit MemberRemovalDialog(const SdkUserMemberInfo& member, QWidget* parent = nullptr);

    MyButton* confirmButton() const { return confirm_; }

Q_SIGNALS:
    void confirmed();
    void closeRequested();

private:
    MyButton* confirm_;
};
