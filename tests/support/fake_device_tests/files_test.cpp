/*
 * Checks how the fake device lists its served folder and sends files from it. The fixtures lay out
 * files, start a device and send raw targets with the session appended; listings are read from the
 * envelope, file contents from the body and headers. The tests go from order, paging and entry
 * fields to offsets and ranges, then to paths and links that lead outside the served folder. The
 * last group uses a device with a folder of made-up entries, to test paging, counting and
 * thumbnails at a large size.
 */
#include "tests/support/fake_device_tests/device_client.h"

#include "nas_sdk/struct/sdk_file_records.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace {

using Json = nlohmann::ordered_json;

// Top level of three folders (Photos, a_dir, b_dir) and three files (a.jpg, b.mov, c.txt). The
// tests depend on these six entries, on their positions in the listing and on a.jpg being the 10
// bytes "jpeg bytes".
class FakeDeviceFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // Folders and files are made out of order, so a listing in order of creation would not
        // pass the sorting test.
        ASSERT_TRUE(QDir(device.rootPath()).mkpath(QStringLiteral("b_dir")));
        ASSERT_TRUE(QDir(device.rootPath()).mkpath(QStringLiteral("a_dir")));
        writeDeviceFile(device, QStringLiteral("c.txt"), "ccc");
        writeDeviceFile(device, QStringLiteral("a.jpg"), "jpeg bytes");
        writeDeviceFile(device, QStringLiteral("b.mov"), "mov");
        writeDeviceFile(device, QStringLiteral("Photos/2024/p.png"), "png");
        ASSERT_TRUE(device.start());
    }

    // The path begins with a slash. The "?" is put in here, so the session is joined with "&".
    Json list(const std::string& path, const std::string& query)
    {
        auto client = clientFor(device);
        const auto answer = client.Get(withSession(device, "/orvanas/fs/file" + path + "?" + query));
        return answer ? jsonOf(answer->body) : Json();
    }

    static std::vector<std::string> namesOf(const Json& envelope)
    {
        std::vector<std::string> names;
        for (const auto& entry : envelope["data"]) {
            names.push_back(entry["file_name"].get<std::string>());
        }
        return names;
    }

    FakeDevice device;
};

TEST_F(FakeDeviceFiles, ListsFoldersFirstThenFilesByNameInPages)
{
    using Names = std::vector<std::string>;
    // "Photos" comes before "a_dir" because capitals sort before small letters in a comparison by
    // character code; an order that ignores case would put it last of the folders.
    EXPECT_EQ(namesOf(list("/.", "page=0&size=2&ftype=ALL")), (Names{"Photos", "a_dir"}));
    EXPECT_EQ(namesOf(list("/.", "page=1&size=2&ftype=ALL")), (Names{"b_dir", "a.jpg"}));
    EXPECT_EQ(namesOf(list("/.", "page=2&size=2&ftype=ALL")), (Names{"b.mov", "c.txt"}));
    // Six entries fill pages 0 to 2. A page past the end is an empty list and not a refusal.
    EXPECT_EQ(namesOf(list("/.", "page=3&size=2&ftype=ALL")), Names{});
    // Without ftype the listing holds the same six entries.
    EXPECT_EQ(namesOf(list("/.", "page=0&size=100")).size(), 6U);
}

TEST_F(FakeDeviceFiles, EntriesReadAsFileItems)
{
    const auto envelope = list("/.", "page=0&size=100&ftype=ALL");

    ASSERT_EQ(envelope["status"], true);
    // Index 3 is the first file, behind the three folders.
    const SdkFileItem picture(envelope["data"][3]);
    EXPECT_EQ(picture.fileName(), QStringLiteral("a.jpg"));
    EXPECT_EQ(picture.absolutePath(), QStringLiteral("/a.jpg"));
    EXPECT_EQ(picture.absolutePathParent(), QStringLiteral("/"));
    EXPECT_EQ(picture.fileSize(), 10);
    EXPECT_EQ(picture.fileType(), FileTypes::pic);
    EXPECT_TRUE(picture.isFile());
    EXPECT_EQ(picture.uname(), device.options().uname);
    // Looks at the raw JSON, so a size sent as the string "10" fails here.
    EXPECT_TRUE(envelope["data"][3]["file_size"].is_number_integer());
    const SdkFileItem folder(envelope["data"][0]);
    EXPECT_FALSE(folder.isFile());
    EXPECT_EQ(folder.absolutePath(), QStringLiteral("/Photos"));
}

