#pragma once

#include "nas_core/file_action/file_action_type.h"

#include <QString>
#include <QStringView>

#include <span>

// The catalogue as data: each action's name, the key of its title in the kit's text table (or a
// fixed title, the same in every language) and its icon.
struct CatalogueRow {
    FileActionType type;
    const char16_t* name;
    const char16_t* key;     // null for a fixed title
    const char16_t* literal; // null for a title of the text table
    const char16_t* icon;
};

std::span<const CatalogueRow> catalogueRows();
// The row of a type; every type has one.
const CatalogueRow& catalogueRow(FileActionType type);

// The text of a key of the kit's table in the language of the moment.
QString kitText(QStringView key);
// The row's title in the language of the moment.
QString rowTitle(const CatalogueRow& row);
