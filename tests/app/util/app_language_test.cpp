/*
 * Checks that the language saved by an earlier run is restored, and its texts are in use, before
 * the wrapped widget becomes visible. Each case writes a tag to a temporary settings file, or
 * leaves it out, unloads the settings and builds a NasLanguage that restores from that file. The
 * restore may finish in the constructor or later, so the test waits only if it has to. It then
 * compares the current locale, the number of change events and one text from each of three
 * packages. The locale state and the settings are process-wide, so they are reset before and after
 * each case.
 */
#include "app/util/app_language.h"

#include "nas_core/i18n/strings.g.h"
#include "nas_core/language/nas_language.h"
#include "nas_core/util/sp_util.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_i18n/locale_change_forwarder.h"
#include "nas_task/i18n/strings.g.h"
#include "nas_i18n/locale_state.h"
#include "nas_sdk/event_bus/app_locale_change_event.h"
#include "nas_sdk/event_bus/nas_event_bus.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

struct RestoreCase {
    const char* name;
    // An empty QString is a different case from no value: it is written under the key, while
    // std::nullopt skips the write altogether.
    std::optional<QString> saved; // nothing: never written
    nas_file_manager::AppLocale expected;
};

// The case's name where a test prints its parameter.
void PrintTo(const RestoreCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class AppLanguageRestoreTest : public ::testing::TestWithParam<RestoreCase> {
protected:
    void SetUp() override
    {
        // The locale outlives a test, so without this reset a case expecting English could start
        // in the Chinese left by the one before.
        nas_i18n::LocaleState::instance().resetForTesting();
        SpUtil::unloadForTesting();
        SpUtil::setFileForTesting(dir_.filePath(QStringLiteral("settings.ini")));
    }
    void TearDown() override
    {
        // Events still queued are delivered while the fixture's members exist and before the
        // locale state is reset under them.
        QCoreApplication::sendPostedEvents();
        nas_i18n::LocaleState::instance().resetForTesting();
        SpUtil::unloadForTesting();
        SpUtil::setFileForTesting(QString());
    }

    QTemporaryDir dir_;
    nas_i18n::LocaleChangeForwarder forwarder_;
    // Declared before the subscription whose handler increments it, so the subscription is
    // destroyed first.
    int events_ = 0;
    NasEventSubscription subscription_ = NasEventBus::on<AppLocaleChangeEvent>([this](const AppLocaleChangeEvent&) { ++events_; });
};

TEST_P(AppLanguageRestoreTest, TheSavedLanguageIsCurrentBeforeTheApplicationShows)
{
    const RestoreCase& c = GetParam();
    if (c.saved) {
        // The last run's choice, written to the same file.
        QCoro::waitFor(SpUtil::getInstance());
        ASSERT_TRUE(SpUtil::putString(QStringLiteral("language"), *c.saved));
        // Drops the loaded settings, so that the restore below has to load them again as a new run
        // would.
        SpUtil::unloadForTesting();
    }
    auto* child = new QLabel;
    NasLanguage root(appTextProviders(), child, restoreAppLanguage);
    // The spy is attached after the constructor, so it misses a restore that finished inside it;
    // isRestored() covers that case.
    QSignalSpy restored(&root, &NasLanguage::languageRestored);
    // A table already built is applied at once; the Chinese one may be built first.
    if (!root.isRestored()) {
        // isVisibleTo() tells whether the child would show if root were shown, so root itself need
        // not be on screen.
        EXPECT_FALSE(child->isVisibleTo(&root));
        ASSERT_TRUE(restored.wait(5000));
    }
    EXPECT_TRUE(child->isVisibleTo(&root));
    EXPECT_EQ(nas_file_manager::LocaleSettings::currentLocale(), c.expected);
    // One event is expected in every case, also where the result is the English fallback.
    EXPECT_EQ(events_, 1);
    const bool chinese = c.expected == nas_file_manager::AppLocale::zhCn;
    EXPECT_EQ(nas_file_manager::t(child).menu().sync(), chinese ? QStringLiteral("文件夹同步") : QStringLiteral("Sync Folder"));
    // The kit's texts read without a widget follow as well.
    EXPECT_EQ(nas_core::t().login().inputPhone(), chinese ? QStringLiteral("请输入手机号") : QStringLiteral("Please enter the phone number"));
    // The task centre's table follows too (its texts read the package's current table).
    EXPECT_EQ(nas_task::t().appName(), chinese ? QStringLiteral("任务中心") : QStringLiteral("Task Center"));
}

// Of these tags only zh_CN gives Chinese; zh_TW falls back to English like an unknown tag.
INSTANTIATE_TEST_SUITE_P(Tags, AppLanguageRestoreTest,
    ::testing::Values(RestoreCase {"Chinese", QStringLiteral("zh_CN"), nas_file_manager::AppLocale::zhCn},
        RestoreCase {"English", QStringLiteral("en"), nas_file_manager::AppLocale::en},
        RestoreCase {"NothingSaved", std::nullopt, nas_file_manager::AppLocale::en},
        RestoreCase {"Empty", QString(), nas_file_manager::AppLocale::en},
        RestoreCase {"Garbage", QStringLiteral("klingon!"), nas_file_manager::AppLocale::en},
        RestoreCase {"OtherChinese", QStringLiteral("zh_TW"), nas_file_manager::AppLocale::en}),
    [](const ::testing::TestParamInfo<RestoreCase>& param) { return std::string(param.param.name); });
