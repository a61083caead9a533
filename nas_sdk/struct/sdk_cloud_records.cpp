/*
 * Derives display values from the raw records: folder flags, names, progress and rates. Numbers
 * are read through the getters on demand, where a missing one arrives as -1, so both progress
 * calculations return 0 for a total below 1 before they divide. The list builders treat elements
 * that are no maps differently: mapElements skips them, everyElement keeps an empty record, and
 * the m3u8 list throws.
 */
#include "nas_sdk/struct/sdk_cloud_records.h"

#include "nas_sdk/struct/json_text.h"
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/struct/sdk_list_readers.h"

#include <QByteArray>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <string>

using Json = SdkObject::Json;

namespace {

QString lastPathPart(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

bool SdkPanListData::isFolder() const
{
    return getInt("isdir") == 1 || getBool("isDir");
}

PathInfoL SdkPanListData::pathInfo() const
{
    PathInfoL entry;
    entry.fsId = getString("fs_id");
    // getInt gives -1 for a missing isdir, so the null test is what sends such entries to the
    // boolean isDir; a present integer passes through unchanged.
    entry.isdir = get("isdir").is_null() ? (getBool("isDir") ? 1 : 0) : getInt("isdir");
    entry.path = getString("path");
    entry.fileName = getString("file_name");
    entry.fileSize = getInt("file_size");
    return entry;
}

QList<SdkPanListData> SdkPanListData::getFileList(const Json& list)
{
    return SdkListReaders::mapElements<SdkPanListData>(list);
}

QList<SdkPanTaskList> SdkPanTaskList::getTaskList(const Json& list)
{
    return SdkListReaders::mapElements<SdkPanTaskList>(list);
}

double SdkPanTaskList::progressPercent() const
{
    const qint64 total = size();
    if (total < 1) {
        return 0.0;
    }
    const double percent = static_cast<double>(curSize()) * 100.0 / static_cast<double>(total);
    // A missing cur_size reads as -1, so with size 200 the raw result is -0.5 and is raised to 0;
    // 50 of 200 gives 25.
    return std::clamp(percent, 0.0, 100.0);
}

QList<SdkAria2FileListItem> SdkAria2FileListItem::getFilesList(const Json& list)
{
    return SdkListReaders::everyElement<SdkAria2FileListItem>(list);
}

QString SdkAria2ListItem::displayName() const
{
    // The chain works for plain links too, as their empty records end in an empty name.
    const QString torrentName = bittorrent().info().name();
    if (!torrentName.isEmpty()) {
        return torrentName;
    }
    const QList<SdkAria2FileListItem> taskFiles = files();
    return taskFiles.isEmpty() ? QString() : lastPathPart(taskFiles.first().path());
}

QList<SdkAria2CreateTaskBackResultData> SdkAria2CreateTaskBackResultData::getTaskResultList(const Json& list)
{
    return SdkListReaders::mapElements<SdkAria2CreateTaskBackResultData>(list);
}

QList<SdkM3u8Item> SdkM3u8Item::getResultsList(const Json& list)
{
    QList<SdkM3u8Item> items;
    if (!list.is_array()) {
        return items;
    }
    for (const auto& element : list) {
        if (!element.is_object()) {
            throw SdkFormatError("m3u8 result is no object: " + std::string(element.type_name()));
        }
        items.append(SdkM3u8Item(element));
    }
    return items;
}

QString SdkM3u8Item::devicePath() const
{
    return QLatin1Char('/') + QUrl::fromPercentEncoding(dest().toUtf8());
}

QString SdkM3u8Item::taskName() const
{
    // Decoding comes before the cut, so an encoded slash counts as a separator:
    // "Movies%2Fa%20b.mp4" gives "a b.mp4". Only the first part is dropped; deeper folders stay in
    // the name.
    const QString decoded = QUrl::fromPercentEncoding(dest().toUtf8());
    return decoded.mid(decoded.indexOf(QLatin1Char('/')) + 1);
}

double SdkM3u8Item::progress() const
{
    const qint64 done = hadcount();
    const qint64 all = totalcount();
    if (done < 1 || all < 1) {
        return 0.0;
    }
    return static_cast<double>(done) / static_cast<double>(all);
}

double SdkM3u8Item::bytesPerSecond() const
{
    const QString state = status();
    if (state == QLatin1String("stop") || state == QLatin1String("pending")) {
        return 0.0;
    }
    // Held in a local because current refers to an element inside it.
    const Json rates = bitrate();
    if (rates.empty()) {
        return 0.0;
    }
    const Json& current = rates.front();
    std::optional<double> bits;
    if (current.is_number()) {
        bits = current.get<double>();
    } else if (current.is_string()) {
        // A rate sent as the text "8000" counts like the number and ends as 1000 bytes per second.
        bits = JsonText::parseNumber(QString::fromStdString(current.get<std::string>()));
    }
    if (!bits.has_value() || !(*bits > 0.0)) { // NaN and negative rates read as 0
        return 0.0;
    }
    return *bits / 8.0;
}
