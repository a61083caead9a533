// The choice of the current address among the probed candidates of one probe set.
#include "nas_sdk/server/server_candidates.h"
#include "nas_sdk/server/server_config.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using Kind = Server::Kind;

// Three situations are told apart: ended with an answer, ended without one (a failed probe), and
// not ended, where the answer given is ignored.
struct Candidate {
    Kind kind;
    // The probe's answer; none: the probe failed (when ended) or has not ended.
    std::optional<Json> answer;
    bool ended = true;
};

// Without further arguments the message is empty and data is an empty object, so a plain good
// answer names no device serial.
Json envelope(bool status, const std::string& msg = "", Json data = Json::object())
{
    return Json {{"status", status}, {"msg", msg}, {"data", std::move(data)}};
}

const Json good = envelope(true);
const Json refused = envelope(false, "MSG_INVALID_PARAMETER");

std::shared_ptr<Server> make(Kind kind, int index)
{
    const QUrl address(QStringLiteral("http://10.0.0.%1").arg(index + 1));
    switch (kind) {
    case Kind::remote:
        return std::make_shared<RemoteServer>(address);
    case Kind::flow:
        return std::make_shared<FlowServer>(address);
    case Kind::lan:
        // Direct addresses are given the serial of the device they should lead to, so an answer
        // can be checked against it. The portal and the relay above are made without one.
        return std::make_shared<LANServer>(address, QStringLiteral("SN-HOME"));
    case Kind::wlan:
        return std::make_shared<WLANServer>(address, QStringLiteral("SN-HOME"));
    case Kind::tun:
        // The tunnel leaves the switch for the return below it, which gives the function a result
        // on every path. With no default label, compilers can warn when a new kind is not handled.
        break;
    }
    return std::make_shared<TunServer>(address, QStringLiteral("SN-HOME"));
}

ServerConfig configOf(const std::vector<Candidate>& candidates)
{
    std::vector<std::shared_ptr<Server>> servers;
    for (const Candidate& candidate : candidates) {
        // The size is read before the new entry is added, so it equals the candidate's place in
        // the list, and the index expected in a case can be used directly on servers().
        servers.push_back(make(candidate.kind, static_cast<int>(servers.size())));
        if (candidate.ended) {
            // Every probe gets the same 5 ms, so the choice cannot come from the speed of the
            // answer. Candidates that have not ended get no record at all.
            servers.back()->recordProbe(candidate.answer, std::chrono::milliseconds(5));
        }
    }
    return ServerConfig(NetworkConnectivity::wifi, std::move(servers), 1);
}

// A case gives the candidates in their order in the probe set and the four results read from the
// finished ServerConfig.
struct ChoiceCase {
    const char* name;
    std::vector<Candidate> candidates;
    int chosen; // index of the current candidate, -1 for none
    ServerConnectivity connectivity;
    ServerDisconnectType disconnectType;
    bool finished;
};

// The case's name where a test prints its parameter.
void PrintTo(const ChoiceCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class ServerChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ServerChoiceTest, ChoosesByKindThenOrder)
{
    const ChoiceCase& c = GetParam();
    const ServerConfig config = configOf(c.candidates);
    const std::shared_ptr<Server> current = config.current();
    if (c.chosen < 0) {
        EXPECT_EQ(current, nullptr);
    } else {
        ASSERT_NE(current, nullptr);
        // The pointers are compared, not kinds or addresses, so with two wired candidates the test
        // knows which one was taken.
        EXPECT_EQ(current, config.servers().at(static_cast<std::size_t>(c.chosen)));
    }
    EXPECT_EQ(config.serverConnectivity(), c.connectivity);
    EXPECT_EQ(config.serverDisconnectType(), c.disconnectType);
    EXPECT_EQ(config.finished(), c.finished);
}

// make() gives direct addresses the serial SN-HOME. An answer naming SN-NEIGHBOUR comes from a
// different device at that address and must be passed over, although its status is true.
const Json otherDevice = envelope(true, "", Json {{"nas_sn", "SN-NEIGHBOUR"}});
const Json sameDevice = envelope(true, "", Json {{"nas_sn", "SN-HOME"}});

