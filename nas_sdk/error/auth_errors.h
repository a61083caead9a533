#pragma once

#include <QString>
#include <QStringView>

#include <memory>

// The typed errors of the app-centre request layer: marker classes without fields. Test a value
// with std::dynamic_pointer_cast (or dynamic_cast) against the class asked about.
class AuthErrors {
public:
    AuthErrors() = default;
    AuthErrors(const AuthErrors&) = default;
    AuthErrors& operator=(const AuthErrors&) = default;
    virtual ~AuthErrors() = default;

    // The class name, for logs ("NeedLoginError").
    virtual QString toString() const { return QStringLiteral("AuthErrors"); }

    // NeedLoginError for "MSG_USER_NEED_LOGIN"; other texts are passed on to NasErrors::fromString.
    static std::shared_ptr<const AuthErrors> fromString(QStringView code);
};

class NeedLoginError : public AuthErrors {
public:
    QString toString() const override { return QStringLiteral("NeedLoginError"); }
};

class NasErrors : public AuthErrors {
public:
    QString toString() const override { return QStringLiteral("NasErrors"); }

    // Matched by exact code: NasIsInit for "MSG_IS_INITING", ConnectionLostError for
    // "MSG_NAS_CONNECTION_LOST", SidNasInvalidError for "MSG_SID_NAS_INVALID", InternalError for
    // "MSG_INTERNAL_ERR", ResponseDataFormatError for "Local_Msg_Response_Data_Format_Error",
    // LocalNetworkError for "Local_Msg_Network_Error", CancelByUser for "Local_Msg_Canceled_Error";
    // UnknownError for any other.
    static std::shared_ptr<const NasErrors> fromString(QStringView code);
};

#define NAS_ERRORS_MEMBER(Name) \
    class Name : public NasErrors { \
    public: \
        QString toString() const override { return QStringLiteral(#Name); } \
    };

NAS_ERRORS_MEMBER(NasIsInit)
NAS_ERRORS_MEMBER(ConnectionLostError)
NAS_ERRORS_MEMBER(SidNasInvalidError)
NAS_ERRORS_MEMBER(InternalError)
NAS_ERRORS_MEMBER(ResponseDataFormatError)
NAS_ERRORS_MEMBER(LocalNetworkError)
NAS_ERRORS_MEMBER(CancelByUser)
NAS_ERRORS_MEMBER(UnknownError)

#undef NAS_ERRORS_MEMBER
