/*
 * Checks that JSON maps stored under text keys survive in a settings file, by writing them through
 * putMap, reading them back through getMap and then looking at the file through a separate
 * SettingsStore handle. Each test runs in a worker whose state object opens a temporary file, so
 * nothing carries over between tests. The storage calls are asynchronous, and await turns the
 * event loop until they finish. The last tests cover the opening itself: overlapping callers share
 * it, and a failed one stays the outcome of later operations.
 */
#include "storage_test_support.h"

#include "nas_sdk/storage/local_storage.h"
#include "nas_sdk/storage/local_storage_state.h"
#include "nas_sdk/storage/settings_store.h"

#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace {

using Json = nlohmann::ordered_json;
using storage_test::await;
using storage_test::writeBytes;

class LocalStorageTest : public storage_test::StorageTest {
protected:
    void SetUp() override
    {
        // The base set-up creates the worker and useSettingsFile puts a state object into it, so
        // the order matters: before the base call there is no worker to put it in.
        StorageTest::SetUp();
        useSettingsFile(settingsPath());
    }

    // Stores a raw text under the key, as another writer of the settings file could.
    void storeRawText(const QString& key, const QString& text)
    {
        // This handle is separate from the one LocalStorage holds and is dropped on return. A
        // failed ASSERT leaves only this helper, not the test that called it.
        auto store = SettingsStore::open(settingsPath());
        ASSERT_TRUE(store);
        ASSERT_TRUE(store.value()->writeText(key, text));
    }
};

TEST_F(LocalStorageTest, MapsRoundTripWithKeyOrderAndValueTypes)
{
    const Json cookies = {{"sid", "session-1"}, {"nas", "SN42"}};
    // The values are picked to reveal loss: 9007199254740993 is 2^53 + 1, which a double would
    // round to 9007199254740992, 3.0 must not turn into 3, and the name holds characters outside
    // ASCII.
    const Json logins = {{"192.168.1.2_admin", {{"ip", "192.168.1.2"}, {"timestamp", 1700000000123}, {"big", 9007199254740993}}},
                         {"10.0.0.1_b", {{"real", 3.0}, {"list", {1, "x", nullptr}}, {"name", "名字"}}}};

    EXPECT_TRUE(await(LocalStorage::putMap(LocalStorage::cookiesKey, cookies)).value());
    EXPECT_TRUE(await(LocalStorage::putMap(LocalStorage::internalLoginInfoKey, logins)).value());

    // The dumps are compared, not the values, because nlohmann's == treats 3 and 3.0 as equal
    // while their texts differ.
    EXPECT_EQ(await(LocalStorage::getMap(LocalStorage::cookiesKey)).value().dump(), cookies.dump());
    EXPECT_EQ(await(LocalStorage::getMap(LocalStorage::internalLoginInfoKey)).value().dump(), logins.dump());

    // What another worker (another handle on the same file) reads.
    auto other = SettingsStore::open(settingsPath());
    ASSERT_TRUE(other);
    EXPECT_EQ(other.value()->readText(QStringLiteral("cookies")), QString::fromStdString(cookies.dump()));
}

TEST_F(LocalStorageTest, EmptyMapIsStoredAsAnEmptyObject)
{
    // A filled map goes in first, since an empty map over an absent key would write nothing.
    ASSERT_TRUE(await(LocalStorage::putMap(LocalStorage::cookiesKey, {{"sid", "s"}})).value());
    ASSERT_TRUE(await(LocalStorage::putMap(LocalStorage::cookiesKey, Json::object())).value());

    auto other = SettingsStore::open(settingsPath());
    ASSERT_TRUE(other);
    EXPECT_EQ(other.value()->readText(LocalStorage::cookiesKey), QStringLiteral("{}"));
    EXPECT_EQ(await(LocalStorage::getMap(LocalStorage::cookiesKey)).value(), Json::object());
}

TEST_F(LocalStorageTest, EmptyMapOverAnAbsentKeyIsNotWrittenButOverAnotherHandlesMapIs)
{
    // An unrelated key makes the file exist with known bytes, so that the comparison below would
    // show a write.
    storeRawText(QStringLiteral("other"), QStringLiteral("x"));
    const QByteArray before = storage_test::readBytes(settingsPath());
    ASSERT_TRUE(await(LocalStorage::putMap(LocalStorage::cookiesKey, Json::object())).value());
    EXPECT_EQ(storage_test::readBytes(settingsPath()), before) << "nothing to write";
    EXPECT_EQ(await(LocalStorage::getMap(LocalStorage::cookiesKey)).value(), Json::object());

    // Cookies stored meanwhile by another handle are emptied.
    storeRawText(LocalStorage::cookiesKey, QStringLiteral(R"({"sid":"s"})"));
    // The file has changed since this worker last used it. A skip based on what the worker saw
    // then would leave the sid in place.
    ASSERT_TRUE(await(LocalStorage::putMap(LocalStorage::cookiesKey, Json::object())).value());
    auto other = SettingsStore::open(settingsPath());
    ASSERT_TRUE(other);
    EXPECT_EQ(other.value()->readText(LocalStorage::cookiesKey), QStringLiteral("{}"));
}

