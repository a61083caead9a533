#pragma once

#include "nas_core/dialog/dialog_parts.h"
#include "nas_sdk/struct/sdk_account_records.h"

class MyButton;
class QEvent;
class MyTextField;
class QLabel;
class TextController;

// The remark dialog of one member ("modifyRemark"): the member's name, the remark field (at most
// 25 characters, filled with the member's remark) and OK, which hands the text to the page.
class ModifyRemarkDialog : public DialogCard {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("modifyRemark");
    static constexpr int width = 420;

    // `remark`: the page's field, reused from one opening to the next; not owned.
    ModifyRemarkDialog(const SdkUserMemberInfo& member, TextController* remark, QWidget* parent = nullptr);

    MyTextField* field() const { return field_; }
    MyButton* okButton() const { return ok_; }
    void setBusy(bool busy);

Q_SIGNALS:
    void confirmed(const QString& remark);
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    SdkUserMemberInfo member_;
    TextController* remark_;
    QLabel* title_;
    MyButton* close_;
    QLabel* account_;
    QLabel* label_;
    MyTextField* field_;
    QLabel* note_;
    MyButton* ok_;
};
