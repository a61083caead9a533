/*
 * Checks that remembered LAN sign-ins are split between two stores: the record goes into a map in
 * the settings file under "ip_username", and its password into the key store under the same key
 * with a prefix. Listing joins the two again, newest first, and moves a password still found in a
 * stored record over to the key store. The tests look at both stores directly after each call, and
 * switch the key store off to see what is kept when it fails.
 */
#include "storage_test_support.h"

#include "nas_sdk/storage/lan_login_history.h"
#include "nas_sdk/storage/local_storage.h"
#include "nas_sdk/storage/memory_secure_key_store.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Json = nlohmann::ordered_json;
using storage_test::await;

// The fixed fields are the same in every record, so two records differ only in what the test
// passes in. Address and username together form the key.
SdkLoginInfo login(const char* ip, const char* username, const char* password, qint64 timestamp)
{
    return {
        .ip = QString::fromLatin1(ip),
        .account = QString(),
        .username = QString::fromLatin1(username),
        .password = QString::fromLatin1(password),
        .timestamp = timestamp,
        .nasSn = QStringLiteral("SN42"),
        .countryISOCode = QStringLiteral("CN"),
    };
}

// An entry as older versions stored it: the record's JSON with the password in it.
Json legacyEntry(const SdkLoginInfo& info)
{
    // The record's own JSON leaves the password out, so it has to be added by hand to get the old
    // form.
    Json entry = info.toJson();
    entry["password"] = info.password.toStdString();
    return entry;
}

class LanLoginHistoryTest : public storage_test::StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        useSettingsFile(settingsPath());
    }

    Json storedEntries() { return await(LocalStorage::getMap(LocalStorage::internalLoginInfoKey)).value(); }
    void storeEntries(const Json& entries)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(await(LocalStorage::putMap(LocalStorage::internalLoginInfoKey, entries)).value());
    }

    // Declared before the history, which is built from it. The test shares ownership so that it
    // can read the secrets and make the store fail.
    std::shared_ptr<MemorySecureKeyStore> keyStore = std::make_shared<MemorySecureKeyStore>();
    LanLoginHistory history {keyStore};
};

TEST_F(LanLoginHistoryTest, RememberedSignInKeepsItsPasswordOnlyInTheKeyStore)
{
    const auto older = login("192.168.1.2", "admin", "first-secret", 1000);
    const auto newer = login("192.168.1.3", "guest", "second-secret", 2000);
    ASSERT_TRUE(await(history.remember(older)).ok());
    ASSERT_TRUE(await(history.remember(newer)).ok());

    EXPECT_EQ(storedEntries(), (Json {{"192.168.1.2_admin", older.toJson()}, {"192.168.1.3_guest", newer.toJson()}}));
    EXPECT_EQ(keyStore->secrets().value(QStringLiteral("internalLoginPassword_192.168.1.2_admin")), QStringLiteral("first-secret"));
    // Searches the raw bytes of the file, so a password in any field would be found; both test
    // passwords contain the word.
    EXPECT_FALSE(storage_test::readBytes(settingsPath()).contains("secret"));

    const auto listed = await(history.list());
    ASSERT_TRUE(listed.ok());
    // The order is by time, newest first: 2000 comes before 1000, although the older one was
    // stored first.
    EXPECT_EQ(listed.value(), (std::vector<RememberedLogin> {{QStringLiteral("192.168.1.3_guest"), newer},
                                                             {QStringLiteral("192.168.1.2_admin"), older}}));
}

// Same address and username give the same key, so the second sign-in overwrites both the record
// and the secret and no second entry appears.
TEST_F(LanLoginHistoryTest, LaterSignInReplacesTheEntryAndItsPassword)
{
    ASSERT_TRUE(await(history.remember(login("192.168.1.2", "admin", "old", 1000))).ok());
    const auto again = login("192.168.1.2", "admin", "new", 3000);
    ASSERT_TRUE(await(history.remember(again)).ok());

    EXPECT_EQ(storedEntries(), (Json {{"192.168.1.2_admin", again.toJson()}}));
    EXPECT_EQ(keyStore->secrets().value(QStringLiteral("internalLoginPassword_192.168.1.2_admin")), QStringLiteral("new"));
}

