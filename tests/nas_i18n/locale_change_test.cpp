// The program-wide locale: what counts as a change, the stream, the event, the caches.
#include "locale_fixture.h"
#include "sample_core/i18n/strings.g.h"
#include "sample_main/i18n/strings.g.h"

#include <QList>

namespace {

namespace core = sample_core;
namespace main_table = sample_main;

// Every test here watches a switch from two sides: events_ in the base class counts the published
// events, and stream_ keeps each locale that the main package's stream delivers. Comparing the two
// shows that one change gives one signal on both.
class LocaleChange : public LocaleFixture {
protected:
    void SetUp() override
    {
        // The base set-up resets the shared locale state, so it runs before the listener is
        // attached.
        LocaleFixture::SetUp();
        main_table::LocaleSettings::getLocaleStream(&context_,
            [this](main_table::AppLocale locale) { stream_.append(locale); });
    }

    // Bounds the life of the stream listener: the subscription ends when this object is destroyed.
    QObject context_;
    QList<main_table::AppLocale> stream_;
};

// Undefined is a state of its own, apart from English: the shared state says that nothing was
// chosen yet, while each package already answers with en. The last check compares addresses, so
// t() hands out the cached table itself.
TEST_F(LocaleChange, StartsUndefinedAndReadsAsEnglish)
{
    EXPECT_TRUE(nas_i18n::LocaleState::instance().current().isUndefined());
    EXPECT_EQ(core::LocaleSettings::currentLocale(), core::AppLocale::en);
    EXPECT_EQ(main_table::LocaleSettings::currentLocale(), main_table::AppLocale::en);
    EXPECT_EQ(&core::t(), core::LocaleSettings::cachedTable(core::AppLocale::en));
}

// Moving from undefined to en counts as a change although both read as English. Listeners can
// therefore rely on one signal at start, even when the restored locale is the default.
TEST_F(LocaleChange, StartUpRestoreIsOneChange)
{
    EXPECT_EQ(run(core::LocaleSettings::setLocale(core::AppLocale::en)), core::AppLocale::en);
    EXPECT_EQ(events_, 1);
    EXPECT_EQ(stream_, (QList { main_table::AppLocale::en }));
}

// Repeats zhCn through the asynchronous, the synchronous and the raw-tag call. Only the first call
// moves the state, so the count stays at 1, and the dash spelling "zh-CN" counts as the same
// locale.
TEST_F(LocaleChange, SameLocaleThroughSamePackageChangesNothing)
{
    run(core::LocaleSettings::setLocale(core::AppLocale::zhCn));
    const core::Translations* before = &core::t();
    run(core::LocaleSettings::setLocale(core::AppLocale::zhCn));
    core::LocaleSettings::setLocaleSync(core::AppLocale::zhCn);
    run(core::LocaleSettings::setLocaleRaw(QStringLiteral("zh-CN")));
    EXPECT_EQ(events_, 1);
    EXPECT_EQ(stream_, (QList { main_table::AppLocale::zhCn }));
    EXPECT_EQ(&core::t(), before);
}

// A change depends on the package that makes it as well as on the language. English through core
// and then through main gives two events and en twice in the stream, yet both packages keep the
// very same table objects.
TEST_F(LocaleChange, SameLanguageThroughAnotherPackageIsOneChange)
{
    run(core::LocaleSettings::setLocale(core::AppLocale::en));
    const core::Translations* coreTable = &core::t();
    const main_table::Translations* mainTable = &main_table::t();
    run(main_table::LocaleSettings::setLocaleRaw(QStringLiteral("en")));
    EXPECT_EQ(events_, 2);
    EXPECT_EQ(stream_, (QList { main_table::AppLocale::en, main_table::AppLocale::en }));
    EXPECT_EQ(&core::t(), coreTable);
    EXPECT_EQ(&main_table::t(), mainTable);
    // And back through the first package: another change again.
    run(core::LocaleSettings::setLocale(core::AppLocale::en));
    EXPECT_EQ(events_, 3);
}

TEST_F(LocaleChange, EveryPackageFollowsTheChoiceOfOne)
{
    // Each package builds its table for a new locale through its provider.
    const core::TranslationProvider coreProvider(nullptr);
    const main_table::TranslationProvider mainProvider(nullptr);
    // The tag goes in through the main package only. Core has to follow in its current locale, in
    // its global table and in the data of its provider.
    run(main_table::LocaleSettings::setLocaleRaw(QStringLiteral("zh_CN")));
    EXPECT_EQ(core::LocaleSettings::currentLocale(), core::AppLocale::zhCn);
    EXPECT_EQ(main_table::LocaleSettings::currentLocale(), main_table::AppLocale::zhCn);
    EXPECT_EQ(core::t().common().ok(), QStringLiteral("确定"));
    EXPECT_EQ(main_table::t().common().cancel(), QStringLiteral("取消"));
    EXPECT_EQ(coreProvider.data().locale, core::AppLocale::zhCn);
}

// Tables are cached per locale and outlive a switch, so pointers to a table or a section taken
// before it are still right afterwards. The switches zhCn, en, zhCn are three changes, hence three
// events.
TEST_F(LocaleChange, ChineseAndBackGivesTheSameEnglishTables)
{
    const core::Translations* english = core::LocaleSettings::cachedTable(core::AppLocale::en);
    const core::TranslationsCommonEn* common = &english->common();
    run(core::LocaleSettings::setLocale(core::AppLocale::zhCn));
    EXPECT_EQ(core::t().meta().locale, core::AppLocale::zhCn);
    const core::Translations* chinese = &core::t();
    run(core::LocaleSettings::setLocale(core::AppLocale::en));
    EXPECT_EQ(&core::t(), english);
    EXPECT_EQ(&core::t().common(), common);
    // The synchronous call has to find the Chinese table that the asynchronous one built, not make
    // a second one.
    core::LocaleSettings::setLocaleSync(core::AppLocale::zhCn);
    EXPECT_EQ(&core::t(), chinese);
    EXPECT_EQ(events_, 3);
}

// A lower-case country makes the tag unreadable, and the call then applies English instead of
// keeping the present locale. Leaving zhCn that way is a real change, so it is the second event.
TEST_F(LocaleChange, UnreadableTagAppliesEnglish)
{
    run(core::LocaleSettings::setLocale(core::AppLocale::zhCn));
    EXPECT_EQ(run(core::LocaleSettings::setLocaleRaw(QStringLiteral("zh_cn"))), core::AppLocale::en);
    EXPECT_EQ(core::LocaleSettings::currentLocale(), core::AppLocale::en);
    EXPECT_EQ(events_, 2);
}

TEST_F(LocaleChange, SynchronousSwitchSignalsLikeTheOther)
{
    EXPECT_EQ(main_table::LocaleSettings::setLocaleSync(main_table::AppLocale::zhCn), main_table::AppLocale::zhCn);
    // Nothing is awaited or delivered in between: event, stream and table are already up to date
    // when the call returns.
    EXPECT_EQ(events_, 1);
    EXPECT_EQ(stream_, (QList { main_table::AppLocale::zhCn }));
    EXPECT_EQ(main_table::t().meta().locale, main_table::AppLocale::zhCn);
}

TEST_F(LocaleChange, StreamEndsWithItsContext)
{
    {
        QObject shortLived;
        int seen = 0;
        // The listener holds seen by reference, so it must be gone once the block ends; a later
        // call would write to a dead variable.
        core::LocaleSettings::getLocaleStream(&shortLived, [&seen](core::AppLocale) { ++seen; });
        run(core::LocaleSettings::setLocale(core::AppLocale::zhCn));
        EXPECT_EQ(seen, 1);
    }
    run(core::LocaleSettings::setLocale(core::AppLocale::en));
    // The fixture's own listener got both switches, which proves that the second one was signalled
    // and only the short-lived listener missed it.
    EXPECT_EQ(stream_.size(), 2);
}

} // namespace
