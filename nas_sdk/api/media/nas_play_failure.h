#pragma once

#include "nas_sdk/error/nas_error.h"

#include <QString>

// Why a call of the streaming service gave nothing to read.
struct NasPlayFailure {
    enum class Kind {
        unsafePath, // the item path would leave the service ("." or ".." parts); nothing was sent
        badAnswer,  // the play information could not be read (a quality without an address)
        transport,  // the request failed on the way; `error` holds the client's code
    };

    Kind kind = Kind::transport;
    QString message;
    // For transport failures: cancelByUser, networkDisconnect, networkError or unknown.
    NasError error = NasError::unknown;
};
