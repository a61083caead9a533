// The user management page in the window against the fake device: its rows, the status popup
// and password, the removal, the page's own check of who is signed in, and the creation dialog
// with its success dialog and the copied invitation.
#include "tests/app/mine/mine_test_support.h"

#include "app/pages/home/avatar_image.h"
#include "app/pages/login/user_account_controller.h"
#include "app/pages/mine/create_account_forms.h"
#include "app/pages/mine/create_account_success_dialog.h"
#include "app/pages/mine/create_new_account_widget.h"
#include "app/pages/mine/member_removal_dialog.h"
#include "app/pages/mine/member_rules.h"
#include "app/pages/mine/member_status_widget.h"
#include "app/pages/mine/modify_remark_dialog.h"
#include "app/pages/mine/user_control_page.h"
#include "app/pages/mine/user_member_row.h"
#include "app/pages/widgets/top_header/download_application_widget.h"
#include "nas_core/dialog/common_admin_pwd_verify_dialog.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/format/fix_auto_lines.h"
#include "nas_core/widgets/common_intl_phone_num_widget.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"
#include "tests/support/fake_device/member_endpoints.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolButton>
#include <QTest>
#include <QWindow>

namespace {

using namespace mine_test;

// Fetched anew at each use, so an expectation written after a language change compares with the
// texts of the new language.
const nas_file_manager::Translations& table()
{
    return nas_file_manager::t();
}

// Drives the real page in a window through clicks and keys, and checks both ends: what the dialogs
// and rows show, and what the fake device received. A test first puts its records on the device,
// then calls openPage(), which returns once the list has arrived. Dialogs live in the shared
// DialogHost and are found by their tags, not through the page.
class UserControlPageTest : public MineTest {
protected:
    void SetUp() override
    {
        MineTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        members.emplace(device);
        // Device and client share the clock's time without a change of zone.
        members->setNow([this] { return clock.now(); });
        // 01:00: a member disabled yesterday is past its release, one disabled now is not.
        clock.advance(std::chrono::hours(1));
        // The sign-in kind decides whether a row offers a password reset and which tabs the
        // creation dialog has. Tests for phone sign-in change it themselves.
        setLoginMode(AccountSignInController::loginModeUserName);
        signInAsDeviceUser(administrator());
    }

    // The order matters. Running work ends first, then the window goes with its pages, and the
    // events this leaves behind are handled while the controllers and endpoints still exist.
    void TearDown() override
    {
        waitIdle();
        window.reset();
        drainEvents();
        controllers.clear();
        members.reset();
        MineTest::TearDown();
    }

    // Records must be on the device before this is called, since opening the page loads the list.
    // The result is null if the router shows another page, so callers check it. The wait uses
    // EXPECT because a fatal assertion cannot stand in a function that returns a value.
    UserControlPage* openPage()
    {
        useStrategy();
        openWindow(QStringLiteral("/home/userControl"));
        waitIdle();
        auto* page = qobject_cast<UserControlPage*>(router->currentPage());
        // The list's answer has arrived once the holder lists the administrator.
        EXPECT_TRUE(waitUntil([this] { return !repository->userList().isEmpty(); }));
        // Lets the page build its rows from the list that has just arrived.
        drainEvents();
        return page;
    }

    static QWidget* dialog(const QString& tag) { return DialogHost::instance()->content(tag); }

    static void type(MyTextField* field, const QString& text)
    {
        ASSERT_NE(field, nullptr);
        field->input()->setFocus();
        QTest::keyClicks(field->input(), text);
    }

    // Stands in for the administrator at the password dialog. It waits for the dialog, since that
    // opens some time after the click that asks for it, then types the password and confirms it.
    void enterAdminPassword(const QString& password)
    {
        ASSERT_TRUE(waitUntil([] { return DialogHost::instance()->isOpen(CommonAdminPwdVerifyDialog::tag); }));
        auto* verify = qobject_cast<CommonAdminPwdVerifyDialog*>(dialog(CommonAdminPwdVerifyDialog::tag));
        ASSERT_NE(verify, nullptr);
        type(verify->passwordField(), password);
        QTest::keyClick(verify->passwordField()->input(), Qt::Key_Return);
        drainEvents();
        // Return may already have confirmed and closed the dialog. The OK button is pressed only
        // if it is still open, so the password is not confirmed twice.
        if (DialogHost::instance()->isOpen(CommonAdminPwdVerifyDialog::tag)) {
            // OK of the kit's dialog.
            for (auto* button : verify->findChildren<MyButton*>()) {
                if (button->text() == table().common().ok()) {
                    button->click();
                }
            }
        }
        drainEvents();
    }

