#pragma once

#include "nas_core/widgets/my_text_field.h"
#include "nas_router/page_context.h"
#include "nas_sdk/struct/sdk_user_info.h"

#include <QCoro/QCoroTask>

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class MyButton;
class QLabel;
class QVBoxLayout;
class TextController;
class UserRepository;
struct AccountOutcome;

// What every tab of the account page is given: the page's context (its overlay shows the
// toasts, the loading spinner and the dialogs; its navigator the routes) and the user holder.
struct AccountTabContext {
    PageContext page;
    std::shared_ptr<UserRepository> users;
};

// The base of the account page's tab bodies: their column, the record shown, the texts
// retranslated on a change of language, and the common steps of a request (the spinner while it
// runs, the outcome's toast).
class AccountTabBody : public QWidget {
    Q_OBJECT

public:
    static constexpr int fieldWidth = 366;
    static constexpr int buttonWidth = 130;
    static constexpr int buttonHeight = 48;

    AccountTabBody(AccountTabContext context, QWidget* parent);

    // The user record changed (never to none): the body shows what it reads of it.
    virtual void showRecord(const SdkUserInfo& user);

protected:
    virtual void retranslate() {}
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QVBoxLayout* column() const { return column_; }
    // A line of text in the body's column.
    QLabel* addText(const QString& name, int pixelSize, bool quiet = false);
    // The OK button, 130 by 48: enabled (strong, hand cursor) or not (pale, forbidden cursor).
    MyButton* addOkButton(const QString& name);
    void setOkEnabled(MyButton* button, bool enabled, std::function<void()> onPressed);
    // The code field: digits only, at most 6, with its get-code button.
    MyTextField* addCodeField(TextController* code, std::function<QCoro::Task<bool>()> getCode,
        std::function<void(VCodeStatus)> onStatus);

    void showSpinner() const;
    void closeSpinner() const;
    void toast(const AccountOutcome& outcome) const;
    void toast(const QString& message, std::chrono::milliseconds time = std::chrono::milliseconds(1500)) const;

    const AccountTabContext& context() const { return context_; }

private:
    AccountTabContext context_;
    QVBoxLayout* column_;
};
