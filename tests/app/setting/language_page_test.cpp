// The language page: the rows, the switch of every table and the stored tag.
#include "tests/app/app_fixture.h"

#include "app/pages/setting/language/language_page.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/util/sp_util.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace app_test;

// Drives a real LanguagePage inside the app fixture and checks that one click reaches the current
// locale, the stored "language" tag and the mark on the rows. The locale outlives a page and a
// test, so teardown goes back to English while the base fixture is still up. Locale changes are
// waited for instead of being read straight after the call.
class LanguagePageTest : public AppFixture {
protected:
    void TearDown() override
    {
        LanguagePage::choose(QStringLiteral("en"));
        EXPECT_TRUE(waitUntil([] { return nas_core::LocaleSettings::currentLocale() == nas_core::AppLocale::en; }));
        AppFixture::TearDown();
    }

    static QWidget* row(const LanguagePage& page, const QString& tag)
    {
        return page.findChild<QWidget*>(QStringLiteral("language_") + tag);
    }
};

TEST_F(LanguagePageTest, ListsBothLanguagesByTheirOwnNames)
{
    EXPECT_EQ(LanguagePage::tags(), (QStringList {QStringLiteral("en"), QStringLiteral("zh_CN")}));
    EXPECT_EQ(LanguagePage::languageName(QStringLiteral("en")), QStringLiteral("English"));
    EXPECT_EQ(LanguagePage::languageName(QStringLiteral("zh_CN")), QStringLiteral("简体中文"));
    // A tag outside the list gives an empty name; there is no fallback to English.
    EXPECT_EQ(LanguagePage::languageName(QStringLiteral("fr")), QString());
}

TEST_F(LanguagePageTest, ChoosingChineseSwitchesTheTablesStoresTheTagAndMovesTheCheck)
{
    LanguagePage page;
    page.resize(600, 400);
    page.show();
    ASSERT_NE(row(page, QStringLiteral("en")), nullptr);
    EXPECT_TRUE(row(page, QStringLiteral("en"))->property("current").toBool());

    QTest::mouseClick(row(page, QStringLiteral("zh_CN")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return nas_core::LocaleSettings::currentLocale() == nas_core::AppLocale::zhCn; }));
    EXPECT_EQ(SpUtil::getString(QStringLiteral("language")), QStringLiteral("zh_CN"));
    // The row is looked up again at each try and may be null, so the wait holds even if the page
    // rebuilds its rows after the switch. The lines below rely on this wait when they use the rows
    // without a null check.
    ASSERT_TRUE(waitUntil([&] {
        const QWidget* chinese = row(page, QStringLiteral("zh_CN"));
        return chinese != nullptr && chinese->property("current").toBool();
    }));
    EXPECT_FALSE(row(page, QStringLiteral("en"))->property("current").toBool());
    const auto* name = row(page, QStringLiteral("zh_CN"))->findChild<QLabel*>(QStringLiteral("languageName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("简体中文"));

    QTest::mouseClick(row(page, QStringLiteral("en")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return nas_core::LocaleSettings::currentLocale() == nas_core::AppLocale::en; }));
    EXPECT_EQ(SpUtil::getString(QStringLiteral("language")), QStringLiteral("en"));
}

} // namespace
