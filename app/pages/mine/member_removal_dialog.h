#pragma once

#include "nas_core/dialog/dialog_parts.h"
#include "nas_sdk/struct/sdk_account_records.h"

class MyButton;
class QEvent;
class QLabel;

// The removal dialog of one member: what removing an ordinary account does, and the red
// "Confirm logout", which asks the page to remove it. It sends nothing itself.
class MemberRemovalDialog : public DialogCard {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("memberRemoval");
    static constexpr int width = 460;

    explicit MemberRemovalDialog(const SdkUserMemberInfo& member, QWidget* parent = nullptr);

    MyButton* confirmButton() const { return confirm_; }
    // The effects, top to bottom: the red note, then the four steps.
    QList<QLabel*> lines() const { return lines_; }

    // A step's text as it is shown: in Chinese, which has no spaces between words, it may wrap
    // between any two characters; elsewhere only between words.
    static QString wrappable(const QString& text, const QString& languageCode);

Q_SIGNALS:
    void confirmed();
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    SdkUserMemberInfo member_;
    MyButton* close_;
    QLabel* title_;
    QList<QLabel*> lines_;
    MyButton* confirm_;
};
