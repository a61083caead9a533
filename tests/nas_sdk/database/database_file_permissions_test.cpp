/*
 * Checks on real files that opening a database leaves the main file and its -wal and -shm
 * companions with access for the owner alone, both when they are new and when others could read
 * them before.
 */
#include "nas_sdk/database/database_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr auto ownerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto everyoneReads = ownerReadWrite | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// A folder that exists already and that others may enter.
class DatabaseFilePermissionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The folder becomes 0755, since QTemporaryDir makes one that its owner alone can enter,
        // which would shield the files by itself.
        ASSERT_TRUE(QFile::setPermissions(folder.path(),
            everyoneReads | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    }

    QString path(const QString& suffix = QString()) const { return folder.filePath(QStringLiteral("db.sqlite") + suffix); }

    // Call it while a connection is open, since SQLite removes both side files when the last one
    // closes.
    void expectOwnerOnly() const
    {
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            ASSERT_TRUE(QFile::exists(path(suffix))) << suffix.toStdString();
            // Qt adds the flags of the current user, who is the owner here.
            const auto others = QFile::permissions(path(suffix)) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
            EXPECT_EQ(others, ownerReadWrite) << suffix.toStdString();
        }
    }

    QTemporaryDir folder;
};

TEST_F(DatabaseFilePermissionsTest, NewFileAndItsSideFilesAreOwnerOnlyInAnOpenFolder)
{
    auto opened = DatabaseFile::open(path());
    ASSERT_TRUE(opened.ok());
    expectOwnerOnly();
}

TEST_F(DatabaseFilePermissionsTest, ExistingFilesReadableByOthersAreTightened)
{
    {
        // This connection stays open so that the side files exist to be loosened to 0644; the
        // second open must bring all three back to 0600.
        auto first = DatabaseFile::open(path());
        ASSERT_TRUE(first.ok());
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            ASSERT_TRUE(QFile::setPermissions(path(suffix), everyoneReads));
        }
        auto again = DatabaseFile::open(path());
        ASSERT_TRUE(again.ok());
        expectOwnerOnly();
    }
}

} // namespace