TEST_F(FakeDeviceFiles, APictureWithItsClipBesideItIsALivePhoto)
{
    writeDeviceFile(device, QStringLiteral("Live/still.jpg"), "jpeg bytes");
    // The clip's name is the picture's full name plus ".livp.mov", extension included: still.jpg
    // pairs with still.jpg.livp.mov.
    writeDeviceFile(device, QStringLiteral("Live/still.jpg.livp.mov"), "mov bytes");
    writeDeviceFile(device, QStringLiteral("Live/plain.jpg"), "jpeg bytes");
    writeDeviceFile(device, QStringLiteral("Live/film.mp4.livp.mov"), "mov bytes");
    writeDeviceFile(device, QStringLiteral("Live/film.mp4"), "mp4 bytes");
    const auto envelope = list("/Live", "page=0&size=20&ftype=ALL");

    std::map<std::string, bool> live;
    for (const auto& entry : envelope["data"]) {
        live[entry["file_name"].get<std::string>()] = SdkFileItem(entry).livp();
    }
    // at() throws for a name that is missing, so these lines also check that the entry is listed
    // at all.
    EXPECT_TRUE(live.at("still.jpg"));
    EXPECT_FALSE(live.at("plain.jpg")) << "no clip beside it";
    EXPECT_FALSE(live.at("film.mp4")) << "only pictures are live photos";
    EXPECT_EQ(live.count("still.jpg.livp.mov"), 0U) << "the clip is part of its picture's entry";
    EXPECT_FALSE(live.at("film.mp4.livp.mov")) << "beside a video it is a file of its own";
}

TEST_F(FakeDeviceFiles, FolderPathWorksWithAndWithoutTheUserId)
{
    // The double slash behind the user id is intended: both forms have to lead to the same folder
    // and, as compared below, to identical envelopes.
    const auto withUser = list("/U1000//Photos/2024", "page=0&size=20&ftype=ALL");
    const auto withoutUser = list("/Photos/2024", "page=0&size=20&ftype=ALL");

    ASSERT_EQ(withUser["data"].size(), 1U);
    EXPECT_EQ(withUser["data"][0]["absolute_path"], "/Photos/2024/p.png");
    EXPECT_EQ(withUser["data"][0]["absolute_path_parent"], "/Photos/2024");
    EXPECT_EQ(withUser, withoutUser);
}

TEST_F(FakeDeviceFiles, BadListingsAreRefusedInTheEnvelope)
{
    EXPECT_EQ(list("/missing", "page=0&size=10")["msg"], "MSG_NOTFOUND");
    // c.txt exists but is a file, so asking for a page of it is a bad parameter, not a missing
    // path. Pages count from 0 and the size must be at least 1.
    EXPECT_EQ(list("/c.txt", "page=0&size=10")["msg"], "MSG_INVALID_PARAMETER");
    EXPECT_EQ(list("/.", "page=-1&size=10")["msg"], "MSG_INVALID_PARAMETER");
    EXPECT_EQ(list("/.", "page=0&size=0")["msg"], "MSG_INVALID_PARAMETER");
    EXPECT_EQ(list("/.", "page=x&size=10")["msg"], "MSG_INVALID_PARAMETER");
}

TEST_F(FakeDeviceFiles, AFileAskedWithoutAPageGivesItsBytes)
{
    auto client = clientFor(device);
    // The same endpoint that lists folders; with no page in the query and a file as the path it
    // answers with the content.
    const auto file = client.Get(withSession(device, "/orvanas/fs/file/U1000/a.jpg"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->status, 200);
    EXPECT_EQ(file->body, "jpeg bytes");
}

TEST_F(FakeDeviceFiles, DownloadStartsAtTheOffset)
{
    auto client = clientFor(device);

    const auto whole = client.Get(withSession(device, "/orvanas/fs/download/U1000/a.jpg"));
    const auto rest = client.Get(withSession(device, "/orvanas/fs/download/a.jpg?start=5"));
    // An offset equal to the length of 10 is still valid: nothing is left, and the answer is an
    // empty 200 rather than a 206. One byte further, at 11, it becomes 416.
    const auto atEnd = client.Get(withSession(device, "/orvanas/fs/download/a.jpg?start=10"));
    const auto beyond = client.Get(withSession(device, "/orvanas/fs/download/a.jpg?start=11"));

    ASSERT_TRUE(whole && rest && atEnd && beyond);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body, "jpeg bytes");
    EXPECT_EQ(whole->get_header_value("Content-Type"), "application/octet-stream");
    EXPECT_EQ(rest->status, 206);
    EXPECT_EQ(rest->body, "bytes");
    // Offset 5 skips "jpeg " and leaves the bytes 5 to 9 of 10; the end position is inclusive.
    EXPECT_EQ(rest->get_header_value("Content-Range"), "bytes 5-9/10");
    EXPECT_EQ(atEnd->status, 200);
    EXPECT_EQ(atEnd->body, "");
    EXPECT_EQ(beyond->status, 416);
}

