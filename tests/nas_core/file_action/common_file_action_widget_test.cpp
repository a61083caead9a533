/*
 * Shows the action card for a given list of file actions and checks its rows, their titles and
 * what a tap reports. make() hands the list to a new card 160 wide, whose callback writes the
 * tapped action's type into chosen_; the tests then reach the rows through row(i) or findChildren.
 * The display language lives outside the fixture, so SetUp and TearDown both set it to English.
 */
#include "nas_core/file_action/common_file_action_widget.h"
#include "nas_core/file_action/data_utils.h"
#include "nas_core/file_action/user_actions.h"
#include "nas_core/widgets/my_button.h"
#include "tests/nas_core/kit_language.h"
#include "tests/support/event_drain.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using T = FileActionType;

class CommonFileActionWidgetTest : public ::testing::Test {
protected:
    void SetUp() override { setKitLanguage(KitLanguage::en); }
    void TearDown() override
    {
        // The callback holds this, so the card goes while the fixture is still whole; the drain
        // after it handles events its destruction left queued.
        card_.reset();
        drainEvents();
        setKitLanguage(KitLanguage::en);
    }

    void make(std::vector<FileAction> actions)
    {
        card_ = std::make_unique<CommonFileActionWidget>(std::move(actions),
            [this](const FileAction& action) { chosen_ = action.type(); }, 160);
        card_->show();
        drainEvents();
    }

    std::unique_ptr<CommonFileActionWidget> card_;
    std::optional<T> chosen_;
};

TEST_F(CommonFileActionWidgetTest, OneRowPerActionInOrderWithItsTitle)
{
    make(DataUtils::getDetailsAction(true, true));
    EXPECT_EQ(card_->width(), 160);
    const QList<MyButton*> rows = card_->findChildren<MyButton*>();
    ASSERT_EQ(rows.size(), 5);
    const char* const names[] = {"action_move", "action_copy", "action_rename", "action_shortcut", "action_detail"};
    for (std::size_t i = 0; i < 5; ++i) {
        MyButton* row = card_->row(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->objectName(), QString::fromLatin1(names[i]));
        EXPECT_EQ(row->height(), 40);
    }
    EXPECT_EQ(card_->row(0)->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Move"));
    EXPECT_LT(card_->row(0)->y(), card_->row(4)->y());
    // Five rows fill indexes 0 to 4; an index past the end gives null.
    EXPECT_EQ(card_->row(5), nullptr);
}

TEST_F(CommonFileActionWidgetTest, ATapReportsTheChosenAction)
{
    make(DataUtils::getRemotePhotoAction(false));
    // Without the origin entry the list is zoomIn, zoomOut, rotate, download, delete_, more, so
    // index 4 is delete_.
    QTest::mouseClick(card_->row(4), Qt::LeftButton);
    ASSERT_TRUE(chosen_.has_value());
    EXPECT_EQ(*chosen_, T::delete_);
}

TEST_F(CommonFileActionWidgetTest, TitlesAreThoseOfTheLanguageOfTheMoment)
{
    setKitLanguage(KitLanguage::zhCn);
    make({UserActions::getFileAction(T::shortcut)});
    EXPECT_EQ(card_->row(0)->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("收藏"));
}

TEST_F(CommonFileActionWidgetTest, AnEmptyListGivesAnEmptyCard)
{
    make({});
    EXPECT_TRUE(card_->findChildren<MyButton*>().isEmpty());
    EXPECT_EQ(card_->row(0), nullptr);
    EXPECT_TRUE(card_->isVisible());
}

} // namespace
