/*
 * Turns the records of a folder listing into the rows that a list or grid draws, and keeps the
 * model in step with that listing. A new listing goes through follow, which reuses rows whose
 * record is already shown, builds the others with FileRow::of and hands the complete list to
 * setRows. refresh takes the same way for one path whose record changed in place. The path
 * identifies a row, so follow lets each path in once.
 */
#include "app/pages/file/file_entry_model.h"

#include "app/pages/file/file_menu_rules.h"
#include "app/pages/file/file_path_rules.h"
#include "nas_core/format/file_size.h"
#include "nas_sdk/util/visible_name.h"

#include <QSet>

FileRow FileRow::of(const SdkFileItem& entry)
{
    FileRow row;
    row.entry = entry;
    row.path = entry.absolutePath();
    QString name = entry.fileName();
    if (name.isEmpty()) {
        name = FilePathRules::lastPart(row.path);
    }
    // The fallback above comes first, so a name taken from the path is made safe to show as well.
    row.name = VisibleName::of(name);
    row.modifyTime = entry.modifyTime();
    // A negative size counts as 0.
    row.sizeText = entry.isFile() ? filesize(std::max<qint64>(0, entry.fileSize())) : QStringLiteral("-");
    row.image = getImage(entry);
    row.selectable = !FileMenuRules::canNotBeSelected(entry);
    row.status = std::max(0, static_cast<int>(entry.downloadStatus()));
    return row;
}

// Compares what a row shows. The shared and dual flags are read through the entry because no field
// of the row copies them.
bool FileRow::operator==(const FileRow& other) const
{
    return path == other.path && name == other.name && modifyTime == other.modifyTime && sizeText == other.sizeText
        && image.icon == other.image.icon && image.source == other.image.source && image.centred == other.image.centred
        && selectable == other.selectable && status == other.status && entry.isShared() == other.entry.isShared()
        && entry.isDual() == other.entry.isDual();
}

FileEntryModel::FileEntryModel(QObject* parent)
    : IdRowModel([](const FileRow& row) { return row.path; }, parent)
{
}

void FileEntryModel::follow(const QList<SdkFileItem>& entries)
{
    // Rows of records already shown are taken over (a further page leaves the others alone).
    QHash<const void*, int> shown;
    shown.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        // Keyed by the record's address, so a known record is found without comparing its
        // contents.
        shown.insert(&at(row).entry.json(), row);
    }
    std::vector<FileRow> next;
    next.reserve(static_cast<std::size_t>(entries.size()));
    QSet<QString> seen;
    seen.reserve(entries.size());
    for (const SdkFileItem& entry : entries) {
        const auto known = shown.constFind(&entry.json());
        if (known != shown.constEnd()) {
            const FileRow& row = at(*known);
            // The row copied its status when it was built, while the shared record may have
            // changed since. If the row holds 2 and the record now says 1, the entry goes on to be
            // built anew below.
            if (!seen.contains(row.path) && row.status == std::max(0, static_cast<int>(entry.downloadStatus()))) {
                seen.insert(row.path);
                next.push_back(row);
                continue;
            }
        }
        const QString path = entry.absolutePath();
        if (seen.contains(path)) {
            continue;
        }
        seen.insert(path);
        next.push_back(FileRow::of(entry));
    }
    setRows(std::move(next));
}

void FileEntryModel::refresh(const QString& path)
{
    const int row = rowOf(path);
    if (row < 0) {
        return;
    }
    // Works on a copy because setRows takes the complete new list.
    std::vector<FileRow> next = rows();
    next[static_cast<std::size_t>(row)] = FileRow::of(next[static_cast<std::size_t>(row)].entry);
    setRows(std::move(next));
}

const FileRow* FileEntryModel::rowAt(int row) const
{
    if (row < 0 || row >= rowCount()) {
        return nullptr;
    }
    // Points into the model's rows, so do not keep it across follow or refresh, which replace
    // them.
    return &at(row);
}

QVariant FileEntryModel::roleData(const FileRow& row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return row.name;
    default:
        return {};
    }
}
