/*
 * Checks where a loadable module is looked for: a file in the binary's own folder wins, otherwise
 * the build folder's path is given. A second test goes through the phone regions to show that a
 * real module loads.
 */
#include "nas_core/util/module_path.h"
#include "nas_core/phone/phone_regions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

TEST(ModulePathTest, AModuleBesideTheBinaryComesFirstElseTheBuildFolder)
{
    // A fresh name for each run, so a file left by an earlier run cannot be found.
    const QString name = QStringLiteral("ModulePathProbe%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString buildFolder = QStringLiteral("/no/such/build/folder");
    EXPECT_EQ(modulePath(name, buildFolder), buildFolder + QStringLiteral("/lib%1.so").arg(name));

    // This test program holds the code, so "beside the binary" is its own folder.
    QFile beside(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("lib%1.so").arg(name)));
    // An empty file is enough, since the choice rests on its presence and not on its content.
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();
    EXPECT_EQ(modulePath(name, buildFolder), beside.fileName());
    beside.remove();
}

TEST(ModulePathTest, ThePhoneNumberModuleLoadsFromTheBuildTree)
{
    EXPECT_FALSE(PhoneRegions::all().empty());
    EXPECT_EQ(PhoneRegions::loadError(), QString());
}
