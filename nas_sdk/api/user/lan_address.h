#pragma once

#include <QString>

#include <optional>

// The address of the sign-in on a device of the local network, from the host the user typed.
namespace LanAddress {

// "http://" + server + "/orvanas/user/login" when `server` (blanks around it ignored) is a bare
// host with an optional port; none for anything else (a path, a query, a fragment, user
// credentials), so that a typed value can never reach another endpoint or host.
std::optional<QString> loginAddress(const QString& server);

} // namespace LanAddress
