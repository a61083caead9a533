/*
 * Checks four input rules: passwords, phone numbers, IPv4 addresses and the rewriting of local
 * http addresses. The first two also tell the user the reason in a toast, so their fixtures build
 * on KitFixture, which supplies the dialog overlay and English texts; the other two are plain
 * functions of their input and need no window. Rows are UTF-8 literals turned into QString in the
 * test bodies.
 */
#include "tests/nas_core/kit_fixture.h"

#include "nas_core/shell/regexp_util.h"

namespace {

struct PasswordCase {
    const char* name;
    const char* password;
    bool accepted;
    const char* toast;  // "" when none
};

// Each row runs with a new window and overlay, so a toast left by one row cannot be taken for that
// of the next.
class PasswordCheck : public KitFixture, public ::testing::WithParamInterface<PasswordCase> { };

struct PhoneCase {
    const char* name;
    const char* phone;
    const char* region;
    bool valid;
    // The exact English text expected on screen, or "" when the number is accepted.
    const char* toast;
};

class PhoneCheck : public KitFixture, public ::testing::WithParamInterface<PhoneCase> { };

struct AddressCase {
    const char* name;
    const char* text;
    bool valid;
};

class Ipv4Check : public ::testing::TestWithParam<AddressCase> { };

struct RewriteCase {
    const char* name;
    const char* text;
    // Equal to the input where the rule must leave the text alone.
    const char* rewritten;
};

class HttpIpRewrite : public ::testing::TestWithParam<RewriteCase> { };

// Works for any row type with a name member. The type is spelled out where it is used, as in
// caseName<PhoneCase>.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param)
{
    return param.param.name;
}

} // namespace

TEST_P(PasswordCheck, AnswersAndToastsAsTheRuleSays)
{
    EXPECT_EQ(RegexpUtil::passWordCheck(QString::fromUtf8(GetParam().password)), GetParam().accepted);
    const QString expected = QString::fromUtf8(GetParam().toast);
    // No toast is read as an empty string, so it matches the "" of the accepted rows; an
    // unexpected toast on an accepted password fails here.
    EXPECT_EQ(toast().value_or(QString()), expected);
}

// Accepted lengths run from 6 to 16. Too short has a message of its own, but 17 characters get the
// message about letters and digits. "abc123" with a line break is refused although its seven
// characters are within the limits, and a full-width 1 does not count as the required digit.
INSTANTIATE_TEST_SUITE_P(Passwords, PasswordCheck,
    ::testing::Values(PasswordCase {"empty", "", false, "The password cannot be empty"},
        PasswordCase {"five_characters", "abc12", false, "Password cannot be less than 6 characters."},
        PasswordCase {"letters_only", "abcdef", false, "Must include both numbers and letters"},
        PasswordCase {"digits_only", "123456", false, "Must include both numbers and letters"},
        PasswordCase {"letters_and_digits", "abc123", true, ""},
        PasswordCase {"sixteen_mixed", "abcdefgh12345678", true, ""},
        PasswordCase {"seventeen_mixed", "abcdefgh123456789", false, "Must include both numbers and letters"},
        PasswordCase {"symbols_allowed", "a1!@#$", true, ""},
        PasswordCase {"line_break_refused", "abc123\n", false, "Must include both numbers and letters"},
        PasswordCase {"fullwidth_digit_is_no_digit", "abcdef\xEF\xBC\x91", false, "Must include both numbers and letters"}),
    caseName<PasswordCase>);

TEST_P(PhoneCheck, AsksThePhoneLibraryForTheRegion)
{
    EXPECT_EQ(phoneCheck(QString::fromUtf8(GetParam().phone), QString::fromUtf8(GetParam().region)), GetParam().valid);
    EXPECT_EQ(toast().value_or(QString()), QString::fromUtf8(GetParam().toast));
}

// The region decides: 13800138000 is valid for CN and refused for US. 1235550123 has ten digits
// like the accepted US number, but its area code starts with 1. An empty number has its own
// message, and the other refusals share one.
INSTANTIATE_TEST_SUITE_P(Numbers, PhoneCheck,
    ::testing::Values(PhoneCase {"empty", "", "CN", false, "Phone number cannot be empty"},
        PhoneCase {"cn_mobile", "13800138000", "CN", true, ""},
        PhoneCase {"cn_too_short", "1380013", "CN", false, "Please enter a valid phone number."},
        PhoneCase {"us_number", "2015550123", "US", true, ""},
        PhoneCase {"us_bad_area_code", "1235550123", "US", false, "Please enter a valid phone number."},
        PhoneCase {"cn_number_under_us", "13800138000", "US", false, "Please enter a valid phone number."},
        PhoneCase {"no_number_at_all", "hello", "US", false, "Please enter a valid phone number."}),
    caseName<PhoneCase>);

TEST_P(Ipv4Check, TakesOnlyAWholeDottedQuad)
{
    EXPECT_EQ(RegexpUtil::isValidIPv4(QString::fromUtf8(GetParam().text)), GetParam().valid);
}

// A part may be "0" but not "01", and 255 is the largest. The row with a trailing line break
// matters because a pattern that ends in a plain $ would also match just before that break.
INSTANTIATE_TEST_SUITE_P(Addresses, Ipv4Check,
    ::testing::Values(AddressCase {"plain", "192.168.1.1", true}, AddressCase {"edges", "0.0.0.0", true},
        AddressCase {"top", "255.255.255.255", true}, AddressCase {"leading_zero", "192.168.01.1", false},
        AddressCase {"part_too_big", "256.1.1.1", false}, AddressCase {"three_parts", "1.1.1", false},
        AddressCase {"leading_space", " 1.1.1.1", false}, AddressCase {"trailing_line_break", "1.1.1.1\n", false},
        AddressCase {"five_parts", "1.1.1.1.1", false}, AddressCase {"empty", "", false}),
    caseName<AddressCase>);

TEST_P(HttpIpRewrite, PutsTheHostInPlaceOfALocalAddress)
{
    EXPECT_EQ(RegexpUtil::replaceHttpIp(QString::fromUtf8(GetParam().text), QStringLiteral("h")),
        QString::fromUtf8(GetParam().rewritten));
}

INSTANTIATE_TEST_SUITE_P(Texts, HttpIpRewrite,
    ::testing::Values(RewriteCase {"stream", "http://192.168.1.5/media/play/x", "https://h/media/play/x"},
        RewriteCase {"with_port_untouched", "http://192.168.1.5:8080/a", "http://192.168.1.5:8080/a"},
        RewriteCase {"bad_part_untouched", "http://192.168.1.999/a", "http://192.168.1.999/a"},
        RewriteCase {"two_addresses", "a http://10.0.0.1/x b http://10.0.0.2/y", "a https://h/x b https://h/y"},
        RewriteCase {"mixed", "http://300.0.0.1/x http://10.0.0.2/y", "http://300.0.0.1/x https://h/y"},
        RewriteCase {"https_untouched", "https://10.0.0.1/x", "https://10.0.0.1/x"},
        RewriteCase {"nothing", "no address", "no address"}),
    caseName<RewriteCase>);
