/*
 * Drives the phone field through key events, picker clicks and direct setter calls, then checks
 * the box, the shared controller and the reported values against each other. Typed text passes the
 * field's digit and length filter into the controller, and each accepted change lands in the
 * fixture's two vectors, so a test reads both the last value and the number of reports. A picker
 * opens on a dialog overlay and hands its choice back to the field. The last two tests query the
 * region table directly, which explains the lengths and dial codes the field tests expect.
 */
#include "tests/nas_core/kit_fixture.h"

#include "nas_core/phone/phone_regions.h"
#include "nas_core/widgets/common_intl_phone_num_widget.h"
#include "nas_core/widgets/country_picker.h"
#include "nas_core/widgets/text_controller.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <vector>

namespace {

class PhoneFieldTest : public KitFixture {
protected:
    // Builds the field with callbacks that append to the vectors, so a test can count the reports
    // as well as read the last one. No overlay is named in the options, yet the picker is expected
    // on host_.
    CommonIntlPhoneNumWidget* make()
    {
        CommonIntlPhoneNumWidget::Options options;
        options.controller = &text_;
        options.onCountry = [this](const QString& code) { countries_.push_back(code); };
        options.onChanged = [this](const IntlPhoneNumber& number) { numbers_.push_back(number); };
        field_ = new CommonIntlPhoneNumWidget(std::move(options), window_.get());
        field_->setGeometry(100, 100, 400, CommonIntlPhoneNumWidget::fieldHeight);
        field_->show();
        return field_;
    }
    // Sends one key event per character to the inner box, so the filter judges each as it arrives.
    void type(const QString& keys) const { QTest::keyClicks(field_->input(), keys); }

    TextController text_;
    // Owned by window_ through the parent link. A test that deletes it early has to clear this
    // pointer.
    CommonIntlPhoneNumWidget* field_ = nullptr;
    std::vector<QString> countries_;
    std::vector<IntlPhoneNumber> numbers_;
};

struct StartCase {
    const char* name;
    KitLanguage locale;
    const char* country;
    const char* dial;
    const char* hint;
};

class PhoneFieldStart : public PhoneFieldTest, public ::testing::WithParamInterface<StartCase> { };

// The typed text goes in key by key; kept is what both the box and the controller must hold
// afterwards, and valid is the field's own verdict on that remainder.
struct LengthCase {
    const char* name;
    const char* country;
    const char* typed;
    const char* kept;
    bool valid;
};

class PhoneFieldLength : public PhoneFieldTest, public ::testing::WithParamInterface<LengthCase> { };

} // namespace

TEST_P(PhoneFieldStart, StartsAtTheCountryOfTheInterfaceLanguage)
{
    // The language has to be set before the field is built, since the starting country, dial code
    // and hint are all read straight after construction.
    setKitLanguage(GetParam().locale);
    make();
    EXPECT_EQ(field_->country().isoCode, QString::fromUtf8(GetParam().country));
    EXPECT_EQ(field_->pickerButton()->text(), QString::fromUtf8(GetParam().dial));
    EXPECT_EQ(field_->input()->placeholderText(), QString::fromUtf8(GetParam().hint));
}

INSTANTIATE_TEST_SUITE_P(Languages, PhoneFieldStart,
    ::testing::Values(StartCase {"chinese", KitLanguage::zhCn, "CN", "+86", "请输入手机号"},
        StartCase {"english", KitLanguage::en, "US", "+1", "Please enter the phone number"}),
    [](const ::testing::TestParamInfo<StartCase>& param) { return std::string(param.param.name); });

