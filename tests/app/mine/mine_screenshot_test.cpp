// Writes screenshots of the account area signed in to the fake device, in both languages: the
// account menu, every tab of the account page, the explanation and change-success dialogs and
// the messages page, when NAS_SHOT_DIR names a folder (run under Xvfb).
#include "tests/app/mine/mine_test_support.h"

#include "app/pages/home/more_icon_widget.h"
#include "app/pages/mine/account_avatar.h"
#include "app/pages/mine/account_change_success_dialog.h"
#include "app/pages/mine/account_explain_dialog.h"
#include "app/pages/mine/mine_account_page.h"
#include "app/util/app_language.h"
#include "nas_core/i18n/strings.g.h"

#include <QDir>
#include <QEnterEvent>
#include <QTabBar>

namespace {

using namespace mine_test;

class MineScreenshotTest : public MineTest {
protected:
    void shoot(const QString& name) const
    {
        drainEvents();
        EXPECT_TRUE(window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
    }

    void closeWindow()
    {
        window.reset();
        drainEvents();
        controllers.clear();
    }

    QString folder;
};

TEST_F(MineScreenshotTest, ScreenshotsOfTheAccountArea)
{
    folder = qEnvironmentVariable("NAS_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    setLoginMode(AccountSignInController::loginModeUserName);
    signInWith(Json {{"nick_name", "Alex Morgan"}, {"user_name", "alexmorgan"}, {"phone", "+8613800138000"},
        {"phone_name", "13800138000"}, {"email", ""}, {"used_mbytes", 1536}, {"status", 5}});
    accounts->setMessageCount(12);
    useStrategy();
    // As the root view does: the kit's texts (the code button) follow the language too.
    nas_core::TranslationProvider kitTexts(new QWidget);
    // As the host program sets it, for the menu's version line.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.0"));
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        await(restoreAppLanguage(language));
        drainEvents();

        openWindow();
        waitIdle();
        auto* more = window->findChild<MoreIconWidget*>();
        ASSERT_NE(more, nullptr);
        more->openMenu();
        shoot(QStringLiteral("menu_%1").arg(language));
        closeWindow();

        openWindow(QStringLiteral("/home/mineAccount"));
        waitIdle();
        auto* page = qobject_cast<MineAccountPage*>(router->currentPage());
        ASSERT_NE(page, nullptr);
        for (int index = 0; index < page->tabBar()->count(); ++index) {
            page->selectTab(index);
            shoot(QStringLiteral("account_%1_tab%2").arg(language).arg(index + 1));
        }
        page->selectTab(0);
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QCoreApplication::sendEvent(page->avatar(), &enter);
        shoot(QStringLiteral("account_%1_avatar_hover").arg(language));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(page->avatar(), &leave);
        page->openExplanation();
        shoot(QStringLiteral("account_%1_explanation").arg(language));
        DialogHost::instance()->close(AccountExplainDialog::tag);
        AccountChangeSuccessDialog::show(router->currentContext()->page(), AccountChangeSuccessDialog::Kind::phone,
            QStringLiteral("+8613900139000"));
        shoot(QStringLiteral("account_%1_phone_changed").arg(language));
        closeWindow();

        openWindow(QStringLiteral("/home/mineMsg"));
        waitIdle();
        shoot(QStringLiteral("messages_%1").arg(language));
        closeWindow();
    }
    await(restoreAppLanguage(QStringLiteral("en")));
    QCoreApplication::setApplicationVersion(version);
}

} // namespace
