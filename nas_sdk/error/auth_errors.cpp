/*
 * Turns message codes into typed error objects in two steps: the login code is matched first, and
 * the rest falls through to the wider table in NasErrors::fromString.
 */
#include "nas_sdk/error/auth_errors.h"

std::shared_ptr<const AuthErrors> AuthErrors::fromString(QStringView code)
{
    if (code == u"MSG_USER_NEED_LOGIN") {
        return std::make_shared<const NeedLoginError>();
    }
    // Works because NasErrors derives from AuthErrors, so the pointer converts implicitly.
    return NasErrors::fromString(code);
}

std::shared_ptr<const NasErrors> NasErrors::fromString(QStringView code)
{
    if (code == u"MSG_IS_INITING") {
        return std::make_shared<const NasIsInit>();
    }
    if (code == u"MSG_NAS_CONNECTION_LOST") {
        return std::make_shared<const ConnectionLostError>();
    }
    if (code == u"MSG_SID_NAS_INVALID") {
        return std::make_shared<const SidNasInvalidError>();
    }
    if (code == u"MSG_INTERNAL_ERR") {
        return std::make_shared<const InternalError>();
    }
    if (code == u"Local_Msg_Response_Data_Format_Error") {
        return std::make_shared<const ResponseDataFormatError>();
    }
    if (code == u"Local_Msg_Network_Error") {
        return std::make_shared<const LocalNetworkError>();
    }
    if (code == u"Local_Msg_Canceled_Error") {
        return std::make_shared<const CancelByUser>();
    }
    // Matching is exact and case-sensitive; an empty or unlisted code ends here, so callers get an
    // object, never null.
    return std::make_shared<const UnknownError>();
}
