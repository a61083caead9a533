/*
 * Builds disk lists and a readable hardware report from the device's JSON. The report is made in
 * one pass: entries that are not pairs are dropped, a processor entry given as a nested list is
 * condensed into one line, and other values become plain text. Helpers below recognise the
 * processor entry in Chinese or English by its name.
 */
#include "nas_sdk/struct/sdk_disk_records.h"

#include "nas_sdk/struct/json_text.h"
#include "nas_sdk/struct/sdk_list_readers.h"

#include <QHash>

#include <algorithm>

namespace {

using Json = SdkObject::Json;

// A [name, value, ...] list: nothing else names a report entry.
bool isPair(const Json& element) { return element.is_array() && element.size() >= 2; }

// The pairs of `pairs` as name -> value, the last of a repeated name winning.
QHash<QString, QString> pairTexts(const Json& pairs)
{
    // The order of the pairs is lost here, which does no harm because processorLine looks parts up
    // by key.
    QHash<QString, QString> texts;
    for (const auto& element : pairs) {
        if (isPair(element)) {
            texts.insert(JsonText::textOf(element[0]), JsonText::textOf(element[1]));
        }
    }
    return texts;
}

// The keys of one language's processor entry and the unit after its core count.
struct ProcessorWords {
    const char16_t* model;
    const char16_t* frequency;
    const char16_t* cores;
    const char16_t* coresUnit;
};

// The words are matched exactly, and the units start with a space because they directly follow the
// core count.
constexpr ProcessorWords chineseProcessor{u"型号", u"最大频率", u"物理核数", u" 核"};
constexpr ProcessorWords englishProcessor{u"Model name", u"CPU max MHz", u"CPU(s)", u" cores"};

// "<model> CPU @ <frequency>  |  <cores><unit>", a missing part read as "".
QString processorLine(const Json& pairs, const ProcessorWords& words)
{
    // With the English words, "Model name" X, "CPU max MHz" 3000 and "CPU(s)" 4 give "X CPU @ 3000
    // |  4 cores", in whatever order the pairs arrive.
    const QHash<QString, QString> parts = pairTexts(pairs);
    const auto part = [&parts](const char16_t* key) { return parts.value(QString::fromUtf16(key)); };
    return part(words.model) + QStringLiteral(" CPU @ ") + part(words.frequency) + QStringLiteral("  |  ")
           + part(words.cores) + QString::fromUtf16(words.coresUnit);
}

QString entryText(const QString& name, const Json& value)
{
    // The array test matters: a processor entry that is already plain text falls through to
    // textOf.
    if (value.is_array() && name == u"处理器") {
        return processorLine(value, chineseProcessor);
    }
    if (value.is_array() && name == u"CPU") {
        return processorLine(value, englishProcessor);
    }
    return JsonText::textOf(value);
}

} // namespace

std::size_t qHash(const SdkDiskInfo& disk, std::size_t seed)
{
    // Must use only what operator== compares. Disks without a slot all read as -1, so they count
    // as equal and share a hash.
    return qHash(disk.slot(), seed);
}

QList<SdkDiskInfo> SdkDiskList::validDiskL() const
{
    return SdkListReaders::everyElement<SdkDiskInfo>(getList("validDiskL"));
}

QList<SdkDiskInfo> SdkDiskList::newDiskL() const
{
    return SdkListReaders::everyElement<SdkDiskInfo>(getList("newDiskL"));
}

QList<SdkHardwareLine> SdkHardwareInfo::info() const
{
    QList<SdkHardwareLine> lines;
    const Json* list = find("list");
    if (list == nullptr || !list->is_array()) {
        return lines;
    }
    for (const auto& element : *list) {
        if (!isPair(element)) {
            continue;
        }
        const QString name = JsonText::textOf(element[0]);
        SdkHardwareLine line{name, entryText(name, element[1])};
        // A search of the result list keeps first-seen order: CPU a, RAM b, CPU c gives CPU c, RAM
        // b.
        const auto earlier = std::find_if(lines.begin(), lines.end(),
                                          [&line](const SdkHardwareLine& known) { return known.name == line.name; });
        if (earlier != lines.end()) {
            earlier->value = std::move(line.value);
        } else {
            lines.append(std::move(line));
        }
    }
    return lines;
}
