// Shows the sign-in page in a window, for a person to look at (an Xvfb screenshot):
//   login_demo en|zh_CN domestic|international <tab 0-3> [verify 0-2] [seconds] [png path] [focus]
// verify 1 or 2 shows the new-device verification at that step. It runs without a device library,
// so the QR tab shows its "Loading failed" box. It closes by itself (default 20 s); given a png
// path it saves the window there after a moment and closes. "focus" gives the form's first
// button the keyboard's focus, to show its ring.
#include "app/pages/login/login.h"
#include "app/pages/login/login_mobile_verification_widget.h"
#include "app/pages/login/login_sdk.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/language/qt_translations.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/my_button.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/util/worker_context.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    WorkerContext uiWorker(QStringLiteral("main"), true);
    const QStringList args = QCoreApplication::arguments();
    const QString tag = args.value(1, QStringLiteral("en"));
    const bool domestic = args.value(2) == QLatin1String("domestic");
    const int tab = args.value(3, QStringLiteral("0")).toInt();
    const int verify = args.value(4, QStringLiteral("0")).toInt();
    const int seconds = args.value(5, QStringLiteral("20")).toInt();
    const QString output = args.value(6);
    const bool focus = args.value(7) == QLatin1String("focus");

    QtTranslations qtTexts;
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocaleUtils::parse(tag));
    nas_core::LocaleSettings::setLocaleSync(nas_core::AppLocaleUtils::parse(tag));

    ControllerRegistry controllers;
    LoginSdk::Services services;
    services.region = domestic ? AppRegion::domestic : AppRegion::international;
    services.openUrl = [](const QUrl&) {};
    auto sdk = controllers.put(std::make_shared<LoginSdk>(std::move(services)));
    sdk->tabIndex = tab;
    sdk->verifyAccount = QStringLiteral("+8613800138000");

    QWidget window;
    window.setWindowTitle(QStringLiteral("sign-in demo"));
    applyNasTheme(&window, NasPalette::light());
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    RouteContext context;
    context.name = QStringLiteral("/login");
    context.controllers = &controllers;
    layout->addWidget(new Login(context, &window));
    window.resize(1400, 860);
    DialogHost::install(&window);
    window.show();
    if (verify > 0) {
        sdk->showVerify = true;
        if (auto* view = window.findChild<LoginMobileVerificationWidget*>()) {
            if (verify > 1) {
                view->startToVerify();
            }
        }
    }
    if (focus) {
        QTimer::singleShot(300, &window, [&window] {
            window.activateWindow();
            const auto buttons = window.findChildren<MyButton*>();
            for (MyButton* button : buttons) {
                if (button->isVisible() && button->height() >= 50) {
                    button->setFocus(Qt::TabFocusReason);
                    break;
                }
            }
        });
    }
    if (!output.isEmpty()) {
        QTimer::singleShot(1500, &window, [&window, output] {
            window.grab().save(output);
            QCoreApplication::quit();
        });
    }
    QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
    return QApplication::exec();
}
