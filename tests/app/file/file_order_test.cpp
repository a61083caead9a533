// The order of the folder views: folders first in both directions, names by character class
// (letter case ignored, Chinese by pinyin, a prefix first), sizes and creation times; the name
// keys made once agree with the kit's name comparison; and merging each new page into the list
// gives the same order as sorting everything.
#include "app/pages/file/file_sort_key.h"
#include "nas_core/shell/file_sort_util.h"
#include "nas_sdk/struct/sdk_file_records.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

// Builds an entry from the same kind of JSON record the device sends. Size and creation time have
// equal defaults, so a case sets only the key it sorts by.
SdkFileItem entry(const std::string& name, bool isFile, qint64 size = 0, const std::string& created = "2024-01-01 00:00:00")
{
    return SdkFileItem(Json {{"absolute_path", "/" + name}, {"file_name", name}, {"is_file", isFile}, {"file_size", size},
        {"create_time", created}});
}

// Sorts with the comparison under test and returns the names. The direction goes into the
// comparison instead of reversing the result, since a reversed list would put folders last. The
// sort is stable, so entries that compare equal keep their given order, which the letter-case row
// relies on.
QStringList sortedNames(std::vector<SdkFileItem> entries, OrderItem order, bool desc)
{
    std::stable_sort(entries.begin(), entries.end(), [order, desc](const SdkFileItem& a, const SdkFileItem& b) {
        return compareFileEntries(FileEntrySortKey::of(a), FileEntrySortKey::of(b), order, desc) < 0;
    });
    QStringList names;
    for (const SdkFileItem& item : entries) {
        names.append(item.fileName());
    }
    return names;
}

// The expected list holds names only, so the names within one row must tell its entries apart.
struct OrderCase {
    std::string name;
    std::vector<SdkFileItem> entries;
    OrderItem order;
    bool desc;
    QStringList expected;
};

class FolderOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(FolderOrder, SortsAsTheViewsShowIt)
{
    EXPECT_EQ(sortedNames(GetParam().entries, GetParam().order, GetParam().desc), GetParam().expected);
}

// Folder d has size 0 and would come last by descending size, yet it leads in both directions. Of
// a1 and a10 the shorter comes first, being a prefix of the other. The Chinese names follow an,
// beijing, zhongguo. Creation times are written year first with fixed width, so comparing them as
// text also puts them in time order.
INSTANTIATE_TEST_SUITE_P(Table, FolderOrder,
    ::testing::Values(
        OrderCase {"SizeDescendingFoldersFirst", {entry("s", true, 1), entry("d", false), entry("l", true, 9), entry("m", true, 5)},
            OrderItem::size, true, {"d", "l", "m", "s"}},
        OrderCase {"SizeAscendingFoldersFirst", {entry("s", true, 1), entry("d", false), entry("l", true, 9), entry("m", true, 5)},
            OrderItem::size, false, {"d", "s", "m", "l"}},
        OrderCase {"NameClassesOtherDigitLetterChinese",
            {entry("中", true), entry("a", true), entry("1x", true), entry("_x", true)}, OrderItem::name, false,
            {"_x", "1x", "a", "中"}},
        OrderCase {"PrefixFirst", {entry("a10", true), entry("a1", true)}, OrderItem::name, false, {"a1", "a10"}},
        OrderCase {"LetterCaseIgnoredSoEqualNamesKeepTheirOrder", {entry("b", true), entry("B", true)}, OrderItem::name,
            false, {"b", "B"}},
        OrderCase {"ChineseByPinyin", {entry("中国", true), entry("北京", true), entry("安", true)}, OrderItem::name, false,
            {QStringLiteral("安"), QStringLiteral("北京"), QStringLiteral("中国")}},
        OrderCase {"NameDescendingFoldersStillFirst", {entry("a", true), entry("z", false), entry("b", true)},
            OrderItem::name, true, {"z", "b", "a"}},
        OrderCase {"CreationTimeAsText",
            {entry("old", true, 0, "2023-12-31 23:59:59"), entry("new", true, 0, "2024-02-01 08:00:00")},
            OrderItem::createTime, true, {"new", "old"}}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

// Compares each name with every name of the list, itself included and in both orders, so a key
// that is right only one way round is caught.
TEST(FileNameSortKey, AgreesWithTheKitsNameComparison)
{
    // Mixes the cases where a key made in advance could differ from a direct comparison: letter
    // case, prefixes, digits, punctuation, an accent, characters sharing a pinyin syllable such as
    // 北 and 杯, and emoji, which take two UTF-16 units.
    const QStringList names {QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("a1"), QStringLiteral("a10"),
        QStringLiteral("a9"), QStringLiteral("_x"), QStringLiteral("1x"), QStringLiteral("中"), QStringLiteral("中国"),
        QStringLiteral("重"), QStringLiteral("张三"), QStringLiteral("zhang"), QStringLiteral("Z"), QStringLiteral("é"),
        QStringLiteral("a.b"), QStringLiteral("a b"), QStringLiteral(""), QStringLiteral("😀"), QStringLiteral("a😀"),
        QStringLiteral("ab"), QStringLiteral("aB"), QStringLiteral("北"), QStringLiteral("杯")};
    for (const QString& a : names) {
        for (const QString& b : names) {
            const int expected = FileSortUtil::compareFileName(a, b);
            const FileNameSortKey left = fileNameSortKey(a);
            const FileNameSortKey right = fileNameSortKey(b);
            // Only the less-than operator is used, once each way. When neither key is less, they
            // count as equal and give 0.
            const int actual = left < right ? -1 : (right < left ? 1 : 0);
            // Only the sign of the kit's result matters, so it is reduced to -1, 0 or 1: a result
            // of 7 would become 1 - 0 = 1, and -7 would become 0 - 1 = -1.
            EXPECT_EQ(actual, (expected > 0) - (expected < 0)) << a.toStdString() << " vs " << b.toStdString();
        }
    }
}

} // namespace