// Order in the list does not beat kind: the tunnel wins from place 3. A relay is taken over a good
// portal even when its probe failed, and the kind of failure sets the disconnect type:
// MSG_NAS_CONNECTION_LOST gives portalToNas, another error or no answer gives localToPortal. The
// last flag does not mean that all probes ended: it is true while a wired probe is still open
// beside a good portal, and false when every probe ended in failure. An HTML page is a JSON string
// here, not an object, and counts like no answer.
INSTANTIATE_TEST_SUITE_P(Ranking, ServerChoiceTest,
    ::testing::Values(
        ChoiceCase {"TunnelBeatsWiredAndWireless",
            {{Kind::remote, good}, {Kind::lan, good}, {Kind::wlan, good}, {Kind::tun, good}}, 3,
            ServerConnectivity::lan, ServerDisconnectType::none, true},
        ChoiceCase {"FirstOfTwoWiredWins", {{Kind::remote, good}, {Kind::lan, good}, {Kind::lan, good}}, 1,
            ServerConnectivity::lan, ServerDisconnectType::none, true},
        ChoiceCase {"WiredRefusingLeavesThePortal", {{Kind::remote, good}, {Kind::lan, refused}}, 0,
            ServerConnectivity::wan, ServerDisconnectType::none, true},
        ChoiceCase {"PortalAskingForTheSessionCountsAsReachable",
            {{Kind::remote, envelope(false, "MSG_USER_NEED_LOGIN")}, {Kind::lan, std::nullopt}}, 0,
            ServerConnectivity::wan, ServerDisconnectType::none, true},
        ChoiceCase {"PortalRefusingTheSessionCountsAsReachable", {{Kind::remote, envelope(false, "MSG_SID_NAS_INVALID")}},
            0, ServerConnectivity::wan, ServerDisconnectType::none, true},
        ChoiceCase {"RelayLosingTheDeviceIsPortalToNas",
            {{Kind::remote, good}, {Kind::flow, envelope(false, "MSG_NAS_CONNECTION_LOST")}}, 1,
            ServerConnectivity::wan, ServerDisconnectType::portalToNas, true},
        ChoiceCase {"RelayFailingOtherwiseIsLocalToPortal",
            {{Kind::remote, good}, {Kind::flow, envelope(false, "MSG_INVALID_PARAMETER")}}, 1,
            ServerConnectivity::wan, ServerDisconnectType::localToPortal, true},
        ChoiceCase {"RelayWithoutAnswerIsLocalToPortal", {{Kind::remote, good}, {Kind::flow, std::nullopt}}, 1,
            ServerConnectivity::wan, ServerDisconnectType::localToPortal, true},
        ChoiceCase {"AllFailingLeavesThePortalUnfinished", {{Kind::remote, std::nullopt}, {Kind::lan, std::nullopt}}, 0,
            ServerConnectivity::wan, ServerDisconnectType::localToPortal, false},
        ChoiceCase {"NothingEndedYet", {{Kind::remote, good, false}, {Kind::lan, good, false}}, -1,
            ServerConnectivity::wan, ServerDisconnectType::none, false},
        ChoiceCase {"PortalFirstUntilTheDirectAddressAnswers", {{Kind::remote, good}, {Kind::lan, good, false}}, 0,
            ServerConnectivity::wan, ServerDisconnectType::none, true},
        ChoiceCase {"AnotherDevicesAddressIsNotChosen", {{Kind::remote, good}, {Kind::lan, otherDevice}}, 0,
            ServerConnectivity::wan, ServerDisconnectType::none, true},
        ChoiceCase {"TheSameDevicesSerialIsChosen", {{Kind::remote, good}, {Kind::lan, sameDevice}}, 1,
            ServerConnectivity::lan, ServerDisconnectType::none, true},
        ChoiceCase {"AnHtmlPageIsNoAnswer", {{Kind::remote, Json("<html>")}, {Kind::lan, Json("<html>")}}, 0,
            ServerConnectivity::wan, ServerDisconnectType::localToPortal, false}),
    [](const ::testing::TestParamInfo<ChoiceCase>& param) { return std::string(param.param.name); });

// Any of the three parts may be left empty, which lets a test show what is then left out or
// replaced.
SdkUserInfo userWith(QString portal, QString relay, QList<SdkNetworkInfo> network)
{
    SdkUserInfo user;
    user.portalDomain = std::move(portal);
    user.flowSvr = std::move(relay);
    user.network = std::move(network);
    user.nasSN = QStringLiteral("SN-HOME");
    return user;
}

