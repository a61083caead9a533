#pragma once

#include <QString>
#include <QStringView>

class NasEndpoints;

// The full addresses of the maker's cloud calls: "https://" + a configured host + a path.
namespace CloudAddress {

// On the cloud portal host (sign-in through the portal, verification codes, signed tools).
QString onPortal(const NasEndpoints& endpoints, QStringView path);
// On the cloud service host (the base domain).
QString onCloudService(const NasEndpoints& endpoints, QStringView path);

} // namespace CloudAddress
