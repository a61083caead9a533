// The local sign-in page and the secure key store: the note when the store does not answer or
// refuses the password, and nothing ever written in clear instead.
#include "tests/app/login_internal/login_internal_page_test_support.h"

#include "app/pages/login_internal/missing_key_store.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/storage/lan_login_history.h"

namespace {

using namespace login_internal_test;

// Signs in through the local page with key stores that cannot keep a password, and checks that the
// sign-in still succeeds, that a single toast reports the unsaved password, and that neither the
// password nor its digest reaches the settings and preferences files. Each case supplies a store
// factory and the note expected at opening; the same store object is used afterwards to read the
// history back. A separate test opens the page on the fixture's own store, where no note may show.
const QString kPassword = QStringLiteral("Kp4-kept-nowhere");

// Reads and removes like a working store, refuses every write: a secret service that is locked
// or denies the application.
class RefusingKeyStore final : public SecureKeyStore {
public:
    QCoro::Task<StorageResult<std::optional<QString>>> read(QString account) override
    {
        return store_.read(std::move(account));
    }
    // Fails without touching store_, so read() keeps answering from a store that never received an
    // entry.
    QCoro::Task<StorageResult<void>> write(QString, QString) override
    {
        co_return StorageError(QStringLiteral("access denied by the user"));
    }
    QCoro::Task<StorageResult<void>> remove(QString account) override { return store_.remove(std::move(account)); }

private:
    MemorySecureKeyStore store_;
};

struct StoreCase {
    const char* name;
    // A factory instead of a store, so that each run builds its own while registration creates
    // none.
    std::function<std::shared_ptr<SecureKeyStore>()> make;
    // False for the refusing store: its reads work, so the trouble shows only at the first write.
    bool noteAtOpening;
};

class LoginInternalKeyStoreTest : public LoginInternalPageFixture, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(LoginInternalKeyStoreTest, SaysWhenThePasswordIsNotRememberedAndKeepsNoneInClear)
{
    const StoreCase& entry = GetParam();
    const std::shared_ptr<SecureKeyStore> store = entry.make();
    LoginInternalPage* page = open(AppRegion::international, store);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->passwordNotRemembered() == entry.noteAtOpening; }, kEventWaitMs));
    EXPECT_EQ(page->passwordNotRemembered(), entry.noteAtOpening);

    type("ip", QStringLiteral("127.0.0.1"));
    type("username", QStringLiteral("tester"));
    type("code", kPassword);
    signIn(*page);

    EXPECT_EQ(router->currentName(), QStringLiteral("/home")) << "the sign-in itself succeeds";
    // Comparing the whole vector demands exactly one toast; a second one would fail here as well.
    EXPECT_EQ(toasts, std::vector<QString> {table().login().passwordNotRemembered()});
    const QByteArray stored = storedFiles();
    EXPECT_FALSE(stored.contains(kPassword.toUtf8()));
    // A hashed copy would escape the search for the plain text, so the digest is looked for too.
    EXPECT_FALSE(stored.contains(NasUser::md5sum(kPassword).toUtf8()));
    // The sign-in is remembered, without a password.
    const auto listed = await(LanLoginHistory(store).list());
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed.value().size(), 1U);
    EXPECT_EQ(listed.value().front().info.ip, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(listed.value().front().info.password.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Stores, LoginInternalKeyStoreTest,
    ::testing::Values(StoreCase {"NoKeyStore", [] { return std::make_shared<MissingKeyStore>(); }, true},
        StoreCase {"StoreRefusesWrites", [] { return std::make_shared<RefusingKeyStore>(); }, false}),
    [](const ::testing::TestParamInfo<StoreCase>& caseInfo) { return std::string(caseInfo.param.name); });

// Runs without a parameter, so GetParam() must not be called here; open() without a store falls
// back to the fixture's keyStore.
TEST_F(LoginInternalKeyStoreTest, WorkingStoreShowsNoNote)
{
    LoginInternalPage* page = open();
    ASSERT_NE(page, nullptr);
    // Gives a note that is still queued the chance to appear before its absence is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->passwordNotRemembered());
}

} // namespace
