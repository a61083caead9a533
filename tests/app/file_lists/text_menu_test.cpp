#include "app/pages/file_lists/text_menu.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

// A menu keeps its width unless a row's text needs more to show whole ("Show in folder" in
// Chinese does not fit the favourites' 100 px).
TEST(TextMenuWidth, GrowsOnlyForTextsThatDoNotFit)
{
    const TextMenuRows shortRows {{QStringLiteral("删除"), {}}, {QStringLiteral("还原"), {}}};
    EXPECT_EQ(textMenuWidth(shortRows, 75), 75);
    const TextMenuRows longRows {{QStringLiteral("移除收藏"), {}}, {QStringLiteral("在文件夹中显示"), {}}};
    QFont font;
    font.setPixelSize(14);
    const int needed = QFontMetrics(font).horizontalAdvance(QStringLiteral("在文件夹中显示")) + 32;
    EXPECT_GE(textMenuWidth(longRows, 100), std::max(100, needed));
}

} // namespace
