/*
 * Makes the keys by which folder entries are sorted and compares two entries by them. A name is
 * packed into one number per sort unit, so that comparing names is a plain comparison of number
 * sequences.
 */
#include "app/pages/file/file_sort_key.h"

#include "nas_core/shell/file_sort_util.h"
#include "nas_sdk/struct/sdk_file_records.h"

namespace {

constexpr char32_t kClassShift = 17;                // a first element: class above its unit
constexpr char32_t kFurtherUnit = char32_t {1} << 21; // above every first element

template <class T>
int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

FileNameSortKey fileNameSortKey(QStringView name)
{
    FileNameSortKey key;
    key.reserve(static_cast<std::size_t>(name.size()));
    for (const SortKey& character : FileSortUtil::sortKeys(name)) {
        const QString& units = character.value;
        const char32_t first = units.isEmpty() ? 0 : units.at(0).unicode();
        // A UTF-16 unit takes 16 bits, so the class above it decides first: class 2 with 'a' (97)
        // gives 2 * 131072 + 97 = 262241. Classes below 16 keep this under kFurtherUnit.
        key.push_back((static_cast<char32_t>(character.priority) << kClassShift) | first);
        for (qsizetype at = 1; at < units.size(); ++at) {
            key.push_back(kFurtherUnit | units.at(at).unicode());
        }
    }
    return key;
}

FileEntrySortKey FileEntrySortKey::of(const SdkFileItem& entry)
{
    return {entry.isFile(), entry.fileSize(), fileNameSortKey(entry.fileName()), entry.createTime()};
}

int compareFileEntries(const FileEntrySortKey& a, const FileEntrySortKey& b, OrderItem order, bool desc)
{
    // Decided before the swap below, so a descending order still leaves folders in front.
    if (a.isFile != b.isFile) {
        return a.isFile ? 1 : -1;
    }
    // Descending swaps the operands: sizes 10 and 20 are compared as 20 and 10, which gives 1 and
    // puts the 20 first.
    const FileEntrySortKey& first = desc ? b : a;
    const FileEntrySortKey& second = desc ? a : b;
    switch (order) {
    case OrderItem::size:
        return threeWay(first.size, second.size);
    case OrderItem::name:
        return threeWay(first.name, second.name);
    case OrderItem::createTime:
        return first.createTime.compare(second.createTime, Qt::CaseSensitive) < 0
            ? -1
            : (first.createTime == second.createTime ? 0 : 1);
    }
    return 0;
}