    std::optional<MemberEndpoints> members;
};

TEST_F(UserControlPageTest, TheRowsShowEveryMemberButTheAdministrator)
{
    members->seedDemo();
    UserControlPage* page = openPage();
    ASSERT_NE(page, nullptr);
    const QList<UserMemberRow*> rows = page->rows();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.front()->member().name(), QStringLiteral("U1001"));
    EXPECT_EQ(rows.front()->nameLabel()->text(), QStringLiteral("familyshare"));
    ASSERT_EQ(rows.front()->chips().size(), 1);
    EXPECT_EQ(rows.front()->chips().front()->text(), table().mine().userAccount());
    EXPECT_NE(rows.front()->resetButton(), nullptr) << "user-name sign-in, user-name account";
    EXPECT_EQ(page->rowOf(QStringLiteral("U1002"))->resetButton(), nullptr);
    EXPECT_FALSE(page->rowOf(QStringLiteral("U1002"))->statusControl()->isActionable()) << "inactive";
    // U1003 was disabled at the present time of the clock and has to wait for the next day, while
    // U1004 below was disabled earlier and is free to go.
    EXPECT_EQ(page->rowOf(QStringLiteral("U1003"))->hintLabel()->text(), table().mine().remainingDays({.day = QStringLiteral("1")}));
    EXPECT_EQ(page->rowOf(QStringLiteral("U1004"))->hintLabel()->text(), table().mine().accountCanBeRemoved());
    // isHidden() tells whether the label itself was hidden, whatever the state of the widgets
    // around it.
    EXPECT_TRUE(page->rowOf(QStringLiteral("U1001"))->hintLabel()->isHidden());
    EXPECT_EQ(page->rowOf(QStringLiteral("U1006"))->chips().size(), 3);
}

TEST_F(UserControlPageTest, OnlyAClickOnARowAsksForItsRemark)
{
    members->seedDemo();
    UserControlPage* page = openPage();
    ASSERT_NE(page, nullptr);
    UserMemberRow* row = page->rowOf(QStringLiteral("U1001"));
    ASSERT_NE(row, nullptr);
    QSignalSpy asked(row, &UserMemberRow::remarkRequested);
    // The middle of the row, so both the lone release and the full click fall inside it and differ
    // only in the press.
    const QPoint inside(row->width() / 2, row->height() / 2);
    // The release of a press that closed a pop-up over the row.
    QTest::mouseRelease(row, Qt::LeftButton, {}, inside);
    EXPECT_EQ(asked.size(), 0);
    QTest::mouseClick(row, Qt::LeftButton, {}, inside);
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(UserControlPageTest, AnOpenRemarkDialogKeepsTheRowsUnderItFromClicks)
{
    members->seedDemo();
    UserControlPage* page = openPage();
    ASSERT_NE(page, nullptr);
    click(page->rowOf(QStringLiteral("U1001")));
    ASSERT_TRUE(waitUntil([] { return DialogHost::instance()->isOpen(ModifyRemarkDialog::tag); }));
    MemberStatusWidget* status = page->rowOf(QStringLiteral("U1005"))->statusControl();
    ASSERT_TRUE(status->isActionable());
    // Worked out in window coordinates because the events below are sent to the window, which
    // hands them to whatever lies on top. Sent straight to the control, they would pass by the
    // dialog and prove nothing.
    const QPoint over = status->mapTo(window.get(), status->rect().center());
    const QWidget* remark = dialog(ModifyRemarkDialog::tag);
    // The test needs a point that is outside the dialog and over the control. If the layout ever
    // moved the dialog over it, this stops the test here instead of letting it pass for the wrong
    // reason.
    ASSERT_FALSE(QRect(remark->mapTo(window.get(), QPoint(0, 0)), remark->size()).contains(over)) << "beside the dialog";

    // A click of the user: the press and the release, the event loop running between them.
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, over);
    // Carries out pending deleteLater() calls, so a dialog closed by the press is really gone when
    // the release comes. That is the moment in which the release could reach the control
    // underneath.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    drainEvents();
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, over);
    drainEvents();
    waitIdle();
    EXPECT_FALSE(DialogHost::instance()->isOpen(ModifyRemarkDialog::tag)) << "the click outside closes the dialog";
    EXPECT_FALSE(DialogHost::instance()->isOpen(UserControlPage::statusMenuTag)) << "and opens nothing under it";

    // The same point again, now with no dialog open. It shows that the first click had no effect
    // because of the dialog and not because it missed the control.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, over);
    EXPECT_TRUE(waitUntil([] { return DialogHost::instance()->isOpen(UserControlPage::statusMenuTag); }))
        << "with no dialog the control opens its pop-up";
}

