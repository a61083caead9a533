// The paths of the file endpoints: the joiner, and the confinement of a caller's device path.
#include "nas_sdk/api/fs/fs_path.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Checks the two ways of building an endpoint path from a caller's path, as pure string work
// without a device. FsPath::join normalises the part and drops empty and dot parts, while
// FsPath::below keeps the path as given except for its parent parts. In both, ".." can remove only
// parts of the caller's path and never of the prefix. Each function has its own table of named
// rows that a parameterised test runs through.
struct JoinCase {
    const char* name;
    std::optional<QString> part;
    QString expected;
};

// The case's name where a test prints its parameter.
void PrintTo(const JoinCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// The result becomes part of the test's name, so row names must be unique and hold no spaces or
// punctuation.
std::string joinCaseName(const ::testing::TestParamInfo<JoinCase>& info)
{
    return info.param.name;
}

class JoinTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinTest, AppendsThePartMadeRelative)
{
    EXPECT_EQ(FsPath::join(QStringLiteral("/fs/file"), GetParam().part), GetParam().expected);
}

// "//a/./b//" keeps only a and b. In "/../../user/login" the parents find nothing to remove and
// vanish. When no part is left, as for "/" or an empty string, a single "." stands in; a missing
// part (nullopt) leaves the prefix alone.
INSTANTIATE_TEST_SUITE_P(Cases, JoinTest,
    ::testing::Values(JoinCase {"None", std::nullopt, QStringLiteral("/fs/file")},
        JoinCase {"UserName", QStringLiteral("U1000"), QStringLiteral("/fs/file/U1000")},
        JoinCase {"Folder", QStringLiteral("/Photos"), QStringLiteral("/fs/file/Photos")},
        JoinCase {"RootIsDot", QStringLiteral("/"), QStringLiteral("/fs/file/.")},
        JoinCase {"EmptyIsDot", QString(), QStringLiteral("/fs/file/.")},
        JoinCase {"EmptyAndDotPartsDropped", QStringLiteral("//a/./b//"), QStringLiteral("/fs/file/a/b")},
        JoinCase {"ParentRemovesThePartBefore", QStringLiteral("/a/b/../c"), QStringLiteral("/fs/file/a/c")},
        JoinCase {"ParentNeverClimbsOut", QStringLiteral("/../../user/login"), QStringLiteral("/fs/file/user/login")}),
    joinCaseName);

// Unlike a join row, the prefix varies too, because whether it ends in a slash changes the result.
struct BelowCase {
    const char* name;
    QString prefix;
    QString devicePath;
    QString expected;
};

// The case's name where a test prints its parameter.
void PrintTo(const BelowCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

std::string belowCaseName(const ::testing::TestParamInfo<BelowCase>& info)
{
    return info.param.name;
}

class BelowTest : public ::testing::TestWithParam<BelowCase> {};

TEST_P(BelowTest, KeepsThePathBelowThePrefix)
{
    EXPECT_EQ(FsPath::below(GetParam().prefix, GetParam().devicePath), GetParam().expected);
}

// A prefix ending in a slash plus "/Photos" keeps both slashes; one is added only where neither
// side has it. In "/a//b/../c" the ".." removes b, not the empty part before it, which gives
// "/a//c". "/a/../.." leaves nothing, so the bare prefix remains. Names such as "..a" and "..."
// are not parents, and "?" and "#" pass through as text here.
INSTANTIATE_TEST_SUITE_P(Cases, BelowTest,
    ::testing::Values(
        BelowCase {"FolderUnchanged", QStringLiteral("/fs/file/U1000/"), QStringLiteral("/Photos"),
            QStringLiteral("/fs/file/U1000//Photos")},
        BelowCase {"RootUnchanged", QStringLiteral("/fs/file/U1000/"), QStringLiteral("/."),
            QStringLiteral("/fs/file/U1000//.")},
        BelowCase {"AbsolutePathAppended", QStringLiteral("/fs/finfo/U1000"), QStringLiteral("/a/b.jpg"),
            QStringLiteral("/fs/finfo/U1000/a/b.jpg")},
        BelowCase {"RelativePathSeparated", QStringLiteral("/fs/file"), QStringLiteral("ListExist"),
            QStringLiteral("/fs/file/ListExist")},
        BelowCase {"ParentRemovesANamedPart", QStringLiteral("/fs/file/U1000/"), QStringLiteral("/a//b/../c"),
            QStringLiteral("/fs/file/U1000//a//c")},
        BelowCase {"ParentsBeyondThePathDropped", QStringLiteral("/fs/file/U1000/"),
            QStringLiteral("/../../../user/login"), QStringLiteral("/fs/file/U1000//user/login")},
        BelowCase {"TrailingParents", QStringLiteral("/fs/download"), QStringLiteral("/a/../.."),
            QStringLiteral("/fs/download")},
        BelowCase {"QueryAndFragmentStayInThePath", QStringLiteral("/fs/file"), QStringLiteral("/a?x=1#b"),
            QStringLiteral("/fs/file/a?x=1#b")},
        BelowCase {"DotsInNamesStay", QStringLiteral("/fs/file"), QStringLiteral("/..a/b../..."),
            QStringLiteral("/fs/file/..a/b../...")}),
    belowCaseName);

} // namespace