TEST_P(PhoneFieldLength, TakesDigitsUpToTheCountrysLongestNumber)
{
    make();
    // Chosen before typing, so that each key is measured against this country's limit.
    field_->setCountry(QString::fromUtf8(GetParam().country));
    type(QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(field_->input()->text(), QString::fromUtf8(GetParam().kept));
    EXPECT_EQ(text_.text(), QString::fromUtf8(GetParam().kept));
    EXPECT_EQ(field_->isValid(), GetParam().valid);
}

// The US limit is 10 digits: of 20255501234 the final 4 is refused, leaving 2025550123. China
// allows 12, one more than the 11-digit mobile number, so the thirteenth digit is the first
// refused there. From "+1 (202) abc" the digits 1202 remain, too few to be valid.
INSTANTIATE_TEST_SUITE_P(Countries, PhoneFieldLength,
    ::testing::Values(LengthCase {"us_refuses_an_eleventh_digit", "US", "20255501234", "2025550123", true},
        LengthCase {"us_too_short", "US", "202555", "202555", false},
        LengthCase {"cn_mobile", "CN", "13800138000", "13800138000", true},
        LengthCase {"cn_refuses_a_thirteenth_digit", "CN", "1380013800099", "138001380009", true},
        LengthCase {"letters_and_signs_refused", "US", "+1 (202) abc", "1202", false}),
    [](const ::testing::TestParamInfo<LengthCase>& param) { return std::string(param.param.name); });

TEST_F(PhoneFieldTest, ReportsTheNumberThenTheCountryOnEveryChange)
{
    make();
    type(QStringLiteral("20"));
    ASSERT_EQ(numbers_.size(), 2U);
    EXPECT_EQ(numbers_.back(), (IntlPhoneNumber {QStringLiteral("US"), QStringLiteral("+1"), QStringLiteral("20")}));
    EXPECT_EQ(numbers_.back().completeNumber(), QStringLiteral("+120"));
    // The country callback runs for each typed digit too, although the country stays US: two keys
    // give two entries.
    EXPECT_EQ(countries_, (std::vector<QString> {QStringLiteral("US"), QStringLiteral("US")}));

    // The lower-case code is accepted and reported back in upper case.
    field_->setCountry(QStringLiteral("cn"));
    EXPECT_EQ(countries_.back(), QStringLiteral("CN"));
    EXPECT_EQ(field_->pickerButton()->text(), QStringLiteral("+86"));
    EXPECT_EQ(numbers_.size(), 2U); // a new country alone is no new number

    // A number set from code shows in the field and is reported as well.
    text_.setText(QStringLiteral("139"));
    EXPECT_EQ(field_->input()->text(), QStringLiteral("139"));
    // The earlier switch to China still holds, so the prefix is now +86 and not the +1 of the
    // first reports.
    EXPECT_EQ(numbers_.back().completeNumber(), QStringLiteral("+86139"));
}

TEST_F(PhoneFieldTest, AShorterLimitCutsTheNumberAlreadyTyped)
{
    make();
    field_->setCountry(QStringLiteral("CN"));
    type(QStringLiteral("138001380009"));
    // Twelve digits fit China, but the US limit is 10, so the last two go and 1380013800 stays.
    // The box, the controller and the last report must agree on the cut number, or a caller would
    // keep digits the user no longer sees.
    field_->setCountry(QStringLiteral("US"));
    EXPECT_EQ(field_->input()->text(), QStringLiteral("1380013800"));
    EXPECT_EQ(text_.text(), QStringLiteral("1380013800"));
    EXPECT_EQ(numbers_.back().number, QStringLiteral("1380013800"));
}

TEST_F(PhoneFieldTest, ThePickerListsCountriesInTheInterfaceLanguageAndChoosesOne)
{
    setKitLanguage(KitLanguage::zhCn);
    make();
    field_->pickerButton()->click();
    ASSERT_TRUE(host_->isOpen(CommonIntlPhoneNumWidget::pickerTag));
    auto* picker = qobject_cast<CountryPicker*>(host_->content(CommonIntlPhoneNumWidget::pickerTag));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->width(), CountryPicker::pickerWidth);
    EXPECT_EQ(picker->search()->placeholderText(), QStringLiteral("搜索地区"));

    // The search also matches dial codes: +44 keeps GB and drops CN, whose code is +86.
    QTest::keyClicks(picker->search(), QStringLiteral("+44"));
    EXPECT_TRUE(picker->shownCodes().contains(QStringLiteral("GB")));
    EXPECT_FALSE(picker->shownCodes().contains(QStringLiteral("CN")));
    picker->search()->setText(QStringLiteral("日本")); // typed through the input method
    // Stops the test unless exactly one country is left, because the loop below clicks each
    // visible row.
    ASSERT_EQ(picker->shownCodes(), QStringList {QStringLiteral("JP")});

    QListWidget* list = picker->list();
    for (int row = 0; row < list->count(); ++row) {
        // Filtering hides rows instead of removing them, so the row index says nothing about what
        // the user sees.
        if (!list->item(row)->isHidden()) {
            EXPECT_EQ(list->item(row)->text(), QStringLiteral("日本 +81"));
            Q_EMIT list->itemClicked(list->item(row));
        }
    }
    drainEvents();
    EXPECT_FALSE(host_->isOpen(CommonIntlPhoneNumWidget::pickerTag));
    EXPECT_EQ(field_->country().isoCode, QStringLiteral("JP"));
    EXPECT_EQ(field_->pickerButton()->text(), QStringLiteral("+81"));
    EXPECT_EQ(countries_.back(), QStringLiteral("JP"));
}

