// The plain rules of the sync page: how a refresh merges the service's answers into a row, the
// transfer rates, the status and tooltip of a row, its rings, device counts and sizes, where its
// name opens the file manager, and what a pasted key may be.
#include "app/pages/sync/sync_key_rules.h"
#include "app/pages/sync/sync_merge.h"
#include "app/pages/sync/sync_rate_meter.h"
#include "app/pages/sync/sync_row_rules.h"
#include "app/pages/sync/sync_time_stamp.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

using Json = nlohmann::ordered_json;
using namespace SyncRowRules;

// Feeds hand-built JSON rows, summaries, events and samples straight into the merge, rate, row and
// key functions and compares the results, with no device or network involved. The merges change
// the row they are given, and the row rules then read that same row, so some tests check a merge
// through a rule such as the connected count or the receive rate. An absent number reads as -1 and
// an absent text as an empty string. The rate tests depend on the order of their calls, because
// each sample is measured against the one stored before it.
constexpr qint64 mebibyte = 1024 * 1024;

// Index 0 stands for this device and is left disconnected whatever is asked for, so peers(3, 2)
// connects D1 and D2. A connected count above count - 1 has no further effect.
Json peers(int count, int connected = 0)
{
    Json list = Json::array();
    for (int index = 0; index < count; ++index) {
        list.push_back(Json {{"deviceID", "D" + std::to_string(index)}, {"name", "device " + std::to_string(index)},
            {"connected", index > 0 && index <= connected}});
    }
    return list;
}

// The given fields override the default id and path key by key at the top level. folder({}) passes
// a null value rather than an empty object, and update() throws on that, hence the is_object()
// check.
SdkVerySyncListItem folder(Json fields)
{
    Json base {{"id", "f1"}, {"path", "/mnt/disk0/U10/Photos"}};
    if (fields.is_object()) {
        base.update(fields);
    }
    return SdkVerySyncListItem(base);
}

// ---- merges ----------------------------------------------------------------------------------

TEST(SyncMerge, AFolderMissingFromTheSummaryKeepsItsRowWithoutFigures)
{
    QHash<QString, SdkVerySyncSummaryItemData> summaries;
    // The table holds another folder, so the miss below is a failed lookup by id and not just an
    // empty table. Its 5 bytes would show up in the row if the id were ignored.
    summaries.insert("other", SdkVerySyncSummaryItemData(Json {{"id", "other"}, {"state", "idle"}, {"localBytes", 5}}));
    SdkVerySyncListItem row = folder({});
    SyncMerge::mergeSummary(row, summaries);
    EXPECT_EQ(row.getString("state"), QString());
    EXPECT_EQ(row.localBytes(), -1);

    summaries.insert("f1", SdkVerySyncSummaryItemData(Json {{"id", "f1"}, {"state", "syncing"}, {"localBytes", 7},
        {"globalBytes", 9}, {"pullErrors", 2}, {"error", ""}}));
    // The same row is merged a second time: the earlier miss must leave nothing behind that blocks
    // the figures once the folder turns up in the summary.
    SyncMerge::mergeSummary(row, summaries);
    EXPECT_EQ(row.getString("state"), QStringLiteral("syncing"));
    EXPECT_EQ(row.localBytes(), 7);
    EXPECT_EQ(row.globalBytes(), 9);
    EXPECT_EQ(row.pullErrors(), 2);
}

