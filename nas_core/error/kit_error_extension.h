#pragma once

#include "nas_core/error/error_table.h"
#include "nas_sdk/error/nas_error.h"

#include <QString>
#include <QStringView>

namespace nas_core {

// The kit's sentences for the device's message codes, over the kit's text table (section
// "errorCode"); used by the kit's dialogs, the password-reset dialogs, the file list's item menu
// and the device service pages. Against the application's ErrorExtension it lacks
// "MSG_FORBID_ALREADY", "MSG_OPERATEION_FAILED" and "MSG_ACCOUNT_NOT_EXIST", alone knows
// "MSG_ACCOUNT_MODIFY_FREQUENTLY", and reads "MSG_DB_ERROR" as a system error.
struct ErrorExtension {
    static QString getErrorCode(QStringView code);
    static QString getErrorCode(NasError error);

    static const ErrorTable& table();
};

} // namespace nas_core
