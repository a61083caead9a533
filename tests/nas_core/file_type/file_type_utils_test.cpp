/*
 * Pins down how a file name is sorted by its extension: which icon asset it gets, what counts as
 * the extension, and whether it is video, audio, raw, gif or an office document. Three
 * parameterised tests run over tables of names, and the plain tests at the end look at the office
 * check and at the lists themselves. The icon table and the kind lists disagree for some
 * extensions, so the result of one cannot be inferred from the other.
 */
#include "nas_core/file_type/file_type_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct IconCase {
    const char* name;
    QString file;
    QString icon;
};

class FileIconTest : public ::testing::TestWithParam<IconCase> { };

TEST_P(FileIconTest, ANameGetsTheIconOfItsExtension)
{
    // A folder part does not matter. A name with no dot counts as its own extension, so mp3 gets
    // the mp3 icon, while "mp3." matches no row and gets the default, as does an empty name. Being
    // known as audio does not ensure an icon either: x.truehd has no row and gets the default.
    EXPECT_EQ(FileTypeUtils::getFileType(GetParam().file), GetParam().icon);
}

// One or more names per row of the icon table, the letter case of the name not counting.
INSTANTIATE_TEST_SUITE_P(Table, FileIconTest,
    ::testing::Values(IconCase {"UpperCasePdf", QStringLiteral("Report.PDF"), QStringLiteral("filelogo/icon_t_pdf")},
        IconCase {"Docx", QStringLiteral("a/b/notes.docx"), QStringLiteral("filelogo/icon_t_docx")},
        IconCase {"Png", QStringLiteral("x.png"), QStringLiteral("filelogo/icon_t_png")},
        IconCase {"MovHasItsOwn", QStringLiteral("clip.MOV"), QStringLiteral("filelogo/icon_t_mov")},
        IconCase {"SevenZip", QStringLiteral("archive.7z"), QStringLiteral("filelogo/icon_t_zip")},
        IconCase {"Zip", QStringLiteral("archive.zip"), QStringLiteral("filelogo/icon_t_zip")},
        IconCase {"Nef", QStringLiteral("shot.nef"), QStringLiteral("filelogo/icon_t_raw")},
        IconCase {"PefGetsRawIcon", QStringLiteral("x.pef"), QStringLiteral("filelogo/icon_t_raw")},
        IconCase {"Webp", QStringLiteral("x.webp"), QStringLiteral("filelogo/icon_default_image")},
        IconCase {"Heif", QStringLiteral("x.heif"), QStringLiteral("filelogo/icon_default_image")},
        IconCase {"Ogg", QStringLiteral("x.ogg"), QStringLiteral("filelogo/ic_ogg")},
        IconCase {"ThreeGpIsAudioIcon", QStringLiteral("x.3gp"), QStringLiteral("filelogo/ic_3gp")},
        IconCase {"Psd", QStringLiteral("x.psd"), QStringLiteral("filelogo/ic_psd")},
        IconCase {"Ac3", QStringLiteral("song.ac3"), QStringLiteral("filelogo/ic_flac")},
        IconCase {"Flac", QStringLiteral("song.flac"), QStringLiteral("filelogo/ic_flac")},
        IconCase {"Mkv", QStringLiteral("movie.mkv"), QStringLiteral("filelogo/icon_default_video")},
        IconCase {"Mp4", QStringLiteral("movie.mp4"), QStringLiteral("filelogo/icon_default_video")},
        IconCase {"WebmUnknown", QStringLiteral("clip.webm"), QStringLiteral("filelogo/icon_default_icon")},
        IconCase {"BareExtension", QStringLiteral("mp3"), QStringLiteral("filelogo/icon_t_mp3")},
        IconCase {"EndsWithDot", QStringLiteral("mp3."), QStringLiteral("filelogo/icon_default_icon")},
        IconCase {"Empty", QString(), QStringLiteral("filelogo/icon_default_icon")},
        IconCase {"AudioOnlyNoIconRow", QStringLiteral("x.truehd"), QStringLiteral("filelogo/icon_default_icon")}),
    [](const ::testing::TestParamInfo<IconCase>& param) { return std::string(param.param.name); });

struct ExtCase {
    const char* name;
    QString file;
    // Result of getExt, which gives the whole name back when no text follows a dot.
    QString ext;
    // Result of getExtension, which is empty in that same case.
    QString extension;
};

class ExtensionTest : public ::testing::TestWithParam<ExtCase> { };

TEST_P(ExtensionTest, TheTextAfterTheLastDot)
{
    EXPECT_EQ(FileTypeUtils::getExt(GetParam().file), GetParam().ext);
    EXPECT_EQ(FileTypeUtils::getExtension(GetParam().file), GetParam().extension);
}

