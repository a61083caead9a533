#pragma once

#include "nas_core/error/error_table.h"
#include "nas_sdk/error/nas_error.h"

#include <QString>
#include <QStringView>

// The application's sentences for the device's message codes, for most pages of the application.
// The rows name the main table's keys; the kit's table carries those texts under the same paths.
// Unknown codes (the empty one, other letter case, codes added later) read "the device cannot be
// connected".
// The kit's own table is nas_core::ErrorExtension; the two differ in a few rows.
struct ErrorExtension {
    // The text of `code` (an envelope's msg) in the current language.
    static QString getErrorCode(QStringView code);
    // The same for the code text of a NasError value.
    static QString getErrorCode(NasError error);

    // The table, for its callers' tests.
    static const ErrorTable& table();
};
