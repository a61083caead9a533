/*
 * Checks the two tables that turn an error code into text for the user, the application's
 * ErrorExtension and the kit's nas_core::ErrorExtension. The parameterized test sends literal
 * codes through both lookups and compares the results with fixed English texts. The ErrorTableTest
 * cases read the rows themselves, look up their keys in the string tables and go in by NasError as
 * well as by string. The language is state shared by all of them: tests that compare fixed texts
 * set it first, and those that switch to Chinese put English back at the end.
 */
#include "nas_core/error/error_extension.h"
#include "nas_core/error/kit_error_extension.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "tests/nas_core/kit_language.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The English default of both tables, written out here so that a change to the translation shows
// up as a failure.
const char* const kUnreachable = "Unable to connect to the device, please check if the device is running properly.";

// A code and its English text from each table; nullptr: that table's default text.
struct CodeCase {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits or underscores.
    const char* name;
    const char* code;
    const char* appText;
    const char* kitText;
};

class ErrorCodeTest : public ::testing::TestWithParam<CodeCase> {
protected:
    // The expected texts are English, so the language is set before each case, whatever an earlier
    // test left behind.
    void SetUp() override { setKitLanguage(KitLanguage::en); }
};

TEST_P(ErrorCodeTest, GivesTheEnglishTextOfEachTable)
{
    const CodeCase& c = GetParam();
    const QString code = QString::fromLatin1(c.code);
    // The two lookups are checked independently. For MSG_ACCOUNT_MODIFY_FREQUENTLY appText is
    // null, so the application must give kUnreachable while the kit gives its own sentence.
    EXPECT_EQ(ErrorExtension::getErrorCode(code), QString::fromUtf8(c.appText ? c.appText : kUnreachable));
    EXPECT_EQ(nas_core::ErrorExtension::getErrorCode(code), QString::fromUtf8(c.kitText ? c.kitText : kUnreachable));
}

