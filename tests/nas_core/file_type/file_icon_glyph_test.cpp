/*
 * Checks that file type icons and folder images end up as a drawable glyph. A case's asset comes
 * from FileTypeUtils::getFileType for a file name or from the asset field of an Images spec. The
 * test asks AssetLoader for the glyph name of that asset, then resolves the asset and looks for
 * the resulting resource. An asset renamed on one side but not in the loader therefore shows up
 * here.
 */
#include "nas_core/assets/asset_loader.h"
#include "nas_core/file_type/file_type_utils.h"
#include "nas_core/file_type/images.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace {

struct GlyphCase {
    const char* name;
    QString asset;
    // Name of the drawing, which many assets share: a.pdf and the unknown a.xyz both give file.
    QString glyph;
};

class FileIconGlyphTest : public ::testing::TestWithParam<GlyphCase> { };

TEST_P(FileIconGlyphTest, DrawsAGlyphOfItsKind)
{
    EXPECT_EQ(AssetLoader::glyphOf(GetParam().asset), GetParam().glyph);
    const AssetLoader::Resolved found = AssetLoader::resolve(GetParam().asset);
    // A right glyph name is not enough: the asset must also resolve to a vector drawing whose
    // resource can be found at run time.
    EXPECT_TRUE(found.vector);
    EXPECT_TRUE(QFile::exists(found.resource)) << found.resource.toStdString();
}

// Rows go by the expected drawing, which need not be what an extension suggests: a.ts gets music,
// while a.7z and a.rar share archive and a.dng counts as an image. The dual, system and shared
// folders and their combinations have a glyph each, so these states stay distinguishable.
INSTANTIATE_TEST_SUITE_P(Icons, FileIconGlyphTest,
    ::testing::Values(GlyphCase {"Pdf", FileTypeUtils::getFileType(QStringLiteral("a.pdf")), QStringLiteral("file")},
        GlyphCase {"Avi", FileTypeUtils::getFileType(QStringLiteral("a.avi")), QStringLiteral("video")},
        GlyphCase {"DefaultVideo", FileTypeUtils::getFileType(QStringLiteral("a.mkv")), QStringLiteral("video")},
        GlyphCase {"Wav", FileTypeUtils::getFileType(QStringLiteral("a.wav")), QStringLiteral("music")},
        GlyphCase {"TransportStream", FileTypeUtils::getFileType(QStringLiteral("a.ts")), QStringLiteral("music")},
        GlyphCase {"Flac", FileTypeUtils::getFileType(QStringLiteral("a.eac3")), QStringLiteral("music")},
        GlyphCase {"Png", FileTypeUtils::getFileType(QStringLiteral("a.png")), QStringLiteral("image")},
        GlyphCase {"Raw", FileTypeUtils::getFileType(QStringLiteral("a.dng")), QStringLiteral("image")},
        GlyphCase {"Tiff", FileTypeUtils::getFileType(QStringLiteral("a.tiff")), QStringLiteral("image")},
        GlyphCase {"DefaultImage", FileTypeUtils::getFileType(QStringLiteral("a.gif")), QStringLiteral("image")},
        GlyphCase {"Zip", FileTypeUtils::getFileType(QStringLiteral("a.7z")), QStringLiteral("archive")},
        GlyphCase {"Rar", FileTypeUtils::getFileType(QStringLiteral("a.rar")), QStringLiteral("archive")},
        GlyphCase {"DefaultIcon", FileTypeUtils::getFileType(QStringLiteral("a.xyz")), QStringLiteral("file")},
        GlyphCase {"PlainFolder", Images::file_normal().asset, QStringLiteral("folder")},
        GlyphCase {"Usb", Images::usb().asset, QStringLiteral("usb")},
        GlyphCase {"Dual", Images::dual().asset, QStringLiteral("folder_dual")},
        GlyphCase {"System", Images::system().asset, QStringLiteral("folder_system")},
        GlyphCase {"DualShared", Images::dualAndShared().asset, QStringLiteral("folder_dual_shared")},
        GlyphCase {"SystemShared", Images::systemAndShare().asset, QStringLiteral("folder_system_shared")},
        GlyphCase {"Shared", Images::ShareFileIcon().asset, QStringLiteral("folder_shared")},
        GlyphCase {"Film", Images::filmDefaultIcon().asset, QStringLiteral("video")}),
    [](const ::testing::TestParamInfo<GlyphCase>& param) { return std::string(param.param.name); });

} // namespace