TEST_F(LanLoginHistoryTest, LegacyPasswordMovesIntoTheKeyStoreAndLeavesTheEntry)
{
    const auto legacy = login("192.168.1.2", "admin", "legacy-secret", 1000);
    const auto current = login("192.168.1.3", "guest", "kept-secret", 2000);
    // One entry in the old form next to one in the current form: the move must change the first
    // and leave the second alone.
    storeEntries({{"192.168.1.2_admin", legacyEntry(legacy)}, {"192.168.1.3_guest", current.toJson()}});
    // Storing entries directly bypasses remember, so the current entry's password has to be put
    // into the key store by hand.
    ASSERT_TRUE(await(keyStore->write(QStringLiteral("internalLoginPassword_192.168.1.3_guest"), QStringLiteral("kept-secret"))).ok());

    const auto listed = await(history.list());
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(listed.value(), (std::vector<RememberedLogin> {{QStringLiteral("192.168.1.3_guest"), current},
                                                             {QStringLiteral("192.168.1.2_admin"), legacy}}));

    EXPECT_EQ(keyStore->secrets().value(QStringLiteral("internalLoginPassword_192.168.1.2_admin")), QStringLiteral("legacy-secret"));
    EXPECT_EQ(storedEntries(), (Json {{"192.168.1.2_admin", legacy.toJson()}, {"192.168.1.3_guest", current.toJson()}}));
    EXPECT_FALSE(storage_test::readBytes(settingsPath()).contains("legacy-secret"));

    // Once moved, the password comes from the key store.
    const auto again = await(history.list());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), listed.value());
}

TEST_F(LanLoginHistoryTest, FailingKeyStoreKeepsTheLegacyEntryAsItIsAndLogsWithoutThePassword)
{
    const auto legacy = login("192.168.1.2", "admin", "legacy-secret", 1000);
    const Json entries = {{"192.168.1.2_admin", legacyEntry(legacy)}};
    storeEntries(entries);
    keyStore->setAvailable(false);

    const auto listed = await(history.list());
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(listed.value(), (std::vector<RememberedLogin> {{QStringLiteral("192.168.1.2_admin"), legacy}}));
    // The entry must keep its password when the key store refuses it; removing it then would lose
    // the only copy. The sign-in is still listed with that password.
    EXPECT_EQ(storedEntries(), entries);
    EXPECT_TRUE(keyStore->secrets().isEmpty());

    // The log is read after the worker has ended, so nothing it writes late can be missed.
    endWorker();
    const QByteArray logged = loggedText();
    EXPECT_TRUE(logged.contains("the key store refused it")) << logged.toStdString();
    EXPECT_FALSE(logged.contains("legacy-secret"));
}

TEST_F(LanLoginHistoryTest, FailingKeyStoreRemembersTheEntryWithoutItsPassword)
{
    keyStore->setAvailable(false);
    // The call reports the failure, but the record is stored all the same: only the password is
    // lost, and it does not fall back into the settings file.
    EXPECT_FALSE(await(history.remember(login("192.168.1.2", "admin", "secret", 1000))).ok());
    const Json entries = storedEntries();
    ASSERT_TRUE(entries.contains("192.168.1.2_admin"));
    EXPECT_FALSE(entries["192.168.1.2_admin"].contains("password"));
    EXPECT_EQ(entries.dump().find("secret"), std::string::npos);
}

TEST_F(LanLoginHistoryTest, ForgetRemovesTheEntryAndItsPassword)
{
    const auto kept = login("192.168.1.3", "guest", "kept", 2000);
    ASSERT_TRUE(await(history.remember(login("192.168.1.2", "admin", "gone", 1000))).ok());
    ASSERT_TRUE(await(history.remember(kept)).ok());

    ASSERT_TRUE(await(history.forget(QStringLiteral("192.168.1.2_admin"))).ok());
    EXPECT_EQ(storedEntries(), (Json {{"192.168.1.3_guest", kept.toJson()}}));
    // Comparing the whole list of keys shows both that the forgotten password is gone and that the
    // other one was not touched.
    EXPECT_EQ(keyStore->secrets().keys(), QStringList {QStringLiteral("internalLoginPassword_192.168.1.3_guest")});
}

TEST_F(LanLoginHistoryTest, EntryThatCannotBeReadIsLeftOut)
{
    // No secret is stored for this entry, and it is expected back with an empty password: a
    // missing secret does not make an entry unreadable.
    const auto good = login("192.168.1.3", "guest", "", 2000);
    // The first entry has a number for its type and none of a record's fields. It is skipped
    // without failing the whole listing.
    storeEntries({{"bad", {{"runtimeType", 5}}}, {"192.168.1.3_guest", good.toJson()}});

    const auto listed = await(history.list());
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(listed.value(), (std::vector<RememberedLogin> {{QStringLiteral("192.168.1.3_guest"), good}}));
}

} // namespace
