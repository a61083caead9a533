/*
 * Checks the way from an asset name to a picture on screen. A name is turned into a path or
 * matched to a glyph, the glyph is resolved to a resource that must exist, and the loader renders
 * it at a size, pixel ratio and tint. The table of names pins which glyph wins when several words
 * in a name could match. The rendering tests then read sizes and pixels back from the pixmaps, and
 * the last one covers the widget that shows such an image.
 */
#include "nas_core/assets/asset_loader.h"
#include "nas_core/assets/image_utils.h"
#include "nas_core/assets/load_asset_image.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

TEST(ImageUtilsTest, PathOfANameAndFormat)
{
    // Without a format the path ends in png.
    EXPECT_EQ(ImageUtils::getImgPath(QStringLiteral("file/icon_file_usb")), QStringLiteral("assets/images/file/icon_file_usb.png"));
    EXPECT_EQ(ImageUtils::getImgPath(QStringLiteral("mine/icon_message"), ImageFormat::webp),
        QStringLiteral("assets/images/mine/icon_message.webp"));
    EXPECT_EQ(toString(ImageFormat::jpg), QStringLiteral("jpg"));
    EXPECT_EQ(toString(ImageFormat::gif), QStringLiteral("gif"));
}

struct GlyphCase {
    // Used both for the test's name and by PrintTo, so a failure prints a short word in place of
    // the raw bytes of the struct.
    const char* name;
    QString asset;
    QString glyph;
};

// The case's name where a test prints its parameter.
void PrintTo(const GlyphCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class AssetGlyphTest : public ::testing::TestWithParam<GlyphCase> { };

// Checks two things for each name: that the expected glyph is chosen, and that resolving the name
// leads to a resource that is really there. A glyph that is mapped but not packed fails on the
// second check.
TEST_P(AssetGlyphTest, ANameFindsItsGlyph)
{
    const GlyphCase& c = GetParam();
    EXPECT_EQ(AssetLoader::glyphOf(c.asset), c.glyph);
    const AssetLoader::Resolved found = AssetLoader::resolve(c.asset);
    EXPECT_TRUE(QFile::exists(found.resource)) << found.resource.toStdString();
}

// The rows that matter most are names where a plain word match would mislead. icon_volume_down
// must give a speaker and not an arrow or a download, and ic_expand_folder gives an arrow, not a
// folder. down_blue_start shows pause and down_blue_pause shows play, the reverse of their last
// word. A full path with its png ending works like a bare name, and x/qqq falls back to the glyph
// unknown, which must have a resource too.
INSTANTIATE_TEST_SUITE_P(Names, AssetGlyphTest,
    ::testing::Values(GlyphCase {"Close", QStringLiteral("login/ic_nas_list_close"), QStringLiteral("close")},
        GlyphCase {"SignInBanner", QStringLiteral("login/ic_banner"), QStringLiteral("banner_art")},
        GlyphCase {"DeviceQ8", QStringLiteral("login/launch_flash_device"), QStringLiteral("device_art")},
        GlyphCase {"DeviceDravik1", QStringLiteral("morvek/icon_dravik_1"), QStringLiteral("device_art")},
        GlyphCase {"DeviceOnline", QStringLiteral("login/ic_nas_online"), QStringLiteral("status_dot")},
        GlyphCase {"Refresh", QStringLiteral("other/icon_refresh"), QStringLiteral("refresh")},
        GlyphCase {"SignInUser", QStringLiteral("login/icon_register_user"), QStringLiteral("user")},
        GlyphCase {"SignInPassword", QStringLiteral("login/icon_register_pwd"), QStringLiteral("lock")},
        GlyphCase {"SideRecent", QStringLiteral("home/icon_home_lately"), QStringLiteral("history")},
        GlyphCase {"SideTasks", QStringLiteral("home/icon_home_task"), QStringLiteral("task")},
        GlyphCase {"TaskPause", QStringLiteral("task/down_blue_start"), QStringLiteral("pause")},
        GlyphCase {"TaskResume", QStringLiteral("task/down_blue_pause"), QStringLiteral("play")},
        GlyphCase {"TaskLocate", QStringLiteral("task/down_query"), QStringLiteral("search")},
        GlyphCase {"CloudDownload", QStringLiteral("cloud/icon_cloud_download"), QStringLiteral("download")},
        GlyphCase {"Usb", QStringLiteral("file/icon_file_usb"), QStringLiteral("usb")},
        GlyphCase {"Message", QStringLiteral("mine/icon_message"), QStringLiteral("message")},
        GlyphCase {"WhiteMessage", QStringLiteral("mine/icon_white_message"), QStringLiteral("message")},
        GlyphCase {"Email", QStringLiteral("login/icon_email"), QStringLiteral("message")},
        GlyphCase {"ClearField", QStringLiteral("login/icon_clear"), QStringLiteral("clear")},
        GlyphCase {"DropDown", QStringLiteral("file/ic_arrow_drop_down"), QStringLiteral("arrow_down")},
        GlyphCase {"ArrowRight", QStringLiteral("file/ic_arrow_right"), QStringLiteral("arrow_right")},
        GlyphCase {"VolumeDownIsASpeaker", QStringLiteral("player/icon_volume_down"), QStringLiteral("volume_down")},
        GlyphCase {"VolumeAddIsASpeaker", QStringLiteral("player/icon_volume_add"), QStringLiteral("volume_up")},
        GlyphCase {"VolumeMute", QStringLiteral("play/icon_volume_mute"), QStringLiteral("volume_off")},
        GlyphCase {"Delete", QStringLiteral("dialog/icon_dialog_delete"), QStringLiteral("delete")},
        GlyphCase {"Folder", QStringLiteral("file/ic_expand_folder"), QStringLiteral("arrow_down")},
        GlyphCase {"PdfLogo", QStringLiteral("filelogo/icon_t_pdf"), QStringLiteral("file")},
        GlyphCase {"Photo", QStringLiteral("home/icon_home_photo"), QStringLiteral("image")},
        GlyphCase {"ZoomIn", QStringLiteral("play/icon_zoom_in"), QStringLiteral("zoom_in")},
        GlyphCase {"MusicMinimise", QStringLiteral("music/ic_to_small"), QStringLiteral("minimize")},
        GlyphCase {"ChatVideoPlay", QStringLiteral("robot/icon_wx_player"), QStringLiteral("play")},
        GlyphCase {"ChatCardNotChosen", QStringLiteral("file/icon_file_check_normal"), QStringLiteral("circle")},
        GlyphCase {"ChatCardChosen", QStringLiteral("file/icon_file_check_select"), QStringLiteral("check")},
        GlyphCase {"MusicDisc", QStringLiteral("music/ic_bar_cd"), QStringLiteral("disc")},
        GlyphCase {"NamedAsAFile", QStringLiteral("assets/images/music/ic_pause.png"), QStringLiteral("pause")},
        GlyphCase {"Unknown", QStringLiteral("x/qqq"), QStringLiteral("unknown")}),
    [](const ::testing::TestParamInfo<GlyphCase>& param) { return std::string(param.param.name); });

// The requested size is in device independent pixels: 15 x 15 at ratio 2.0 must be drawn with 30 x
// 30 real pixels and carry the ratio, so that it still takes up 15 x 15 in a layout. Scaling up a
// 15 x 15 picture afterwards would look blurred.
TEST(AssetLoaderTest, RendersSharpAtThePixelRatio)
{
    const QPixmap one = AssetLoader::pixmap(QStringLiteral("other/icon_refresh"), QSize(15, 15), 1.0);
    const QPixmap two = AssetLoader::pixmap(QStringLiteral("other/icon_refresh"), QSize(15, 15), 2.0);
    EXPECT_EQ(one.size(), QSize(15, 15));
    EXPECT_EQ(two.size(), QSize(30, 30));
    EXPECT_DOUBLE_EQ(two.devicePixelRatio(), 2.0);
    EXPECT_EQ(two.deviceIndependentSize(), QSizeF(15, 15));
}

namespace {
// The colour of the most opaque pixel.
QColor inkOf(const QPixmap& pixmap)
{
    // One known format with unmultiplied channels, whatever the pixmap uses inside, so that the
    // colour read does not depend on the platform.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Starts at alpha 0, so a fully transparent picture returns transparent.
    QColor best(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Smoothed edges have a low alpha and may have rounded colours, so the most solid
            // pixel is taken. The strict comparison keeps the first of equals: with alphas 0, 120,
            // 255, 255 the third pixel is returned.
            if (c.alpha() > best.alpha()) {
                best = c;
            }
        }
    }
    return best;
}
} // namespace

