// The history and scan pages on real widgets: order and deletion of remembered sign-ins with
// their secrets, and what the scan page shows and hands back.
#include "app/pages/login_internal/internal_scan_sdk.h"
#include "app/pages/login_internal/login_internal_history.h"
#include "app/pages/login_internal/login_internal_scan_page.h"
#include "tests/support/network_test_support.h"

#include "nas_sdk/api/discovery/device_discovery_settings.h"
#include "nas_sdk/storage/memory_secure_key_store.h"

#include <QTest>
#include <QToolButton>

namespace {

using namespace network_test;

// Builds the history page and the scan page directly, with an empty RouteContext and no router,
// and checks what they list, delete and show. The history is seeded through the same keyStore that
// the page receives, so a deletion in the page can be confirmed in the store. Both pages do their
// work asynchronously, so the tests poll for a state for up to 5000 ms and then assert it.
constexpr int kEventWaitMs = 5000;

// The password is derived from the user name, so "b" gets "pw-b"; members not set here keep their
// defaults.
SdkLoginInfo entry(const char* ip, const char* username, qint64 timestamp)
{
    SdkLoginInfo info;
    info.ip = QString::fromLatin1(ip);
    info.username = QString::fromLatin1(username);
    info.password = QStringLiteral("pw-") + info.username;
    info.timestamp = timestamp;
    return info;
}

class LoginInternalPagesTest : public NetworkTest {
protected:
    std::shared_ptr<MemorySecureKeyStore> keyStore = std::make_shared<MemorySecureKeyStore>();
};

TEST_F(LoginInternalPagesTest, HistoryListsNewestFirstAndDeletingForgetsTheSecret)
{
    LanLoginHistory history(keyStore);
    // The timestamps arrive as 100, 300, 200, so neither the order of insertion nor its reverse
    // yields the expected 300, 200, 100.
    for (const SdkLoginInfo& info : {entry("192.168.1.2", "a", 100), entry("192.168.1.3", "b", 300),
             entry("192.168.1.4", "c", 200)}) {
        ASSERT_TRUE(await(history.remember(info)).ok());
    }

    LoginInternalHistory page(RouteContext {}, keyStore);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.entries().size() == 3U; }, kEventWaitMs));

    // Stops the test if the wait ran out, since the lines below index three entries.
    ASSERT_EQ(page.entries().size(), 3U);
    EXPECT_EQ(page.entries()[0].info.timestamp, 300);
    EXPECT_EQ(page.entries()[1].info.timestamp, 200);
    EXPECT_EQ(page.entries()[2].info.timestamp, 100);

    // Copied before the click, because the entry leaves the list while its key is still needed to
    // look up the secret.
    const QString newest = page.entries()[0].key;
    const auto deletes = page.findChildren<QToolButton*>(QStringLiteral("historyDelete"));
    ASSERT_EQ(deletes.size(), 3);
    // The first button found has to belong to the top row; 200 moving to the front confirms it.
    deletes.front()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.entries().size() == 2U; }, kEventWaitMs));

    ASSERT_EQ(page.entries().size(), 2U);
    EXPECT_EQ(page.entries()[0].info.timestamp, 200);
    const auto secret = await(keyStore->read(LanLoginHistory::passwordItem(newest)));
    // A read that succeeds with an empty optional means that there is no such item, which differs
    // from a read that failed.
    ASSERT_TRUE(secret.ok());
    EXPECT_FALSE(secret.value().has_value());
}

TEST_F(LoginInternalPagesTest, ScanAnswerCarriesTheDeviceAndItsAdministrator)
{
    SdkDeviceInfo picked;
    picked.addr = QStringLiteral("192.168.1.20");
    picked.nasSN = QStringLiteral("SN-1");
    picked.adminEmail = QStringLiteral("boss@example.com");
    const QVariantMap answer = LoginInternalScanPage::answerOf(picked);
    EXPECT_EQ(answer.value(QStringLiteral("addr")).toString(), picked.addr);
    EXPECT_EQ(answer.value(QStringLiteral("nasSn")).toString(), picked.nasSN);
    EXPECT_EQ(answer.value(QStringLiteral("phone")).toString(), QString());
    EXPECT_EQ(answer.value(QStringLiteral("email")).toString(), picked.adminEmail);
    EXPECT_EQ(answer.value(QStringLiteral("username")).toString(), QString());
}

TEST_F(LoginInternalPagesTest, ScanPageShowsTheSpinnerThenNoDeviceWhenDiscoveryCannotStart)
{
    auto store = SettingsStore::open(settingsPath());
    ASSERT_TRUE(store.ok());
    // Written before the page is built, as the page is already searching once constructed. Text
    // that is no number keeps discovery from starting.
    ASSERT_TRUE(store.value()->writeText(DeviceDiscoverySettings::portKey, QStringLiteral("not a port")));

    LoginInternalScanPage page {RouteContext {}};
    // Read before the event loop runs again, while the search cannot yet have reported its end.
    EXPECT_EQ(page.bodyName(), QStringLiteral("searching"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.scan().finished(); }, kEventWaitMs));
    EXPECT_EQ(page.bodyName(), QStringLiteral("empty"));
    // The page is never shown, so isVisible() would be false; isVisibleTo() tells whether the
    // button would appear along with the page.
    EXPECT_TRUE(page.findChild<QToolButton*>(QStringLiteral("scanRefresh"))->isVisibleTo(&page));
}

} // namespace
