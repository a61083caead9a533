// The saved "language": restored at start, stored by a picker after applying.
#include "locale_fixture.h"
#include "nas_i18n/language_choice.h"
#include "nas_i18n/saved_language.h"
#include "nas_sdk/storage/settings_store.h"
#include "sample_core/i18n/strings.g.h"

#include <QSettings>
#include <QTemporaryDir>

namespace {

using sample_core::AppLocale;

// Each test gets its own temporary directory, removed with the fixture, so a language saved by one
// test can't leak into the next.
class SavedLanguageRestore : public LocaleFixture {
protected:
    // The one path that both QSettings and the settings store open, so that one can read what the
    // other wrote.
    QString settingsFile() const { return dir_.filePath(QStringLiteral("settings.conf")); }
    QTemporaryDir dir_;
};

TEST_F(SavedLanguageRestore, ChineseSavedStartsInChineseWithOneEvent)
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("language"), QStringLiteral("zh_CN"));
    // Reads through the same QSettings object that took the value, so the test does not depend on
    // when the file is written.
    nas_i18n::QSettingsLanguage saved(settings);
    EXPECT_EQ(run(nas_i18n::restoreSavedLanguage<sample_core::PackageTraits>(saved.read())), AppLocale::zhCn);
    EXPECT_EQ(sample_core::t().meta().locale, AppLocale::zhCn);
    EXPECT_EQ(events_, 1);
}

// An absent value is passed on as no value and ends in English. The event still comes, because the
// program leaves its undefined start state.
TEST_F(SavedLanguageRestore, NothingSavedStartsInEnglishWithOneEvent)
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    const nas_i18n::QSettingsLanguage saved(settings);
    EXPECT_EQ(saved.read(), std::nullopt);
    EXPECT_EQ(run(nas_i18n::restoreSavedLanguage<sample_core::PackageTraits>(saved.read())), AppLocale::en);
    EXPECT_EQ(events_, 1);
}

TEST_F(SavedLanguageRestore, PickerAppliesThenStoresTheTag)
{
    auto opened = SettingsStore::open(settingsFile());
    // Must hold before opened.value() is dereferenced below.
    ASSERT_TRUE(opened.ok());
    nas_i18n::SettingsStoreLanguage saved(*opened.value());
    // Applies the locale and then stores its tag through the saved language passed by pointer. The
    // result is the locale that was applied.
    EXPECT_EQ(run(nas_i18n::applyLanguageChoice<sample_core::PackageTraits>(QStringLiteral("zh_CN"), &saved)),
        AppLocale::zhCn);
    EXPECT_EQ(saved.read(), QStringLiteral("zh_CN"));
    // The next run reads it back through the settings file.
    QSettings reread(settingsFile(), QSettings::IniFormat);
    // A second reader, independent of the store, proves that the tag has reached the file, under
    // the key and in the format that the restore at start uses.
    EXPECT_EQ(reread.value(QStringLiteral("language")).toString(), QStringLiteral("zh_CN"));
}

// Neither way of switching touches the settings; storing is the work of applyLanguageChoice().
// Code that calls setLocale() directly changes the language for this run only.
TEST_F(SavedLanguageRestore, SetLocaleItselfStoresNothing)
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    const nas_i18n::QSettingsLanguage saved(settings);
    run(sample_core::LocaleSettings::setLocale(AppLocale::zhCn));
    sample_core::LocaleSettings::setLocaleSync(AppLocale::en);
    EXPECT_EQ(saved.read(), std::nullopt);
}

} // namespace
