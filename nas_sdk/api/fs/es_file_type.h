#pragma once

#include <QString>

// The file-kind filter of the device's list and search requests (`ftype`).
enum class ESFileType {
    all, // every kind: "ALL"
};

// The wire text: "ALL".
inline QString esFileTypeValue(ESFileType type)
{
    switch (type) {
    case ESFileType::all:
        break;
    }
    return QStringLiteral("ALL");
}

// The value's name: "all".
inline QString toString(ESFileType type)
{
    switch (type) {
    case ESFileType::all:
        break;
    }
    return QStringLiteral("all");
}
