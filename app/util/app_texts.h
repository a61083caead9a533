#pragma once

#include "nas_file_manager/i18n/strings.g.h"

#include <QWidget>

// The main text table as `context` sees it: its window's provider once it is inside one, the
// table of the program's locale before (a page is built before the navigation shows it).
inline const nas_file_manager::Translations& appTexts(const QWidget* context)
{
    return nas_file_manager::TranslationProvider::find(context) != nullptr ? nas_file_manager::t(context)
                                                                            : nas_file_manager::t();
}
