/*
 * Checks how a settings file is opened, protected and written. SettingsStore::open creates the
 * folder and the file, limits both to their owner and gives a handle that reads and writes texts
 * by key. Handles opened on one path share the file, so several are used to show that a change
 * made through one reaches another. The file's inode number tells a skipped write from a real one,
 * since a real write puts a new file in place.
 */
#include "storage_test_support.h"

#include "nas_sdk/storage/settings_store.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>

namespace {

using storage_test::modeOf;
using storage_test::writeBytes;

class SettingsStoreTest : public storage_test::StorageTest {};

// What is on disk before the opening. A case with fileExists also needs folderExists, because
// writeBytes makes no folder.
struct PermissionCase {
    const char* name;
    bool folderExists;
    bool fileExists;
};

void PrintTo(const PermissionCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class SettingsStorePermissionTest : public SettingsStoreTest, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(SettingsStorePermissionTest, FileAndFolderAreOwnerOnlyAfterOpeningAndWriting)
{
    const QString filePath = settingsPath();
    const QString folderPath = QFileInfo(filePath).absolutePath();
    if (GetParam().folderExists) {
        ASSERT_TRUE(QDir().mkpath(folderPath));
        // Qt uses one hex digit each for owner, user, group and other, so 0x7755 is the mode 0755,
        // which lets others read the folder.
        ASSERT_TRUE(QFile::setPermissions(folderPath, QFileDevice::Permissions(0x7755)));
    }
    if (GetParam().fileExists) {
        writeBytes(filePath, "[General]\nkept=value\n");
        // Set after the file is written, because the mode of a new file depends on the umask;
        // 0x6644 is the mode 0644.
        ASSERT_TRUE(QFile::setPermissions(filePath, QFileDevice::Permissions(0x6644)));
    }

    auto opened = SettingsStore::open(filePath);
    ASSERT_TRUE(opened) << opened.error().message.toStdString();
    EXPECT_EQ(modeOf(folderPath), 0700);
    EXPECT_EQ(modeOf(filePath), 0600);

    // QSettings replaces the file on every write; the new file keeps the permissions.
    ASSERT_TRUE(opened.value()->writeText(QStringLiteral("cookies"), QStringLiteral(R"({"sid":"s"})")));
    EXPECT_EQ(modeOf(filePath), 0600);
    EXPECT_EQ(modeOf(folderPath), 0700);
    if (GetParam().fileExists) {
        // The old entry shows that an existing file is narrowed and not replaced by an empty one.
        // QSettings reads keys of the General group without a prefix.
        EXPECT_EQ(opened.value()->readText(QStringLiteral("kept")), QStringLiteral("value"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStorePermissionTest,
    ::testing::Values(PermissionCase {"Fresh", false, false},
                      PermissionCase {"LooseFolder", true, false},
                      PermissionCase {"LooseFolderAndFile", true, true}),
    [](const ::testing::TestParamInfo<PermissionCase>& param) { return std::string(param.param.name); });

TEST_F(SettingsStoreTest, TextsWrittenByOneHandleAreReadByAnotherOnTheSameFile)
{
    auto writer = SettingsStore::open(settingsPath());
    ASSERT_TRUE(writer);
    // An absent key gives no value at all, which is distinct from an empty text.
    EXPECT_EQ(writer.value()->readText(QStringLiteral("cookies")), std::nullopt);
    ASSERT_TRUE(writer.value()->writeText(QStringLiteral("cookies"), QStringLiteral(R"({"nas":"SN1"})")));
    // The reader is opened after the writer is gone, so its text cannot depend on that handle
    // being alive.
    writer.value().reset();

    auto reader = SettingsStore::open(settingsPath());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader.value()->readText(QStringLiteral("cookies")), QStringLiteral(R"({"nas":"SN1"})"));
}

// The file's identity: a write puts a new file in place of the old one.
ino_t fileIdOf(const QString& path)
{
    struct stat info {};
    // A failed stat gives 0. The test rules that out before comparing, as two failures would
    // otherwise pass for the same file.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(SettingsStoreTest, TheStoredTextIsNotWrittenAgainButAnotherHandlesChangeIs)
{
    auto store = SettingsStore::open(settingsPath());
    ASSERT_TRUE(store);
    ASSERT_TRUE(store.value()->writeText(QStringLiteral("cookies"), QStringLiteral("{}")));
    const ino_t first = fileIdOf(settingsPath());
    ASSERT_NE(first, 0U);

    EXPECT_TRUE(store.value()->writeText(QStringLiteral("cookies"), QStringLiteral("{}")));
    EXPECT_EQ(fileIdOf(settingsPath()), first) << "the same text again: the file is left as it is";

    // Another handle changes the text; writing the old text back is a change again.
    auto other = SettingsStore::open(settingsPath());
    ASSERT_TRUE(other);
    ASSERT_TRUE(other.value()->writeText(QStringLiteral("cookies"), QStringLiteral(R"({"sid":"s"})")));
    EXPECT_NE(fileIdOf(settingsPath()), first);
    // The last text this handle wrote was also {}. To notice the change it has to compare with
    // what the file holds now, not with its own last write.
    EXPECT_TRUE(store.value()->writeText(QStringLiteral("cookies"), QStringLiteral("{}")));
    auto reader = SettingsStore::open(settingsPath());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader.value()->readText(QStringLiteral("cookies")), QStringLiteral("{}"));
}

TEST_F(SettingsStoreTest, OpeningFailsWhereTheFolderCannotBeMade)
{
    writeBytes(path(QStringLiteral("plain-file")), "not a folder");
    EXPECT_FALSE(SettingsStore::open(path(QStringLiteral("plain-file/settings.conf"))));
    // An empty path is refused in the same way as one that cannot be created.
    EXPECT_FALSE(SettingsStore::open(QString()));
}

} // namespace
