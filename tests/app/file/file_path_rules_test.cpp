// The path rules of the device operations: what a select-all copy or move leaves out, where an
// archive is extracted, and which typed names are refused.
#include "app/pages/file/file_name_rules.h"
#include "app/pages/file/file_path_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// One select-all case: `expected` holds just the names the call adds for `dir` and `target`, not
// the whole exclusion list.
struct ExcludeCase {
    std::string name;
    QString dir;
    QString target;
    QStringList expected;
};

class ExcludeFolderPath : public ::testing::TestWithParam<ExcludeCase> {};

TEST_P(ExcludeFolderPath, LeavesOutTheTargetsFirstPartBelowTheFolder)
{
    // Starting with one entry shows that the call appends and keeps what is there. In
    // AlreadyExcluded the part found below /a is `kept`, so the list must not gain a duplicate.
    QStringList excluded {QStringLiteral("kept")};
    FilePathRules::excludeFolderPath(GetParam().dir, GetParam().target, excluded);
    QStringList expected {QStringLiteral("kept")};
    expected += GetParam().expected;
    EXPECT_EQ(excluded, expected);
}

// Copying /a into /a/x/y would carry x into itself, so x is left out. A target equal to the
// folder, above it or beside it adds nothing. /ab/x starts with the text /a without being below
// it, so a plain prefix test would fail here.
INSTANTIATE_TEST_SUITE_P(Table, ExcludeFolderPath,
    ::testing::Values(ExcludeCase {"IntoItsOwnSubfolder", "/a", "/a/x/y", {"x"}},
        ExcludeCase {"IntoADirectChild", "/a", "/a/x", {"x"}},
        ExcludeCase {"BesideUnderTheSameTopFolder", "/a/b", "/a/c/d", {}},
        ExcludeCase {"IntoAnotherTopFolder", "/a", "/b/x", {}},
        ExcludeCase {"IntoItself", "/a", "/a", {}},
        ExcludeCase {"IntoItsParent", "/a/b", "/a", {}},
        ExcludeCase {"NameThatOnlyBeginsTheSame", "/a", "/ab/x", {}},
        ExcludeCase {"FromTheRoot", "/", "/x/y", {"x"}},
        ExcludeCase {"TrailingSlashes", "/a/", "/a/x/", {"x"}},
        ExcludeCase {"AlreadyExcluded", "/a", "/a/kept/z", {}}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

struct TargetCase {
    std::string name;
    QString archive;
    // No value means that no folder can be derived: /a/.zip would leave an empty name, and
    // /a/archive would give the archive's own path.
    std::optional<QString> target;
};

class ExtractionTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(ExtractionTarget, IsTheFolderOfTheNameLessItsLastExtension)
{
    EXPECT_EQ(FilePathRules::extractionTarget(GetParam().archive), GetParam().target);
}

// The cut is at the last dot after the last slash: /x.zip.d/a.zip keeps its folder intact, and
// b.tar.gz loses just .gz.
INSTANTIATE_TEST_SUITE_P(Table, ExtractionTarget,
    ::testing::Values(TargetCase {"Plain", "/docs/report.zip", QStringLiteral("/docs/report")},
        TargetCase {"DotInTheFolder", "/x.zip.d/a.zip", QStringLiteral("/x.zip.d/a")},
        TargetCase {"TwoExtensions", "/a/b.tar.gz", QStringLiteral("/a/b.tar")},
        TargetCase {"AtTheRoot", "/pics.zip", QStringLiteral("/pics")},
        TargetCase {"ExtensionAlsoInTheName", "/a/zip.zip", QStringLiteral("/a/zip")},
        TargetCase {"NameWithoutBase", "/a/.zip", std::nullopt},
        TargetCase {"NameWithoutExtension", "/a/archive", std::nullopt}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

struct NameCase {
    std::string name;
    QString typed;
    FileNameRules::Verdict verdict;
};

class TypedName : public ::testing::TestWithParam<NameCase> {};

TEST_P(TypedName, IsCheckedBeforeItIsSent)
{
    EXPECT_EQ(FileNameRules::check(GetParam().typed), GetParam().verdict);
}

using V = FileNameRules::Verdict;
// Three spaces count as empty, yet the blank in " a" is accepted. Dots are refused when they are
// the whole name, as "." and ".." stand for the folder itself and its parent. U+202E changes the
// display order of the text after it, so a name could look different from what it is.
INSTANTIATE_TEST_SUITE_P(Table, TypedName,
    ::testing::Values(NameCase {"Plain", "holiday 2024", V::ok},
        NameCase {"Chinese", QStringLiteral("照片"), V::ok},
        NameCase {"LeadingBlankKept", " a", V::ok},
        NameCase {"DotsInside", "a.b.c", V::ok},
        NameCase {"Empty", "", V::empty},
        NameCase {"OnlyBlanks", "   ", V::empty},
        NameCase {"Dot", ".", V::forbidden},
        NameCase {"DotDot", "..", V::forbidden},
        NameCase {"Slash", "a/b", V::forbidden},
        NameCase {"Colon", "a:b", V::forbidden},
        NameCase {"FullWidthQuestionMark", QStringLiteral("a？"), V::forbidden},
        NameCase {"Percent", "50%", V::forbidden},
        NameCase {"Hash", "#1", V::forbidden},
        NameCase {"Tab", "a\tb", V::forbidden},
        NameCase {"Newline", "a\nb", V::forbidden},
        NameCase {"Delete", QString(QChar(0x7F)), V::forbidden},
        NameCase {"BidiOverride", QStringLiteral("a\u202Etxt"), V::forbidden}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

TEST(TypedNameFilter, DropsWhatTheFolderFieldRefusesButTheFullWidthQuestionMark)
{
    // The colon, asterisk and tab go. The full-width question mark stays although `check` forbids
    // it, so filtered text still has to pass `check`.
    EXPECT_EQ(FileNameRules::filterTyped(QStringLiteral("a:b*c？\td")), QStringLiteral("abc？d"));
}

TEST(PathParts, ParentLastPartAndChild)
{
    EXPECT_EQ(FilePathRules::parentPath(QStringLiteral("/a/b.zip")), QStringLiteral("/a"));
    // The parent of a top-level entry is the root, not an empty path.
    EXPECT_EQ(FilePathRules::parentPath(QStringLiteral("/b.zip")), QStringLiteral("/"));
    EXPECT_EQ(FilePathRules::lastPart(QStringLiteral("/Users/a/Photos")), QStringLiteral("Photos"));
    // The root already ends in a slash, so joining must not give //x.
    EXPECT_EQ(FilePathRules::childPath(QStringLiteral("/"), QStringLiteral("x")), QStringLiteral("/x"));
    EXPECT_EQ(FilePathRules::childPath(QStringLiteral("/docs"), QStringLiteral("x")), QStringLiteral("/docs/x"));
    EXPECT_EQ(FilePathRules::extensionOf(u"a.txt"), QStringLiteral(".txt"));
    EXPECT_EQ(FilePathRules::extensionOf(u"b"), QString());
}

} // namespace
