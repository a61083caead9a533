// The session source over the user table: the current row is the signed-in user.
#include "tests/nas_sdk/repository/repository_test_support.h"

#include "nas_sdk/repository/stored_session_source.h"

namespace {

using namespace repository_test;

// One source object is read before, between and after the writes, so a source that kept an earlier
// answer would fail at the second or third read.
TEST_F(RepositoryTest, StoredSourceReadsTheCurrentRowAndSignsItOut)
{
    StoredSessionSource source;
    const auto nobody = await(source.currentUser());
    login(userOf(QStringLiteral("stored-sid"), QStringLiteral("SN-STORED")));
    const auto signedIn = await(source.currentUser());
    const Result<void, QString> signedOut = await(source.signOut());
    const auto after = await(source.currentUser());

    // Having nobody signed in is a successful read with an empty optional, not an error, so ok()
    // and has_value() are checked separately.
    ASSERT_TRUE(nobody.ok()) << nobody.error().toStdString();
    EXPECT_FALSE(nobody.value().has_value());
    ASSERT_TRUE(signedIn.ok()) << signedIn.error().toStdString();
    ASSERT_TRUE(signedIn.value().has_value());
    EXPECT_EQ(signedIn.value()->sessionId, QStringLiteral("stored-sid"));
    EXPECT_EQ(signedIn.value()->nasSN, QStringLiteral("SN-STORED"));
    EXPECT_TRUE(signedOut.ok());
    ASSERT_TRUE(after.ok());
    EXPECT_FALSE(after.value().has_value());
    // This read goes to the DAO and past the source, so a source that merely forgot its user and
    // left the row in place would be caught here.
    const auto row = await(database().userDao().getUserInfo());
    ASSERT_TRUE(row.ok());
    EXPECT_FALSE(row.value().has_value()) << "the table has no current row any more";
}

} // namespace
