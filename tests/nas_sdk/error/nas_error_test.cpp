/*
 * Checks how server code strings map to the NasError enum and back, and how factories turn such a
 * code into a shared error object. The enum tests go from code to value and from every value to
 * its code and back, so two values sharing one code would fail. The object tests tell the classes
 * apart by dynamic cast and by the text of toString().
 */
#include "nas_sdk/error/auth_errors.h"
#include "nas_sdk/error/nas_error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Matching is case-sensitive, and anything unlisted, the empty string included, gives unknown.
// toString() yields a name such as "NasError.networkError", not a code, so it doesn't read back.
TEST(NasErrorTest, FromMatchesCodesExactly)
{
    const struct {
        QString code;
        NasError expected;
    } cases[] = {
        {QStringLiteral("MSG_SID_NAS_INVALID"), NasError::sidInvalid},
        {QStringLiteral("msg_sid_nas_invalid"), NasError::unknown},
        {QString(), NasError::unknown},
        {QStringLiteral("MSG_NEED_CONFIRM"), NasError::unknown},
        {toString(NasError::networkError), NasError::unknown},
        {QStringLiteral("Local_Msg_Network_Error"), NasError::networkError},
        {QStringLiteral("ack_ping"), NasError::ping},
        {QStringLiteral("MSG_REMOVEUSER_FORBID_NOTTIME"), NasError::removeUserForbidNoTime},
        {nasErrorCode(NasError::unknown), NasError::unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(nasErrorFrom(c.code), c.expected);
    }
}

TEST(NasErrorTest, EveryCodeReadsBackToItsValue)
{
    // Relies on the enumerators running from 0 without gaps and on unknown being the last; a value
    // placed after it would not be visited.
    for (int i = 0; i <= static_cast<int>(NasError::unknown); ++i) {
        const auto error = static_cast<NasError>(i);
        SCOPED_TRACE(nasErrorName(error).toStdString());
        EXPECT_EQ(nasErrorFrom(nasErrorCode(error)), error);
        EXPECT_EQ(toString(error), QStringLiteral("NasError.") + nasErrorName(error));
    }
    EXPECT_EQ(nasErrorName(NasError::invalidORGPWD), QStringLiteral("invalidORGPWD"));
    // The loop can't catch an empty code here, since an empty string also reads back as unknown.
    EXPECT_FALSE(nasErrorCode(NasError::unknown).isEmpty());
}

TEST(AuthErrorsTest, FromStringPicksTheClass)
{
    const auto needLogin = AuthErrors::fromString(u"MSG_USER_NEED_LOGIN");
    EXPECT_NE(std::dynamic_pointer_cast<const NeedLoginError>(needLogin), nullptr);
    // The cast above has already ruled out a null pointer, so null here means a different class.
    EXPECT_EQ(std::dynamic_pointer_cast<const NasErrors>(needLogin), nullptr);

    const struct {
        const char16_t* code;
        const char* expected;
    } cases[] = {
        {u"MSG_USER_NEED_LOGIN", "UnknownError"},
        {u"MSG_IS_INITING", "NasIsInit"},
        {u"MSG_NAS_CONNECTION_LOST", "ConnectionLostError"},
        {u"MSG_SID_NAS_INVALID", "SidNasInvalidError"},
        {u"MSG_INTERNAL_ERR", "InternalError"},
        {u"Local_Msg_Response_Data_Format_Error", "ResponseDataFormatError"},
        {u"Local_Msg_Network_Error", "LocalNetworkError"},
        {u"Local_Msg_Canceled_Error", "CancelByUser"},
        {u"Local_Msg_Cancel_By_User", "UnknownError"},
        {u"", "UnknownError"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const auto error = NasErrors::fromString(c.code);
        EXPECT_EQ(error->toString(), QString::fromUtf8(c.expected));
    }
    EXPECT_NE(std::dynamic_pointer_cast<const CancelByUser>(AuthErrors::fromString(u"Local_Msg_Canceled_Error")),
              nullptr);
}

} // namespace