SdkNetworkInfo interfaceOf(QString address, QString name)
{
    SdkNetworkInfo network;
    network.ipv4Addr = std::move(address);
    network.name = std::move(name);
    return network;
}

// The second argument is the portal host used when the record names none. An empty relay and an
// empty interface list add no candidates, so the portal is the single one.
TEST(ServerCandidatesTest, ARecordWithNothingGivesThePortalOnTheDefaultHost)
{
    const auto servers = ServerCandidates::of(userWith({}, {}, {}), QStringLiteral("portal.example.invalid"));
    ASSERT_EQ(servers.size(), 1U);
    EXPECT_EQ(servers.front()->kind(), Kind::remote);
    EXPECT_EQ(servers.front()->uri(), QUrl(QStringLiteral("https://portal.example.invalid")));
}

TEST(ServerCandidatesTest, PortalRelayThenInterfacesInTheRecordsOrder)
{
    const auto servers = ServerCandidates::of(userWith(QStringLiteral("p.example.invalid"), QStringLiteral("relay.example.invalid:8443"),
                                                  {interfaceOf(QStringLiteral("192.168.1.5"), QStringLiteral("eth0")),
                                                      interfaceOf(QStringLiteral("192.168.1.6"), QStringLiteral("wlan0")),
                                                      interfaceOf(QStringLiteral("10.8.0.2"), QStringLiteral("tun0")),
                                                      interfaceOf(QStringLiteral("192.168.1.7"), QStringLiteral("bond0")),
                                                      interfaceOf(QStringLiteral(""), QStringLiteral("eth1"))}),
        QStringLiteral("portal.example.invalid"));
    // The portal and the relay get https, the interfaces plain http, and a port in the relay's
    // text is kept. The interfaces stay in the record's order and are not sorted by kind, so
    // bond0, which counts as wired, comes after the tunnel. The entry with no address is kept as
    // well, which makes seven candidates in all.
    const std::vector<std::pair<Kind, QString>> expected {
        {Kind::remote, QStringLiteral("https://p.example.invalid")},
        {Kind::flow, QStringLiteral("https://relay.example.invalid:8443")},
        {Kind::lan, QStringLiteral("http://192.168.1.5")},
        {Kind::wlan, QStringLiteral("http://192.168.1.6")},
        {Kind::tun, QStringLiteral("http://10.8.0.2")},
        {Kind::lan, QStringLiteral("http://192.168.1.7")},
        {Kind::lan, QString()},
    };
    ASSERT_EQ(servers.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(servers[i]->kind(), expected[i].first);
        // For the empty address the host alone is checked, as that is what makes it unusable; its
        // text form is left open.
        if (expected[i].second.isEmpty()) {
            EXPECT_TRUE(servers[i]->uri().host().isEmpty()) << "an empty interface address has no usable host";
        } else {
            EXPECT_EQ(servers[i]->uri().toString(), expected[i].second);
        }
    }
}

TEST(ServerCandidatesTest, AddressTextThatCouldCarryAPathHasNoUsableHost)
{
    for (const char* text : {"192.168.1.5/evil", "user@192.168.1.5", "192.168.1.5?x=1", "not an address"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(ServerCandidates::addressOn(QStringLiteral("http"), QString::fromLatin1(text)).host().isEmpty());
    }
}

TEST(ServerConfigTest, TextFormNamesUserConnectivityAndAddresses)
{
    std::vector<std::shared_ptr<Server>> servers {
        std::make_shared<RemoteServer>(QUrl(QStringLiteral("https://p.example.invalid"))),
        std::make_shared<LANServer>(QUrl(QStringLiteral("http://192.168.1.5"))),
    };
    // The 3 passed last comes first in the text form, followed by the network type and the
    // addresses in candidate order.
    const ServerConfig config(NetworkConnectivity::wifi, std::move(servers), 3);
    // The separator between the addresses is the full-width comma, not the ASCII one, so this
    // literal has to keep that character.
    EXPECT_EQ(config.toString(), QStringLiteral("3 wifi https://p.example.invalid，http://192.168.1.5"));
}

} // namespace