TEST_F(PhoneFieldTest, ThePickerOpensOnTheOverlayTheFieldWasGivenAndClosesThere)
{
    // A second window whose overlay is installed later: the field keeps to the one it was given.
    CommonIntlPhoneNumWidget::Options options;
    options.controller = &text_;
    // Names the overlay explicitly, unlike make().
    options.dialogs = host_;
    field_ = new CommonIntlPhoneNumWidget(std::move(options), window_.get());
    field_->show();
    QWidget other;
    other.resize(600, 400);
    // Installed after the field was built, so a field that looked up the newest overlay at click
    // time would open its picker here.
    DialogHost* installedLater = DialogHost::install(&other);
    field_->pickerButton()->click();
    EXPECT_FALSE(installedLater->isOpen(CommonIntlPhoneNumWidget::pickerTag));
    auto* picker = qobject_cast<CountryPicker*>(host_->content(CommonIntlPhoneNumWidget::pickerTag));
    ASSERT_NE(picker, nullptr);
    picker->search()->setText(QStringLiteral("+81"));
    QListWidget* list = picker->list();
    for (int row = 0; row < list->count(); ++row) {
        if (!list->item(row)->isHidden()) {
            Q_EMIT list->itemClicked(list->item(row));
            // One choice is enough, and it closes the picker that this list belongs to.
            break;
        }
    }
    EXPECT_FALSE(host_->isOpen(CommonIntlPhoneNumWidget::pickerTag));
    EXPECT_EQ(field_->country().isoCode, QStringLiteral("JP"));
}

TEST_F(PhoneFieldTest, AChoiceMadeAfterTheFieldIsGoneOnlyClosesThePicker)
{
    make();
    field_->pickerButton()->click();
    auto* picker = qobject_cast<CountryPicker*>(host_->content(CommonIntlPhoneNumWidget::pickerTag));
    ASSERT_NE(picker, nullptr);
    // Deleting a child also removes it from its parent, so window_ will not delete it again. The
    // picker belongs to the overlay and stays open, which is why it can still be searched and
    // clicked.
    delete field_;
    field_ = nullptr;
    picker->search()->setText(QStringLiteral("+81"));
    for (int row = 0; row < picker->list()->count(); ++row) {
        if (!picker->list()->item(row)->isHidden()) {
            Q_EMIT picker->list()->itemClicked(picker->list()->item(row));
            break;
        }
    }
    EXPECT_FALSE(host_->isOpen(CommonIntlPhoneNumWidget::pickerTag));
    // The choice must not reach the country callback, as the field that would have passed it on no
    // longer exists.
    EXPECT_TRUE(countries_.empty());
}

// Lookup ignores case, and an unknown code gives an empty optional, so callers must test the
// result before reading it.
TEST_F(KitFixture, PhoneRegionsKnowCodesLengthsAndNames)
{
    const auto cn = PhoneRegions::find(QStringLiteral("cn"));
    ASSERT_TRUE(cn.has_value());
    EXPECT_EQ(cn->callingCode, 86);
    EXPECT_EQ(cn->dialCode(), QStringLiteral("+86"));
    EXPECT_EQ(cn->maxLength, 12);
    const auto us = PhoneRegions::find(QStringLiteral("US"));
    ASSERT_TRUE(us.has_value());
    EXPECT_EQ(us->minLength, 10);
    EXPECT_EQ(us->maxLength, 10);
    EXPECT_FALSE(PhoneRegions::find(QStringLiteral("XX")).has_value());
    EXPECT_GT(PhoneRegions::all().size(), 200U);
    EXPECT_EQ(PhoneRegions::displayName(QStringLiteral("CN"), QStringLiteral("zh")), QStringLiteral("中国"));
    EXPECT_EQ(PhoneRegions::displayName(QStringLiteral("CN"), QStringLiteral("en")), QStringLiteral("China"));
}

TEST_F(KitFixture, PhoneRegionsCheckNumbersOfTheirRegion)
{
    EXPECT_TRUE(PhoneRegions::isValidNumber(QStringLiteral("13800138000"), QStringLiteral("CN")));
    EXPECT_FALSE(PhoneRegions::isValidNumber(QStringLiteral("12345"), QStringLiteral("CN")));
    EXPECT_TRUE(PhoneRegions::isValidNumber(QStringLiteral("2015550123"), QStringLiteral("US")));
    // Ten digits is the right length for the US, yet the number is refused because a North
    // American area code cannot start with 1. A length check alone would let it pass.
    EXPECT_FALSE(PhoneRegions::isValidNumber(QStringLiteral("1234567890"), QStringLiteral("US")));
    EXPECT_FALSE(PhoneRegions::isValidNumber(QStringLiteral("not a number"), QStringLiteral("US")));
}
