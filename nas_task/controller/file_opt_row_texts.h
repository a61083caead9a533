#pragma once

#include "nas_sdk/struct/sdk_storage_records.h"

#include <QString>

#include <optional>

// What a row of the device's file operations shows, as pure functions of the polled record and
// the current texts of the main text table.
namespace file_opt_rows {

// The first of the task's paths, or the archive of an unpack task, or nothing.
std::optional<QString> firstPath(const SdkFormattingInfo& task);
// The icon: a folder for paths without a known file type, else the file-type icon.
QString icon(const SdkFormattingInfo& task);
// The name: the first path without its leading "/", "... and other files" for several files.
QString name(const SdkFormattingInfo& task);
// The first path without its leading "/" (the name's tooltip).
QString tooltip(const SdkFormattingInfo& task);
// The device reports the task as failed: name and operation are drawn in red.
bool failed(const SdkFormattingInfo& task);
bool finished(const SdkFormattingInfo& task);
bool isUnzip(const SdkFormattingInfo& task);
// A delete shows no rate; an unpack no stop button and a spinner instead of a bar.
bool showsRate(const SdkFormattingInfo& task);
bool showsStop(const SdkFormattingInfo& task);
// Percent done, 0 to 100.
int progress(const SdkFormattingInfo& task);
// The rate text ("" for 0).
QString rateText(const SdkFormattingInfo& task);
// "Copying", "Move successful", ...
QString operationName(const SdkFormattingInfo& task);
// "Remaining：2files", "Complete：3files", "Deleting：1files".
QString countText(const SdkFormattingInfo& task);

} // namespace file_opt_rows
