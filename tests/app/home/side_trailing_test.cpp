// The side menu's footer: figures and bar colour by the user record, and what a narrow menu shows.
#include "tests/app/home/home_test_support.h"

#include "app/pages/home/avatar_image.h"
#include "app/pages/home/more_icon_widget.h"
#include "app/pages/home/side_trailing.h"
#include "app/pages/home/storage_bar.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>

namespace {

using namespace home_test;

// The bar colours of the footer's rule.
constexpr QRgb red = 0xFFFF6D6D;
constexpr QRgb orange = 0xFFE6A23C;
constexpr QRgb blue = 0xFF4887F8;

// Sizes are in megabytes. A negative size means that no user record is set at all.
struct FigureCase {
    const char* name;
    qint64 size;
    qint64 free;
    qint64 used;
    const char* percent;
    QRgb colour;
    const char* total;
    const char* usedByAll;
};

class SideTrailingFigures : public HomeTest, public ::testing::WithParamInterface<FigureCase> {};

TEST_P(SideTrailingFigures, FollowTheUserRecord)
{
    const FigureCase& c = GetParam();
    // Only the repository is started, without a sign-in, so the footer's figures come from the
    // record set here or from none.
    startRepository();
    SdkUserInfo user = administrator();
    user.disksizeMbytes = c.size;
    user.diskfreeMbytes = c.free;
    user.usedMbytes = c.used;
    if (c.size >= 0) {
        repository->setUserInfo(user);
    }
    // The provider becomes the footer's parent, as findChild shows, and deletes it at the end of
    // the test.
    const nas_file_manager::TranslationProvider provider(new SideTrailing(repository, nullptr, false, true));
    const auto* footer = provider.findChild<SideTrailing*>();
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->percentText(), QString::fromLatin1(c.percent));
    EXPECT_EQ(footer->getProgressColor(), QColor(c.colour));
    EXPECT_EQ(footer->bar()->fill(), QColor(c.colour));
    EXPECT_EQ(footer->totalLabel()->text(), QString::fromLatin1(c.total));
    EXPECT_EQ(footer->usedLabel()->text(),
        nas_file_manager::t().mine().haveBeenUsed() + QLatin1Char(' ') + QString::fromLatin1(c.usedByAll));
    waitIdle();
}

// The percentage is (size - free) / size, while the colour also looks at the user's own use.
// 400000 free of 1000000 gives 60.00% in both half-way cases, yet 500001 used is orange and 500000
// is blue. A share of 0.1% is raised to 5.00%, but without a user it stays at 0.00%. Units step by
// 1024: 600000MB reads 585.94GB, and 1000MB stays as it is.
INSTANTIATE_TEST_SUITE_P(Table, SideTrailingFigures,
    ::testing::Values(
        FigureCase {"TinyShareShowsTheFloor", 1000000, 999000, 1000, "5.00%", blue, "976.56GB", "1000MB"},
        FigureCase {"LittleLeftBesideTheUserIsRed", 3000000, 2000000, 2900000, "33.33%", red,
            "2.86TB", "976.56GB"},
        FigureCase {"JustOverHalfIsOrange", 1000000, 400000, 500001, "60.00%", orange, "976.56GB",
            "585.94GB"},
        FigureCase {"ExactlyHalfIsBlue", 1000000, 400000, 500000, "60.00%", blue, "976.56GB",
            "585.94GB"},
        FigureCase {"NobodySignedIn", -1, -1, -1, "0.00%", red, "0MB", "0MB"}),
    [](const ::testing::TestParamInfo<FigureCase>& param) { return std::string(param.param.name); });