TEST_F(UserControlPageTest, TheRemarkAndRemovalDialogsFollowTheLanguage)
{
    members->seedDemo();
    UserControlPage* page = openPage();
    ASSERT_NE(page, nullptr);
    const auto changeLanguage = [](nas_file_manager::AppLocale locale) {
        nas_file_manager::LocaleSettings::setLocaleSync(locale);
        // As the window's language providers do: the overlay gets the change with the page.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(DialogHost::instance(), &change);
        drainEvents();
    };
    // Joins the texts of all labels and buttons into one string, so a single comparison covers the
    // whole dialog and a label left in the old language is noticed.
    const auto texts = [](const QWidget* dialog) {
        QStringList shown;
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            shown << label->text();
        }
        for (const MyButton* button : dialog->findChildren<MyButton*>()) {
            shown << button->text();
        }
        return shown.join(QLatin1Char('\n'));
    };
    // The zero-width space: it is not drawn but permits a line break where it stands. Chinese
    // lines are expected to contain it, English ones must not.
    const QChar breakAnywhere(0x200B);

    page->rowOf(QStringLiteral("U1004"))->removeButton()->click();
    drainEvents();
    auto* removal = qobject_cast<MemberRemovalDialog*>(dialog(MemberRemovalDialog::tag));
    ASSERT_NE(removal, nullptr);
    // Also guards the at(1) calls below, which need at least two lines.
    ASSERT_EQ(removal->lines().size(), 5);
    EXPECT_EQ(removal->lines().at(1)->text(), table().login().logoutUserAccountStepOne()) << "English wraps between words";
    EXPECT_FALSE(removal->lines().at(1)->text().contains(breakAnywhere));
    const QString english = texts(removal);
    changeLanguage(nas_file_manager::AppLocale::zhCn);
    EXPECT_NE(texts(removal), english);
    EXPECT_TRUE(texts(removal).contains(table().login().confirmLogout()));
    EXPECT_TRUE(texts(removal).contains(table().login().logoutUserAccountStepTwo()));
    EXPECT_EQ(removal->lines().at(1)->text(), FixAutoLines::fixAutoLines(table().login().logoutUserAccountStepOne()))
        << "Chinese may wrap anywhere";
    changeLanguage(nas_file_manager::AppLocale::en);
    EXPECT_EQ(removal->lines().at(1)->text(), table().login().logoutUserAccountStepOne());
    // Back in English the texts must equal the first ones exactly, so no break characters from the
    // Chinese version may be left in them.
    EXPECT_EQ(texts(removal), english);
    removal->closeRequested();
    drainEvents();

    click(page->rowOf(QStringLiteral("U1001")));
    ASSERT_TRUE(waitUntil([] { return DialogHost::instance()->isOpen(ModifyRemarkDialog::tag); }));
    auto* remark = qobject_cast<ModifyRemarkDialog*>(dialog(ModifyRemarkDialog::tag));
    ASSERT_NE(remark, nullptr);
    const QString remarkEnglish = texts(remark);
    // Checked against the literal words and not the table, which fixes that the dialog starts in
    // English. The same words must be gone after the change.
    EXPECT_TRUE(remarkEnglish.contains(QStringLiteral("Set remark name")));
    changeLanguage(nas_file_manager::AppLocale::zhCn);
    for (const QString& text : {table().mine().setRemarkName(), table().login().accountRemarks(), table().login().remarkMustLength(),
             table().common().ok()}) {
        EXPECT_TRUE(texts(remark).contains(text)) << text.toStdString();
    }
    EXPECT_FALSE(texts(remark).contains(QStringLiteral("Set remark name")));
    changeLanguage(nas_file_manager::AppLocale::en);
    EXPECT_EQ(texts(remark), remarkEnglish);
    remark->closeRequested();
    drainEvents();

    // The status menu's one entry would stay in the old language: a change closes it.
    click(page->rowOf(QStringLiteral("U1005"))->statusControl());
    ASSERT_TRUE(waitUntil([] { return DialogHost::instance()->isOpen(UserControlPage::statusMenuTag); }));
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::zhCn);
    QEvent change(QEvent::LanguageChange);
    // Sent to the page this time and not to the overlay, since here the page has to react by
    // closing its menu.
    QCoreApplication::sendEvent(page, &change);
    drainEvents();
    EXPECT_FALSE(DialogHost::instance()->isOpen(UserControlPage::statusMenuTag));
    // Puts English back, as the locale is a static setting that does not belong to this fixture.
    changeLanguage(nas_file_manager::AppLocale::en);
}

