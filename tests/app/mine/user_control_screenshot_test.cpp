// Writes screenshots of the user management page signed in to the fake device, in both
// languages: the member list, the status popup, the remark and removal dialogs, the creation
// dialog's tabs and the success dialog, when NAS_SHOT_DIR names a folder (run under Xvfb).
#include "tests/app/mine/mine_test_support.h"

#include "app/pages/mine/create_account_success_dialog.h"
#include "app/pages/mine/create_new_account_widget.h"
#include "app/pages/mine/user_control_page.h"
#include "app/pages/mine/user_member_row.h"
#include "app/util/app_language.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/widgets/my_button.h"
#include "tests/support/fake_device/member_endpoints.h"

#include <QDir>
#include <QPushButton>

namespace {

using namespace mine_test;

// Photographs the user management page and its dialogs, once per language, and skips itself when
// no target folder is named. Each language makes two passes, the first with sign-in by user name
// and the second with sign-in by phone, and each pass opens a fresh window and tears it down
// again. Inside a pass every dialog is opened, grabbed from the whole window and closed before the
// next, so no picture holds two dialogs. The helpers share the fixture's window, and the folder
// must be set before the first shot.
class UserControlScreenshotTest : public MineTest {
protected:
    void shoot(const QString& name) const
    {
        // Pending events run first, so that a dialog opened just before the call is laid out and
        // painted in the grab.
        drainEvents();
        EXPECT_TRUE(window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
    }

    void closeWindow()
    {
        // The window goes first, then the events it left behind are handled while the controllers
        // still exist, and only then are the controllers dropped.
        window.reset();
        drainEvents();
        controllers.clear();
    }

    UserControlPage* openPage()
    {
        openWindow(QStringLiteral("/home/userControl"));
        waitIdle();
        // An idle router does not mean that the members have arrived, so the list itself is
        // awaited; otherwise the shot could show an empty page.
        EXPECT_TRUE(waitUntil([this] { return !repository->userList().isEmpty(); }));
        drainEvents();
        // The cast gives null when another page is on top, which is why callers assert on the
        // result.
        return qobject_cast<UserControlPage*>(router->currentPage());
    }

    QString folder;
};

TEST_F(UserControlScreenshotTest, ScreenshotsOfTheUserManagement)
{
    folder = qEnvironmentVariable("NAS_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    MemberEndpoints members(device);
    // The endpoints get a function and not a fixed time, so they also see the ten hours added on
    // the next line, before the demo members are seeded.
    members.setNow([this] { return clock.now(); });
    clock.advance(std::chrono::hours(10));
    members.seedDemo();
    signInAsDeviceUser(administrator());
    useStrategy();
    nas_core::TranslationProvider kitTexts(new QWidget);
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        await(restoreAppLanguage(language));
        drainEvents();
        setLoginMode(AccountSignInController::loginModeUserName);
        UserControlPage* page = openPage();
        ASSERT_NE(page, nullptr);
        shoot(QStringLiteral("members_%1").arg(language));
        page->openStatus(QStringLiteral("U1001"));
        // The status popup is awaited by its tag before the shot, while the dialogs below are
        // grabbed straight after their open call.
        ASSERT_TRUE(waitUntil([] { return DialogHost::instance()->isOpen(UserControlPage::statusMenuTag); }));
        shoot(QStringLiteral("status_popup_%1").arg(language));
        DialogHost::instance()->close(UserControlPage::statusMenuTag);
        page->openRemark(QStringLiteral("U1003"));
        shoot(QStringLiteral("remark_%1").arg(language));
        DialogHost::instance()->close(QStringLiteral("modifyRemark"));
        page->openRemoval(QStringLiteral("U1004"));
        shoot(QStringLiteral("removal_%1").arg(language));
        DialogHost::instance()->close(QStringLiteral("memberRemoval"));
        page->openCreation();
        shoot(QStringLiteral("create_username_%1").arg(language));
        DialogHost::instance()->close(CreateNewAccountWidget::tag);
        drainEvents();
        CreatedAccount made {NewAccountKind::userName, QStringLiteral("familyshare"), QStringLiteral("abc123")};
        DialogHost::instance()->show(CreateAccountSuccessDialog::tag, [made] {
            return new CreateAccountSuccessDialog(made, QStringLiteral("EN"), [](QString) -> QCoro::Task<bool> { co_return true; });
        });
        shoot(QStringLiteral("create_success_%1").arg(language));
        DialogHost::instance()->close(CreateAccountSuccessDialog::tag);
        closeWindow();

        setLoginMode(AccountSignInController::loginModePhone);
        // The earlier page went with its window, so the pointer has to be taken anew before it is
        // used.
        page = openPage();
        ASSERT_NE(page, nullptr);
        shoot(QStringLiteral("members_phone_signin_%1").arg(language));
        page->openCreation();
        auto* creation = qobject_cast<CreateNewAccountWidget*>(DialogHost::instance()->content(CreateNewAccountWidget::tag));
        ASSERT_NE(creation, nullptr);
        shoot(QStringLiteral("create_phone_%1").arg(language));
        creation->selectTab(1);
        shoot(QStringLiteral("create_email_%1").arg(language));
        DialogHost::instance()->close(CreateNewAccountWidget::tag);
        CreatedAccount phone {NewAccountKind::phone, QStringLiteral("13800138000"), QStringLiteral("abc123")};
        DialogHost::instance()->show(CreateAccountSuccessDialog::tag, [phone] {
            auto* dialog = new CreateAccountSuccessDialog(phone, QStringLiteral("ZH"), [](QString) -> QCoro::Task<bool> { co_return true; });
            // Revealing before the dialog is handed to the host means the shot needs no further
            // click.
            dialog->setRevealed(true);
            return dialog;
        });
        shoot(QStringLiteral("create_success_phone_revealed_%1").arg(language));
        closeWindow();
    }
    await(restoreAppLanguage(QStringLiteral("en")));
}

} // namespace