// One stored text that does not give a JSON object, because it is broken or because its top level
// is of another type. The name ends up in the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct UnreadableCase {
    const char* name;
    const char* storedText;
};

// GoogleTest finds this function by argument-dependent lookup when it describes a parameter;
// without it the struct would be printed as raw bytes.
void PrintTo(const UnreadableCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class LocalStorageUnreadableTest : public LocalStorageTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(LocalStorageUnreadableTest, ReadsAsAnEmptyMapAndStaysStored)
{
    const QString stored = QString::fromUtf8(GetParam().storedText);
    storeRawText(LocalStorage::cookiesKey, stored);

    const auto read = await(LocalStorage::getMap(LocalStorage::cookiesKey));
    // The operation itself succeeds: an unreadable text is not reported to the caller as an error.
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value(), Json::object());

    // Reading never writes: the text stays until the next putMap replaces it.
    auto other = SettingsStore::open(settingsPath());
    ASSERT_TRUE(other);
    EXPECT_EQ(other.value()->readText(LocalStorage::cookiesKey), stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalStorageUnreadableTest,
    ::testing::Values(UnreadableCase {"NotJson", "{\"sid\": "},
                      UnreadableCase {"JsonList", "[{\"sid\":\"s\"}]"},
                      UnreadableCase {"JsonText", "\"text\""},
                      UnreadableCase {"JsonNumber", "42"},
                      UnreadableCase {"JsonNull", "null"},
                      UnreadableCase {"Empty", ""},
                      UnreadableCase {"TrailingGarbage", "{} {}"}),
    [](const ::testing::TestParamInfo<UnreadableCase>& param) { return std::string(param.param.name); });

TEST_F(LocalStorageTest, KeyNeverWrittenReadsAsAnEmptyMap)
{
    // An absent key gives the same result as an unreadable text, so getMap alone cannot tell the
    // two apart.
    const auto read = await(LocalStorage::getMap(QStringLiteral("never-written")));
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value(), Json::object());
}

TEST_F(LocalStorageTest, ValueThatIsNoObjectIsRefusedAndNothingIsWritten)
{
    ASSERT_TRUE(await(LocalStorage::putMap(LocalStorage::cookiesKey, {{"sid", "s"}})).value());
    // A refusal is a successful outcome holding false, whereas a store that could not be opened
    // gives an error. Hence the two separate checks.
    const auto refused = await(LocalStorage::putMap(LocalStorage::cookiesKey, Json::array({1, 2})));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused.value());
    EXPECT_EQ(await(LocalStorage::getMap(LocalStorage::cookiesKey)).value(), (Json {{"sid", "s"}}));
}

TEST_F(LocalStorageTest, TextThatIsNoValidUtf8IsStoredWithReplacementCharacters)
{
    // The literal is split because a hex escape swallows every hex digit after it, and b is one.
    // The lone byte FF comes back as U+FFFD, in UTF-8 the bytes EF BF BD, so the map read differs
    // from the map written.
    const Json map = {{"name", std::string("a\xff" "b")}};
    ASSERT_TRUE(await(LocalStorage::putMap(LocalStorage::cookiesKey, map)).value());
    EXPECT_EQ(await(LocalStorage::getMap(LocalStorage::cookiesKey)).value(), (Json {{"name", "a\xef\xbf\xbd" "b"}}));
}

TEST_F(LocalStorageTest, SecondInitialisationWhilePendingWaitsForTheSameOutcomeAndOpensOnce)
{
    const auto state = LocalStorageState::current();
    // Both calls are made before the event loop runs, so the second one meets an opening that is
    // still pending.
    const auto first = state->ensureInitialized();
    const auto second = state->ensureInitialized();
    EXPECT_FALSE(first.isFinished());
    EXPECT_FALSE(second.isFinished());
    EXPECT_EQ(openings, 0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isFinished() && second.isFinished(); }));
    EXPECT_TRUE(first.result().ok());
    EXPECT_TRUE(second.result().ok());
    // A call after the outcome is known must reuse it, which the count of 1 below confirms.
    EXPECT_TRUE(await(LocalStorage::ensureInitialized()).ok());
    EXPECT_EQ(openings, 1);
}

TEST_F(LocalStorageTest, UnavailableStoreFailsEveryOperationForTheRestOfTheRun)
{
    // No folder can be made below a plain file, even by root, so this failure does not depend on
    // the rights of the user running the tests.
    writeBytes(path(QStringLiteral("plain-file")), "not a folder");
    useSettingsFile(path(QStringLiteral("plain-file/settings.conf")));

    const auto initialized = await(LocalStorage::ensureInitialized());
    ASSERT_FALSE(initialized.ok());
    const auto read = await(LocalStorage::getMap(LocalStorage::cookiesKey));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), initialized.error());
    // An empty map over an absent key would need no write, yet it fails too, because the outcome
    // of the opening comes first.
    const auto written = await(LocalStorage::putMap(LocalStorage::cookiesKey, Json::object()));
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), initialized.error());
    EXPECT_EQ(openings, 1) << "a failed opening is not tried again";
}

} // namespace
