/*
 * Supplies the two language-dependent texts of a placeholder page. The note is one of two fixed
 * strings, picked by the current locale without looking at the widget. The title comes from the
 * translation table above the widget, with the route compared as an exact string.
 */
#include "app/pages/placeholder/placeholder_texts.h"

#include "nas_file_manager/i18n/strings.g.h"

QString placeholderNote(const QWidget* /*context*/)
{
    // A stand-in's own words, not a text of the tables: it goes when its page is built.
    if (nas_file_manager::LocaleSettings::currentLocale() == nas_file_manager::AppLocale::zhCn) {
        return QStringLiteral("此页面尚未完成");
    }
    return QStringLiteral("This page is not built yet");
}

QString placeholderTitle(const QWidget* context, const QString& route)
{
    // A widget that is not yet under a provider gets an empty title, so the caller has to ask
    // again once it sits in the tree.
    if (nas_file_manager::TranslationProvider::find(context) == nullptr) {
        return {};
    }
    const auto& table = nas_file_manager::t(context);
    if (route == QLatin1String("/login")) {
        return table.login().login();
    }
    const auto& menu = table.menu();
    if (route == QLatin1String("/home/sync")) {
        return menu.sync();
    }
    if (route == QLatin1String("/home/cloud")) {
        return menu.cloud();
    }
    if (route == QLatin1String("/home/posterPage")) {
        return menu.poster();
    }
    if (route == QLatin1String("/home/sharePage")) {
        return menu.share();
    }
    if (route == QLatin1String("/home") || route == QLatin1String("/file")) {
        return menu.file();
    }
    if (route == QLatin1String("/aria2") || route == QLatin1String("/onlinedown")) {
        return menu.offlineDownload();
    }
    return {};
}
