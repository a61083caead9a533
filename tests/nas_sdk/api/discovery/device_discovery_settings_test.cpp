// The discovery group and port, and the port of devices on the local network, as settings.
#include "nas_sdk/api/discovery/device_discovery_settings.h"

#include "nas_sdk/storage/settings_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads the discovery settings back from a real settings file in a temporary folder. SetUp opens
// an empty store, a test writes raw texts under the setting keys, and
// DeviceDiscoverySettings::read turns them into typed values. The tests separate two outcomes: an
// entry that is missing or blank falls back to its default, while one that is present but unusable
// makes the read fail.
class DeviceDiscoverySettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder has to exist before a path inside it is used, and the result may only be
        // unwrapped once it is known to be ok.
        ASSERT_TRUE(folder.isValid());
        auto opened = SettingsStore::open(folder.filePath(QStringLiteral("settings.conf")));
        ASSERT_TRUE(opened.ok());
        store = std::move(opened).value();
    }

    void write(const QString& group, const QString& port)
    {
        ASSERT_TRUE(store->writeText(DeviceDiscoverySettings::groupKey, group));
        ASSERT_TRUE(store->writeText(DeviceDiscoverySettings::portKey, port));
    }

    // Declared before the store so that it is destroyed after it; the folder is then removed only
    // when the store no longer uses its file.
    QTemporaryDir folder;
    std::unique_ptr<SettingsStore> store;
};

TEST_F(DeviceDiscoverySettingsTest, MissingOrBlankEntriesKeepTheDefaults)
{
    const auto missing = DeviceDiscoverySettings::read(*store);
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(missing->group, QHostAddress(QStringLiteral("239.0.0.88")));
    EXPECT_EQ(missing->port, 90);
    EXPECT_EQ(missing->devicePort, 80);
    EXPECT_EQ(missing->deviceServer(QStringLiteral("192.168.1.20")), QStringLiteral("192.168.1.20"));

    // Spaces alone count as blank, just like an empty text.
    write(QStringLiteral("  "), QString());
    const auto blank = DeviceDiscoverySettings::read(*store);
    ASSERT_TRUE(blank.ok());
    EXPECT_EQ(blank.value(), DeviceDiscoverySettings {});
}

TEST_F(DeviceDiscoverySettingsTest, StoredEntriesAreRead)
{
    // The spaces around the address are trimmed before it is parsed.
    write(QStringLiteral(" 127.0.0.1 "), QStringLiteral("40123"));
    const auto settings = DeviceDiscoverySettings::read(*store);
    ASSERT_TRUE(settings.ok());
    EXPECT_EQ(settings->group, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(settings->port, 40123);
    EXPECT_EQ(settings->devicePort, 80);

    ASSERT_TRUE(store->writeText(DeviceDiscoverySettings::devicePortKey, QStringLiteral("8080")));
    const auto withDevicePort = DeviceDiscoverySettings::read(*store);
    ASSERT_TRUE(withDevicePort.ok());
    EXPECT_EQ(withDevicePort->devicePort, 8080);
    EXPECT_EQ(withDevicePort->deviceServer(QStringLiteral("127.0.0.1")), QStringLiteral("127.0.0.1:8080"));
}

TEST_F(DeviceDiscoverySettingsTest, UnusableEntriesAreErrorsNotTheDefaults)
{
    // The port rows keep a usable group, so only the port can be at fault. 65536 is one above the
    // largest port, and 0 is refused too. A host name is no group address, because the entry is
    // not resolved.
    const struct {
        const char* group;
        const char* port;
        QString errorKey;
    } cases[] = {
        {"discovery.local", "90", DeviceDiscoverySettings::groupKey},
        {"127.0.0.1", "0", DeviceDiscoverySettings::portKey},
        {"127.0.0.1", "65536", DeviceDiscoverySettings::portKey},
        {"127.0.0.1", "-5", DeviceDiscoverySettings::portKey},
        {"127.0.0.1", "ninety", DeviceDiscoverySettings::portKey},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(entry.group) + " " + entry.port);
        write(QString::fromLatin1(entry.group), QString::fromLatin1(entry.port));
        const auto settings = DeviceDiscoverySettings::read(*store);
        ASSERT_FALSE(settings.ok());
        // The error begins with the key of the entry at fault, which tells the user which setting
        // to correct.
        EXPECT_TRUE(settings.error().startsWith(entry.errorKey)) << settings.error().toStdString();
    }
    // The last row left "ninety" as the port. Without usable values here the read could fail on
    // that entry and not on the device port of 70000.
    write(QStringLiteral("127.0.0.1"), QStringLiteral("90"));
    ASSERT_TRUE(store->writeText(DeviceDiscoverySettings::devicePortKey, QStringLiteral("70000")));
    const auto badDevicePort = DeviceDiscoverySettings::read(*store);
    ASSERT_FALSE(badDevicePort.ok());
    EXPECT_TRUE(badDevicePort.error().startsWith(DeviceDiscoverySettings::devicePortKey));
}

} // namespace