TEST_F(UserControlPageTest, HostileRecordsShowSafelyAndChangeNothing)
{
    // Each record breaks something else. U+202E turns the reading direction, so "evil", the mark
    // and "gpj.exe" would be drawn as "evilexe.jpg". Status 42 has no meaning to the page, "soon"
    // is no time, U1003 has nothing but a name, and the last entry is not even an object. The page
    // must still open and list the others.
    members->setMembers(Json::array({Json {{"name", "U1000"}, {"is_admin", true}},
        Json {{"name", "U1001"}, {"memo_name", "evil\u202Egpj.exe"}, {"status", 42}, {"profile_photo", "https://elsewhere.example/x.png"}},
        Json {{"name", "U1002"}, {"status", 10}, {"forbid_time", "soon"}},
        Json {{"name", "U1003"}}, Json::array()}));
    UserControlPage* page = openPage();
    ASSERT_NE(page, nullptr);
    UserMemberRow* evil = page->rowOf(QStringLiteral("U1001"));
    ASSERT_NE(evil, nullptr);
    EXPECT_FALSE(evil->nameLabel()->text().contains(QChar(0x202E)));
    EXPECT_FALSE(evil->statusControl()->isActionable());
    EXPECT_EQ(evil->avatar()->address(), QString()) << "no session to another host";
    // The member is disabled, but with a time that cannot be read there is no day to count to, so
    // no hint is shown.
    EXPECT_TRUE(page->rowOf(QStringLiteral("U1002"))->hintLabel()->isHidden());
    click(evil->statusControl());
    EXPECT_FALSE(DialogHost::instance()->isOpen(UserControlPage::statusMenuTag));
    waitIdle();
    // These are the requests that change something on the device. Showing the page and clicking a
    // control that is not actionable must cause none of them.
    for (const char* path : {"/orvanas/user/forbidUser", "/orvanas/user/deForbidUser", "/orvanas/user/removeUser",
             "/orvanas/user/modifyUserMemo", "/orvanas/user/addUser"}) {
        EXPECT_TRUE(requestsTo(path).empty()) << path << ": nothing changed on the device unasked";
    }
}

TEST_F(UserControlPageTest, DisablingGoesThroughThePopupAndThePassword)
{
    members->seedDemo();
    UserControlPage* page = openPage();
    ASSERT_NE(page, nullptr);
    UserMemberRow* row = page->rowOf(QStringLiteral("U1005"));
    ASSERT_NE(row, nullptr);
    click(row->statusControl());
    ASSERT_TRUE(waitUntil([] { return DialogHost::instance()->isOpen(UserControlPage::statusMenuTag); }));
    // Found by its object name, so that the text can be checked separately. A normal member is
    // offered the disabling entry.
    auto* entry = dialog(UserControlPage::statusMenuTag)->findChild<MyButton*>(QStringLiteral("memberStatusEntry"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), table().mine().forbidden());
    entry->click();
    enterAdminPassword(QString::fromUtf8(MemberEndpoints::demoAdminPassword));
    ASSERT_TRUE(waitUntil([this] { return !requestsTo("/orvanas/user/forbidUser").empty(); }));
    ASSERT_TRUE(waitUntil([] { return DialogHost::instance()->isOpen(DialogUtil::normalDialogTag); }));
    // The row is looked up again on each try and may be missing for a moment. The list is reloaded
    // after the change, so the pointer taken before the click must not be used any more.
    EXPECT_TRUE(waitUntil([page] {
        return page->rowOf(QStringLiteral("U1005")) != nullptr
            && page->rowOf(QStringLiteral("U1005"))->statusControl()->status() == MemberRules::statusDisabled;
    }));
    EXPECT_EQ(members->member("U1005")["status"], 10);
}

