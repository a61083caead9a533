/*
 * Checks that the storage set-up makes a download folder under the support folder it is given, and
 * leaves the path unset when that can't be done. The storage state is static, so each test resets
 * it first, then calls init and drains the event loop before reading the result.
 */
#include "app/startup/download_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The folder is taken by value, so it lives in the coroutine's frame and does not depend on the
// lambda that passed it.
QCoro::Task<QString> fixedFolder(QString folder)
{
    co_return folder;
}

void drain()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
    }
}

TEST(DownloadFolderTest, TheFolderIsMadeUnderTheApplicationSupportFolder)
{
    nas_app::LocalStorage::resetForTesting();
    const QTemporaryDir support;
    nas_app::LocalStorage::init([path = support.path()] { return fixedFolder(path); });
    drain();
    ASSERT_TRUE(nas_app::LocalStorage::downloadDirectory());
    EXPECT_EQ(*nas_app::LocalStorage::downloadDirectory(), QDir(support.path()).filePath(QStringLiteral("download")));
    EXPECT_TRUE(QFileInfo(*nas_app::LocalStorage::downloadDirectory()).isDir());
}

TEST(DownloadFolderTest, AFolderThatCannotBeMadeLeavesItUnset)
{
    nas_app::LocalStorage::resetForTesting();
    const QTemporaryDir support;
    // A file where the folder's parent should be: nothing can be made under it.
    const QString blocked = QDir(support.path()).filePath(QStringLiteral("not_a_folder"));
    // Opening for writing creates the file. A directory can't be made below a regular file, so
    // init fails here without any change of permissions.
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    nas_app::LocalStorage::init([blocked] { return fixedFolder(blocked); });
    drain();
    EXPECT_FALSE(nas_app::LocalStorage::downloadDirectory());
}

} // namespace
