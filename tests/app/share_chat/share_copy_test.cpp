// Copying out of another user's share into one's own space, against the fake device: the copy
// names the owner and reads that user's space, only at or below one of their shares.
#include "tests/app/file/file_test_support.h"

#include "app/pages/file/file_operations.h"
#include "tests/support/fake_device/share_endpoints.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace file_test;

class ShareCopyTest : public FileTest {
protected:
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before the device is used. The folder /Mine is made last and starts empty, which the
    // tests count on when they look at what arrived in it.
    void SetUp() override
    {
        FileTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        shares = std::make_unique<ShareEndpoints>(device);
        operations = std::make_unique<FileOperations>(FileOperations::Services {dialogs, figures, &clock, countingDetail()});
        makeFolder(QStringLiteral("/Mine"));
    }

    // Taken down in the reverse order of SetUp: the operations first, then the share endpoints,
    // and the device they were built on last.
    void TearDown() override
    {
        operations.reset();
        shares.reset();
        FileTest::TearDown();
    }

    // The path is read in the space of the given owner, while the target is in the signed-in
    // user's own space. The operation keeps its default, so a test that wants another one sets it
    // on the result.
    FileOperations::Request copyOf(const QString& path, const QString& owner)
    {
        FileOperations::Request request;
        request.paths = {path};
        request.uname = owner;
        request.target = QStringLiteral("/Mine");
        return request;
    }

    std::unique_ptr<ShareEndpoints> shares;
    std::unique_ptr<FileOperations> operations;
};

TEST_F(ShareCopyTest, AFolderOfAnotherUsersShareIsCopiedIntoMySpace)
{
    // The copy is started without being awaited, and runUntil keeps the test going until it is
    // done.
    auto copying = start(operations->fileCopy(copyOf(QStringLiteral("/Family trip/day1"), QStringLiteral("U1001"))));
    ASSERT_TRUE(runUntil([&] { return copying.done(); }));
    const auto sent = bodiesTo("/fs/cp");
    ASSERT_EQ(sent.size(), 1U);
    // Without the owner's name the same path would mean a folder of the signed-in user, so the
    // request is checked as well as the files on disk.
    EXPECT_EQ(sent[0]["src_uname"], "U1001");
    EXPECT_EQ(sent[0]["pathL"], Json::array({"/Family trip/day1"}));
    EXPECT_TRUE(exists(QStringLiteral("/Mine/day1/plan.txt")));
    EXPECT_TRUE(exists(QStringLiteral("/Mine/day1/beach.png")));
    EXPECT_TRUE(QFileInfo::exists(shares->otherRoot() + QStringLiteral("/Family trip/day1/plan.txt"))) << "the owner keeps it";
    EXPECT_TRUE(toasted(QStringLiteral("Copy successfully")));
    EXPECT_EQ(events->targets, (std::vector<QString> {"/Mine"}));
}

TEST_F(ShareCopyTest, AWholeShareCopiesAndASecondCopyKeepsBoth)
{
    auto copying = start(operations->fileCopy(copyOf(QStringLiteral("/Documents/Recipes"), QStringLiteral("U1001"))));
    ASSERT_TRUE(runUntil([&] { return copying.done(); }));
    EXPECT_TRUE(exists(QStringLiteral("/Mine/Recipes/soup.txt")));

    // The same again, keeping both: a second folder beside the first.
    FileOperations::Request again = copyOf(QStringLiteral("/Documents/Recipes"), QStringLiteral("U1001"));
    // The name is now taken in /Mine, and this choice goes to the device as "DUPLICATE" instead of
    // replacing or skipping the first copy.
    again.operation = FileOperation::duplicate;
    auto second = start(operations->fileCopy(again));
    ASSERT_TRUE(runUntil([&] { return second.done(); }));
    const auto sent = bodiesTo("/fs/cp");
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_EQ(sent[1]["duplication_op"], "DUPLICATE");
    EXPECT_TRUE(exists(QStringLiteral("/Mine/Recipes/soup.txt")));
    // Folders are counted, not named, so the test does not depend on the name the device picks for
    // the second one.
    EXPECT_EQ(QDir(device.rootPath() + QStringLiteral("/Mine")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

struct RefusedCopy {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    const char* path;
    const char* owner;
};

class ShareCopyRefused : public ShareCopyTest, public ::testing::WithParamInterface<RefusedCopy> {};

TEST_P(ShareCopyRefused, NothingOutsideTheOwnersSharesIsCopied)
{
    const RefusedCopy& refused = GetParam();
    auto copying = start(operations->fileCopy(copyOf(QString::fromUtf8(refused.path), QString::fromUtf8(refused.owner))));
    ASSERT_TRUE(runUntil([&] { return copying.done(); }));
    // Zero requests means that the application refused by itself, one that the device did. Both
    // will do, but a refused copy must not be sent again.
    EXPECT_LE(bodiesTo("/fs/cp").size(), 1U);
    EXPECT_TRUE(QDir(device.rootPath() + QStringLiteral("/Mine")).isEmpty());
    EXPECT_FALSE(toasted(QStringLiteral("Copy successfully")));
}

// Private lies beside the shared Recipes in /Documents, so sharing one folder must not open its
// neighbours. The root is above every share, and the third path climbs out of the space
// altogether. The last path would be good for U1001, so there only the owner is at fault.
INSTANTIATE_TEST_SUITE_P(Paths, ShareCopyRefused,
    ::testing::Values(RefusedCopy {"AFolderNotShared", "/Documents/Private", "U1001"},
        RefusedCopy {"TheirWholeSpace", "/", "U1001"}, RefusedCopy {"OutOfTheirSpace", "/../../etc", "U1001"},
        RefusedCopy {"AUserTheDeviceDoesNotShow", "/Family trip", "U1009"}),
    [](const ::testing::TestParamInfo<RefusedCopy>& param) { return std::string(param.param.name); });

} // namespace