TEST_F(FakeDeviceFiles, DownloadHonoursRangeAfterTheOffset)
{
    auto client = clientFor(device);

    const auto range = client.Get(withSession(device, "/orvanas/fs/download/a.jpg"), {{"Range", "bytes=5-"}});
    // The range is counted from the offset and not from the start of the file: start=5 leaves
    // "bytes", and positions 1 to 2 of that are "yt".
    const auto both = client.Get(withSession(device, "/orvanas/fs/download/a.jpg?start=5"), {{"Range", "bytes=1-2"}});
    const auto outside = client.Get(withSession(device, "/orvanas/fs/download/a.jpg"), {{"Range", "bytes=10-"}});
    // An end past the file is cut to the last byte, so 8-100 gives bytes 8 and 9, "es".
    const auto clipped = client.Get(withSession(device, "/orvanas/fs/download/a.jpg"), {{"Range", "bytes=8-100"}});

    ASSERT_TRUE(range && both && outside && clipped);
    EXPECT_EQ(range->status, 206);
    EXPECT_EQ(range->body, "bytes");
    EXPECT_EQ(range->get_header_value("Content-Range"), "bytes 5-9/10");
    EXPECT_EQ(both->body, "yt");
    EXPECT_EQ(outside->status, 416);
    EXPECT_EQ(outside->get_header_value("Content-Range"), "bytes */10");
    EXPECT_EQ(clipped->status, 206);
    EXPECT_EQ(clipped->body, "es");
}

TEST_F(FakeDeviceFiles, RangeDoesNotCutAnEnvelope)
{
    auto client = clientFor(device);

    // The range would fit inside the error's JSON. Were it applied there, the body would be three
    // characters that do not parse and the msg would be lost.
    const auto missing = client.Get(withSession(device, "/orvanas/fs/download/none.bin"), {{"Range", "bytes=2-4"}});

    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(jsonOf(missing->body)["msg"], "MSG_NOTFOUND");
}

TEST_F(FakeDeviceFiles, HeadGivesTheLength)
{
    auto client = clientFor(device);

    const auto file = client.Head(withSession(device, "/orvanas/fs/file/U1000/a.jpg"));
    // The length announced is that of the part a GET would send: 10 - 4 = 6, with the status 206
    // of a partial answer.
    const auto download = client.Head(withSession(device, "/orvanas/fs/download/a.jpg?start=4"));
    const auto missing = client.Head(withSession(device, "/orvanas/fs/file/none.bin"));
    // A HEAD answer has no envelope to read, so a folder is told from a missing file by status:
    // 400 against 404.
    const auto folder = client.Head(withSession(device, "/orvanas/fs/file/a_dir"));

    ASSERT_TRUE(file && download && missing && folder);
    EXPECT_EQ(file->status, 200);
    EXPECT_EQ(file->get_header_value("Content-Length"), "10");
    EXPECT_EQ(file->body, "");
    EXPECT_EQ(download->status, 206);
    EXPECT_EQ(download->get_header_value("Content-Length"), "6");
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(folder->status, 400);
}

// Paths that try to leave the served folder, as sent on the wire.
struct EscapeCase {
    const char* name;
    // Path behind the endpoint, already encoded; "$OUT" stands for the name of the folder outside.
    const char* target;
};

// The case's name where a test prints its parameter.
void PrintTo(const EscapeCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// Puts a file with the text "secret" in a folder outside the served one, and two links inside the
// served folder, one to that folder and one to the file. A request that gets through would bring
// the text back, which is what the test searches for.
class FakeDevicePathEscape : public testing::TestWithParam<EscapeCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(outside.isValid());
        QFile secret(outside.filePath(QStringLiteral("secret.txt")));
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write("secret");
        secret.close();
        ASSERT_TRUE(QFile::link(outside.path(), device.rootPath() + QStringLiteral("/link")));
        ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret.txt")), device.rootPath() + QStringLiteral("/file_link")));
        ASSERT_TRUE(device.start());
    }

    // Declared before the device, so the links' targets outlive it.
    QTemporaryDir outside;
    FakeDevice device;
};