// Codes match character for character: lower case, a leading blank and the empty string all end at
// the default, and an odd spelling such as MSG_OPERATEION_FAILED is part of the code. A nullptr
// says only which text comes out, not whether the table has a row for that code. MSG_DB_ERROR is
// the one code here to which both tables give a text of their own, but a different one.
INSTANTIATE_TEST_SUITE_P(Codes, ErrorCodeTest,
    ::testing::Values(CodeCase {"CaptchaErr", "MSG_CAPTCHA_ERR", "Incorrect verification code", "Incorrect verification code"},
        CodeCase {"InvalidPwd", "MSG_INVALID_PWD", "Invalid password", "Invalid password"},
        CodeCase {"ErrorMsgNotFound", "errorMsgNotFound", "Not found", "Not found"},
        CodeCase {"UserNotFound", "MSG_USER_NOTFOUND", "Unregistered account", "Unregistered account"},
        CodeCase {"PermissionErr", "MSG_PERMISSION_ERR", "Have no authority", "Have no authority"},
        CodeCase {"InvalidUserPwd", "MSG_INVALID_USERPWD", "The user name or password is incorrect",
            "The user name or password is incorrect"},
        CodeCase {"InvalidOrgPwd", "MSG_INVALID_ORGPWD", "Incorrect original password", "Incorrect original password"},
        CodeCase {"DuplicateUser", "MSG_DUPLICATE_USER", "User already exists", "User already exists"},
        CodeCase {"AccountExist", "MSG_ACCOUNT_EXIST", "User already exists", "User already exists"},
        CodeCase {"AlreadyExist", "MSG_ALREADY_EXIST", "The file already exists", "The file already exists"},
        CodeCase {"RemoveUserForbid", "MSG_REMOVEUSER_FORBID", "Before deleting, please disable the user first",
            "Before deleting, please disable the user first"},
        CodeCase {"RemoveUserForbidNotTime", "MSG_REMOVEUSER_FORBID_NOTTIME", "Disable period not reached",
            "Disable period not reached"},
        CodeCase {"OuterServiceErr", "MSG_OUTER_SERVICE_ERR", "External service request error",
            "External service request error"},
        CodeCase {"InternalErr", "MSG_INTERNAL_ERR",
            "Internal server error, unable to connect to the device. Please check if the device is running properly.",
            "Internal server error, unable to connect to the device. Please check if the device is running properly."},
        CodeCase {"InvalidParameter", "MSG_INVALID_PARAMETER", "Parameter invalid", "Parameter invalid"},
        CodeCase {"ServiceClosed", "MSG_SERVICE_CLOSED", "Failed to start the service, please contact the administrator.",
            "Failed to start the service, please contact the administrator."},
        CodeCase {"SystemStatusError", "MSG_SYSTEM_STATUS_ERROR", "System configuration mismatch",
            "System configuration mismatch"},
        CodeCase {"RedisError", "MSG_REDIS_ERROR", "System error. Restart device.", "System error. Restart device."},
        CodeCase {"IsIniting", "MSG_IS_INITING", "Initializing the system, please wait...",
            "Initializing the system, please wait..."},
        CodeCase {"DbErrorDiffers", "MSG_DB_ERROR", "System recovered. Restart device.", "System error. Restart device."},
        CodeCase {"NetworkError", "MSG_NETWORK_ERROR", nullptr, nullptr},
        CodeCase {"ConnectionLost", "MSG_NAS_CONNECTION_LOST", nullptr, nullptr},
        CodeCase {"NeedLogin", "MSG_USER_NEED_LOGIN", "Login expired, please log in again",
            "Login expired, please log in again"},
        CodeCase {"NotFound", "MSG_NOTFOUND", "Resource not found", "Resource not found"},
        CodeCase {"ForbidAlreadyAppOnly", "MSG_FORBID_ALREADY", "Account disabled,contact admin", nullptr},
        CodeCase {"OperationFailedAppOnly", "MSG_OPERATEION_FAILED", "Operation Failed, Please Retry", nullptr},
        CodeCase {"AccountNotExistAppOnly", "MSG_ACCOUNT_NOT_EXIST", "Account does not exist", nullptr},
        CodeCase {"ModifyFrequentlyKitOnly", "MSG_ACCOUNT_MODIFY_FREQUENTLY", nullptr, "Can only change once every 7 days"},
        CodeCase {"DiskWriteDisable", "MSG_DISK_WRITE_DISABLE",
            "Disk is full, please replace the hard disk or free up space before proceeding.",
            "Disk is full, please replace the hard disk or free up space before proceeding."},
        CodeCase {"LowerCaseIsUnknown", "msg_invalid_pwd", nullptr, nullptr},
        CodeCase {"BlanksAroundAreUnknown", " MSG_INVALID_PWD", nullptr, nullptr},
        CodeCase {"EmptyIsUnknown", "", nullptr, nullptr},
        CodeCase {"LaterCodeIsUnknown", "MSG_SOMETHING_NEW", nullptr, nullptr}),
    [](const ::testing::TestParamInfo<CodeCase>& param) { return std::string(param.param.name); });

TEST(ErrorTableTest, TheTablesHoldTheirRowsInOrder)
{
    // The sizes are asserted because front(), back() and rows[16] below rely on them. Adding or
    // removing a row in either table means changing the count here, and an insertion near the top
    // of the kit's table also shifts index 16.
    ASSERT_EQ(ErrorExtension::table().rows.size(), 28u);
    ASSERT_EQ(nas_core::ErrorExtension::table().rows.size(), 26u);
    EXPECT_EQ(QStringView(ErrorExtension::table().rows.front().code), u"MSG_CAPTCHA_ERR");
    EXPECT_EQ(QStringView(ErrorExtension::table().rows.back().code), u"MSG_DISK_WRITE_DISABLE");
    EXPECT_EQ(QStringView(nas_core::ErrorExtension::table().rows[16].code), u"MSG_USER_NEED_LOGIN");
}