TEST(SyncMerge, AScanTakesTheNewestEventOfItsOwnFolderOnly)
{
    // Of the five entries two are dropped, the StateChanged event by its type and the string
    // because it is no object, which leaves three. The 99s would surface in the row if the type
    // were not checked.
    const QList<SdkVerySyncEventItemData> events = SyncMerge::scanEvents(SdkVerySyncEventItemData::getEventList(Json::array({
        Json {{"type", "FolderScanProgress"}, {"data", {{"folder", "f1"}, {"current", 3}, {"total", 10}}}},
        Json {{"type", "StateChanged"}, {"data", {{"folder", "f1"}, {"current", 99}, {"total", 99}}}},
        Json {{"type", "FolderScanProgress"}, {"data", {{"folder", "f1"}, {"current", 6}, {"total", 10}}}},
        Json {{"type", "FolderScanProgress"}, {"data", {{"folder", "f2"}, {"current", 1}, {"total", 2}}}},
        Json("no object"),
    })));
    ASSERT_EQ(events.size(), 3);

    SdkVerySyncListItem scanning = folder({{"state", "scanning"}});
    SyncMerge::mergeScan(scanning, events);
    // f1 has two progress events, 3 and then 6 of 10. The later one in the list wins, and the f2
    // event behind it does not count.
    EXPECT_EQ(scanning.current(), 6);
    EXPECT_EQ(scanning.total(), 10);

    // A scanning folder without an event of its own keeps -1 instead of borrowing the figures of
    // f1 or f2.
    SdkVerySyncListItem otherFolder = folder({{"id", "f3"}, {"state", "scanning"}});
    SyncMerge::mergeScan(otherFolder, events);
    EXPECT_EQ(otherFolder.current(), -1);

    // Events for f1 are present, but the row is not scanning, so progress left over from an
    // earlier scan is not shown.
    SdkVerySyncListItem idle = folder({{"state", "idle"}});
    SyncMerge::mergeScan(idle, events);
    EXPECT_EQ(idle.current(), -1);
}

TEST(SyncMerge, PeersTakeTheLiveConnectionStateWhenThereAreTwoOrMore)
{
    // D2's entry is a string, so it is dropped here and the merge sees no connection for D2 at
    // all.
    const QHash<QString, SdkVerySyncConnectionsSubData> connections = SyncMerge::connectionsById(
        SdkVerySyncSystemConnectionsData(Json {{"connections", {{"D1", {{"connected", true}}}, {"D2", "no object"}}}}));
    ASSERT_EQ(connections.size(), 1);

    SdkVerySyncListItem three = folder({{"peers", peers(3)}});
    SyncMerge::mergePeers(three, connections);
    const Json merged = three.getList("peers");
    // Objects of ordered_json compare in key order, so the order written here matters: the merged
    // entry has "connected" first, while peers() puts it last.
    EXPECT_EQ(merged[1], (Json {{"connected", true}, {"name", "device 1"}, {"deviceID", "D1"}}));
    EXPECT_FALSE(merged[2]["connected"].get<bool>()); // no connection entry: as it was
    EXPECT_EQ(connectedDeviceCount(three), 1);

    // No connections are passed, and the list must come back unchanged, including its key order.
    SdkVerySyncListItem two = folder({{"peers", peers(2)}});
    SyncMerge::mergePeers(two, {});
    EXPECT_EQ(two.getList("peers"), peers(2));

    // The lone peer has the id D1, which the connections report as connected. It still reads false
    // afterwards, so a list of one is left alone even when a live entry matches.
    const Json alone = Json::array({Json {{"deviceID", "D1"}, {"name", "me"}, {"connected", false}}});
    SdkVerySyncListItem one = folder({{"peers", alone}});
    SyncMerge::mergePeers(one, connections);
    EXPECT_EQ(one.getList("peers"), alone);
}

TEST(SyncMerge, RowsWithoutAnIdOrWithAnIdMetBeforeAreLeftOut)
{
    // The string and the entry without an id drop out, and the second "a" loses to the first. The
    // rows keep the order of the answer, here a and then b.
    const QList<SdkVerySyncListItem> rows = SyncMerge::keyedRows(SdkVerySyncListItem::getVerySyncList(Json::array({
        Json {{"id", "a"}}, Json("no object"), Json {{"path", "/x"}}, Json {{"id", "b"}}, Json {{"id", "a"}}})));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id(), QStringLiteral("a"));
    EXPECT_EQ(rows[1].id(), QStringLiteral("b"));
}

