#pragma once

#include "nas_router/page_context.h"

#include <QString>
#include <QWidget>

class MyButton;

// The dialog after a change of phone number or e-mail address: what changed, the new sign-in
// name and "Login again", the only way out (a tap beside it or Escape does nothing), which signs
// out and opens the sign-in page.
class AccountChangeSuccessDialog : public QWidget {
    Q_OBJECT

public:
    enum class Kind { phone, email };
    static inline const QString phoneTag = QStringLiteral("changedPhoneSuccess");
    static inline const QString emailTag = QStringLiteral("changedEmailSuccess");
    static constexpr int width = 420;

    AccountChangeSuccessDialog(Kind kind, const QString& newLogin, int height, QWidget* parent = nullptr);

    // Opens it on the context's overlay, as high as the window divided by 3.5.
    static void show(const PageContext& context, Kind kind, const QString& newLogin);
    static QString tagOf(Kind kind) { return kind == Kind::phone ? phoneTag : emailTag; }

    MyButton* loginAgainButton() const { return button_; }

Q_SIGNALS:
    void loginAgain();

private:
    MyButton* button_;
};
