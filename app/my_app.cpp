/*
 * Builds the root widget in dependency order: the dialog host, the router that takes it as
 * overlay, the theme and icon tint, then the layout that the router fills without margins.
 */
#include "app/my_app.h"

#include "app/routes/app_pages.h"
#include "nas_router/router.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/style/nas_palette.h"

#include <QVBoxLayout>

MyApp::MyApp(std::shared_ptr<UserRepository> users, ControllerRegistry& controllers, QWidget* parent)
    : QWidget(parent)
{
    // Dialogs and toasts of every page, above the navigation; the pages are given the overlay.
    DialogHost* dialogs = DialogHost::install(this);
    router_ = new Router(controllers, dialogs, this);
    setObjectName(QStringLiteral("myApp"));
    const NasPalette palette = NasPalette::current();
    applyNasTheme(this, palette);
    AssetLoader::setDefaultTint(palette.icon);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router_);

    router_->addRoutes(AppPages::pages(users));
    router_->setUnknownRoute(AppPages::unknownRoute());
    // Comes last, once the routes and the fallback for unknown ones have been handed to the
    // router.
    router_->openInitial(initialRoute);
}
