#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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
