// The pager's buttons: the window of pages around the current one, the groups that lead to the
// first and the last page, and the steps; no buttons at all without rows.
#include "nas_task/controller/task_pager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct PagerCase {
    std::string name;
    long long total;
    int current;
    int pageSize;
    std::string buttons; // labels left to right, the current page in brackets
};

// The case as test names and failure messages show it (not the bytes of the record).
void PrintTo(const PagerCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string shown(const std::vector<TaskPagerButton>& buttons)
{
    std::string text;
    for (const TaskPagerButton& button : buttons) {
        if (!text.empty()) {
            text += ' ';
        }
        const std::string label = button.label.toStdString();
        text += button.current ? "[" + label + "]" : label;
    }
    return text;
}

class PagerButtons : public ::testing::TestWithParam<PagerCase> {};

TEST_P(PagerButtons, ShowTheWindowAndTheGroupsAroundIt)
{
    const PagerCase& c = GetParam();
    EXPECT_EQ(shown(taskPagerButtons(c.total, c.current, c.pageSize)), c.buttons);
}

INSTANTIATE_TEST_SUITE_P(Cases, PagerButtons,
    ::testing::Values(PagerCase {"ThreePagesOnTheFirst", 25, 1, 10, "[1] 2 3 >"},
        PagerCase {"TenPagesOnTheSixth", 100, 6, 10, "< 1 << 4 5 [6] 7 8 >> 10 >"},
        PagerCase {"TenPagesOnTheFirst", 100, 1, 10, "[1] 2 3 >> 10 >"},
        PagerCase {"TenPagesOnTheLast", 100, 10, 10, "< 1 << 8 9 [10]"},
        PagerCase {"TenPagesOnTheFourth", 100, 4, 10, "< 1 2 3 [4] 5 6 >> 10 >"},
        PagerCase {"TenPagesOnTheSeventh", 100, 7, 10, "< 1 << 5 6 [7] 8 9 10 >"},
        PagerCase {"OnePage", 30, 1, 30, "[1]"},
        PagerCase {"OneRowMoreThanAPage", 31, 2, 30, "< 1 [2]"},
        PagerCase {"NoRows", 0, 1, 30, ""},
        PagerCase {"NoRowsAfterTheLastWasDeleted", 0, 3, 30, ""}),
    [](const ::testing::TestParamInfo<PagerCase>& param) { return param.param.name; });

TEST(PagerButtons, ChooseTheirPages)
{
    const auto buttons = taskPagerButtons(100, 6, 10);
    std::vector<int> pages;
    for (const TaskPagerButton& button : buttons) {
        pages.push_back(button.page);
    }
    EXPECT_EQ(pages, (std::vector<int> {5, 1, 3, 4, 5, 6, 7, 8, 9, 10, 7}));
}

TEST(PagerButtons, CountPagesRoundingUp)
{
    EXPECT_EQ(taskPageCount(0, 30), 0);
    EXPECT_EQ(taskPageCount(1, 30), 1);
    EXPECT_EQ(taskPageCount(30, 30), 1);
    EXPECT_EQ(taskPageCount(31, 30), 2);
    EXPECT_EQ(taskPageCount(5, 0), 0);
}

} // namespace
