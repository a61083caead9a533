// The kit reads only its own table; where a screen it draws shows a text of the main table, the
// kit's table refers to it, so both languages show the main table's text.
#include "tests/nas_core/kit_fixture.h"

#include "nas_core/dialog/common_admin_pwd_verify_dialog.h"
#include "nas_core/dialog/dialog_download_app_widget.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/dialog/office_app_progress.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/shell/regexp_util.h"
#include "nas_core/widgets/common_intl_phone_num_widget.h"
#include "nas_core/widgets/country_picker.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/refresh_button_widget.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_core/widgets/translation_select.h"

#include <QLineEdit>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

namespace {

using MainTexts = nas_file_manager::Translations;

// Declared early because TextCase names the fixture in a callback, while the fixture's parameter
// type in turn contains TextCase.
class KitTexts;

// One screen text and the main table's text it must equal. Both sides are callbacks, not strings,
// because they may run only after the test has set the language; a string stored here would be
// fixed before that.
struct TextCase {
    const char* name;
    // What the kit shows, read from the screen it builds on the fixture's window.
    std::function<QString(KitTexts&)> shown;
    // The main table's text that the screen quotes.
    std::function<QString(const MainTexts&)> quoted;
};

// The case's name where a test prints its parameter.
void PrintTo(const TextCase& textCase, std::ostream* out)
{
    *out << textCase.name;
}

// Adds the parameter through WithParamInterface because KitFixture already derives from
// ::testing::Test, and TestWithParam would bring in a second Test base. The public accessors are
// there for the lambdas in the table, which are not members and cannot reach the protected parts
// of KitFixture.
class KitTexts : public KitFixture, public ::testing::WithParamInterface<std::tuple<TextCase, KitLanguage>> {
public:
    QWidget* window() const { return window_.get(); }
    DialogHost* host() const { return host_; }
    // Looks the field up by object name in the open dialog of the tag, so a row must show its
    // dialog first. A missing field gives an empty string, which the test reports as a failure.
    QString placeholderIn(const QString& tag, const QString& key) const
    {
        auto* field = host_->content(tag)->findChild<MyTextField*>(key);
        return field == nullptr ? QString() : field->input()->placeholderText();
    }
    QString labelIn(const QString& tag, const QString& name) const
    {
        auto* label = host_->content(tag)->findChild<QLabel*>(name);
        return label == nullptr ? QString() : label->text();
    }
    // Goes through the fixture's button(), which gives null both for a dialog that is not open and
    // for an unknown name; either ends as an empty text.
    QString buttonIn(const QString& tag, const QString& name) const
    {
        QAbstractButton* found = button(tag, name);
        return found == nullptr ? QString() : found->text();
    }
    // Rows pass the addresses of these two to dialogs that stay open after the lambda returns. As
    // members they outlive TearDown, where the window is destroyed; as locals of a lambda they
    // would be gone too early.
    OfficeAppProgress office;
    TextController controller;
};

// Each row builds its screen in the first callback and names the main table's entry in the second.
// The lambdas capture nothing and get the fixture or the table as an argument, so the same row can
// run once for each language.
const TextCase cases[] = {
    {"password_hint_of_the_input_dialog",
        [](KitTexts& f) {
            DialogUtil::showInputDialog(QStringLiteral("m"), {}, QStringLiteral("t"));
            return f.placeholderIn(DialogUtil::inputDialogTag, QStringLiteral("pwd_name"));
        },
        [](const MainTexts& t) { return t.mine().enterPassword(); }},
    {"confirmation_hint_of_the_double_input",
        [](KitTexts& f) {
            DialogUtil::showDoubleInputDialog(QStringLiteral("m"), {}, QStringLiteral("t"));
            return f.placeholderIn(DialogUtil::inputDialogTag, QStringLiteral("pwd_confirm"));
        },
        [](const MainTexts& t) { return t.mine().enterConfirmPwd(); }},
    {"account_line_of_the_code_dialog",
        [](KitTexts& f) {
            // The text has a slot for the account, so the same address is given to the dialog and
            // to the quoted entry, and whole lines are compared.
            DialogUtil::showCaptchaCodeDialog(QStringLiteral("a@b.cn"), {}, QStringLiteral("sn"), QStringLiteral("t"), {});
            return f.labelIn(DialogUtil::captchaDialogTag, QStringLiteral("content"));
        },
        [](const MainTexts& t) { return t.login().smsReceivedPhone({.phone = QStringLiteral("a@b.cn")}); }},
    {"complete_of_the_code_dialog",
        [](KitTexts& f) {
            DialogUtil::showCaptchaCodeDialog(QStringLiteral("139"), {}, QStringLiteral("sn"), QStringLiteral("t"), {});
            return f.buttonIn(DialogUtil::captchaDialogTag, QStringLiteral("confirm"));
        },
        [](const MainTexts& t) { return t.common().complete(); }},
    {"office_app_installing",
        [](KitTexts& f) {
            DialogDownloadAppWidget::show(&f.office);
            // Set after the dialog is shown, so the row also checks that the title of an open
            // dialog follows the state.
            f.office.state.set(QStringLiteral("installing"));
            return f.labelIn(DialogDownloadAppWidget::tag, QStringLiteral("title"));
        },
        [](const MainTexts& t) { return t.main().installing(); }},
    {"office_app_in_background",
        [](KitTexts& f) {
            DialogDownloadAppWidget::show(&f.office);
            return f.buttonIn(DialogDownloadAppWidget::tag, QStringLiteral("background"));
        },
        [](const MainTexts& t) { return t.file().backgroundRunning(); }},
    {"administrator_password_heading",
        [](KitTexts& f) {
            CommonAdminPwdVerifyDialog::show(&f.controller, {});
            return f.labelIn(CommonAdminPwdVerifyDialog::tag, QStringLiteral("title"));
        },
        [](const MainTexts& t) { return t.mine().passwordChecking(); }},
    {"refresh_label",
        [](KitTexts& f) { return (new RefreshButtonWidget({}, f.window()))->label()->text(); },
        [](const MainTexts& t) { return t.mine().refresh(); }},
    {"phone_field_hint",
        [](KitTexts& f) {
            return (new CommonIntlPhoneNumWidget(CommonIntlPhoneNumWidget::Options {}, f.window()))->input()->placeholderText();
        },
        [](const MainTexts& t) { return t.login().inputPhone(); }},
    {"country_search_hint",
        [](KitTexts& f) {
            auto* picker = new CountryPicker(QStringLiteral("en"), QStringLiteral("US"), f.window());
            return picker->search()->placeholderText();
        },
        [](const MainTexts& t) { return t.mine().searchCountry(); }},
    {"language_icon_name",
        [](KitTexts& f) { return (new TranslationSelect(std::nullopt, f.window()))->accessibleName(); },
        [](const MainTexts& t) { return t.mine().language(); }},
    {"short_password_toast",
        [](KitTexts& f) {
            // Called for its toast, so the answer is ignored. With two characters "a1" has both a
            // letter and a digit and fails on length alone, which picks the length message and not
            // the one about mixing.
            RegexpUtil::passWordCheck(QStringLiteral("a1"));
            const QLabel* shown = f.host()->toasts()->current();
            return shown == nullptr ? QString() : shown->text();
        },
        [](const MainTexts& t) { return t.mine().passwordCannotBeLessThanSixCharacters(); }},
    {"empty_phone_toast",
        [](KitTexts& f) {
            phoneCheck(QString(), QStringLiteral("CN"));
            const QLabel* shown = f.host()->toasts()->current();
            return shown == nullptr ? QString() : shown->text();
        },
        [](const MainTexts& t) { return t.mine().phoneNumberCannotBeEmpty(); }},
    {"application_error_text",
        [](KitTexts&) { return ErrorExtension::getErrorCode(u"MSG_FORBID_ALREADY"); },
        [](const MainTexts& t) { return t.mine().accountDisabled(); }},
};

// Adds the language to the row's name, since each row runs twice and test names must differ:
// "refresh_label" becomes "refresh_label_english" and "refresh_label_chinese".
std::string caseName(const ::testing::TestParamInfo<std::tuple<TextCase, KitLanguage>>& param)
{
    return std::string(std::get<0>(param.param).name)
        + (std::get<1>(param.param) == KitLanguage::zhCn ? "_chinese" : "_english");
}

} // namespace

