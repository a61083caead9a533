#pragma once

#include "app/pages/login/account_sign_in_controller.h"

#include <QString>
#include <QWidget>

// A view of the sign-in page (a tab of the form, the form itself, the panel, the verification):
// it renders and reports upwards; the page shows the messages and opens what is asked for.
class LoginTabView : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Hands this view's reports on as `target`'s own.
    void forwardTo(LoginTabView* target) const;

Q_SIGNALS:
    // A step of a sign-in ended: its message is shown and the page goes where it leads.
    void outcomeReady(const AccountSignInOutcome& outcome);
    // The forgotten-password dialog, with the e-mail address typed so far.
    void forgotPasswordRequested(const QString& email);
    // A page of its own over the sign-in page.
    void routeRequested(const QString& route);
};
