/*
 * Gives the kit's own sentences for device message codes, read under the "errorCode" section of
 * the text table. Lookup goes from code to key path to text through the shared errorText, and a
 * NasError value joins that path once it is converted to its code text. The rows are separate from
 * those of the global ErrorExtension, so a change in one table does not reach the other.
 */
#include "nas_core/error/kit_error_extension.h"

#include "nas_core/i18n/strings.g.h"

#include <array>

namespace nas_core {
namespace {

// Keep the written length equal to the number of rows when adding or removing one. Rows are
// matched by code and not by position, so their order matters only if a code appears twice.
constexpr std::array<ErrorRow, 26> kRows {{
    {u"MSG_CAPTCHA_ERR", u"errorCode.incorrectVerificationCode"},
    {u"MSG_INVALID_PWD", u"errorCode.passwordInvalid"},
    {u"errorMsgNotFound", u"errorCode.notFound"},
    {u"MSG_USER_NOTFOUND", u"errorCode.unregisteredAccount"},
    {u"MSG_PERMISSION_ERR", u"errorCode.haveNoAuthority"},
    {u"MSG_INVALID_USERPWD", u"errorCode.userNameOrPasswordIncorrect"},
    {u"MSG_INVALID_ORGPWD", u"errorCode.incorrectOriginalPassword"},
    {u"MSG_DUPLICATE_USER", u"errorCode.userAlreadyExists"},
    {u"MSG_ALREADY_EXIST", u"errorCode.fileAlreadyExists"},
    {u"MSG_REMOVEUSER_FORBID", u"errorCode.disableUserFirst"},
    {u"MSG_REMOVEUSER_FORBID_NOTTIME", u"errorCode.disablePeriodNotReached"},
    {u"MSG_OUTER_SERVICE_ERR", u"errorCode.externalServiceRequestError"},
    {u"MSG_INTERNAL_ERR", u"errorCode.internalServerError"},
    {u"MSG_INVALID_PARAMETER", u"errorCode.parameterInvalid"},
    {u"MSG_SERVICE_CLOSED", u"errorCode.failedStartSambaService"},
    {u"MSG_SYSTEM_STATUS_ERROR", u"errorCode.systemConfigurationMismatch"},
    {u"MSG_USER_NEED_LOGIN", u"errorCode.loginExpired"},
    {u"MSG_REDIS_ERROR", u"errorCode.redisError"},
    {u"MSG_IS_INITING", u"errorCode.initSystemPleaseWait"},
    {u"MSG_DB_ERROR", u"errorCode.databaseError"},
    {u"MSG_NETWORK_ERROR", u"errorCode.deviceCannotBeConnected"},
    {u"MSG_NAS_CONNECTION_LOST", u"errorCode.deviceCannotBeConnected"},
    {u"MSG_NOTFOUND", u"errorCode.resourceNotFound"},
    {u"MSG_ACCOUNT_EXIST", u"errorCode.userAlreadyExists"},
    {u"MSG_ACCOUNT_MODIFY_FREQUENTLY", u"errorCode.onlyChangeOnceEvery7Days"},
    {u"MSG_DISK_WRITE_DISABLE", u"errorCode.diskIsFullReplaceDisk"},
}};

} // namespace

const ErrorTable& ErrorExtension::table()
{
    // An unlisted code such as "msg_db_error" in small letters ends at this default key, the same
    // one MSG_NETWORK_ERROR names.
    static const ErrorTable table {kRows, u"errorCode.deviceCannotBeConnected"};
    return table;
}

QString ErrorExtension::getErrorCode(QStringView code)
{
    // The text is fetched anew on each call, so a caller that keeps the returned string keeps the
    // language it was read in.
    return errorText(table(), code, [](QStringView key) { return nas_core::t()[key].text(); });
}

QString ErrorExtension::getErrorCode(NasError error)
{
    return getErrorCode(nasErrorCode(error));
}

} // namespace nas_core