// Compares the text read from the kit's screen with the entry of the main table, both taken under
// the same language.
TEST_P(KitTexts, AreTheMainTablesTextsInBothLanguages)
{
    const auto& [textCase, language] = GetParam();
    // Must come before the callback, which builds the screen and reads it at once; SetUp has left
    // the interface in English.
    setKitLanguage(language);
    const QString shown = textCase.shown(*this);
    // Needed beside the comparison: the lookups answer a missing widget with an empty string, and
    // two empty texts would count as equal.
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown, textCase.quoted(nas_file_manager::t()));
}

// Combine pairs each of the 14 rows with both languages, which gives 28 tests.
INSTANTIATE_TEST_SUITE_P(Screens, KitTexts,
    ::testing::Combine(::testing::ValuesIn(cases), ::testing::Values(KitLanguage::en, KitLanguage::zhCn)), caseName);

// Checks that a change of language made through the main package alone reaches the kit's texts as
// well.
TEST_F(KitFixture, TheKitFollowsALanguageSetThroughAnyTable)
{
    // The kit's own Chinese table is built, then the language changes through the main table.
    setKitLanguage(KitLanguage::zhCn);
    // Goes back to English so that the Chinese texts expected below can come only from the next
    // call, not from the first switch.
    setKitLanguage(KitLanguage::en);
    // Calls the main package's setter directly, because setKitLanguage would set the kit's
    // language too and prove nothing.
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::zhCn);
    EXPECT_EQ(nas_core::t().mine().refresh(), QStringLiteral("刷新"));
    EXPECT_EQ(nas_core::t().common().complete(), QStringLiteral("完成"));
}

// Compares with a literal and not with the main table, so a changed English wording shows up here.
// KitFixture starts in English, so no language is set.
TEST_F(KitFixture, TheInputDialogsDefaultConfirmReadsComplete)
{
    DialogUtil::showDoubleInputDialog(QStringLiteral("m"), {}, QStringLiteral("t"));
    EXPECT_EQ(button(DialogUtil::inputDialogTag, QStringLiteral("confirm"))->text(), QStringLiteral("Complete"));
}
