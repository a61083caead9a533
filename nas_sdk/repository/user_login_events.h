#pragma once

#include "nas_sdk/event_bus/nas_event.h"

#include <QString>

#include <optional>
#include <utility>

// The outcome of a QR-code sign-in, published on the UI worker's bus by UserRepository once the
// phone's confirmation has been acted on.
class UserLoginEvent final : public NasEvent {
public:
    // The sign-in succeeded.
    static constexpr int signedIn = 0;
    // The sign-in was refused or failed.
    static constexpr int notSignedIn = 1;

    UserLoginEvent(int resultCode, std::optional<QString> confirmedAccountType)
        : code(resultCode)
        , accountType(std::move(confirmedAccountType))
    {
    }

    int code;
    // The `account_type` of the accepting account; set only with `signedIn`, and only when the
    // confirmation carried one.
    std::optional<QString> accountType;
};

// The phone refused a QR-code sign-in; a fresh code is on its way.
class LoginEvent final : public NasEvent {};
