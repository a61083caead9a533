#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>

class Router;
class SignOutController;

// The sign-out followed by the sign-in page, for the screens that start it.
namespace SignOutFlow {

// Replaces every route with the sign-in page, unless it is the only route already: the home
// window follows the stored user and may have gone there first.
void showLogin(Router& router);

// Runs `controller`'s sign-out (one with the default services when none is given), then shows
// the sign-in page on `router` while it lives. The controller lives until the sign-out ends.
QCoro::Task<> run(QPointer<Router> router, std::shared_ptr<SignOutController> controller = nullptr);

} // namespace SignOutFlow
