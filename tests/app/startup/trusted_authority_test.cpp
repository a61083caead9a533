/*
 * Checks that a certificate file named in the settings is added to the authorities NasHttpClient
 * accepts, and that an unusable file adds none. Each table row builds its file in the fixture's
 * temporary folder and states how many certificates must come out of it. The test writes the path
 * to the settings store, calls read and then apply, and compares the client's configuration with
 * the one saved in SetUp.
 */
#include "app/startup/trusted_authority.h"

#include "nas_sdk/network/nas_http_client.h"
#include "nas_sdk/storage/settings_store.h"
#include "tests/support/fake_device/test_certificate_authority.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

class TrustedAuthorityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        auto opened = SettingsStore::open(folder.filePath(QStringLiteral("settings.json")));
        ASSERT_TRUE(opened.ok());
        store = std::move(opened.value());
        before = NasHttpClient::sslConfiguration();
        defaults = QSslConfiguration::defaultConfiguration();
    }

    void TearDown() override
    {
        // The TLS settings are shared by the whole process. Left in place, an authority added by
        // one case would already be counted in the next case's starting configuration.
        NasHttpClient::setSslConfiguration(std::nullopt);
        QSslConfiguration::setDefaultConfiguration(defaults);
    }

public:
    // Public, as the table's lambdas call it from outside the class. The file is closed, and so
    // flushed, when the function returns, before anyone reads the path.
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir folder;
    std::unique_ptr<SettingsStore> store;
    QSslConfiguration before;
    QSslConfiguration defaults;
};

struct FileCase {
    const char* name;
    // A function rather than a fixed text, because the temporary folder exists only once the
    // fixture does.
    std::function<QString(TrustedAuthorityTest&)> path; // what the setting names; empty: no setting
    int certificates;
};

class TrustedAuthorityFiles : public TrustedAuthorityTest, public ::testing::WithParamInterface<FileCase> { };

TEST_P(TrustedAuthorityFiles, OnlyAReadablePemFileAddsItsAuthority)
{
    const QString path = GetParam().path(*this);
    if (!path.isEmpty()) {
        ASSERT_TRUE(store->writeText(TrustedAuthority::settingKey, path));
    }
    EXPECT_EQ(TrustedAuthority::read(*store).size(), GetParam().certificates);
    EXPECT_EQ(TrustedAuthority::apply(*store), GetParam().certificates);
    const QSslConfiguration after = NasHttpClient::sslConfiguration();
    // Compared with the count before, since the number of system authorities differs between
    // machines. One added certificate must leave the others in place.
    EXPECT_EQ(after.caCertificates().size(), before.caCertificates().size() + GetParam().certificates);
    // Adding an authority must not be done by turning peer verification off.
    EXPECT_TRUE(after.peerVerifyMode() == QSslSocket::VerifyPeer || after.peerVerifyMode() == QSslSocket::AutoVerifyPeer)
        << "certificates are still checked";
}

INSTANTIATE_TEST_SUITE_P(Table, TrustedAuthorityFiles,
    ::testing::Values(FileCase {"NoSetting", [](TrustedAuthorityTest&) { return QString(); }, 0},
        FileCase {"MissingFile", [](TrustedAuthorityTest& fixture) { return fixture.folder.filePath(QStringLiteral("none.pem")); }, 0},
        FileCase {"NoCertificate",
            [](TrustedAuthorityTest& fixture) { return fixture.writeFile(QStringLiteral("text.pem"), QByteArrayLiteral("not a certificate")); },
            0},
        FileCase {"TooBig",
            [](TrustedAuthorityTest& fixture) {
                QByteArray pem = TestCertificateAuthority::create()->certificatePem();
                // The certificate itself is valid and the newlines after it are harmless, so only
                // the size can be the reason for refusal: the file exceeds the limit by the
                // certificate's own length.
                pem.append(QByteArray(TrustedAuthority::maxFileBytes, '\n'));
                return fixture.writeFile(QStringLiteral("big.pem"), pem);
            },
            0},
        FileCase {"TheTestAuthority",
            [](TrustedAuthorityTest& fixture) {
                return fixture.writeFile(QStringLiteral("ca.pem"), TestCertificateAuthority::create()->certificatePem());
            },
            1}),
    [](const ::testing::TestParamInfo<FileCase>& param) { return std::string(param.param.name); });

} // namespace
