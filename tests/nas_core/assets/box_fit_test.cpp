/*
 * Checks where a picture lands in a 100 x 100 box for the different fits. Each case passes a
 * source size to fittedRect and compares the whole rectangle, so scale and centring are tested
 * together.
 */
#include "nas_core/assets/load_asset_image.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char* name;
    BoxFit fit;
    QSizeF source;
    QRectF placed;
};

class FitPlacement : public ::testing::TestWithParam<FitCase> { };

} // namespace

// A 200 x 100 picture in a 100 x 100 box.
TEST_P(FitPlacement, CentresThePictureAsTheFitSays)
{
    EXPECT_EQ(fittedRect(GetParam().source, QSizeF(100, 100), GetParam().fit), GetParam().placed);
}

// For contain the scale is min(100/200, 100/100) = 0.5, giving 100 x 50 at y = (100 - 50) / 2 =
// 25. Cover takes the larger scale 1, so 200 x 100 starts at x = -50 and sticks out on both sides.
// The 40 x 20 source stays unscaled at ((100 - 40) / 2, (100 - 20) / 2) = (30, 40).
INSTANTIATE_TEST_SUITE_P(Fits, FitPlacement,
    ::testing::Values(FitCase {"fill_stretches", BoxFit::fill, QSizeF(200, 100), QRectF(0, 0, 100, 100)},
        FitCase {"contain_keeps_it_whole", BoxFit::contain, QSizeF(200, 100), QRectF(0, 25, 100, 50)},
        FitCase {"cover_fills_and_crops", BoxFit::cover, QSizeF(200, 100), QRectF(-50, 0, 200, 100)},
        FitCase {"fit_width", BoxFit::fitWidth, QSizeF(200, 100), QRectF(0, 25, 100, 50)},
        FitCase {"fit_height", BoxFit::fitHeight, QSizeF(200, 100), QRectF(-50, 0, 200, 100)},
        FitCase {"none_keeps_the_size", BoxFit::none, QSizeF(40, 20), QRectF(30, 40, 40, 20)},
        FitCase {"scale_down_never_enlarges", BoxFit::scaleDown, QSizeF(40, 20), QRectF(30, 40, 40, 20)},
        FitCase {"scale_down_shrinks", BoxFit::scaleDown, QSizeF(200, 100), QRectF(0, 25, 100, 50)}),
    [](const ::testing::TestParamInfo<FitCase>& param) { return std::string(param.param.name); });