TEST_F(UserControlPageTest, RemovalAsksThePasswordAndTakesTheRowOut)
{
    members->seedDemo();
    UserControlPage* page = openPage();
    ASSERT_NE(page, nullptr);
    // Taken after the page's own load. The same count at the end shows that the row went without
    // fetching the list again.
    const std::size_t lists = requestsTo("/orvanas/user/getUserList").size();
    page->rowOf(QStringLiteral("U1004"))->removeButton()->click();
    drainEvents();
    auto* removal = qobject_cast<MemberRemovalDialog*>(dialog(MemberRemovalDialog::tag));
    ASSERT_NE(removal, nullptr);
    // Confirming here does not remove anything yet: the password dialog comes next, and the
    // request goes out only after it.
    removal->confirmButton()->click();
    enterAdminPassword(QString::fromUtf8(MemberEndpoints::demoAdminPassword));
    ASSERT_TRUE(waitUntil([page] { return page->rowOf(QStringLiteral("U1004")) == nullptr; }));
    EXPECT_FALSE(DialogHost::instance()->isOpen(MemberRemovalDialog::tag));
    EXPECT_EQ(requestsTo("/orvanas/user/getUserList").size(), lists);
    // The device no longer has a record of the member, so the row did not just disappear from the
    // view.
    EXPECT_TRUE(members->member("U1004").is_null());
}

TEST_F(UserControlPageTest, AnyoneButTheAdministratorGetsNothingAndGoesBack)
{
    members->seedDemo();
    UserControlPage* page = openPage();
    ASSERT_NE(page, nullptr);
    const std::size_t sent = requestsTo("/orvanas/user/getUserList").size();
    // The settings window shows the page without the route's guard: the page checks itself.
    signInAsDeviceUser(member());
    // The page that was already open notices the change of user and leaves for the home page by
    // itself.
    EXPECT_TRUE(waitUntil([this] { return router->currentName() == QStringLiteral("/home"); }));
    // A second page is built by hand, so no route guard has run for it. Its parent is the page now
    // shown, which owns it and deletes it with the window.
    auto* direct = new UserControlPage(router->currentContext()->page(), UserControlPage::defaultServices(), false,
        router->currentPage());
    // A widget inside a parent that was never shown always counts as not visible, so without this
    // call the check on the button would pass for any user.
    direct->show();
    drainEvents();
    EXPECT_TRUE(direct->rows().isEmpty());
    EXPECT_FALSE(direct->newUserButton()->isVisible());
    // The count was taken while the administrator was signed in, so neither the change of user nor
    // the second page may have asked for the list.
    EXPECT_EQ(requestsTo("/orvanas/user/getUserList").size(), sent);
}

TEST_F(UserControlPageTest, TheCreationTabsFollowTheSignInKind)
{
    UserControlPage* page = openPage();
    ASSERT_NE(page, nullptr);
    page->newUserButton()->click();
    drainEvents();
    auto* byName = qobject_cast<CreateNewAccountWidget*>(dialog(CreateNewAccountWidget::tag));
    ASSERT_NE(byName, nullptr);
    ASSERT_EQ(byName->tabBar()->count(), 1);
    EXPECT_EQ(byName->tabBar()->tabText(0), table().mine().userAccount());
    // The form's controller is registered under the form's tag while the dialog is open. It must
    // disappear with the dialog, or the next one would find the old entries.
    EXPECT_NE(controllers.find<UserAccountController>(CreateUserNameForm::controllerTag), nullptr);
    DialogHost::instance()->close(CreateNewAccountWidget::tag);
    drainEvents();
    // Closing only schedules the deletion of the dialog. This carries it out, and the controller
    // can be checked only after that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controllers.find<UserAccountController>(CreateUserNameForm::controllerTag), nullptr);

    // Changed while the page stays open: the dialog has to read the sign-in kind each time it is
    // opened, and the page must not keep the one it started with.
    setLoginMode(AccountSignInController::loginModePhone);
    page->newUserButton()->click();
    drainEvents();
    auto* byPhone = qobject_cast<CreateNewAccountWidget*>(dialog(CreateNewAccountWidget::tag));
    ASSERT_NE(byPhone, nullptr);
    ASSERT_EQ(byPhone->tabBar()->count(), 2);
    EXPECT_EQ(byPhone->tabBar()->tabText(0), table().mine().createPhone());
    EXPECT_EQ(byPhone->tabBar()->tabText(1), table().mine().createEmail());
}

