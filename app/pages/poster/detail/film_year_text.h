#pragma once

#include "nas_file_manager/i18n/strings.g.h"

#include <QString>

// The detail's year line: "Year: 2011" / "年份：2011年"; with no year the label and "-", as the
// metadata writes a missing value ("Year: -" / "年份：-").
QString filmYearText(const QString& releaseYear, const nas_file_manager::Translations& texts);
