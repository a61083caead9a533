// Discovery answer datagrams. A payload read as a device must name a usable serial and a
// canonical IPv4 address on the local network.
#include "nas_sdk/api/discovery/discovery_answer.h"
#include "nas_sdk/api/discovery/local_network_address.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray payload(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const DiscoveryAnswer answer = DiscoveryAnswer::read(payload);
    if (answer.verdict == DiscoveryAnswer::Verdict::device
        && (!DiscoveryAnswer::isUsableSerial(answer.device.nasSN)
            || !LocalNetworkAddress::isDeviceAddress(answer.device.addr))) {
        std::abort();
    }
    if (answer.verdict == DiscoveryAnswer::Verdict::device) {
        static_cast<void>(answer.device.toString());
    }
    return 0;
}
