#pragma once

#include "nas_sdk/util/result.h"

#include <QString>
#include <QStringView>

#include <concepts>
#include <QtGlobal>

// Byte counts as the screens show them: base 1024, two decimals, units B, KB, MB, GB, TB and PB.
// 1152 reads "1.13 KB", 1048575 (just under a MiB) "1024.00 KB"; anything below 1024, negative
// counts included, reads as the whole number and " B".

// A size text that is no whole number. `message` starts "Can not parse the size parameter: ".
struct SizeArgumentError {
    QString message;
};

using SizeText = Result<QString, SizeArgumentError>;

// "1.13 KB", "0 B".
QString filesize(qint64 bytes);
// A size held as text ("2048", blanks around allowed); "1.5" or "abc" give the error.
SizeText filesize(QStringView text);
// A fractional size is no byte count: refuse it at compile time instead of truncating it.
template <std::floating_point F>
QString filesize(F) = delete;

// The number part of filesize ("1.13"); below 1024 the whole text ("5 B").
QString filesizeNoUnit(qint64 bytes);
SizeText filesizeNoUnit(QStringView text);
template <std::floating_point F>
QString filesizeNoUnit(F) = delete;

// The unit part of filesize: "B", "KB", "MB", "GB", "TB" or "PB"; the empty text for a text
// that is no whole number.
QString getSizeUnitFromBytes(qint64 bytes);
QString getSizeUnitFromBytes(QStringView text);
template <std::floating_point F>
QString getSizeUnitFromBytes(F) = delete;
