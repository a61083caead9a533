/*
 * Takes the host from the current endpoints, empty while there are none.
 */
#include "app/util/portal_host.h"

#include "nas_sdk/network/nas_endpoints.h"

QString cloudPortalHost()
{
    const std::shared_ptr<NasEndpoints> endpoints = NasEndpoints::current();
    return endpoints != nullptr ? endpoints->originServer() : QString();
}