// Without a tint in the call the name decides: white in the name gives white, and the hex digits
// 2b2929 give that colour. A colour passed in the call is used for a name that has none. rgb()
// reports an opaque value, so the comparisons look at the colour and not at the alpha.
TEST(AssetLoaderTest, TintsByNameOrByRequest)
{
    EXPECT_EQ(inkOf(AssetLoader::pixmap(QStringLiteral("mine/icon_white_message"), QSize(24, 24), 1.0)).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(inkOf(AssetLoader::pixmap(QStringLiteral("file/icon_2b2929_search_file"), QSize(24, 24), 1.0)).rgb(), QColor(0x2B2929).rgb());
    EXPECT_EQ(inkOf(AssetLoader::pixmap(QStringLiteral("mine/icon_message"), QSize(24, 24), 1.0, QColor(0xFF4887F8))).rgb(),
        QColor(0x4887F8).rgb());
}

TEST(AssetLoaderTest, TheSplashImageHasItsOwnSize)
{
    // A default QSize is invalid, which asks for the picture's own size. A valid size would be
    // used for rendering instead.
    const QPixmap splash = AssetLoader::pixmap(QStringLiteral("splash"), QSize(), 1.0);
    EXPECT_EQ(splash.size(), QSize(1080, 720));
    // A point near the lower left corner, 20 rows above the end of the 720. It must be painted, so
    // the picture has to reach its edges there and not just have the right size.
    EXPECT_FALSE(splash.toImage().pixelColor(10, 700).alpha() == 0);
}

TEST(AssetLoaderTest, TheImageWidgetKeepsItsSizeAndStaysOutOfAccessibility)
{
    LoadAssetImage image(QStringLiteral("other/icon_refresh"), 15, 15);
    EXPECT_EQ(image.size(), QSize(15, 15));
    // The picture is decoration, so the Tab key must pass it by.
    EXPECT_EQ(image.focusPolicy(), Qt::NoFocus);
    // Grabbing renders the widget, so its painting runs even though it is never shown.
    EXPECT_FALSE(image.grab().isNull());
}
