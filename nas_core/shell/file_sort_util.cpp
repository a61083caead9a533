/*
 * Orders file names one code point at a time: each character has a class and a sort text, and the
 * first pair that differs decides. compareFileName works straight from the characters, while
 * SortKey::of and sortKeys give the same order as stored values. Both routes rest on priorityOf,
 * Units and Pinyin::of, so a change to the order must reach both.
 */
#include "nas_core/shell/file_sort_util.h"

#include "nas_core/shell/pinyin.h"


namespace {

int priorityOf(char32_t c)
{
    if (Pinyin::isIdeograph(c)) {
        return 3;
    }
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) {
        return 2;
    }
    if (c >= U'0' && c <= U'9') {
        return 1;
    }
    return 0;
}

// The sort text of a character of class 0 to 2 as UTF-16 units, without allocating.
struct Units {
    explicit Units(char32_t c)
    {
        // Only ASCII letters are folded, so "a" equals "A" while "é" and "É" stay different.
        if (c >= U'a' && c <= U'z') {
            c -= U'a' - U'A';
        }
        if (QChar::requiresSurrogates(c)) {
            units[0] = QChar::highSurrogate(c);
            units[1] = QChar::lowSurrogate(c);
            length = 2;
        } else {
            units[0] = static_cast<char16_t>(c);
        }
    }
    QStringView view() const { return {units, length}; }
    char16_t units[2] {};
    qsizetype length = 1;
};

// The code point at `at`, moving past it; an unpaired surrogate stands for itself.
char32_t nextOf(QStringView text, qsizetype& at)
{
    const QChar unit = text[at++];
    // The size check keeps a high surrogate at the very end from reading past the text.
    if (unit.isHighSurrogate() && at < text.size() && text[at].isLowSurrogate()) {
        return QChar::surrogateToUcs4(unit, text[at++]);
    }
    return unit.unicode();
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

int compareCharacters(char32_t a, char32_t b)
{
    if (a == b) {
        return 0;
    }
    const int pa = priorityOf(a);
    const int pb = priorityOf(b);
    if (pa != pb) {
        return pa < pb ? -1 : 1;
    }
    // Different ideographs with the same reading give 0 here, so two unlike names can compare as
    // equal.
    if (pa == 3) {
        return sign(QString::compare(Pinyin::of(a), Pinyin::of(b), Qt::CaseSensitive));
    }
    // The views point into the two temporary Units, which last to the end of this statement; a
    // view kept longer would dangle.
    return sign(Units(a).view().compare(Units(b).view(), Qt::CaseSensitive));
}

} // namespace

SortKey SortKey::of(char32_t character)
{
    const int priority = priorityOf(character);
    return {priority, priority == 3 ? Pinyin::of(character) : Units(character).view().toString()};
}

int SortKey::compareTo(const SortKey& other) const
{
    if (priority != other.priority) {
        return priority < other.priority ? -1 : 1;
    }
    return sign(value.compare(other.value, Qt::CaseSensitive));
}

int FileSortUtil::compareFileName(QStringView a, QStringView b)
{
    qsizetype left = 0;
    qsizetype right = 0;
    while (left < a.size() && right < b.size()) {
        const char32_t ca = nextOf(a, left);
        const char32_t cb = nextOf(b, right);
        if (const int order = compareCharacters(ca, cb); order != 0) {
            return order;
        }
    }
    if (left < a.size()) {
        return 1;
    }
    return right < b.size() ? -1 : 0;
}

std::vector<SortKey> FileSortUtil::sortKeys(QStringView name)
{
    std::vector<SortKey> keys;
    qsizetype at = 0;
    while (at < name.size()) {
        keys.push_back(SortKey::of(nextOf(name, at)));
    }
    return keys;
}
