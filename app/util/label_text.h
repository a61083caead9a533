#pragma once

#include "nas_file_manager/i18n/strings.g.h"

#include <QString>

// Labels and their values written as each language writes them: English "Label: value",
// Chinese "标签：值" with the full-width colon, never a mix of the two.
namespace label_text {

// `label` ending in the language's separator (whatever colon and spaces it ended in before).
QString withColon(const QString& label, const nas_file_manager::Translations& texts);
QString withColon(const QString& label, bool chinese);
// The separator that follows a label in this language.
QString colon(const nas_file_manager::Translations& texts);
// The separator between the items of a list in this language (", " or "，").
QString comma(const nas_file_manager::Translations& texts);
// The gap between two words joined in this language (" ", none in Chinese).
QString wordGap(const nas_file_manager::Translations& texts);
// In English, the full-width colons and commas of `text` as English ones; Chinese text as it is.
QString punctuated(const QString& text, const nas_file_manager::Translations& texts);

} // namespace label_text
