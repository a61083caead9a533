/*
 * Checks three rules of the photo backup by calling them directly: whether an upload may go now,
 * which device path an asset gets, and from which byte a partial copy continues. For each rule a
 * struct holds the inputs with the expected result, a parameterised suite makes one call and
 * compares, and a table lists the cases. No fixture prepares a device or a database, so a failure
 * here points to the rule itself and not to the executors that use it.
 */
#include "nas_sdk/database/row_records.h"
#include "nas_sdk/database/schema_tables.h"
#include "nas_sdk/download/service/backup/backup_destination.h"
#include "nas_sdk/download/service/backup/backup_gate.h"
#include "nas_sdk/download/service/backup/task_check_executor.h"

#include <gtest/gtest.h>

#include <string>
#include <ostream>

namespace {

constexpr qint64 MiB = 1024 * 1024;

// --- may the backup upload now

struct GateCase {
    NetworkConnectivity connectivity;
    // An empty value means no user at all, while 0 is a signed-in user with every switch off. The
    // table holds both, because the rule has to refuse each of them.
    std::optional<qint64> config; // none: nobody signed in
    bool allowed;
};

// Test names must be unique within the suite and may hold only letters, digits and underscores, so
// the switches appear as one decimal number. Two cases with the same connectivity and the same
// bits would clash.
std::string gateName(const ::testing::TestParamInfo<GateCase>& param)
{
    const GateCase& c = param.param;
    const std::string user = c.config ? "config" + std::to_string(*c.config) : "signed_out";
    return toString(c.connectivity).toStdString() + "_" + user;
}

// The case's name where the test's name shows its parameter.
void PrintTo(const GateCase& c, std::ostream* out)
{
    *out << toString(c.connectivity).toStdString() << '_' << (c.config ? "config" + std::to_string(*c.config) : "signed_out");
}

class CanBackupTest : public ::testing::TestWithParam<GateCase> { };

TEST_P(CanBackupTest, FollowsConnectivityUserAndSwitches)
{
    // Stays empty for a signed-out case, so the rule receives no user rather than one with default
    // fields.
    std::optional<UserData> user;
    if (GetParam().config) {
        user.emplace();
        user->id = 1;
        user->config = *GetParam().config;
    }
    EXPECT_EQ(canBackupWith(GetParam().connectivity, user), GetParam().allowed);
}

constexpr qint64 on = Schema::configBackupOn;
constexpr qint64 mobileToo = Schema::configBackupOnMobileData;
// A switch unrelated to backup: on wifi it must neither allow backup by itself nor block it when
// set beside `on`.
constexpr qint64 captcha = Schema::configCaptchaLogin;

// On wifi `on` alone decides. On mobile data `on` and `mobileToo` are each refused alone and pass
// only together, and without connectivity even both are refused.
INSTANTIATE_TEST_SUITE_P(Table, CanBackupTest,
    ::testing::Values(
        GateCase {NetworkConnectivity::none, std::nullopt, false},
        GateCase {NetworkConnectivity::none, on | mobileToo, false},
        GateCase {NetworkConnectivity::wifi, std::nullopt, false},
        GateCase {NetworkConnectivity::wifi, 0, false},
        GateCase {NetworkConnectivity::wifi, mobileToo, false},
        GateCase {NetworkConnectivity::wifi, captcha, false},
        GateCase {NetworkConnectivity::wifi, on, true},
        GateCase {NetworkConnectivity::wifi, on | mobileToo, true},
        GateCase {NetworkConnectivity::wifi, on | captcha, true},
        GateCase {NetworkConnectivity::mobile, std::nullopt, false},
        GateCase {NetworkConnectivity::mobile, 0, false},
        GateCase {NetworkConnectivity::mobile, on, false},
        GateCase {NetworkConnectivity::mobile, mobileToo, false},
        GateCase {NetworkConnectivity::mobile, on | mobileToo, true}),
    gateName);

// --- where an asset goes on the device

struct DestinationCase {
    const char* name;
    // May end with a slash or not; the result has a single slash at the joint either way.
    QString dcimDir;
    QString folder;
    QString title;
    QString expected;
};

// The case's name where the test's name shows its parameter.
void PrintTo(const DestinationCase& c, std::ostream* out)
{
    *out << c.name;
}

class BackupDestinationTest : public ::testing::TestWithParam<DestinationCase> { };

TEST_P(BackupDestinationTest, StaysUnderTheBackupFolder)
{
    EXPECT_EQ(BackupDestination::join(GetParam().dcimDir, GetParam().folder, GetParam().title), GetParam().expected);
}

// Steps of the folder that are empty, "." or ".." are dropped, not resolved: "../../etc/" leaves
// "etc", so the path cannot climb out of /DCIM/u. A backslash separates folders as a slash does,
// but in a title both are removed: "c\d.jpg" becomes "cd.jpg" and "../x.jpg" becomes "..x.jpg". A
// title that is empty or ".." becomes "_".
INSTANTIATE_TEST_SUITE_P(Table, BackupDestinationTest,
    ::testing::Values(
        DestinationCase {"plain", "/DCIM/u", "Camera/", "a.jpg", "/DCIM/u/Camera/a.jpg"},
        DestinationCase {"at_the_root", "/DCIM/u/", "", "a.jpg", "/DCIM/u/a.jpg"},
        DestinationCase {"nested", "/DCIM/u", "Trip/Day 1/", "b.png", "/DCIM/u/Trip/Day 1/b.png"},
        DestinationCase {"parent_steps", "/DCIM/u", "../../etc/", "a.jpg", "/DCIM/u/etc/a.jpg"},
        DestinationCase {"dot_and_empty_steps", "/DCIM/u", "a/./b//", "x.jpg", "/DCIM/u/a/b/x.jpg"},
        DestinationCase {"backslashes", "/DCIM/u", "a\\..\\b", "c\\d.jpg", "/DCIM/u/a/b/cd.jpg"},
        DestinationCase {"title_with_separator", "/DCIM/u", "", "../x.jpg", "/DCIM/u/..x.jpg"},
        DestinationCase {"title_dot_dot", "/DCIM/u", "", "..", "/DCIM/u/_"},
        DestinationCase {"title_empty", "/DCIM/u", "", "", "/DCIM/u/_"}),
    [](const ::testing::TestParamInfo<DestinationCase>& param) { return std::string(param.param.name); });

// The trailing slash stays, which is the form the table above passes to join() as the folder. The
// parameterised cases run under the prefix "Table/", so sharing the suite name causes no clash.
TEST(BackupDestinationTest, TheLibraryFolderLosesItsLeadingSlash)
{
    PhotoAsset asset;
    asset.relativePath = QStringLiteral("/Camera/");
    EXPECT_EQ(BackupDestination::dcimPath(asset), QStringLiteral("Camera/"));
    asset.relativePath.clear();
    EXPECT_EQ(BackupDestination::dcimPath(asset), QString());
}

// --- where a backup resumes

struct ResumeCase {
    const char* name;
    qint64 size;
    qint64 deviceLength;
    // 0 means that the upload starts from the first byte.
    qint64 offset;
};

// The case's name where the test's name shows its parameter.
void PrintTo(const ResumeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ResumeOffsetTest : public ::testing::TestWithParam<ResumeCase> { };

TEST_P(ResumeOffsetTest, IsThePartialCopyOnlyWhenWorthIt)
{
    EXPECT_EQ(TaskCheckExecutor::resumeOffset(GetParam().size, GetParam().deviceLength), GetParam().offset);
}

// For a 10 MiB file a 5 MiB copy is sent anew, while exactly 6 MiB is kept: 6 * 1,048,576 =
// 6,291,456. A copy as long as the file gives the full size, and a longer one gives 0 because it
// cannot be a beginning of this file.
INSTANTIATE_TEST_SUITE_P(Table, ResumeOffsetTest,
    ::testing::Values(ResumeCase {"partial_7_of_10", 10 * MiB, 7 * MiB, 7'340'032},
        ResumeCase {"partial_5_of_10", 10 * MiB, 5 * MiB, 0},
        ResumeCase {"exactly_the_threshold", 10 * MiB, 6 * MiB, 6'291'456},
        ResumeCase {"nothing_there", 10 * MiB, 0, 0},
        ResumeCase {"whole_file_there", 10 * MiB, 10 * MiB, 10 * MiB},
        ResumeCase {"device_copy_longer", 10 * MiB, 12 * MiB, 0}),
    [](const ::testing::TestParamInfo<ResumeCase>& param) { return std::string(param.param.name); });

} // namespace
