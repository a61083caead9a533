// The sign-in page's ground looks the same whether its shape's band is painted or copied: each
// frame matches the ground and shape painted straight, pixel for pixel, also after a resize.
#include "app/pages/login/login_background.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/triangle_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <vector>

namespace {

QImage paintedStraight(QSize size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(QPoint(0, 0), size), NasPalette::current().surface);
    TrianglePainter::paint(painter, size.height());
    painter.end();
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage frameOf(LoginBackground& background)
{
    return background.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

struct SizeCase {
    const char* name;
    std::vector<QSize> sizes; // one after another on the same widget
};

class LoginBackgroundTest : public ::testing::TestWithParam<SizeCase> { };

TEST_P(LoginBackgroundTest, EachFrameMatchesTheShapePaintedStraight)
{
    LoginBackground background;
    for (const QSize& size : GetParam().sizes) {
        background.resize(size);
        for (int frame = 0; frame < 2; ++frame) { // the first draws the band, the second copies it
            const QImage shown = frameOf(background);
            ASSERT_EQ(shown.size(), size);
            EXPECT_EQ(shown, paintedStraight(size)) << size.width() << "x" << size.height() << ", frame " << frame;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LoginBackgroundTest,
    ::testing::Values(SizeCase {"Window", {QSize(1250, 720)}},
        SizeCase {"NarrowerThanTheShape", {QSize(400, 300)}},
        SizeCase {"TallerThenShorter", {QSize(900, 720), QSize(900, 1080), QSize(1400, 481)}},
        SizeCase {"WiderOnly", {QSize(700, 600), QSize(1600, 600)}}),
    [](const ::testing::TestParamInfo<SizeCase>& row) { return std::string(row.param.name); });

} // namespace
