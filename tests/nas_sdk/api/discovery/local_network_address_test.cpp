// Which device addresses count as being on a local network.
#include "nas_sdk/api/discovery/local_network_address.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of address texts through LocalNetworkAddress::isLocal. It accepts loopback, private
// and link-local addresses in IPv4 and IPv6, which is wider than what a discovery answer may
// carry: ::1 is local here but refused there.
struct AddressCase {
    const char* address;
    bool local;
};

const AddressCase kCases[] = {
    {"127.0.0.1", true},
    {"127.45.1.2", true},
    {"::1", true},
    {"10.0.0.1", true},
    {"10.255.255.254", true},
    {"172.16.0.1", true},
    {"172.31.255.1", true},
    {"192.168.1.20", true},
    {"169.254.10.5", true},
    {"fe80::1", true},
    {"fe80::1%eth0", true},
    {"fd12:3456::1", true},
    {"::ffff:192.168.1.20", true},
    {"8.8.8.8", false},
    {"172.15.255.255", false},
    {"172.32.0.1", false},
    {"192.169.0.1", false},
    {"100.64.0.1", false},
    {"203.0.113.7", false},
    {"2001:4860::8888", false},
    {"::ffff:8.8.8.8", false},
    {"0.0.0.0", false},
    {"255.255.255.255", false},
    {"239.0.0.88", false},
    {"nas.example.com", false},
    {"localhost", false},
    {"192.168.1.20:8080", false},
    {" 192.168.1.20", false},
    {"", false},
};

TEST(LocalNetworkAddress, LoopbackPrivateAndLinkLocalAddressesOnly)
{
    for (const AddressCase& entry : kCases) {
        SCOPED_TRACE(entry.address);
        EXPECT_EQ(LocalNetworkAddress::isLocal(QString::fromLatin1(entry.address)), entry.local);
    }
}

} // namespace
