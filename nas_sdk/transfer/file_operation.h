#pragma once

#include <QString>

// The user's answer to a name clash of a device-side copy or move, applied to every clashing
// file of the operation.
enum class FileOperation {
    skip,      // the clashing files are left out
    override,  // the copied files replace the existing ones of the same name
    duplicate, // copies are added next to the existing files, under new names
};

// The wire text the device expects in `duplication_op`: "SKIP", "OVERRIDE" or "DUPLICATE".
inline QString fileOperationValue(FileOperation operation)
{
    switch (operation) {
    case FileOperation::skip:
        return QStringLiteral("SKIP");
    case FileOperation::override:
        return QStringLiteral("OVERRIDE");
    case FileOperation::duplicate:
        return QStringLiteral("DUPLICATE");
    }
    return QStringLiteral("SKIP");
}

// The value's name: "skip", "override" or "duplicate".
inline QString toString(FileOperation operation)
{
    switch (operation) {
    case FileOperation::skip:
        return QStringLiteral("skip");
    case FileOperation::override:
        return QStringLiteral("override");
    case FileOperation::duplicate:
        return QStringLiteral("duplicate");
    }
    return QStringLiteral("skip");
}
