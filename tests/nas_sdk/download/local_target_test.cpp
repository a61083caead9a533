/*
 * Checks how a downloaded file gets its place below a local root without leaving it or touching
 * files that are not its own. componentsOf judges the relative path, open gives the target,
 * openPart gives a descriptor for the partial file named after the target and a number, and commit
 * moves that file to its final name. They are called in this order, and commit takes the same
 * number and the descriptor from openPart. Success and LocalTargetError share a variant, so each
 * step checks the alternative before using it. The file tests work on real files in temporary
 * directories.
 */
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
    // The optional is empty as soon as one component is refused, so only its presence is compared,
    // not the parts.
    EXPECT_EQ(LocalTarget::componentsOf(GetParam().path).has_value(), GetParam().accepted);
}

// A component is refused when it is empty, "." or "..", has more than 255 bytes, or holds a
// backslash or a NUL. A leading slash counts as an empty first part. Names ending in a number and
// ".part", in any case, are refused because they could collide with a partial file's name:
// "a.7.part" is what openPart(7) uses for "a". "a.part" has no number and "a.7x.part" no pure one,
// so both pass.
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
        NameCase {"tooLong", QString(256, QLatin1Char('n')), false},
        NameCase {"longest", QString(255, QLatin1Char('n')), true},
        NameCase {"partShaped", QStringLiteral("a.7.part"), false},
        NameCase {"partShapedInAnyCase", QStringLiteral("a.12.PART"), false},
        NameCase {"partShapedFolder", QStringLiteral("x.3.part/f.txt"), false},
        NameCase {"partWithoutNumber", QStringLiteral("a.part"), true},
        NameCase {"partAfterText", QStringLiteral("a.7x.part"), true}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return std::string(param.param.name); });

TEST(LocalTarget, FoldersAreMadeAndTheFileGoesIntoPlaceWithASuffixWhenTaken)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    auto opened = LocalTarget::open(root.path(), QStringLiteral("x/y/f.txt"));
    ASSERT_TRUE(std::holds_alternative<LocalTarget>(opened));
    // Refers into the variant, so "opened" must outlive it.
    const LocalTarget& target = std::get<LocalTarget>(opened);
    auto part = target.openPart(7);
    ASSERT_TRUE(std::holds_alternative<FileDescriptor>(part));
    ASSERT_EQ(::write(std::get<FileDescriptor>(part).get(), "new", 3), 3);
    // The final name is taken only after openPart, so commit itself has to notice it. Opening
    // succeeds because "x/y" has been made by then; QFile creates no folders.
    QFile taken(root.filePath(QStringLiteral("x/y/f.txt")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("old");
    taken.close();

    const auto committed = target.commit(7, DuplicateOperation::none, std::get<FileDescriptor>(part));

    ASSERT_TRUE(std::holds_alternative<QString>(committed));
    // The number goes before the extension, and the result is the bare file name without "x/y/".
    EXPECT_EQ(std::get<QString>(committed), QStringLiteral("f (1).txt"));
    QFile kept(root.filePath(QStringLiteral("x/y/f.txt")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    // The partial file is moved, not copied, so its name is gone afterwards.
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
    // This is the name openPart(3) uses for "f.txt"; following the link would write the download
    // into "victim".
    ASSERT_TRUE(QFile::link(victim, root.filePath(QStringLiteral("f.txt.3.part"))));
    auto opened = LocalTarget::open(root.path(), QStringLiteral("f.txt"));
    ASSERT_TRUE(std::holds_alternative<LocalTarget>(opened));

    const auto part = std::get<LocalTarget>(opened).openPart(3);

    ASSERT_TRUE(std::holds_alternative<LocalTargetError>(part));
    EXPECT_EQ(std::get<LocalTargetError>(part).kind, LocalTargetError::Kind::refused);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The content is checked too, because a refusal that came after truncating the file would be
    // too late.
    EXPECT_EQ(file.readAll(), QByteArray("keep"));
}

// A file that cannot be opened reads as empty, so comparing it with the expected text fails.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates an existing file. A failed assertion leaves only this helper, not the calling test;
// the bytes are on disk on return because the destructor closes the file.
void writeText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(LocalTarget, AHardLinkedPartialFileIsRefused)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString victim = root.filePath(QStringLiteral("victim"));
    writeText(victim, "keep");
    // A hard link is a regular file, so refusing symbolic links does not catch it; what tells it
    // apart is its link count of 2.
    ASSERT_EQ(::link(QFile::encodeName(victim).constData(), QFile::encodeName(root.filePath(QStringLiteral("f.txt.3.part"))).constData()), 0);
    auto opened = LocalTarget::open(root.path(), QStringLiteral("f.txt"));
    ASSERT_TRUE(std::holds_alternative<LocalTarget>(opened));

    const auto part = std::get<LocalTarget>(opened).openPart(3);

    ASSERT_TRUE(std::holds_alternative<LocalTargetError>(part));
    EXPECT_EQ(std::get<LocalTargetError>(part).kind, LocalTargetError::Kind::refused);
    EXPECT_EQ(contentOf(victim), QByteArray("keep"));
}

TEST(LocalTarget, APartialFileReplacedUnderItsNameIsNotMovedIntoPlace)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    auto opened = LocalTarget::open(root.path(), QStringLiteral("f.txt"));
    ASSERT_TRUE(std::holds_alternative<LocalTarget>(opened));
    const LocalTarget& target = std::get<LocalTarget>(opened);
    auto part = target.openPart(5);
    ASSERT_TRUE(std::holds_alternative<FileDescriptor>(part));
    ASSERT_EQ(::write(std::get<FileDescriptor>(part).get(), "mine", 4), 4);
    // Another file takes the partial file's name.
    const QString partPath = root.filePath(QString::fromLocal8Bit(target.partName(5)));
    // Removing the name leaves the open descriptor valid, still on the file with "mine", so from
    // here the name and the descriptor stand for different files.
    ASSERT_TRUE(QFile::remove(partPath));
    writeText(partPath, "theirs");

    // With override an occupied target could not be the reason for an error, which leaves the
    // exchanged partial file.
    const auto committed = target.commit(5, DuplicateOperation::override, std::get<FileDescriptor>(part));

    ASSERT_TRUE(std::holds_alternative<LocalTargetError>(committed));
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("f.txt"))));
    // The foreign file is neither moved nor deleted.
    EXPECT_EQ(contentOf(partPath), QByteArray("theirs"));
}

