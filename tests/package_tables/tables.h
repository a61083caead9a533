// The flat lookups of the main table and of the seven package tables.
#pragma once

#include "table_lookup.h"

#include "nas_cloud_drive/i18n/strings.g.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_picture/i18n/strings.g.h"
#include "nas_poster/i18n/strings.g.h"
#include "nas_setting/i18n/strings.g.h"
#include "nas_task/i18n/strings.g.h"
#include "nas_video_player/i18n/strings.g.h"

namespace package_tables {

// The table the others are compared with. In each of these constants the English lookup comes
// before the Chinese one; both have the same function pointer type, so swapping them would compile
// and show only in failing texts.
inline constexpr TableLookups mainTable { "nas_file_manager", nas_file_manager::flatLookupEn, nas_file_manager::flatLookupZhCn };
// The tests' names call this table the kit, while its lookups come from nas_core. Being inline,
// each constant is one object shared by the test files that include this header.
inline constexpr TableLookups kitTable { "nas_core", nas_core::flatLookupEn, nas_core::flatLookupZhCn };
inline constexpr TableLookups settingsTable { "nas_setting", nas_setting::flatLookupEn, nas_setting::flatLookupZhCn };
inline constexpr TableLookups cloudDriveTable { "nas_cloud_drive", nas_cloud_drive::flatLookupEn, nas_cloud_drive::flatLookupZhCn };
inline constexpr TableLookups taskTable { "nas_task", nas_task::flatLookupEn, nas_task::flatLookupZhCn };
inline constexpr TableLookups posterTable { "nas_poster", nas_poster::flatLookupEn, nas_poster::flatLookupZhCn };
inline constexpr TableLookups pictureTable { "nas_picture", nas_picture::flatLookupEn, nas_picture::flatLookupZhCn };
inline constexpr TableLookups videoPlayerTable { "nas_video_player", nas_video_player::flatLookupEn,
    nas_video_player::flatLookupZhCn };

} // namespace package_tables