TEST_F(HomeTest, ANarrowFooterShowsThePercentageAndTheRingButNoUser)
{
    signInAsDeviceUser(administrator());
    const nas_file_manager::TranslationProvider provider(new SideTrailing(repository, nullptr, true, true));
    auto* footer = provider.findChild<SideTrailing*>();
    ASSERT_NE(footer, nullptr);
    // isHidden() is used because the provider is never shown here. isVisible() would be false for
    // every child, whatever the footer had decided.
    EXPECT_FALSE(footer->percentLabel()->isHidden());
    EXPECT_TRUE(footer->bar()->isCircular());
    EXPECT_TRUE(footer->avatar()->isHidden());
    EXPECT_TRUE(footer->nameLabel()->isHidden());
    EXPECT_FALSE(footer->moreIcon()->isHidden());
    // The same footer is widened in place, so the switch has to undo all that the narrow form had
    // hidden.
    footer->followMenu(false, true);
    EXPECT_TRUE(footer->percentLabel()->isHidden());
    EXPECT_FALSE(footer->bar()->isCircular());
    EXPECT_FALSE(footer->avatar()->isHidden());
    waitIdle();
}

TEST_F(HomeTest, TheNameIsTheOverrideWhenThereIsOneAndTheAvatarFallsBack)
{
    SdkUserInfo user = administrator();
    user.nickName = QStringLiteral("Nick");
    user.profilePhoto = QStringLiteral("/avatar/missing.png");
    signInAsDeviceUser(user);
    const nas_file_manager::TranslationProvider provider(new SideTrailing(repository, nullptr, false, true));
    const auto* footer = provider.findChild<SideTrailing*>();
    EXPECT_EQ(footer->nameLabel()->text(), QStringLiteral("Nick"));
    // The footer already exists, so this checks that it follows the repository and that the
    // override wins over the nickname.
    repository->setDisplayName(QStringLiteral("Shown"));
    EXPECT_EQ(footer->nameLabel()->text(), QStringLiteral("Shown"));
    waitIdle();
    // The device has no such picture: the default avatar stays.
    EXPECT_FALSE(footer->avatar()->showsPicture());
    // The address is there, so the default avatar is shown because loading failed, not because no
    // picture was asked for.
    EXPECT_FALSE(footer->avatar()->address().isEmpty());
}

TEST_F(HomeTest, AShortNameTakesOneLineAndALongOneAtMostTwo)
{
    signInAsDeviceUser(administrator());
    nas_file_manager::TranslationProvider provider(new SideTrailing(repository, nullptr, false, true));
    auto* footer = provider.findChild<SideTrailing*>();
    ASSERT_NE(footer, nullptr);
    provider.resize(200, 200);
    provider.show();
    const QLabel* name = footer->nameLabel();
    const int line = name->fontMetrics().lineSpacing();
    // Changing the text only posts a layout request. The events are run first, the footer is then
    // brought back to 200 by 200 and laid out at once, and a second run delivers what that layout
    // posted. Measuring earlier would read the old geometry.
    const auto laidOut = [footer] {
        QCoreApplication::sendPostedEvents();
        footer->resize(200, 200);
        footer->layout()->activate();
        QCoreApplication::sendPostedEvents();
    };

    repository->setDisplayName(QStringLiteral("Trial User"));
    laidOut();
    // A label at least as wide as its text has no need to wrap.
    EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(name->text())) << "a short name wrapped";
    EXPECT_LT(name->heightForWidth(name->width()), 2 * line);

    const QString longName = QStringLiteral("Someone with a very long nickname that goes on and on");
    repository->setDisplayName(longName);
    laidOut();
    // QLabel counts its margin at the top and at the bottom, hence twice on top of the two lines.
    EXPECT_LE(name->heightForWidth(name->width()), 2 * line + 2 * name->margin());
    // The name can be cut after two lines, so the tooltip carries all of it.
    EXPECT_EQ(name->toolTip(), longName);
    waitIdle();
}

// The cache key drops the session and the serial but keeps the size. A picture can be found again
// after a new sign-in, and two sizes of it do not replace each other.
TEST(SessionImageKeys, HoldNoSession)
{
    const QUrl address(QStringLiteral("http://127.0.0.1:9/p/a.png?sid=secret&nas=SN&size=2"));
    const QString key = SessionImageCache::keyOf(address);
    EXPECT_FALSE(key.contains(QStringLiteral("secret")));
    EXPECT_FALSE(key.contains(QStringLiteral("SN")));
    EXPECT_TRUE(key.contains(QStringLiteral("size=2")));
}

} // namespace
