/*
 * Maps each NasError to its name and code text, and a code text back to a NasError. One constant
 * table serves both directions: a value indexes straight into it, while a code text is searched
 * for from the front. The indexing relies on each row standing at the position of its enumerator's
 * value, which is checked while compiling. The last row, `unknown`, doubles as the fallback in
 * both directions.
 */
#include "nas_sdk/error/nas_error.h"

#include <array>
#include <cstddef>

namespace {

struct NasErrorEntry {
    NasError value;
    const char16_t* name;
    const char16_t* code;
};

// In enumeration order, which is the order nasErrorFrom tests the codes.
constexpr std::array<NasErrorEntry, 29> entries{{
    {NasError::sidInvalid, u"sidInvalid", u"MSG_SID_NAS_INVALID"},
    {NasError::needLogin, u"needLogin", u"MSG_USER_NEED_LOGIN"},
    {NasError::userPwdInvalid, u"userPwdInvalid", u"MSG_INVALID_USERPWD"},
    {NasError::parameterInvalid, u"parameterInvalid", u"MSG_INVALID_PARAMETER"},
    {NasError::captchaError, u"captchaError", u"MSG_CAPTCHA_ERR"},
    {NasError::pwdInvalid, u"pwdInvalid", u"MSG_INVALID_PWD"},
    {NasError::removeUserForbid, u"removeUserForbid", u"MSG_REMOVEUSER_FORBID"},
    {NasError::removeUserForbidNoTime, u"removeUserForbidNoTime", u"MSG_REMOVEUSER_FORBID_NOTTIME"},
    {NasError::nasConnectionLost, u"nasConnectionLost", u"MSG_NAS_CONNECTION_LOST"},
    {NasError::diskWriteDisable, u"diskWriteDisable", u"MSG_DISK_WRITE_DISABLE"},
    {NasError::alreadyExist, u"alreadyExist", u"MSG_ALREADY_EXIST"},
    {NasError::notFound, u"notFound", u"MSG_NOTFOUND"},
    {NasError::duplicateUser, u"duplicateUser", u"MSG_DUPLICATE_USER"},
    {NasError::permissionError, u"permissionError", u"MSG_PERMISSION_ERR"},
    {NasError::isInitError, u"isInitError", u"MSG_IS_INITING"},
    {NasError::internalError, u"internalError", u"MSG_INTERNAL_ERR"},
    {NasError::dbError, u"dbError", u"MSG_DB_ERROR"},
    {NasError::cancelByUser, u"cancelByUser", u"Local_Msg_Cancel_By_User"},
    {NasError::networkDisconnect, u"networkDisconnect", u"Local_Msg_Network_Disconnect"},
    {NasError::networkError, u"networkError", u"Local_Msg_Network_Error"},
    {NasError::panNeedLogin, u"panNeedLogin", u"MSG_PAN_NEED_LOGIN"},
    {NasError::forbidAlreadyError, u"forbidAlreadyError", u"MSG_FORBID_ALREADY"},
    {NasError::redisError, u"redisError", u"MSG_REDIS_ERROR"},
    {NasError::invalidORGPWD, u"invalidORGPWD", u"MSG_INVALID_ORGPWD"},
    {NasError::serviceClosedError, u"serviceClosedError", u"MSG_SERVICE_CLOSED"},
    {NasError::systemStatusError, u"systemStatusError", u"MSG_SYSTEM_STATUS_ERROR"},
    {NasError::notLogin, u"notLogin", u"MSG_USER_NOTLOGIN"},
    {NasError::ping, u"ping", u"ack_ping"},
    // A client code of its own, listed in no error-text table, so the fallback text shows.
    {NasError::unknown, u"unknown", u"Local_Msg_Unknown_Error"},
}};

// Compares each row's enumerator with its position: needLogin has the value 1, so it must stand in
// row 1. Two swapped rows stop the build. So does a list shorter than the array's size, because
// the rows left over hold the value 0 at a higher position.
constexpr bool entriesInEnumOrder()
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (static_cast<std::size_t>(entries[i].value) != i) {
            return false;
        }
    }
    return true;
}
static_assert(entriesInEnumOrder(), "the table must list every NasError in enumeration order");

const NasErrorEntry& entryOf(NasError error)
{
    // A negative value turns into a huge index here, so the single upper bound below covers both
    // ends. With 29 rows the valid indexes are 0 to 28; a NasError cast from 29 gets the row of
    // `unknown`.
    const auto index = static_cast<std::size_t>(error);
    return index < entries.size() ? entries[index] : entries.back();
}

} // namespace

QString nasErrorName(NasError error)
{
    return QString::fromUtf16(entryOf(error).name);
}

QString nasErrorCode(NasError error)
{
    return QString::fromUtf16(entryOf(error).code);
}

QString toString(NasError error)
{
    return QStringLiteral("NasError.") + nasErrorName(error);
}

NasError nasErrorFrom(QStringView code)
{
    // `unknown` is the fallback, not a code to match.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        // Compares whole texts, so a code with a blank or a suffix added does not match.
        if (code == QStringView(entries[i].code)) {
            return entries[i].value;
        }
    }
    // Also the answer for the code of `unknown` itself, which the loop leaves out, so nasErrorCode
    // and nasErrorFrom still round-trip for it.
    return NasError::unknown;
}
