#pragma once

#include "app/pages/file/file_menu_rules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class SdkFileItem;

// The rules of the search results' texts and action bar, as data.

// One piece of a highlighted name.
struct HighlightPart {
    QString text;
    bool highlighted = false;
    bool operator==(const HighlightPart&) const = default;
};

// `name` with every occurrence of `query` (compared case-insensitively and literally, from the
// start, never overlapping) highlighted; a highlighted part shows the query's own letters. The
// comparison folds case letter by letter, so the name is only ever cut at its own positions,
// also for letters whose lower case is longer ("İ"). An empty query: the name, plain.
QList<HighlightPart> searchHighlight(const QString& name, const QString& query);

// The buttons of the selection bar.
enum class SearchAction { download, move, copy, remove, details, more };

struct SearchBarLayout {
    QList<SearchAction> buttons; // in the bar, left to right
    QList<SearchAction> menu;    // in the "More" popup
    bool operator==(const SearchBarLayout&) const = default;
};

// What the bar shows for `selectedPaths` in a window `windowWidth` wide.
SearchBarLayout searchBarLayout(const QStringList& selectedPaths, int windowWidth);

// True when two of the paths end in the same name (the part after the last "/").
bool hasSameNames(const QStringList& paths);

// True for the content partner's area ("/m3u8" and below).
bool isUnderM3u8(const QString& path);

// The row menu of one result, in its order: open; "Show in folder" while its local copy is
// there (status 1); delete, move, copy, rename; share or cancel sharing and dual backup or its
// cancelling for folders; download; decompression of a "zip" or "rar"; favourite; details.
// USB entries and the partner area offer none of the file operations, system folders neither
// delete, move, rename nor dual backup; the flash-storage model (`isQ8`) has no dual backup.
std::vector<FileMenuRules::Row> searchMenuRows(const SdkFileItem& result, bool isQ8);
