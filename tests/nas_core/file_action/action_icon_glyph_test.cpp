/*
 * Follows the icon name of a file action through AssetLoader and checks that it ends at a fitting
 * glyph. The name comes from UserActions, glyphOf() maps it to a glyph name, and resolve() gives
 * the resource that has to exist.
 */
#include "nas_core/assets/asset_loader.h"
#include "nas_core/file_action/user_actions.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace {

using T = FileActionType;

struct IconGlyphCase {
    T type;
    const char* glyph;
};

class ActionIconGlyphTest : public ::testing::TestWithParam<IconGlyphCase> { };

TEST_P(ActionIconGlyphTest, TheIconOfAnActionDrawsAFittingGlyph)
{
    // The expected glyph is tied to the action and not to the icon name, so renaming an icon in
    // the catalogue without a matching glyph fails here.
    const QString icon = UserActions::getFileAction(GetParam().type).icon();
    EXPECT_EQ(AssetLoader::glyphOf(icon), QString::fromLatin1(GetParam().glyph)) << icon.toStdString();
    // A right glyph name is not enough: the resource it resolves to must also be present in the
    // test binary or on disk.
    EXPECT_TRUE(QFile::exists(AssetLoader::resolve(icon).resource));
}

// Glyphs are not unique to an action: pass, private_ and privatePhoto all draw "lock", so a glyph
// cannot be traced back to one type.
INSTANTIATE_TEST_SUITE_P(Catalogue, ActionIconGlyphTest,
    ::testing::Values(IconGlyphCase {T::more, "more"}, IconGlyphCase {T::zoomIn, "zoom_in"},
        IconGlyphCase {T::zoomOut, "zoom_out"}, IconGlyphCase {T::rotate, "rotate"},
        IconGlyphCase {T::lookOrigin, "full_screen"}, IconGlyphCase {T::createFolder, "folder"},
        IconGlyphCase {T::delete_, "delete"}, IconGlyphCase {T::rename, "edit"}, IconGlyphCase {T::copy, "copy"},
        IconGlyphCase {T::move, "move"}, IconGlyphCase {T::detail, "info"}, IconGlyphCase {T::shortcut, "favorite"},
        IconGlyphCase {T::unShortcut, "link"}, IconGlyphCase {T::quicklySharing, "share"},
        IconGlyphCase {T::upload, "upload"}, IconGlyphCase {T::download, "download"},
        IconGlyphCase {T::downloaded, "download"}, IconGlyphCase {T::backup, "sync"}, IconGlyphCase {T::pass, "lock"},
        IconGlyphCase {T::private_, "lock"}, IconGlyphCase {T::share, "share"}, IconGlyphCase {T::unDual, "close"},
        IconGlyphCase {T::blackDeletePhoto, "delete"}, IconGlyphCase {T::blackDetailPhoto, "info"},
        IconGlyphCase {T::copyPhoto, "copy"}, IconGlyphCase {T::shortcutPhoto, "link"},
        IconGlyphCase {T::renamePhoto, "edit"}, IconGlyphCase {T::privatePhoto, "lock"},
        IconGlyphCase {T::sharePhoto, "share"}, IconGlyphCase {T::addPhoto, "add"}, IconGlyphCase {T::fileShare, "share"}),
    [](const ::testing::TestParamInfo<IconGlyphCase>& param) { return toString(param.param.type).toStdString(); });

} // namespace
