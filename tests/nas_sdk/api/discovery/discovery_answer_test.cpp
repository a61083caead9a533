// What one answer datagram may make a device of: only a printable serial of bounded length at
// an address in its one canonical dotted IPv4 spelling on a local network.
#include "nas_sdk/api/discovery/discovery_answer.h"
#include "nas_sdk/api/discovery/local_network_address.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

// Feeds single answer datagrams to DiscoveryAnswer::read and checks the verdict: device, refused
// or ignored. A row gives a serial and an address, the test body wraps them in the JSON a device
// would send, and the remaining field stays the same so that only those two decide. A separate
// test checks the address spelling rule alone, through LocalNetworkAddress::isCanonicalIPv4.
struct AnswerCase {
    const char* name;
    // A std::string and not a C string, because one row has a NUL inside the serial.
    std::string serial;
    std::string address;
    DiscoveryAnswer::Verdict verdict;
};

// gtest finds this function by argument type and prints the short name, not the raw bytes of the
// struct.
void PrintTo(const AnswerCase& answerCase, std::ostream* out)
{
    *out << answerCase.name;
}

class DiscoveryAnswerTest : public ::testing::TestWithParam<AnswerCase> { };

TEST_P(DiscoveryAnswerTest, KeepsOnlyUsableSerialsAtCanonicalLocalAddresses)
{
    const AnswerCase& row = GetParam();
    // dump() escapes control characters, so the NUL and line feed rows are still valid JSON. Their
    // refusal comes from the decoded serial and not from a parse error.
    const Json payload {{"msg", Json {{"nas_sn", row.serial}, {"addr", row.address}, {"nas_model", "Dravik 1 PRO"}}}};
    const DiscoveryAnswer answer = DiscoveryAnswer::read(QByteArray::fromStdString(payload.dump()));
    EXPECT_EQ(answer.verdict, row.verdict) << answer.error.toStdString();
}

using Verdict = DiscoveryAnswer::Verdict;

INSTANTIATE_TEST_SUITE_P(Cases, DiscoveryAnswerTest,
    ::testing::Values(AnswerCase {"plain", "SN-0001", "192.168.1.20", Verdict::device},
        AnswerCase {"loopback", "SN-0001", "127.0.0.1", Verdict::device},
        AnswerCase {"longest_serial", std::string(DiscoveryAnswer::maxSerialLength, 'A'), "10.0.0.1", Verdict::device},
        AnswerCase {"octal_address", "SN-0001", "0177.0.0.1", Verdict::refused},
        AnswerCase {"short_address", "SN-0001", "127.1", Verdict::refused},
        AnswerCase {"number_address", "SN-0001", "2130706433", Verdict::refused},
        AnswerCase {"hex_address", "SN-0001", "0x7f.0.0.1", Verdict::refused},
        AnswerCase {"leading_zero", "SN-0001", "192.168.01.20", Verdict::refused},
        AnswerCase {"ipv6_loopback", "SN-0001", "::1", Verdict::refused},
        AnswerCase {"mapped_ipv4", "SN-0001", "::ffff:192.168.1.20", Verdict::refused},
        AnswerCase {"five_parts", "SN-0001", "10.0.0.1.5", Verdict::refused},
        AnswerCase {"trailing_dot", "SN-0001", "10.0.0.1.", Verdict::refused},
        AnswerCase {"out_of_range", "SN-0001", "10.0.0.256", Verdict::refused},
        AnswerCase {"serial_too_long", std::string(DiscoveryAnswer::maxSerialLength + 1, 'A'), "10.0.0.1", Verdict::refused},
        AnswerCase {"serial_huge", std::string(60000, 'A'), "10.0.0.1", Verdict::refused},
        AnswerCase {"serial_nul", std::string("SN\0X", 4), "10.0.0.1", Verdict::refused},
        AnswerCase {"serial_line_feed", "SN\nX", "10.0.0.1", Verdict::refused},
        AnswerCase {"serial_bidi_override", "SN\u202EX", "10.0.0.1", Verdict::refused},
        AnswerCase {"serial_empty", "", "10.0.0.1", Verdict::ignored}),
    [](const ::testing::TestParamInfo<AnswerCase>& param) { return std::string(param.param.name); });

TEST(CanonicalIPv4Test, OneSpellingOnly)
{
    for (const char* text : {"0.0.0.0", "127.0.0.1", "255.255.255.255", "10.20.30.40"}) {
        EXPECT_TRUE(LocalNetworkAddress::isCanonicalIPv4(QString::fromLatin1(text))) << text;
    }
    // The rule asks for exactly four decimal parts from 0 to 255, without leading zeros, signs,
    // spaces or a port.
    for (const char* text : {"", ".", "1.2.3", "1.2.3.4.", ".1.2.3", "01.2.3.4", "1.2.3.04", "1234.1.1.1", "1.2.3.4 ",
             "1..3.4", "256.1.1.1", "1.2.3.-4", "1.2.3.4:80", "a.b.c.d"}) {
        EXPECT_FALSE(LocalNetworkAddress::isCanonicalIPv4(QString::fromLatin1(text))) << text;
    }
}

} // namespace
