#pragma once

#include <QString>
#include <QStringView>

// The error codes of the device's answer envelopes (`msg`), and the client's own codes for
// failures that never reached the device. Values are listed in the order nasErrorFrom tests
// their codes.
enum class NasError {
    sidInvalid,
    needLogin,
    userPwdInvalid,
    parameterInvalid,
    captchaError,
    pwdInvalid,
    removeUserForbid,
    removeUserForbidNoTime,
    nasConnectionLost,
    diskWriteDisable,
    alreadyExist,
    notFound,
    duplicateUser,
    permissionError,
    isInitError,
    internalError,
    dbError,
    cancelByUser,
    networkDisconnect,
    networkError,
    panNeedLogin,
    forbidAlreadyError,
    redisError,
    invalidORGPWD,
    serviceClosedError,
    systemStatusError,
    notLogin,
    ping,
    unknown,
};

// The value's name, for example "sidInvalid".
QString nasErrorName(NasError error);
// The code text that maps to the value, for example "MSG_SID_NAS_INVALID". The code of
// `unknown` is one of the client's own that no error-text table lists.
QString nasErrorCode(NasError error);
// "NasError." + the name; not a code (nasErrorFrom gives unknown for it).
QString toString(NasError error);
// The first value whose code equals `code` exactly (letter case counts); unknown otherwise,
// the empty text included.
NasError nasErrorFrom(QStringView code);
