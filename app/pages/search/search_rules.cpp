/*
 * Decides, as plain data, how search results are highlighted, which actions the selection bar
 * offers and which rows a result's menu has. The functions hold no state and touch no widget, so
 * equal input gives equal output and they can be called in any order. The bar and the menu share
 * one test for the partner area, so both withhold the same kind of operations there.
 */
#include "app/pages/search/search_rules.h"

#include "nas_sdk/struct/sdk_file_records.h"

#include <QSet>

QList<HighlightPart> searchHighlight(const QString& name, const QString& query)
{
    // Without this exit an empty query would match at every position and never move `from` on, so
    // the loop would not end.
    if (query.isEmpty()) {
        return {HighlightPart {name, false}};
    }
    QList<HighlightPart> parts;
    qsizetype from = 0;
    while (from <= name.size()) {
        const qsizetype found = name.indexOf(query, from, Qt::CaseInsensitive);
        if (found < 0) {
            break;
        }
        // Two adjacent matches leave no text between them, and no empty part is added. "Report
        // report" searched for "rep" gives "rep", "ort ", "rep", "ort", with only the matches
        // highlighted.
        if (found > from) {
            parts.append(HighlightPart {name.mid(from, found - from), false});
        }
        parts.append(HighlightPart {query, true});
        from = found + query.size();
    }
    if (from < name.size()) {
        parts.append(HighlightPart {name.mid(from), false});
    }
    return parts;
}

bool isUnderM3u8(const QString& path) { return path.startsWith(QStringLiteral("/m3u8")); }

SearchBarLayout searchBarLayout(const QStringList& selectedPaths, int windowWidth)
{
    if (selectedPaths.isEmpty()) {
        return {};
    }
    bool anyM3u8 = false;
    for (const QString& path : selectedPaths) {
        anyM3u8 = anyM3u8 || isUnderM3u8(path);
    }
    const bool one = selectedPaths.size() == 1;
    // A single partner path restricts the whole selection: details alone for one path, an empty
    // layout for several.
    if (anyM3u8) {
        return one ? SearchBarLayout {{SearchAction::details}, {}} : SearchBarLayout {};
    }
    QList<SearchAction> all {SearchAction::move, SearchAction::copy, SearchAction::remove};
    if (one) {
        all.append(SearchAction::details);
    }
    // Counts the actions after download that fit as buttons; the rest go to the menu. One path at
    // width 1300 shows download, move, copy and more, leaving remove and details in the menu.
    qsizetype shown = 0;
    if (windowWidth > 1360) {
        shown = all.size();
    } else if (windowWidth > 1270) {
        shown = 2;
    } else if (windowWidth > 1165) {
        shown = 1;
    }
    SearchBarLayout layout;
    layout.buttons.append(SearchAction::download);
    layout.buttons.append(all.mid(0, shown));
    layout.menu = all.mid(shown);
    if (!layout.menu.isEmpty()) {
        layout.buttons.append(SearchAction::more);
    }
    return layout;
}

bool hasSameNames(const QStringList& paths)
{
    QSet<QString> names;
    for (const QString& path : paths) {
        // A path without a slash counts as a name in full, because lastIndexOf gives -1 and the
        // cut then starts at 0.
        const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        if (names.contains(name)) {
            return true;
        }
        names.insert(name);
    }
    return false;
}

std::vector<FileMenuRules::Row> searchMenuRows(const SdkFileItem& result, bool isQ8)
{
    using FileMenuRules::Row;
    const QString path = result.absolutePath();
    const bool usb = result.isUSB();
    const bool system = result.isSystem();
    const bool partner = isUnderM3u8(path);
    const bool assistant = result.is_zuvevo();
    const bool folder = !result.isFile();
    const bool operable = !system && !usb && !partner;
    std::vector<Row> rows {Row::open};
    if (result.downloadStatus() == 1) {
        rows.push_back(Row::showInFolder);
    }
    if (operable) {
        rows.push_back(Row::remove);
        rows.push_back(Row::move);
    }
    // Tested apart from `operable` because a system folder may still be copied, though not moved,
    // renamed or deleted.
    if (!assistant && !usb && !partner) {
        rows.push_back(Row::copy);
    }
    if (operable) {
        rows.push_back(Row::rename);
    }
    if (folder && !assistant && !usb && !partner) {
        rows.push_back(result.isShared() ? Row::unshare : Row::share);
    }
    if (folder && operable && !isQ8) {
        rows.push_back(result.isDual() ? Row::undual : Row::dual);
    }
    if (operable) {
        rows.push_back(Row::download);
    }
    const QString extension = result.fileExtName();
    if (extension == QLatin1String("zip") || extension == QLatin1String("rar")) {
        rows.push_back(Row::decompression);
    }
    if (operable) {
        rows.push_back(Row::favorite);
    }
    rows.push_back(Row::details);
    return rows;
}
