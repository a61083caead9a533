/*
 * Connects a view's three signals to the same signals of another view, so reports pass on with
 * their arguments.
 */
#include "app/pages/login/login_tab_view.h"

void LoginTabView::forwardTo(LoginTabView* target) const
{
    connect(this, &LoginTabView::outcomeReady, target, &LoginTabView::outcomeReady);
    connect(this, &LoginTabView::forgotPasswordRequested, target, &LoginTabView::forgotPasswordRequested);
    connect(this, &LoginTabView::routeRequested, target, &LoginTabView::routeRequested);
}
