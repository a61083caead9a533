#pragma once

#include "nas_sdk/server/server.h"
#include "nas_sdk/struct/sdk_user_info.h"

#include <QString>

#include <memory>
#include <vector>

// The candidate addresses of a user record, in probing order: the portal (https on
// `portal_domain`, or on `originServer` when that is empty), the relay (https on `flow_svr`,
// when given), then one direct address (http on `ipv4_addr`) per network interface in the
// record's order.
namespace ServerCandidates {

std::vector<std::shared_ptr<Server>> of(const SdkUserInfo& user, const QString& originServer);

// scheme + "://" + host text (which may carry a port); an address without a usable host when
// the text is empty or not an address.
QUrl addressOn(const QString& scheme, const QString& hostText);

// Whether a candidate's address can be probed: http or https with a host. Any other address
// (a bare "http:" of an interface without one) is never sent anything: resolved as a path it
// would reach the current device instead.
bool isUsable(const QUrl& address);

} // namespace ServerCandidates