TEST_F(UserControlPageTest, ACreatedAccountIsShownMaskedAndTheInvitationCopied)
{
    UserControlPage* page = openPage();
    ASSERT_NE(page, nullptr);
    // The country decides which download page the invitation names. It is compared with the copied
    // text further down.
    strategy->bindableCountry().setValue(QStringLiteral("ZH"));
    page->newUserButton()->click();
    drainEvents();
    auto* creation = qobject_cast<CreateNewAccountWidget*>(dialog(CreateNewAccountWidget::tag));
    ASSERT_NE(creation, nullptr);
    auto* form = qobject_cast<CreateUserNameForm*>(creation->currentForm());
    ASSERT_NE(form, nullptr);
    type(form->userNameField(), QStringLiteral("family1"));
    type(form->passwordField(), QStringLiteral("abcdef"));
    type(form->confirmField(), QStringLiteral("abcdef"));
    // Two clicks with no event loop between them, so the form has to block the second one within
    // the first click itself. Waiting for the device's answer would be too late.
    form->okButton()->click();
    form->okButton()->click();
    ASSERT_TRUE(waitUntil([] { return DialogHost::instance()->isOpen(CreateAccountSuccessDialog::tag); }));
    EXPECT_EQ(requestsTo("/orvanas/user/addUser").size(), 1U) << "a second tap sends nothing";
    EXPECT_FALSE(DialogHost::instance()->isOpen(CreateNewAccountWidget::tag));
    auto* success = qobject_cast<CreateAccountSuccessDialog*>(dialog(CreateAccountSuccessDialog::tag));
    ASSERT_NE(success, nullptr);
    EXPECT_TRUE(success->summary()->text().contains(QStringLiteral("family1")));
    // The password stays out of the summary until the reveal button is pressed, and is shown in
    // full after that.
    EXPECT_FALSE(success->summary()->text().contains(QStringLiteral("abcdef")));
    success->revealButton()->click();
    EXPECT_TRUE(success->summary()->text().contains(QStringLiteral("abcdef")));
    success->copyButton()->click();
    // The text is awaited because copying may finish after the click has returned.
    ASSERT_TRUE(waitUntil([] { return !QGuiApplication::clipboard()->text().isEmpty(); }));
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(DownloadApplicationWidget::downloadPage(QStringLiteral("ZH")).toString()));
    EXPECT_TRUE(copied.contains(QStringLiteral("family1")));
    // U1010 is the name the fake device gives the new account. The row has to appear on the open
    // page without opening it again.
    EXPECT_TRUE(waitUntil([page] { return page->rowOf(QStringLiteral("U1010")) != nullptr; })) << "the list follows the holder";
}

TEST_F(UserControlPageTest, ThePhoneFormReadsTheCountryWhenUsed)
{
    // Replaces the user-name mode set in SetUp() before the page opens, so the form shown first is
    // the one for phone numbers.
    setLoginMode(AccountSignInController::loginModePhone);
    UserControlPage* page = openPage();
    ASSERT_NE(page, nullptr);
    page->newUserButton()->click();
    drainEvents();
    auto* creation = qobject_cast<CreateNewAccountWidget*>(dialog(CreateNewAccountWidget::tag));
    ASSERT_NE(creation, nullptr);
    auto* form = qobject_cast<CreatePhoneForm*>(creation->currentForm());
    ASSERT_NE(form, nullptr);
    // A number is first typed under another country, then the country is changed and the field
    // filled again. A form that remembered the country from the first entry would send the wrong
    // prefix.
    form->phoneField()->setCountry(QStringLiteral("US"));
    QTest::keyClicks(form->phoneField()->input(), QStringLiteral("2025550143"));
    form->phoneField()->setCountry(QStringLiteral("CN"));
    form->phoneField()->input()->clear();
    QTest::keyClicks(form->phoneField()->input(), QStringLiteral("13800138000"));
    type(form->passwordField(), QStringLiteral("abc123"));
    type(form->confirmField(), QStringLiteral("abc123"));
    form->okButton()->click();
    ASSERT_TRUE(waitUntil([this] { return !requestsTo("/orvanas/user/addUser").empty(); }));
    const auto body = lastBody("/orvanas/user/addUser");
    ASSERT_TRUE(body.has_value());
    // The prefix +86 comes from the country chosen last and is joined with the eleven digits
    // typed.
    EXPECT_EQ((*body)["phone_no"], "+8613800138000");
    // No remark was entered, so the key is left out altogether and not sent as an empty text.
    EXPECT_FALSE(body->contains("memo"));
    ASSERT_TRUE(waitUntil([] { return DialogHost::instance()->isOpen(CreateAccountSuccessDialog::tag); }));
}

} // namespace