TEST_P(FakeDevicePathEscape, IsRefused)
{
    auto client = clientFor(device);
    // Just the last part of the path: "/../$OUT" leads to the folder when both temporary folders
    // lie in the same parent.
    const auto outsideName = QFileInfo(outside.path()).fileName().toStdString();
    std::string target = GetParam().target;
    if (const auto at = target.find("$OUT"); at != std::string::npos) {
        // 4 is the length of "$OUT". One replacement is enough, as no case uses the mark twice.
        target.replace(at, 4, outsideName);
    }

    const auto download = client.Get(withSession(device, "/orvanas/fs/download" + target));
    // Both endpoints get the same target, so a check present in one of them alone would be
    // noticed.
    const auto listing = client.Get(withSession(device, "/orvanas/fs/file" + target));

    ASSERT_TRUE(download && listing);
    EXPECT_NE(download->status, 200);
    // The requested names contain "secret" as well, so an error text that repeats the path would
    // fail here too.
    EXPECT_EQ(download->body.find("secret"), std::string::npos);
    EXPECT_EQ(jsonOf(listing->body)["status"], false);
    EXPECT_EQ(listing->body.find("secret"), std::string::npos);
}

// The dot cases differ in where the climb becomes visible: in the raw target, after decoding "%2e"
// or "%2F", or after a prefix such as the user id or an existing folder. The link cases contain no
// dots at all and can be caught only by resolving the path on disk. The last one decodes to a NUL
// in the middle of the path.
const EscapeCase kEscapeCases[] = {
    {"DotDot", "/../$OUT/secret.txt"},
    {"EncodedDotDot", "/%2e%2e/$OUT/secret.txt"},
    {"DotDotAfterUser", "/U1000//../$OUT/secret.txt"},
    {"DotDotInside", "/a_dir/../../$OUT/secret.txt"},
    {"EncodedSlashes", "/..%2F$OUT%2Fsecret.txt"},
    {"LinkToOutsideFolder", "/link/secret.txt"},
    {"LinkToOutsideFolderItself", "/link"},
    {"LinkToOutsideFile", "/file_link"},
    {"NulByte", "/a.jpg%00/x"},
};

