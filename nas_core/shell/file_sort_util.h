#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// The sort key of one character of a file name: its class (0 other, 1 ASCII digit, 2 ASCII
// letter, 3 Chinese character of U+4E00..U+9FA5) and its sort text (the upper-case letter, the
// upper-case pinyin, or the character itself).
struct SortKey {
    int priority = 0;
    QString value;

    static SortKey of(char32_t character);
    // By class, then by sort text in UTF-16 units.
    int compareTo(const SortKey& other) const;
    bool operator==(const SortKey&) const = default;
};

// How the file lists order names: symbols first, then digits, then Latin letters, then Chinese
// characters (by their pinyin); letter case is ignored, digits count one
// at a time (file10 before file9), and a name that begins another comes first.
struct FileSortUtil {
    // Negative when `a` sorts before `b`, 0 when alike, positive otherwise.
    static int compareFileName(QStringView a, QStringView b);
    // One key per code point.
    static std::vector<SortKey> sortKeys(QStringView name);
    // For std::sort and the like.
    static bool lessThan(const QString& a, const QString& b) { return compareFileName(a, b) < 0; }
};
