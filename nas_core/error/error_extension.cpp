/*
 * Turns a device message code into a sentence in the current language. The fixed rows give each
 * known code a key path, and errorText reads that key in the kit's text table through the lookup
 * passed to it. The NasError overload first gets the code text of its value and then takes the
 * same path. What is kept between calls is key paths, not texts.
 */
#include "nas_core/error/error_extension.h"

#include "nas_core/i18n/strings.g.h"

#include <array>

namespace {

// Two codes may share one key, as MSG_DUPLICATE_USER and MSG_ACCOUNT_EXIST do, but a repeated code
// would never get past its first row. The length is written out: a row beyond it does not compile,
// while a length set too high adds rows of null pointers.
constexpr std::array<ErrorRow, 28> kRows {{
    {u"MSG_CAPTCHA_ERR", u"common.incorrectVerificationCode"},
    {u"MSG_INVALID_PWD", u"mine.passwordInvalid"},
    {u"errorMsgNotFound", u"mine.notFound"},
    {u"MSG_USER_NOTFOUND", u"mine.unregisteredAccount"},
    {u"MSG_PERMISSION_ERR", u"mine.haveNoAuthority"},
    {u"MSG_INVALID_USERPWD", u"common.userNameOrPasswordIncorrect"},
    {u"MSG_INVALID_ORGPWD", u"mine.incorrectOriginalPassword"},
    {u"MSG_DUPLICATE_USER", u"mine.userAlreadyExists"},
    {u"MSG_ACCOUNT_EXIST", u"mine.userAlreadyExists"},
    {u"MSG_ALREADY_EXIST", u"common.fileAlreadyExists"},
    {u"MSG_REMOVEUSER_FORBID", u"common.disableUserFirst"},
    {u"MSG_REMOVEUSER_FORBID_NOTTIME", u"common.disablePeriodNotReached"},
    {u"MSG_OUTER_SERVICE_ERR", u"common.externalServiceRequestError"},
    {u"MSG_INTERNAL_ERR", u"mine.internalServerError"},
    {u"MSG_INVALID_PARAMETER", u"common.parameterInvalid"},
    {u"MSG_SERVICE_CLOSED", u"mine.failedStartSambaService"},
    {u"MSG_SYSTEM_STATUS_ERROR", u"mine.systemConfigurationMismatch"},
    {u"MSG_REDIS_ERROR", u"common.redisError"},
    {u"MSG_IS_INITING", u"common.initSystemPleaseWait"},
    {u"MSG_DB_ERROR", u"common.databaseError"},
    {u"MSG_NETWORK_ERROR", u"common.deviceCannotBeConnected"},
    {u"MSG_NAS_CONNECTION_LOST", u"common.deviceCannotBeConnected"},
    {u"MSG_USER_NEED_LOGIN", u"common.loginExpired"},
    {u"MSG_NOTFOUND", u"mine.resourceNotFound"},
    {u"MSG_FORBID_ALREADY", u"mine.accountDisabled"},
    {u"MSG_OPERATEION_FAILED", u"common.operateionFailed"},
    {u"MSG_ACCOUNT_NOT_EXIST", u"common.accountDoesNotExist"},
    {u"MSG_DISK_WRITE_DISABLE", u"common.diskIsFullReplaceDisk"},
}};

} // namespace

const ErrorTable& ErrorExtension::table()
{
    // The table only views kRows, which lives for the whole run, so the returned reference stays
    // valid.
    static const ErrorTable table {kRows, u"common.deviceCannotBeConnected"};
    return table;
}

QString ErrorExtension::getErrorCode(QStringView code)
{
    // The table of the language current now, so a language change applies to the next call.
    return errorText(table(), code, [](QStringView key) { return nas_core::t()[key].text(); });
}

QString ErrorExtension::getErrorCode(NasError error)
{
    return getErrorCode(nasErrorCode(error));
}
