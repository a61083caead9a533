/*
 * Turns an error code into a text of the current language by way of a fixed table from codes to
 * translation keys, with one general text for whatever the table cannot answer.
 */
#include "app/pages/login/login_error_text.h"

#include "nas_file_manager/i18n/strings.g.h"

#include <array>
#include <utility>

namespace {

// Several codes may share a key, as MSG_DUPLICATE_USER and MSG_ACCOUNT_EXIST do. The size is
// written by hand and must follow the rows: one row too many does not compile, one too few leaves
// a pair of null pointers at the end.
constexpr std::array<std::pair<const char*, const char16_t*>, 28> texts {{
    {"MSG_CAPTCHA_ERR", u"common.incorrectVerificationCode"},
    {"MSG_INVALID_PWD", u"mine.passwordInvalid"},
    {"errorMsgNotFound", u"mine.notFound"},
    {"MSG_USER_NOTFOUND", u"mine.unregisteredAccount"},
    {"MSG_PERMISSION_ERR", u"mine.haveNoAuthority"},
    {"MSG_INVALID_USERPWD", u"common.userNameOrPasswordIncorrect"},
    {"MSG_INVALID_ORGPWD", u"mine.incorrectOriginalPassword"},
    {"MSG_DUPLICATE_USER", u"mine.userAlreadyExists"},
    {"MSG_ACCOUNT_EXIST", u"mine.userAlreadyExists"},
    {"MSG_ALREADY_EXIST", u"common.fileAlreadyExists"},
    {"MSG_REMOVEUSER_FORBID", u"common.disableUserFirst"},
    {"MSG_REMOVEUSER_FORBID_NOTTIME", u"common.disablePeriodNotReached"},
    {"MSG_OUTER_SERVICE_ERR", u"common.externalServiceRequestError"},
    {"MSG_INTERNAL_ERR", u"mine.internalServerError"},
    {"MSG_INVALID_PARAMETER", u"common.parameterInvalid"},
    {"MSG_SERVICE_CLOSED", u"mine.failedStartSambaService"},
    {"MSG_SYSTEM_STATUS_ERROR", u"mine.systemConfigurationMismatch"},
    {"MSG_REDIS_ERROR", u"common.redisError"},
    {"MSG_IS_INITING", u"common.initSystemPleaseWait"},
    {"MSG_DB_ERROR", u"common.databaseError"},
    {"MSG_NETWORK_ERROR", u"common.deviceCannotBeConnected"},
    {"MSG_NAS_CONNECTION_LOST", u"common.deviceCannotBeConnected"},
    {"MSG_USER_NEED_LOGIN", u"common.loginExpired"},
    {"MSG_NOTFOUND", u"mine.resourceNotFound"},
    {"MSG_FORBID_ALREADY", u"mine.accountDisabled"},
    {"MSG_OPERATEION_FAILED", u"common.operateionFailed"},
    {"MSG_ACCOUNT_NOT_EXIST", u"common.accountDoesNotExist"},
    {"MSG_DISK_WRITE_DISABLE", u"common.diskIsFullReplaceDisk"},
}};

} // namespace

QString loginErrorText(const QString& code)
{
    const auto& table = nas_file_manager::t();
    for (const auto& [known, key] : texts) {
        // The match is exact and case-sensitive; an empty code fits no row and gets the general
        // text.
        if (code == QLatin1String(known)) {
            if (const std::optional<QString> text = table[QStringView(key)].text()) {
                return *text;
            }
            // The code is known but its key has no text in the table, so the general text below is
            // used.
            break;
        }
    }
    return table.common().deviceCannotBeConnected();
}
