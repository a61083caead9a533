/*
 * Waits for a sign-out to end, then leaves the sign-in page as the only route.
 */
#include "app/pages/mine/sign_out_flow.h"

#include "app/pages/mine/sign_out_controller.h"
#include "nas_router/router.h"

namespace SignOutFlow {

void showLogin(Router& router)
{
    if (router.stackNames() == QStringList {SignOutController::loginRoute}) {
        return;
    }
    router.replaceAll(SignOutController::loginRoute);
}

QCoro::Task<> run(QPointer<Router> router, std::shared_ptr<SignOutController> controller)
{
    if (!controller) {
        controller = std::make_shared<SignOutController>(SignOutController::defaultServices());
    }
    auto signingOut = controller->signOut();
    const SignOutOutcome outcome = co_await std::move(signingOut);
    // A run refused because another was under way leaves the routes to that one; a router
    // destroyed meanwhile is skipped.
    if (outcome.done && router) {
        showLogin(*router);
    }
}

} // namespace SignOutFlow
