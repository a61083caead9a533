/*
 * Decides which actions a file entry or a selection is offered. Small tests on one entry feed the
 * allows...() rules, and these feed four builders: the menu of a single entry, the menu of
 * several, the buttons of the selection bar and the list of getActions(). For a selection, an
 * action is offered only if its rule holds through everyAllows(). The functions keep no state;
 * what they need to know of the folder and device comes in through Where. The order in which a
 * builder adds its items is the order the caller receives.
 */
#include "app/pages/file/file_menu_rules.h"

#include "nas_sdk/struct/sdk_file_records.h"

namespace FileMenuRules {

bool isTopLevelUsb(const SdkFileItem& entry)
{
    // A USB entry counts as the disk itself when its filePath() is "/"; entries deeper in the disk
    // do not pass this test.
    return entry.isUSB() && entry.filePath() == QLatin1String("/");
}

bool isUsbEntry(const SdkFileItem& entry)
{
    return entry.isUSB();
}

bool isSystem(const SdkFileItem& entry)
{
    return entry.isSystem();
}

bool isZuvevo(const SdkFileItem& entry)
{
    return entry.is_zuvevo();
}

bool isArchive(const SdkFileItem& entry)
{
    const QString extension = entry.fileExtName();
    // The comparison is exact: lower case and without a dot.
    return extension == QLatin1String("zip") || extension == QLatin1String("rar") || extension == QLatin1String("7z");
}

bool isM3u8Path(const QString& path)
{
    return path.startsWith(QLatin1String("/m3u8"));
}

bool inPartnerArea(const SdkFileItem& entry, const Where& where)
{
    // Either is enough: the entry's own path, or the flag of the folder it is shown in.
    return isM3u8Path(entry.absolutePath()) || where.hasZirUzuM3u8File;
}

bool canNotBeSelected(const SdkFileItem& entry)
{
    // Only the USB disk itself is barred; the files and folders on it can be selected.
    return isTopLevelUsb(entry) || isSystem(entry);
}

QString toString(Row row)
{
    // There is no default case, so a compiler that checks switches can point out a value added to
    // the enum and forgotten here. The return after the switch covers values outside the enum.
    switch (row) {
    case Row::open: return QStringLiteral("open");
    case Row::showInFolder: return QStringLiteral("showInFolder");
    case Row::remove: return QStringLiteral("delete");
    case Row::move: return QStringLiteral("move");
    case Row::copy: return QStringLiteral("copy");
    case Row::rename: return QStringLiteral("rename");
    case Row::share: return QStringLiteral("share");
    case Row::unshare: return QStringLiteral("unshare");
    case Row::dual: return QStringLiteral("dual");
    case Row::undual: return QStringLiteral("undual");
    case Row::download: return QStringLiteral("download");
    case Row::decompression: return QStringLiteral("decompression");
    case Row::favorite: return QStringLiteral("favorite");
    case Row::details: return QStringLiteral("details");
    }
    return {};
}

QString toString(BarButton button)
{
    switch (button) {
    case BarButton::remove: return QStringLiteral("delete");
    case BarButton::details: return QStringLiteral("details");
    case BarButton::download: return QStringLiteral("download");
    case BarButton::move: return QStringLiteral("move");
    case BarButton::copy: return QStringLiteral("copy");
    case BarButton::more: return QStringLiteral("more");
    }
    return {};
}

namespace {

// Neither a system folder nor a USB entry, nor in the partner area: the rights of editing.
bool editable(const SdkFileItem& entry, const Where& where)
{
    // The common condition of delete, move, download, rename and favorite; a change here changes
    // all five. It bars everything on a USB disk, not just the disk itself.
    return !isSystem(entry) && !isUsbEntry(entry) && !inPartnerArea(entry, where);
}

} // namespace

bool allowsDelete(const SdkFileItem& entry, const Where& where)
{
    return editable(entry, where);
}

bool allowsMove(const SdkFileItem& entry, const Where& where)
{
    return editable(entry, where);
}

bool allowsCopy(const SdkFileItem& entry)
{
    // Looser than editable(): system entries and the contents of a USB disk may be copied. The
    // partner flag of the folder is not consulted, only the entry's path.
    return !isZuvevo(entry) && !isTopLevelUsb(entry) && !isM3u8Path(entry.absolutePath());
}

bool allowsDownload(const SdkFileItem& entry, const Where& where)
{
    return editable(entry, where);
}

bool allowsRename(const SdkFileItem& entry, const Where& where)
{
    return editable(entry, where);
}

bool allowsFavorite(const SdkFileItem& entry, const Where& where)
{
    return editable(entry, where);
}

bool allowsShare(const SdkFileItem& entry, const Where&)
{
    // For folders only. System folders are not excluded here, and Where plays no part in the
    // answer.
    return !entry.isFile() && !isZuvevo(entry) && !isUsbEntry(entry) && !isM3u8Path(entry.absolutePath());
}

bool allowsDual(const SdkFileItem& entry, const Where& where)
{
    // For folders only, and it depends on the device and the folder as well as on the entry: any
    // one of isQ8, isRaid and isUsb rules it out.
    return !isSystem(entry) && !isUsbEntry(entry) && !entry.isFile() && !where.isQ8 && !where.isRaid && !where.isUsb
        && !inPartnerArea(entry, where);
}

std::vector<Row> singleEntryRows(const SdkFileItem& entry, const Where& where)
{
    // Open and details are always there; everything between them depends on the entry. Example: an
    // ordinary folder, neither shared nor dual, gets open, delete, move, copy, rename, share,
    // dual, download, favorite and details, if the device allows dual.
    std::vector<Row> rows {Row::open};
    if (entry.downloadStatus() == 1) {
        rows.push_back(Row::showInFolder);
    }
    if (allowsDelete(entry, where)) {
        rows.push_back(Row::remove);
    }
    if (allowsMove(entry, where)) {
        rows.push_back(Row::move);
    }
    if (allowsCopy(entry)) {
        rows.push_back(Row::copy);
    }
    if (allowsRename(entry, where)) {
        rows.push_back(Row::rename);
    }
    if (allowsShare(entry, where)) {
        // One row with two faces: the present sharing state decides which of the pair is offered,
        // never both.
        rows.push_back(entry.isShared() ? Row::unshare : Row::share);
    }
    if (allowsDual(entry, where)) {
        rows.push_back(entry.isDual() ? Row::undual : Row::dual);
    }
    if (allowsDownload(entry, where)) {
        rows.push_back(Row::download);
    }
    // Depends on the extension alone, so an archive on a USB disk gets this row although it cannot
    // be renamed or moved.
    if (isArchive(entry)) {
        rows.push_back(Row::decompression);
    }
    if (allowsFavorite(entry, where)) {
        rows.push_back(Row::favorite);
    }
    rows.push_back(Row::details);
    return rows;
}

std::vector<Row> severalEntryRows(const QList<SdkFileItem>& selected, const Where& where)
{
    std::vector<Row> rows;
    // Wraps a rule for one entry into a test of the selection. A single entry that fails takes the
    // row away: an ordinary file together with a system entry loses delete, move and download,
    // while copy can remain.
    const auto every = [&](auto rule) { return everyAllows(selected, rule); };
    if (every([&](const SdkFileItem& entry) { return allowsDelete(entry, where); })) {
        rows.push_back(Row::remove);
    }
    if (every([&](const SdkFileItem& entry) { return allowsMove(entry, where); })) {
        rows.push_back(Row::move);
    }
    if (every([](const SdkFileItem& entry) { return allowsCopy(entry); })) {
        rows.push_back(Row::copy);
    }
    if (every([&](const SdkFileItem& entry) { return allowsDownload(entry, where); })) {
        rows.push_back(Row::download);
    }
    return rows;
}

std::vector<BarButton> barButtons(const QList<SdkFileItem>& selected, int count, const Where& where)
{
    std::vector<BarButton> buttons;
    const auto every = [&](auto rule) { return everyAllows(selected, rule); };
    // The bars' own rights: outside the partner area's folder flag, which decides the bar itself.
    Where plain = where;
    plain.hasZirUzuM3u8File = false;
    // Comes first, so a USB folder gets these buttons even with the partner flag set.
    // allowsDownload() cannot be used here, since it refuses every USB entry.
    if (where.isUsb) {
        // Files and folders of a USB disk download and copy; the disk itself does not.
        if (every([](const SdkFileItem& entry) { return !isTopLevelUsb(entry) && !isSystem(entry); })) {
            buttons.push_back(BarButton::download);
        }
        if (every([](const SdkFileItem& entry) { return allowsCopy(entry); })) {
            buttons.push_back(BarButton::copy);
        }
        // Details describe one entry, so they need a count of exactly 1. The test goes by count,
        // not by the length of the list.
        if (count == 1) {
            buttons.push_back(BarButton::details);
        }
        return buttons;
    }
    if (where.hasZirUzuM3u8File) {
        // Written out instead of calling allowsDelete(), which also looks at the folder's partner
        // flag; that flag is set in this branch and would refuse every entry.
        const bool deletable = every([](const SdkFileItem& entry) {
            return !isSystem(entry) && !isUsbEntry(entry) && !isM3u8Path(entry.absolutePath());
        });
        // Inside the "/m3u8" folders themselves nothing can be deleted, whatever the entries
        // allow.
        if (!isM3u8Path(where.folder) && deletable) {
            buttons.push_back(BarButton::remove);
        }
        if (count == 1) {
            buttons.push_back(BarButton::details);
        }
        return buttons;
    }
    if (every([&](const SdkFileItem& entry) { return allowsDownload(entry, plain); })) {
        buttons.push_back(BarButton::download);
    }
    if (every([&](const SdkFileItem& entry) { return allowsMove(entry, plain); })) {
        buttons.push_back(BarButton::move);
    }
    // Added without a test, so the bar has at least this button when download and move are both
    // refused.
    buttons.push_back(BarButton::more);
    return buttons;
}

std::vector<FileActionType> getActions(const QList<SdkFileItem>& selected, const SdkFileItem* first, int count,
    const Where& where)
{
    std::vector<FileActionType> actions;
    const auto every = [&](auto rule) { return everyAllows(selected, rule); };
    if (every([](const SdkFileItem& entry) { return allowsCopy(entry); })) {
        actions.push_back(FileActionType::copy);
    }
    if (every([&](const SdkFileItem& entry) { return allowsDelete(entry, where); })) {
        actions.push_back(FileActionType::blackDeletePhoto);
    }
    // These actions work on one entry, so they need both the entry and a count of 1; a null first
    // skips them. Example: an ordinary file gets copy, delete, rename, shortcut and details, but
    // neither share nor dual, which are for folders.
    if (first != nullptr && count == 1) {
        if (allowsRename(*first, where)) {
            actions.push_back(FileActionType::rename);
        }
        if (!first->isFile() && allowsShare(*first, where)) {
            actions.push_back(first->isShared() ? FileActionType::unShare : FileActionType::share);
        }
        if (allowsFavorite(*first, where)) {
            actions.push_back(FileActionType::shortcut);
        }
        if (!first->isFile() && allowsDual(*first, where)) {
            actions.push_back(first->isDual() ? FileActionType::unDual : FileActionType::dual);
        }
    }
    // Asks only for the count, so details are offered even when first is null.
    if (count == 1) {
        actions.push_back(FileActionType::blackDetailPhoto);
    }
    return actions;
}

} // namespace FileMenuRules
