#include "nas_sdk/api/user/cloud_address.h"

#include "nas_sdk/network/nas_endpoints.h"

namespace {

QString httpsAddress(const QString& host, QStringView path)
{
    QString address = QStringLiteral("https://");
    address += host;
    address += path;
    return address;
}

} // namespace

namespace CloudAddress {

QString onPortal(const NasEndpoints& endpoints, QStringView path)
{
    return httpsAddress(endpoints.originServer(), path);
}

QString onCloudService(const NasEndpoints& endpoints, QStringView path)
{
    return httpsAddress(endpoints.settings().cloudServiceHost, path);
}

} // namespace CloudAddress
