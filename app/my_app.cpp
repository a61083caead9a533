#include "app/my_app.h"

#include "app/routes/app_pages.h"
#include "app/routes/router.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/style/nas_palette.h"

#include <QVBoxLayout>

MyApp::MyApp(std::shared_ptr<UserRepository> users, ControllerRegistry& controllers, QWidget* parent)
    : QWidget(parent)
    , router_(new Router(controllers, this))
{
    setObjectName(QStringLiteral("myApp"));
    const NasPalette palette = NasPalette::fromDesktop();
    applyNasTheme(this, palette);
    AssetLoader::setDefaultTint(palette.icon);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router_);

    router_->addRoutes(AppPages::pages(users));
    router_->setUnknownRoute(AppPages::unknownRoute());
    router_->openInitial(initialRoute);
    // Dialogs and toasts of every page, above the navigation.
    DialogHost::install(this);
}
