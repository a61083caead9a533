#include "nas_sdk/download/download/local_target.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <ostream>

namespace {

struct NameCase {
    const char* name;
    QString path;
    bool accepted;
};

// The case's name where the test's name shows its parameter.
void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.name;
}

class LocalTargetNames : public ::testing::TestWithParam<NameCase> { };

TEST_P(LocalTargetNames, EveryComponentIsChecked)
{
    EXPECT_EQ(LocalTarget::componentsOf(GetParam().path).has_value(), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Names, LocalTargetNames,
    ::testing::Values(NameCase {"plain", QStringLiteral("a.txt"), true},
        NameCase {"nested", QStringLiteral("a/b/c.txt"), true},
        NameCase {"dotsInside", QStringLiteral("a..b/c"), true},
        NameCase {"empty", QString(), false},
        NameCase {"emptyPart", QStringLiteral("a//b"), false},
        NameCase {"trailingSlash", QStringLiteral("a/"), false},
        NameCase {"dot", QStringLiteral("a/./b"), false},
        NameCase {"parent", QStringLiteral("../b"), false},
        NameCase {"parentInside", QStringLiteral("a/../../b"), false},
        NameCase {"absolute", QStringLiteral("/etc/passwd"), false},
        NameCase {"backslash", QStringLiteral("a\\..\\b"), false},
        NameCase {"nul", QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), false},
        NameCase {"tooLong", QString(256, QLatin1Char('n')), false}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return std::string(param.param.name); });

TEST(LocalTarget, FoldersAreMadeAndTheFileGoesIntoPlaceWithASuffixWhenTaken)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    auto opened = LocalTarget::open(root.path(), QStringLiteral("x/y/f.txt"));
    ASSERT_TRUE(std::holds_alternative<LocalTarget>(opened));
    const LocalTarget& target = std::get<LocalTarget>(opened);
    {
        auto part = target.openPart(7);
        ASSERT_TRUE(std::holds_alternative<FileDescriptor>(part));
        ASSERT_EQ(::write(std::get<FileDescriptor>(part).get(), "new", 3), 3);
    }
    QFile taken(root.filePath(QStringLiteral("x/y/f.txt")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("old");
    taken.close();

    const auto committed = target.commit(7, DuplicateOperation::none);

    ASSERT_TRUE(std::holds_alternative<QString>(committed));
    EXPECT_EQ(std::get<QString>(committed), QStringLiteral("f (1).txt"));
    QFile kept(root.filePath(QStringLiteral("x/y/f.txt")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("x/y/f.txt.7.part"))));
}

TEST(LocalTarget, ALinkedPartialFileIsNotFollowed)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString victim = root.filePath(QStringLiteral("victim"));
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    ASSERT_TRUE(QFile::link(victim, root.filePath(QStringLiteral("f.txt.3.part"))));
    auto opened = LocalTarget::open(root.path(), QStringLiteral("f.txt"));
    ASSERT_TRUE(std::holds_alternative<LocalTarget>(opened));

    const auto part = std::get<LocalTarget>(opened).openPart(3);

    ASSERT_TRUE(std::holds_alternative<LocalTargetError>(part));
    EXPECT_EQ(std::get<LocalTargetError>(part).kind, LocalTargetError::Kind::refused);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep"));
}

} // namespace
