#include "app/root_widget.h"

#include "app/my_app.h"
#include "app/util/app_language.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/language/nas_language.h"
#include "nas_core/state/controller_registry.h"
#include "nas_sdk/repository/user_repository.h"

#include <QVBoxLayout>

RootWidget::RootWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("appRoot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without a started device library there is no user holder: every guarded route then
    // leads to the sign-in.
    auto* app = new MyApp(UserRepository::instance(), ControllerRegistry::global());
    layout->addWidget(new NasLanguage(appTextProviders(), app, restoreAppLanguage,
        [](QWidget* child) -> QWidget* { return new nas_core::TranslationProvider(child); }));
}