TEST(LocalTarget, TheNamesOfTheLongestNameStayWithinTheLimit)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // 127 two-byte characters and a dot: 255 bytes, so that a cut must fall between characters.
    const QString name = QString(127, QChar(0x00e9)) + QLatin1Char('.');
    ASSERT_EQ(name.toUtf8().size(), 255);
    auto opened = LocalTarget::open(root.path(), name);
    ASSERT_TRUE(std::holds_alternative<LocalTarget>(opened));
    const LocalTarget& target = std::get<LocalTarget>(opened);
    // Takes the final name, so that commit must add a suffix to a name that already has the full
    // length.
    writeText(root.filePath(name), "old");

    // The ending ".123456.part" takes 12 bytes and leaves 243 for the name. That is odd, so 121
    // characters fit in 242 bytes and a plain cut at 243 would split one.
    const QByteArray partName = target.partName(123456);
    EXPECT_LE(partName.size(), LocalTarget::maxComponentBytes);
    EXPECT_TRUE(partName.endsWith(".123456.part"));
    // A split character would decode to the replacement character, which encodes to other bytes,
    // so the round trip would differ.
    EXPECT_TRUE(QString::fromUtf8(partName).toUtf8() == partName) << "cut between characters";
    auto part = target.openPart(123456);
    ASSERT_TRUE(std::holds_alternative<FileDescriptor>(part));
    const auto committed = target.commit(123456, DuplicateOperation::none, std::get<FileDescriptor>(part));
    ASSERT_TRUE(std::holds_alternative<QString>(committed));
    EXPECT_LE(std::get<QString>(committed).toUtf8().size(), LocalTarget::maxComponentBytes);
    // The extension here is the lone dot. " (1)" and the dot take 5 bytes, leaving 250 for the
    // stem, or 125 characters.
    EXPECT_TRUE(std::get<QString>(committed).endsWith(QStringLiteral(" (1).")));
}

} // namespace