// ---- rates -----------------------------------------------------------------------------------

TEST(SyncRateMeter, RatesAreTheGrowthOverTheTimeSinceTheKeysPreviousSample)
{
    // sample() takes a key, a running total in bytes and a time in milliseconds, and gives bytes
    // per second, or nothing while there is no earlier total to compare with.
    SyncRateMeter meter;
    EXPECT_EQ(meter.sample("a", 10 * mebibyte, 0), std::nullopt) << "first sample";
    EXPECT_EQ(meter.sample("a", 14 * mebibyte, 4000), mebibyte) << "1 MiB/s over 4 s";

    // Two folders at once: each against its own previous total.
    EXPECT_EQ(meter.sample("b", 0, 4000), std::nullopt);
    // From 14 to 22 MiB is 8 MiB in 4 s, so 2 MiB/s. The sample of "b" in between must not become
    // the base for "a".
    EXPECT_EQ(meter.sample("a", 22 * mebibyte, 8000), 2 * mebibyte);
    EXPECT_EQ(meter.sample("b", 4 * mebibyte, 8000), mebibyte);

    // The elapsed time is 0, so no division is possible and the rate from the call before is
    // repeated.
    EXPECT_EQ(meter.sample("a", 22 * mebibyte, 8000), 2 * mebibyte) << "no time between: the last rate";
    // 1 MiB is below the stored 22 MiB, so there is no rate, but the new total becomes the base:
    // the next line measures 5 - 1 = 4 MiB over 4 s.
    EXPECT_EQ(meter.sample("a", mebibyte, 12000), std::nullopt) << "a falling total starts again";
    EXPECT_EQ(meter.sample("a", 5 * mebibyte, 16000), mebibyte);
    EXPECT_EQ(meter.sample("a", -1, 20000), std::nullopt) << "a negative total";

    EXPECT_EQ(meter.sample("fast", 0, 0), std::nullopt);
    // The total of 4'000'000'000 does not fit a signed 32-bit integer, so both the total and the
    // rate need 64 bits.
    EXPECT_EQ(meter.sample("fast", 4'000'000'000, 4000), 1'000'000'000) << "10^9 B/s stays bytes per second";

    constexpr qint64 huge = std::numeric_limits<qint64>::max();
    EXPECT_EQ(meter.sample("huge", 0, 0), std::nullopt);
    // Growth of the largest qint64 within 1 ms would be a thousand times that per second. The
    // result is capped instead of overflowing.
    EXPECT_EQ(meter.sample("huge", huge, 1), huge) << "held at the largest rate";

    // "gone" was never sampled, and keeping it must not create an entry, so "b" alone remains.
    meter.retainOnly({"b", "gone"});
    EXPECT_EQ(meter.size(), 1);
}

TEST(SyncMerge, RatesAreWrittenOnlyForTheDirectionTheFolderIsIn)
{
    // The previous totals live here, outside the row. Each call of sample() below starts with a
    // fresh row, just as a refresh does, and still finds its predecessor.
    SyncMerge::FolderRates rates;
    const auto sample = [&rates](const char* state, const Json& totals, qint64 arrivalMs) {
        SdkVerySyncListItem row = folder({{"state", state}});
        const SdkVerySyncProgressData progress(totals);
        SyncMerge::mergeRates(row, &progress, rates, arrivalMs);
        return row;
    };
    // Stamped by `at`; a bad one counts as the arrival.
    sample("syncing", {{"id", "f1"}, {"sending", 1}, {"totalOutgoing", 0}, {"totalIncoming", 0}, {"at", "2026-01-01T00:00:00Z"}}, 0);
    // Both calls arrive at 0, so the 4 s between them come from "at" alone. Incoming grew by 4 MiB
    // in that time, which gives 1 MiB/s.
    const SdkVerySyncListItem receiving = sample("syncing",
        {{"id", "f1"}, {"sending", 0}, {"totalOutgoing", 8 * mebibyte}, {"totalIncoming", 4 * mebibyte},
            {"at", "2026-01-01T00:00:04Z"}}, 0);
    EXPECT_EQ(receiving.getInt("totalIncoming"), mebibyte);
    // Outgoing grew by 8 MiB, yet "sending" is 0, so no rate is written and the field reads as
    // absent rather than showing the raw total.
    EXPECT_EQ(receiving.getInt("totalOutgoing"), -1) << "not sending";
    EXPECT_EQ(receiveRate(receiving), mebibyte);
    EXPECT_EQ(sendRate(receiving), std::nullopt);

    const qint64 at4 = *SyncTimeStamp::msOf("2026-01-01T00:00:04Z");
    // The unreadable stamp falls back to the arrival, 8 s after the previous sample. Outgoing went
    // from 8 to 16 MiB, so 1 MiB/s. This also shows that the 8 MiB were remembered although their
    // rate was not written: measured from the first sample it would be 16 MiB over 12 s.
    const SdkVerySyncListItem sending = sample("idle",
        {{"id", "f1"}, {"sending", 2}, {"totalOutgoing", 16 * mebibyte}, {"totalIncoming", 4 * mebibyte}, {"at", "bad"}},
        at4 + 8000);
    EXPECT_EQ(sending.getInt("totalOutgoing"), mebibyte);
    EXPECT_EQ(sending.getInt("totalIncoming"), -1) << "not syncing";
    EXPECT_EQ(sendRate(sending), mebibyte);
    EXPECT_EQ(receiveRate(sending), std::nullopt);
}

// ---- status, tooltip, rings, counts ----------------------------------------------------------

struct StatusCase {
    const char* name;
    // Laid over the default row by folder(), so a case names just what matters to it.
    Json fields;
    StatusCell status;
    TooltipText tooltip;
};

TEST(SyncRowRules, StatusAndTooltipFollowTheirFirstMatchingRule)
{
    // Equal sizes and a second, connected device make the in-sync base. The cases built on it
    // differ from it by what with() adds.
    const Json inSync {{"localBytes", 5}, {"globalBytes", 5}, {"peers", peers(2, 1)}};
    // Works on a copy, so one case cannot leak its fields into the next.
    const auto with = [&inSync](Json more) {
        Json fields = inSync;
        fields.update(more);
        return fields;
    };
    // Status and tooltip are decided by separate rules, so they can differ: a waiting folder in
    // sync has the status waiting but the tooltip synchronized. Order shows where two rules fit,
    // as in "scanning", which is also paused. The error count is given only for a folder in sync:
    // 3 errors at 5 of 5 bytes keep the 3, while 2 errors at 1 of 5 bytes give incomplete without
    // a number.
    const std::vector<StatusCase> cases {
        {"syncing", with({{"state", "syncing"}}), {Status::synchronizing, {}}, {Tooltip::synchronizing, {}}},
        {"scanning", with({{"state", "scanning"}, {"paused", true}}), {Status::scanning, {}}, {Tooltip::scanning, {}}},
        {"pausedInSync", with({{"state", "idle"}, {"paused", true}}), {Status::paused, {}}, {Tooltip::paused, {}}},
        {"waitingInSync", with({{"state", "sync-waiting"}}), {Status::waiting, {}}, {Tooltip::synchronized, {}}},
        {"preparingInSync", with({{"state", "sync-preparing"}}), {Status::preparing, {}}, {Tooltip::synchronized, {}}},
        {"pathMissing", with({{"state", "error"}, {"error", "folder path missing"}}), {Status::pathMissing, {}},
            {Tooltip::pathMissing, {}}},
        {"otherError", with({{"state", "error"}, {"error", "disk"}}), {Status::stoppedByError, {}},
            {Tooltip::stoppedByError, {}}},
        {"pullErrors", with({{"state", "idle"}, {"pullErrors", 3}}), {Status::incomplete, 3}, {Tooltip::incomplete, 3}},
        {"inSync", with({{"state", "idle"}}), {Status::inSync, {}}, {Tooltip::synchronized, {}}},
        {"waitingAlone", {{"state", "sync-waiting"}, {"localBytes", 5}, {"globalBytes", 5}, {"peers", peers(1)}},
            {Status::notSynced, {}}, {Tooltip::unSynchronized, {}}},
        {"pausedBehind", {{"state", "idle"}, {"paused", true}, {"localBytes", 1}, {"globalBytes", 5}, {"peers", peers(2)}},
            {Status::paused, {}}, {Tooltip::paused, {}}},
        {"preparingAlone", {{"state", "sync-preparing"}, {"peers", peers(1)}}, {Status::preparing, {}},
            {Tooltip::unSynchronized, {}}},
        {"pullErrorsBehind", {{"state", "idle"}, {"pullErrors", 2}, {"localBytes", 1}, {"globalBytes", 5}, {"peers", peers(2)}},
            {Status::incomplete, {}}, {Tooltip::unSynchronized, {}}},
        {"sizesMissing", {{"state", "idle"}, {"peers", peers(2)}}, {Status::notSynced, {}}, {Tooltip::unSynchronized, {}}},
    };
    for (const StatusCase& tested : cases) {
        SCOPED_TRACE(tested.name);
        const SdkVerySyncListItem row = folder(tested.fields);
        EXPECT_EQ(statusOf(row), tested.status);
        EXPECT_EQ(tooltipOf(row), tested.tooltip);
    }
    const auto& texts = nas_file_manager::t();
    // A count is appended after a space; without one the text has no trailing space or zero.
    EXPECT_EQ(statusText({Status::incomplete, 3}, texts), texts.mine().incomplete() + QStringLiteral(" 3"));
    EXPECT_EQ(statusText({Status::incomplete, {}}, texts), texts.mine().incomplete());
}

TEST(SyncRowRules, RingLabelsNeverFailAndReadWholePercentages)
{
    EXPECT_EQ(ringOf(-1, -1), (Ring {0.0, "0%"}));
    EXPECT_EQ(ringOf(5, 0), (Ring {0.0, "0%"})) << "divisor 0";
    EXPECT_EQ(ringOf(0, 10).label, QStringLiteral("0%"));
    // 99.6 percent is rounded to the nearest whole number, not cut to 99.
    EXPECT_EQ(ringOf(996, 1000).label, QStringLiteral("100%"));
    // 0.29 * 100 is slightly below 29 in floating point, so cutting off the fraction would print
    // 28%.
    EXPECT_EQ(ringOf(29, 100).label, QStringLiteral("29%"));
    // More done than the total is held at a full ring instead of 200%.
    EXPECT_EQ(ringOf(20, 10), (Ring {1.0, "100%"}));
}

TEST(SyncRowRules, MissingDevicesAndSizesReadAsADash)
{
    EXPECT_EQ(devicesText(folder({})), QStringLiteral("-"));
    EXPECT_EQ(devicesText(folder({{"peers", Json::array()}})), QStringLiteral("-"));
    // This device is left out of both numbers, so a list of one reads 0/0 and a list of three with
    // two connected reads 2/2.
    EXPECT_EQ(devicesText(folder({{"peers", peers(1)}})), QStringLiteral("0/0"));
    EXPECT_EQ(devicesText(folder({{"peers", peers(3, 2)}})), QStringLiteral("2/2"));
    EXPECT_EQ(devicesText(folder({{"peers", "no list"}})), QStringLiteral("-"));
    // -1 means the size is absent, while 0 is a real size and must not turn into a dash.
    EXPECT_EQ(sizeText(-1), QStringLiteral("-"));
    EXPECT_EQ(sizeText(0), QStringLiteral("0 B"));
}

TEST(SyncRowRules, TheNameOpensThePartAfterTheSegmentThatIsTheUser)
{
    EXPECT_EQ(nameTarget("/mnt/disk0/U10/Documents/x", "U10"), QStringLiteral("/Documents/x"));
    EXPECT_EQ(nameTarget("/mnt/disk0/U1000/Documents", "U10"), std::nullopt) << "U10 in U1000";
    // Nothing follows the user's segment, so the target is the root of the user's space and not an
    // empty path.
    EXPECT_EQ(nameTarget("/mnt/disk0/U10", "U10"), QStringLiteral("/"));
    EXPECT_EQ(nameTarget("Photos", "U10"), std::nullopt);
    EXPECT_EQ(nameTarget("/mnt/disk0/U10/a", ""), std::nullopt);
}

TEST(SyncRowRules, DisplayNamesTellTheDisksApart)
{
    const auto& texts = nas_file_manager::t();
    // The path counts disks from 0 and the label from 1, so disk1 is shown as the second disc.
    EXPECT_EQ(displayName("/mnt/disk1/U10/Photos", texts), texts.mine().disc2() + QStringLiteral(" Photos"));
    EXPECT_EQ(displayName("/mnt/disk0/U10/Photos", texts), texts.mine().disc1() + QStringLiteral(" Photos"));
    EXPECT_EQ(displayName("Photos", texts), QStringLiteral("Photos"));
    // U+202E reverses the text after it: this name would be drawn as if it ended in "exe.jpg" and
    // so hide that it is an .exe.
    EXPECT_EQ(displayName(QStringLiteral("/mnt/x/a\u202Egpj.exe"), texts).contains(QChar(0x202E)), false)
        << "a bidi override is written out";
}

TEST(SyncRowRules, ConnectionKindAndEncryption)
{
    const auto& texts = nas_file_manager::t();
    EXPECT_EQ(connectionName("tcp-client", texts), texts.mine().directTCP());
    EXPECT_EQ(connectionName("udp-server", texts), texts.mine().directUDP());
    EXPECT_EQ(connectionName("p2p", texts), texts.mine().directP2P());
    // A type that is none of TCP, UDP or P2P gets the general name.
    EXPECT_EQ(connectionName("relay-client", texts), texts.mine().direct());
    EXPECT_EQ(cryptoName("TLS1.3-TLS_AES_128_GCM_SHA256", texts), QStringLiteral("AES128"));
    EXPECT_EQ(cryptoName("", texts), texts.common().unknown());
}

// ---- pasted keys -----------------------------------------------------------------------------

TEST(SyncKeyRules, APastedKeyIsTrimmedBoundedAndFreeOfControlCharacters)
{
    using SyncKeyRules::Refusal;
    EXPECT_EQ(SyncKeyRules::check("  KEY\n").key, QStringLiteral("KEY"));
    // Trimming comes before the emptiness check, so whitespace alone counts as empty.
    EXPECT_EQ(SyncKeyRules::check("  \n").refusal, Refusal::empty);
    // The limit is inclusive: 4096 characters pass and 4097 do not.
    EXPECT_EQ(SyncKeyRules::check(QString(4096, 'k')).refusal, std::nullopt);
    EXPECT_EQ(SyncKeyRules::check(QString(4097, 'k')).refusal, Refusal::tooLong);
    EXPECT_EQ(SyncKeyRules::check(QString(1024 * 1024, 'k')).refusal, Refusal::tooLong) << "a pasted 1 MB text";
    EXPECT_EQ(SyncKeyRules::check(QStringLiteral("AB\u0007CD")).refusal, Refusal::controlCharacters);
    // A line break at the end is trimmed away, as in the first check, but one inside the key is
    // refused.
    EXPECT_EQ(SyncKeyRules::check(QStringLiteral("AB\nCD")).refusal, Refusal::controlCharacters);
    // U+202E is a format character in Unicode, not a control character, so a test of the control
    // category alone would let it through.
    EXPECT_EQ(SyncKeyRules::check(QStringLiteral("AB\u202ECD")).refusal, Refusal::controlCharacters);
}

} // namespace
