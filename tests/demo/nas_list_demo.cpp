// Shows the device list with six devices in a window and saves a screenshot of the screen, for
// a person to look at under Xvfb:
//   nas_list_demo en|zh_CN <png path>
// Nothing is sent anywhere: the devices are filled in by hand.
#include "app/pages/login/login_sdk.h"
#include "app/pages/nas_list/nas_list_page.h"
#include "app/pages/nas_list/nas_list_rules.h"
#include "app/pages/nas_list/nas_list_view_model.h"
#include "nas_router/router.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/qt_translations.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/util/worker_context.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

// Builds a device list model by hand, shows the list page on top of it, and after a moment saves a
// picture of the screen and quits. The page reaches the model through the registry named in its
// RouteContext, so the model is registered and filled before the page is made.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    WorkerContext uiWorker(QStringLiteral("main"), true);
    const QStringList args = QCoreApplication::arguments();
    const QString tag = args.size() > 1 ? args.at(1) : QStringLiteral("en");
    // The default is a relative path, so the picture goes to the working directory.
    const QString output = args.size() > 2 ? args.at(2) : QStringLiteral("nas_list.png");

    QtTranslations qtTexts;
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocaleUtils::parse(tag));

    ControllerRegistry registry;
    auto model = registry.put(std::make_shared<NasListViewModel>(std::make_shared<LoginSdk>(LoginSdk::Services {})));
    const char* const models[] = {"TO Q8 Plus", "Q7", "Dravik 1", "Dravik 1 PRO", "Q8", "X1"};
    QList<SdkNasListSvr> devices;
    // The count must match the number of entries in models, which is indexed here without a check.
    for (int index = 0; index < 6; ++index) {
        // The devices differ on purpose in what the page has to show: index 2 has an empty
        // phone_name, and indexes 2 and 5 are offline, since only there index % 3 is 2.
        devices.append(SdkNasListSvr(nlohmann::ordered_json {
            {"sn", "TOQ8" + std::to_string(20240501 + index) + "A7F3C9"},
            {"phone_name", index == 2 ? "" : "family-account-" + std::to_string(index + 1)},
            {"email", "owner" + std::to_string(index + 1) + "@example.com"},
            {"nas_model", models[index]},
            {"online", index % 3 == 2 ? 0 : 1},
            {"create_time", "2024-05-0" + std::to_string(index + 1) + " 10:2" + std::to_string(index) + ":00"},
        }));
    }
    model->deviceList.assign(NasListRules::ordered(devices));

    QWidget window;
    window.setWindowTitle(QStringLiteral("device list demo"));
    applyNasTheme(&window, NasPalette::light());
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    RouteContext context;
    context.name = QStringLiteral("/nasList");
    context.controllers = &registry;
    layout->addWidget(new NasListPage(context, &window));
    window.setGeometry(0, 0, 1600, 1000);
    DialogHost::install(&window);
    window.show();

    // The delay gives the event loop time to lay out and paint the page. The window is captured by
    // reference, which holds because it lives in main() until exec() returns.
    QTimer::singleShot(1500, &application, [&window, output] {
        // Window id 0 means the whole screen, so whatever else is on it gets into the picture too.
        const QPixmap shot = window.screen()->grabWindow(0);
        shot.save(output);
        QCoreApplication::quit();
    });
    return QApplication::exec();
}
