/*
 * Shared plumbing for tests that talk to the fake device over HTTP: a target gets the device's own
 * session appended, goes out through a loopback client, and the answer's body comes back as
 * ordered JSON.
 */
#include "tests/support/fake_device_tests/device_client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

httplib::Client clientFor(const FakeDevice& device)
{
    httplib::Client client("127.0.0.1", device.port());
    // Targets arrive percent-encoded already; a second encoding would turn "%2e" into "%252e".
    client.set_url_encode(false);
    return client;
}

std::string sessionQuery(const FakeDevice& device)
{
    return "sid=" + device.options().sessionId.toStdString() + "&nas=" + device.options().serial.toStdString();
}

std::string withSession(const FakeDevice& device, std::string target)
{
    target += target.find('?') == std::string::npos ? '?' : '&';
    return target + sessionQuery(device);
}

nlohmann::ordered_json jsonOf(const std::string& body)
{
    // Parsing with exceptions off marks a bad body as discarded, which then becomes null.
    auto parsed = nlohmann::ordered_json::parse(body, nullptr, false);
    return parsed.is_discarded() ? nlohmann::ordered_json() : parsed;
}

std::vector<std::string> keysOf(const nlohmann::ordered_json& object)
{
    std::vector<std::string> keys;
    if (object.is_object()) {
        for (const auto& [key, value] : object.items()) {
            keys.push_back(key);
        }
    }
    return keys;
}

void writeDeviceFile(const FakeDevice& device, const QString& relativePath, const QByteArray& bytes)
{
    const auto path = device.rootPath() + QLatin1Char('/') + relativePath;
    // ASSERT_ macros return from this helper only, so a caller carries on after a failed write,
    // with the failure recorded.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}