// For a.tar.gz both functions give gz. The letter case is kept, so a caller that compares with
// lower-case lists must convert first. README shows where the two part: getExt returns README,
// getExtension nothing. In /x.y/file.mkv the folder's dot is passed over because a later one
// follows.
INSTANTIATE_TEST_SUITE_P(Names, ExtensionTest,
    ::testing::Values(ExtCase {"Plain", QStringLiteral("a.txt"), QStringLiteral("txt"), QStringLiteral("txt")},
        ExtCase {"LastDotCounts", QStringLiteral("a.tar.gz"), QStringLiteral("gz"), QStringLiteral("gz")},
        ExtCase {"CaseKept", QStringLiteral("A.JPG"), QStringLiteral("JPG"), QStringLiteral("JPG")},
        ExtCase {"NoDot", QStringLiteral("README"), QStringLiteral("README"), QString()},
        ExtCase {"EndsWithDot", QStringLiteral("a."), QStringLiteral("a."), QString()},
        ExtCase {"Path", QStringLiteral("/x.y/file.mkv"), QStringLiteral("mkv"), QStringLiteral("mkv")},
        ExtCase {"Empty", QString(), QString(), QString()}),
    [](const ::testing::TestParamInfo<ExtCase>& param) { return std::string(param.param.name); });

struct KindCase {
    const char* name;
    QString file;
    bool video;
    bool audio;
    bool raw;
    bool gif;
};

class FileKindTest : public ::testing::TestWithParam<KindCase> { };

TEST_P(FileKindTest, TheListsOfTheLowerCasedExtension)
{
    // One name goes through all four checks, so a row also states which kinds the name must not
    // match.
    const KindCase& c = GetParam();
    EXPECT_EQ(FileTypeUtils::isVideoByNameWithExt(c.file), c.video);
    EXPECT_EQ(FileTypeUtils::isAudioByName(c.file), c.audio);
    EXPECT_EQ(FileTypeUtils::isRaw(c.file), c.raw);
    EXPECT_EQ(FileTypeUtils::isGif(c.file), c.gif);
}

// The flags are independent: a.3gp is both video and audio. x.PEF is not raw, although x.pef gets
// the raw icon. The gif check is looser than a comparison of extensions: mygifts.jpg passes
// through the gif inside its name, and a.WEBP passes too.
INSTANTIATE_TEST_SUITE_P(Names, FileKindTest,
    ::testing::Values(KindCase {"UpperMov", QStringLiteral("a.MOV"), true, false, false, false},
        KindCase {"LowerMov", QStringLiteral("a.mov"), true, false, false, false},
        KindCase {"ThreeGpBoth", QStringLiteral("a.3gp"), true, true, false, false},
        KindCase {"BareMp3", QStringLiteral("mp3"), false, true, false, false},
        KindCase {"TrueHd", QStringLiteral("a.TrueHD"), false, true, false, false},
        KindCase {"UpperPefNoRaw", QStringLiteral("x.PEF"), false, false, false, false},
        KindCase {"UpperCr3", QStringLiteral("x.CR3"), false, false, true, false},
        KindCase {"GifInsideName", QStringLiteral("mygifts.jpg"), false, false, false, true},
        KindCase {"Webp", QStringLiteral("a.WEBP"), false, false, false, true},
        KindCase {"Jpg", QStringLiteral("a.jpg"), false, false, false, false}),
    [](const ::testing::TestParamInfo<KindCase>& param) { return std::string(param.param.name); });

TEST(FileTypeUtilsTest, OfficeExtensionsAreComparedAsPassed)
{
    for (const char* extension : {"pdf", "pdfx", "doc", "docx", "xls", "xlsx", "ppt", "pptx"}) {
        EXPECT_TRUE(FileTypeUtils::isDocType(QString::fromLatin1(extension))) << extension;
    }
    // Nothing is lower-cased or split here: PDF and a.pdf both fail, so a caller has to pass a
    // bare extension in lower case.
    EXPECT_FALSE(FileTypeUtils::isDocType(QStringLiteral("PDF")));
    EXPECT_FALSE(FileTypeUtils::isDocType(QStringLiteral("a.pdf")));
    EXPECT_FALSE(FileTypeUtils::isDocType(QStringLiteral("txt")));
}

TEST(FileTypeUtilsTest, TheListsHoldTheirEntries)
{
    // The sizes catch an entry added or dropped, and membership is then sampled. The video list
    // holds mov but not MOV, so a.MOV above is recognised through lower-casing before the lookup,
    // and a new entry written in capitals would not be found that way.
    EXPECT_EQ(FileTypeUtils::isVideoByType().size(), 15);
    EXPECT_EQ(FileTypeUtils::audioTypes().size(), 20);
    EXPECT_EQ(FileTypeUtils::rawTypes().size(), 16);
    EXPECT_EQ(FileTypeUtils::docTypes().size(), 8);
    EXPECT_TRUE(FileTypeUtils::isVideoByType().contains(QStringLiteral("mov")));
    EXPECT_FALSE(FileTypeUtils::isVideoByType().contains(QStringLiteral("MOV")));
    EXPECT_FALSE(FileTypeUtils::rawTypes().contains(QStringLiteral("pef")));
}

} // namespace
