#pragma once

#include "app/pages/file/order_item.h"

#include <QString>
#include <QStringView>

#include <string>

class SdkFileItem;

// The order of the folder views, with each entry's keys made once (not at every comparison).
//
// A name's key orders names exactly as FileSortUtil::compareFileName does (character classes,
// letter case ignored, Chinese by pinyin, a name that begins another first), as one text that
// compares element by element: every character is one element holding its class and its first
// sort unit, followed by one element per further unit of its sort text (the pinyin of a Chinese
// character). Further units lie above every first element, so a shorter sort text sorts first
// and the next character's class is never weighed against a unit of the previous one.
using FileNameSortKey = std::u32string;
FileNameSortKey fileNameSortKey(QStringView name);

// The keys of one entry.
struct FileEntrySortKey {
    bool isFile = false;
    qint64 size = 0;
    FileNameSortKey name;
    QString createTime;

    static FileEntrySortKey of(const SdkFileItem& entry);
};

// Negative when `a` comes first: folders before files in both directions, then by `order`
// (sizes as numbers, names by their keys, creation times as plain text), descending when `desc`.
// Entries that compare equal keep the order they had.
int compareFileEntries(const FileEntrySortKey& a, const FileEntrySortKey& b, OrderItem order, bool desc);
