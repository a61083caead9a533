/*
 * Turns a device's error code into a sentence for the user in two steps: the code selects a
 * translation key in a fixed list, and the key selects the text in the kit's string table. If
 * either step finds nothing, the answer is the "device cannot be connected" text.
 */
#include "nas_core/utils/kit_error_text.h"

#include "nas_core/i18n/strings.g.h"

#include <array>
#include <utility>

namespace {

// The count must match the rows: too small does not compile, too large adds null pairs at the end.
// Codes should be unique because the first match wins, but keys may repeat: MSG_DUPLICATE_USER and
// MSG_ACCOUNT_EXIST share one text.
constexpr std::array<std::pair<const char*, const char16_t*>, 26> texts {{
    {"MSG_CAPTCHA_ERR", u"errorCode.incorrectVerificationCode"},
    {"MSG_INVALID_PWD", u"errorCode.passwordInvalid"},
    {"errorMsgNotFound", u"errorCode.notFound"},
    {"MSG_USER_NOTFOUND", u"errorCode.unregisteredAccount"},
    {"MSG_PERMISSION_ERR", u"errorCode.haveNoAuthority"},
    {"MSG_INVALID_USERPWD", u"errorCode.userNameOrPasswordIncorrect"},
    {"MSG_INVALID_ORGPWD", u"errorCode.incorrectOriginalPassword"},
    {"MSG_DUPLICATE_USER", u"errorCode.userAlreadyExists"},
    {"MSG_ALREADY_EXIST", u"errorCode.fileAlreadyExists"},
    {"MSG_REMOVEUSER_FORBID", u"errorCode.disableUserFirst"},
    {"MSG_REMOVEUSER_FORBID_NOTTIME", u"errorCode.disablePeriodNotReached"},
    {"MSG_OUTER_SERVICE_ERR", u"errorCode.externalServiceRequestError"},
    {"MSG_INTERNAL_ERR", u"errorCode.internalServerError"},
    {"MSG_INVALID_PARAMETER", u"errorCode.parameterInvalid"},
    {"MSG_SERVICE_CLOSED", u"errorCode.failedStartSambaService"},
    {"MSG_SYSTEM_STATUS_ERROR", u"errorCode.systemConfigurationMismatch"},
    {"MSG_USER_NEED_LOGIN", u"errorCode.loginExpired"},
    {"MSG_REDIS_ERROR", u"errorCode.redisError"},
    {"MSG_IS_INITING", u"errorCode.initSystemPleaseWait"},
    {"MSG_DB_ERROR", u"errorCode.databaseError"},
    {"MSG_NETWORK_ERROR", u"errorCode.deviceCannotBeConnected"},
    {"MSG_NAS_CONNECTION_LOST", u"errorCode.deviceCannotBeConnected"},
    {"MSG_NOTFOUND", u"errorCode.resourceNotFound"},
    {"MSG_ACCOUNT_EXIST", u"errorCode.userAlreadyExists"},
    {"MSG_ACCOUNT_MODIFY_FREQUENTLY", u"errorCode.onlyChangeOnceEvery7Days"},
    {"MSG_DISK_WRITE_DISABLE", u"errorCode.diskIsFullReplaceDisk"},
}};

} // namespace

QString kitErrorText(const QString& code)
{
    const auto& table = nas_core::t();
    for (const auto& [known, key] : texts) {
        // The match is exact and case-sensitive: "MSG_DB_ERROR" leads to errorCode.databaseError,
        // "msg_db_error" to the fallback.
        if (code == QLatin1String(known)) {
            // The key is looked up at run time, so a misspelt one is not caught by the compiler;
            // without a text it ends in the fallback.
            if (const std::optional<QString> text = table[QStringView(key)].text()) {
                return *text;
            }
            break;
        }
    }
    // Reached by unlisted codes, an empty code and keys without a text.
    return table.errorCode().deviceCannotBeConnected();
}
