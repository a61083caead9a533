#include "app/util/app_language.h"

#include "nas_cloud_drive/i18n/strings.g.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_i18n/language_choice.h"
#include "nas_task/i18n/strings.g.h"
#include "nas_video_player/i18n/strings.g.h"

#include <optional>

QList<NasLanguage::ProviderWrapper> appTextProviders()
{
    // The main table's provider. The other packages' tables join this list as they appear.
    return {[](QWidget* child) -> QWidget* { return new nas_file_manager::TranslationProvider(child); },
        // The cloud drives' table: the file page's column header reads it.
        [](QWidget* child) -> QWidget* { return new nas_cloud_drive::TranslationProvider(child); },
        // The video player's own texts (the copied link's warning).
        [](QWidget* child) -> QWidget* { return new nas_video_player::TranslationProvider(child); },
        // The task centre's own texts (error descriptions, the connection line).
        [](QWidget* child) -> QWidget* { return new nas_task::TranslationProvider(child); }};
}

QCoro::Task<> restoreAppLanguage(QString savedTag)
{
    auto restoring = nas_i18n::restoreSavedLanguage<nas_file_manager::PackageTraits>(std::optional<QString>(savedTag));
    co_await std::move(restoring);
    // Every other table of that language too, before the window shows: texts read without a
    // widget (a field's hint, a task's error) would otherwise stay English, and a provider made
    // after this point starts from the built table.
    auto kit = nas_core::LocaleSettings::loadTable(nas_core::LocaleSettings::currentLocale());
    co_await std::move(kit);
    auto tasks = nas_task::LocaleSettings::loadTable(nas_task::LocaleSettings::currentLocale());
    co_await std::move(tasks);
    auto drives = nas_cloud_drive::LocaleSettings::loadTable(nas_cloud_drive::LocaleSettings::currentLocale());
    co_await std::move(drives);
    auto player = nas_video_player::LocaleSettings::loadTable(nas_video_player::LocaleSettings::currentLocale());
    co_await std::move(player);
}