INSTANTIATE_TEST_SUITE_P(Targets, FakeDevicePathEscape, testing::ValuesIn(kEscapeCases),
    [](const testing::TestParamInfo<EscapeCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(FakeDeviceFiles, AbsoluteLookingPathsStayInside)
{
    auto client = clientFor(device);

    // The first slash ends the endpoint's prefix and the second begins the path, which must not be
    // taken as a path from the root of the file system.
    const auto rooted = client.Get(withSession(device, "/orvanas/fs/download//etc/passwd"));
    const auto listed = list("//etc", "page=0&size=10");

    ASSERT_TRUE(rooted);
    EXPECT_EQ(rooted->status, 404); // read as <served folder>/etc/passwd
    EXPECT_EQ(listed["msg"], "MSG_NOTFOUND");
}

TEST_F(FakeDeviceFiles, LinksOutOfTheFolderAreLeftOutOfListings)
{
    QTemporaryDir outside;
    // The link's target exists, so the entry is left out because of where it leads and not because
    // it is dangling. The rest of the folder is listed as usual.
    ASSERT_TRUE(QFile::link(outside.path(), device.rootPath() + QStringLiteral("/Photos/out")));

    EXPECT_EQ(namesOf(list("/Photos", "page=0&size=10")), std::vector<std::string>{"2024"});
}

// --big-folder N: a top-level folder of N made-up entries, listed in pages, with drawn thumbnails.
class FakeDeviceBigFolder : public testing::Test {
protected:
    void SetUp() override
    {
        writeDeviceFile(device, QStringLiteral("a.txt"), "a");
        ASSERT_TRUE(device.start());
    }

    Json get(const std::string& pathAndQuery)
    {
        auto client = clientFor(device);
        const auto answer = client.Get(withSession(device, "/orvanas" + pathAndQuery));
        return answer ? jsonOf(answer->body) : Json();
    }

    // Options not named here keep their defaults. With 10000 entries, pages of 100 come out even:
    // 0 to 99 are full and 100 is empty.
    FakeDevice device {FakeDeviceOptions {.bigFolderEntries = 10000}};
};

TEST_F(FakeDeviceBigFolder, LeadsTheTopLevelAndListsEveryEntryInPages)
{
    const Json top = get("/fs/file/.?page=0&size=100&ftype=ALL")["data"];
    // One real file and the made-up folder, which stands in front of it although nothing was
    // written for it in the test.
    ASSERT_EQ(top.size(), 2U);
    EXPECT_EQ(top[0]["file_name"], "Big folder");
    EXPECT_EQ(top[0]["is_file"], false);
    EXPECT_EQ(top[1]["file_name"], "a.txt");

    const Json first = get("/fs/file/Big%20folder?page=0&size=100&ftype=ALL")["data"];
    ASSERT_EQ(first.size(), 100U);
    EXPECT_EQ(first[0]["file_name"], "Folder 00001");
    EXPECT_EQ(first[0]["absolute_path"], "/Big folder/Folder 00001");
    // Asked through the user id form of the path, so the made-up folder has to be recognised there
    // too; the parent in its entries still comes without the id.
    const Json last = get("/fs/file/U1000//Big%20folder?page=99&size=100&ftype=ALL")["data"];
    ASSERT_EQ(last.size(), 100U);
    EXPECT_EQ(last[99]["absolute_path_parent"], "/Big folder");
    EXPECT_TRUE(get("/fs/file/Big%20folder?page=100&size=100&ftype=ALL")["data"].empty());
    // Its own folders are there and empty.
    const Json inner = get("/fs/file/Big%20folder/Folder%2000001?page=0&size=100&ftype=ALL");
    EXPECT_EQ(inner["status"], true);
    EXPECT_TRUE(inner["data"].empty());
}

TEST_F(FakeDeviceBigFolder, CountsItsEntriesLessTheExcludedOnes)
{
    auto client = clientFor(device);
    // Two of the three excluded names exist in the folder. "nope.txt" matches nothing and must not
    // be subtracted, so the count is 10000 - 2 = 9998.
    const Json body {{"dir", "/Big folder"}, {"excludeL", {"IMG_00201.jpg", "Folder 00001", "nope.txt"}}, {"count_only", true}};
    const auto answer
        = client.Post(withSession(device, "/orvanas/fs/getFileListWithExclude"), body.dump(), "application/json");
    ASSERT_TRUE(answer);
    const Json envelope = jsonOf(answer->body);
    EXPECT_EQ(envelope["status"], true);
    EXPECT_EQ(envelope["data"]["count"], 9998);

    // Its entries are listed only: a delete of them all is refused, never answered as a count.
    const Json removal {{"action", "del"}, {"dir", "/Big folder"}, {"excludeL", Json::array()}, {"dst_dir", nullptr}};
    const auto refused
        = client.Post(withSession(device, "/orvanas/fs/handleDirWithExclude"), removal.dump(), "application/json");
    ASSERT_TRUE(refused);
    EXPECT_NE(jsonOf(refused->body)["status"], true);
}

TEST_F(FakeDeviceBigFolder, DrawsThumbnailsOfItsPicturesAndVideosOnly)
{
    // Entries 8 to 11 of the folder, counted from 0. The expected status follows from each entry's
    // own file_type, so the test does not fix which kinds fall on this page.
    const Json files = get("/fs/file/Big%20folder?page=2&size=4&ftype=ALL")["data"];
    ASSERT_EQ(files.size(), 4U);
    auto client = clientFor(device);
    for (const auto& entry : files) {
        const std::string path = entry["absolute_path"].get<std::string>();
        // Spaces in the names must be encoded here, as the client sends targets unchanged; "/" is
        // exempt so that the path keeps its parts.
        const std::string encoded = QUrl::toPercentEncoding(QString::fromStdString(path), "/").toStdString();
        const auto answer = client.Get(withSession(device, "/orvanas/fs/thumbnail" + encoded));
        ASSERT_TRUE(answer) << path;
        const bool drawn = entry["file_type"] == "PIC" || entry["file_type"] == "VIDEO";
        EXPECT_EQ(answer->status, drawn ? 200 : 404) << path;
        if (drawn) {
            // Decoding the body shows that a real JPEG was sent, which the status alone would not.
            EXPECT_FALSE(QImage::fromData(QByteArray::fromStdString(answer->body), "JPEG").isNull()) << path;
        }
    }
    // The name has the right form but a number beyond the 10000 entries, so a thumbnail must not
    // be drawn from the pattern of the name alone.
    EXPECT_EQ(client.Get(withSession(device, "/orvanas/fs/thumbnail/Big%20folder/IMG_99999.jpg"))->status, 404);
}

// With default options the same path is an ordinary missing folder, so the made-up one depends on
// the option.
TEST(FakeDeviceWithoutBigFolder, ShowsNone)
{
    FakeDevice device;
    ASSERT_TRUE(device.start());
    auto client = clientFor(device);
    const auto answer = client.Get(withSession(device, "/orvanas/fs/file/Big%20folder?page=0&size=10&ftype=ALL"));
    ASSERT_TRUE(answer);
    EXPECT_NE(jsonOf(answer->body)["status"], true);
}

} // namespace
