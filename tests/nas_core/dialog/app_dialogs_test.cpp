/*
 * Drives the office download box, the administrator password box and the switching of Qt's own
 * texts through the dialog host of the fixture. A test opens a box, finds its parts by object name
 * under the box's tag, and then changes the observed state or sends clicks and keys. Results are
 * read from the widgets, from a callback or from whether the tag is still open. The object names
 * are therefore part of what these tests depend on.
 */
#include "tests/nas_core/kit_fixture.h"

#include "nas_core/dialog/common_admin_pwd_verify_dialog.h"
#include "nas_core/dialog/dialog_download_app_widget.h"
#include "nas_core/dialog/office_app_progress.h"
#include "nas_core/language/qt_translations.h"
#include "nas_core/widgets/circular_spinner.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>

#include <functional>

namespace {

using Texts = nas_file_manager::Translations;

// One state of the office application and what the box must show for it.
struct OfficeCase {
    const char* name;
    const char* state;
    bool ready;
    // A function and not a text, because the cases are built before a test runs. The translation
    // is looked up in the table that is current inside the test.
    std::function<QString(const Texts&)> title;
    bool spinner;
};

// The fixture already is a gtest Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in Test a second time.
class OfficeAppDialog : public KitFixture, public ::testing::WithParamInterface<OfficeCase> { };

} // namespace

TEST_P(OfficeAppDialog, TitleAndProgressFollowTheAppState)
{
    OfficeAppProgress progress;
    DialogDownloadAppWidget::show(&progress);
    // The values are set after the box is open, so the test covers its reaction to changes and not
    // just its first drawing.
    progress.progress.set(42);
    progress.ready.set(GetParam().ready);
    progress.state.set(QString::fromUtf8(GetParam().state));
    QWidget* dialog = host_->content(DialogDownloadAppWidget::tag);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("title"))->text(), GetParam().title(nas_file_manager::t()));
    // A circular spinner, not a busy bar.
    ASSERT_NE(dialog->findChild<CircularSpinner*>(QStringLiteral("spinner")), nullptr);
    // isVisibleTo asks whether the part would show if the dialog did, so the answer does not
    // depend on the window being on screen. Spinner and bar exclude each other.
    EXPECT_EQ(dialog->findChild<CircularSpinner*>(QStringLiteral("spinner"))->isVisibleTo(dialog), GetParam().spinner);
    EXPECT_EQ(dialog->findChild<QProgressBar*>(QStringLiteral("bar"))->isVisibleTo(dialog), !GetParam().spinner);
    // The percentage has one decimal even for a whole number, and it is filled in whether or not
    // the bar is visible.
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("percent"))->text(), QStringLiteral("42.0%"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("appName"))->text(), nas_file_manager::t().main().appName() + QStringLiteral("Office"));
}

// The state running depends on ready: not ready means the starting title with the spinner, ready
// gives the same title and bar as downloading. Stopped falls back to that title as well.
INSTANTIATE_TEST_SUITE_P(States, OfficeAppDialog,
    ::testing::Values(
        OfficeCase {"downloading", "downloading", false, [](const Texts& table) { return table.mine().underDownload(); }, false},
        OfficeCase {"installing", "installing", false, [](const Texts& table) { return table.main().installing(); }, false},
        OfficeCase {"installed", "installed", false, [](const Texts& table) { return table.main().installCompleted(); }, false},
        OfficeCase {"failed", "failed", false, [](const Texts& table) { return table.common().failed(); }, false},
        OfficeCase {"running_not_ready", "running", false, [](const Texts& table) { return table.main().appIsStarting(); }, true},
        OfficeCase {"running_ready", "running", true, [](const Texts& table) { return table.mine().underDownload(); }, false},
        OfficeCase {"stopped", "stopped", false, [](const Texts& table) { return table.mine().underDownload(); }, false}),
    [](const ::testing::TestParamInfo<OfficeCase>& param) { return std::string(param.param.name); });

// The user must not lose this box by accident, so a click beside it and Escape are both ignored.
// Its button named background is the way out.
TEST_F(KitFixture, OfficeAppDialogKeepsOutBackdropAndEscapeAndItsButtonCloses)
{
    OfficeAppProgress progress;
    DialogDownloadAppWidget::show(&progress);
    host_->topLayer()->clickBackdrop();
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(host_->isOpen(DialogDownloadAppWidget::tag));
    click(DialogDownloadAppWidget::tag, QStringLiteral("background"));
    EXPECT_FALSE(host_->isOpen(DialogDownloadAppWidget::tag));
}

// The box does not check the password: confirming hands over whatever is in the field, even
// nothing, and closes. Judging the text is left to the callback.
TEST_F(KitFixture, AdminPasswordOkPassesTheTextAsTypedAndClosesEvenWhenEmpty)
{
    TextController password;
    std::vector<QString> given;
    CommonAdminPwdVerifyDialog::show(&password, [&given](QString text) { given.push_back(text); });
    auto* field = host_->content(CommonAdminPwdVerifyDialog::tag)->findChild<MyTextField*>(QStringLiteral("phone_name"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->input()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->input()->placeholderText(), nas_file_manager::t().mine().enterAminePassword());
    click(CommonAdminPwdVerifyDialog::tag, QStringLiteral("confirm"));
    // The callback ran exactly once. QString() compares equal to an empty text, so either of them
    // passes.
    EXPECT_EQ(given, std::vector<QString> {QString()});
    EXPECT_FALSE(host_->isOpen(CommonAdminPwdVerifyDialog::tag));

    CommonAdminPwdVerifyDialog::show(&password, [&given](QString text) { given.push_back(text); });
    // Looked up again, because the first field belonged to the box that has closed.
    field = host_->content(CommonAdminPwdVerifyDialog::tag)->findChild<MyTextField*>(QStringLiteral("phone_name"));
    // The outer spaces are typed on purpose: they may belong to a password, so trimming them would
    // be wrong.
    QTest::keyClicks(field->input(), QStringLiteral(" Adm1n "));
    // Return does the same as the confirm button.
    pressKey(Qt::Key_Return);
    EXPECT_EQ(given.back(), QStringLiteral(" Adm1n "));
    EXPECT_FALSE(host_->isOpen(CommonAdminPwdVerifyDialog::tag));
}

TEST_F(KitFixture, QtsOwnTextsFollowTheLanguage)
{
    // Must exist before the language changes, since it is what reacts to them.
    QtTranslations follower;
    setKitLanguage(KitLanguage::zhCn);
    // Qt's own dialogs take their button texts from translators installed in the application, not
    // from the program's tables, so the follower has to install one.
    EXPECT_EQ(follower.installedLanguage(), QStringLiteral("zh_CN"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    setKitLanguage(KitLanguage::en);
    // English is the source language of these texts. With no translator installed, translate()
    // gives back the text it was passed, so an empty name is the right state here.
    EXPECT_EQ(follower.installedLanguage(), QString());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}
