/*
 * Checks how a relative name is joined to a download folder, and which names are refused because
 * they could lead out of it or could not be stored. Each case is a name with its expected path, or
 * nullopt for a refusal. One parameterized test runs every case through both the yes-or-no check
 * and the join, so the two cannot drift apart. A separate test covers the folder argument.
 */
#include "nas_sdk/database/safe_local_path.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

#include <optional>

namespace {

struct PathCase {
    const char* label;
    QString name;
    std::optional<QString> path; // under the folder /home/me/Downloads
};

// The case's name where a test prints its parameter.
void PrintTo(const PathCase& testCase, std::ostream* out)
{
    *out << testCase.label;
}

class SafeLocalPathTest : public ::testing::TestWithParam<PathCase> { };

TEST_P(SafeLocalPathTest, JoinsOnlyNamesThatStayInsideTheFolder)
{
    const PathCase& c = GetParam();
    // The check has to say yes exactly when the join gives a path.
    EXPECT_EQ(isSafeRelativeName(c.name), c.path.has_value());
    EXPECT_EQ(safeLocalPath(QStringLiteral("/home/me/Downloads"), c.name), c.path);
    // A folder with a trailing slash must give the same path, without a doubled slash.
    EXPECT_EQ(safeLocalPath(QStringLiteral("/home/me/Downloads/"), c.name), c.path);
}

// Ends in a slash so that the expected paths can be built by appending the cleaned name.
const QString folder = QStringLiteral("/home/me/Downloads/");

// Any ".." part is refused, even in Photos/../a, which would stay inside, while dots within a
// longer name are fine. The length limit is 255 bytes for each part, not for the whole path: 40
// parts of 200 characters with 39 slashes make 8039 characters and pass. The NUL case gives its
// length, 3, because the string would otherwise end at the NUL.
INSTANTIATE_TEST_SUITE_P(Names, SafeLocalPathTest,
    ::testing::Values(PathCase {"file", QStringLiteral("a.jpg"), folder + QStringLiteral("a.jpg")},
        PathCase {"nested", QStringLiteral("Photos/2023/a.jpg"), folder + QStringLiteral("Photos/2023/a.jpg")},
        PathCase {"dotInside", QStringLiteral("Photos/./a.jpg"), folder + QStringLiteral("Photos/a.jpg")},
        PathCase {"doubledSlash", QStringLiteral("Photos//a.jpg"), folder + QStringLiteral("Photos/a.jpg")},
        PathCase {"dotsInAName", QStringLiteral("..hidden/a..b"), folder + QStringLiteral("..hidden/a..b")},
        PathCase {"backslashIsAName", QStringLiteral("a\\b"), folder + QStringLiteral("a\\b")},
        PathCase {"empty", QString(), std::nullopt}, PathCase {"dot", QStringLiteral("."), std::nullopt},
        PathCase {"dotSlash", QStringLiteral("./"), std::nullopt},
        PathCase {"absolute", QStringLiteral("/etc/passwd"), std::nullopt},
        PathCase {"parent", QStringLiteral(".."), std::nullopt},
        PathCase {"parentFirst", QStringLiteral("../a"), std::nullopt},
        PathCase {"parentInside", QStringLiteral("Photos/../../a"), std::nullopt},
        PathCase {"parentHarmlessButRefused", QStringLiteral("Photos/../a"), std::nullopt},
        PathCase {"parentLast", QStringLiteral("Photos/.."), std::nullopt},
        PathCase {"nul", QString::fromUtf16(u"a\0b", 3), std::nullopt},
        PathCase {"longestName", QString(255, QLatin1Char('a')), folder + QString(255, QLatin1Char('a'))},
        PathCase {"nameOverTheFileSystemLimit", QStringLiteral("Photos/") + QString(256, QLatin1Char('a')), std::nullopt},
        // 86 characters of three bytes each: 258 bytes, though only 86 characters.
        PathCase {"wideNameOverTheLimit", QString(86, QChar(u'\u6587')), std::nullopt},
        PathCase {"longPathOfShortNames", QStringList(40, QString(200, QLatin1Char('b'))).join(QLatin1Char('/')),
            folder + QStringList(40, QString(200, QLatin1Char('b'))).join(QLatin1Char('/'))}),
    [](const ::testing::TestParamInfo<PathCase>& param) { return std::string(param.param.label); });

// An empty folder or one with a NUL gives no path. A relative folder is accepted and stays
// relative; it is not resolved against the working directory.
TEST(SafeLocalPath, NeedsAFolder)
{
    EXPECT_EQ(safeLocalPath(QString(), QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(safeLocalPath(QString::fromUtf16(u"/x\0y", 4), QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(safeLocalPath(QStringLiteral("relative/dir"), QStringLiteral("a")), QStringLiteral("relative/dir/a"));
}

} // namespace