// Every key of both tables has a text in both languages, so no row falls back unseen.
TEST(ErrorTableTest, EveryKeyHasATextInBothLanguages)
{
    for (const KitLanguage language : {KitLanguage::en, KitLanguage::zhCn}) {
        setKitLanguage(language);
        // The application's rows name main-table keys; the kit's table gives the same texts.
        for (const ErrorRow& row : ErrorExtension::table().rows) {
            // The key is looked up as a path in the string table, and text() is empty if nothing
            // is found there. The key itself is printed on failure, as the loop would not
            // otherwise say which row it was.
            const auto text = nas_core::t()[QStringView(row.key)].text();
            EXPECT_TRUE(text.has_value()) << QStringView(row.key).toString().toStdString();
            // Two empty optionals would compare equal, so this line proves something only together
            // with the has_value() check above it.
            EXPECT_EQ(text, nas_file_manager::t()[QStringView(row.key)].text()) << QStringView(row.key).toString().toStdString();
        }
        // The kit's rows are looked up in the kit's strings alone; only the application's rows
        // have to agree across both string tables.
        for (const ErrorRow& row : nas_core::ErrorExtension::table().rows) {
            EXPECT_TRUE(nas_core::t()[QStringView(row.key)].text().has_value()) << QStringView(row.key).toString().toStdString();
        }
    }
    // Later tests may compare English texts without setting the language themselves.
    setKitLanguage(KitLanguage::en);
}

TEST(ErrorTableTest, FollowsTheLanguageOfTheMomentAndEachReadsItsOwnTable)
{
    setKitLanguage(KitLanguage::zhCn);
    const QString appChinese = ErrorExtension::getErrorCode(u"MSG_DB_ERROR");
    const QString kitChinese = nas_core::ErrorExtension::getErrorCode(u"MSG_DB_ERROR");
    // The same code leads to different keys: common().databaseError in the application and
    // errorCode().databaseError in the kit. The texts must differ in Chinese too, or a lookup in
    // the wrong table would go unnoticed.
    EXPECT_EQ(appChinese, nas_file_manager::t().common().databaseError());
    EXPECT_EQ(kitChinese, nas_core::t().errorCode().databaseError());
    EXPECT_NE(appChinese, kitChinese);
    EXPECT_NE(ErrorExtension::getErrorCode(u"MSG_INVALID_PWD"), QStringLiteral("Invalid password"));
    // Switching back and asking again shows that the text is resolved on each call and not kept
    // from the first one.
    setKitLanguage(KitLanguage::en);
    EXPECT_EQ(ErrorExtension::getErrorCode(u"MSG_INVALID_PWD"), QStringLiteral("Invalid password"));
    EXPECT_EQ(nas_core::ErrorExtension::getErrorCode(u"MSG_INVALID_PWD"), QStringLiteral("Invalid password"));
}

// The NasError route knows fewer codes than the string route. MSG_OPERATEION_FAILED has its own
// text in the application when passed as a string, but nasErrorFrom() turns it into unknown, and
// the default text comes out. MSG_FORBID_ALREADY keeps its text both ways, since
// forbidAlreadyError stands for it.
TEST(ErrorTableTest, ANasErrorReadsByItsCodeAndUnknownGivesTheDefault)
{
    setKitLanguage(KitLanguage::en);
    EXPECT_EQ(ErrorExtension::getErrorCode(NasError::pwdInvalid), QStringLiteral("Invalid password"));
    EXPECT_EQ(nas_core::ErrorExtension::getErrorCode(NasError::dbError), QStringLiteral("System error. Restart device."));
    EXPECT_EQ(ErrorExtension::getErrorCode(NasError::forbidAlreadyError), QStringLiteral("Account disabled,contact admin"));
    // A code outside NasError's own list has become unknown on the way.
    EXPECT_EQ(ErrorExtension::getErrorCode(nasErrorFrom(u"MSG_OPERATEION_FAILED")), QString::fromUtf8(kUnreachable));
    EXPECT_EQ(nas_core::ErrorExtension::getErrorCode(NasError::unknown), QString::fromUtf8(kUnreachable));
}

} // namespace
