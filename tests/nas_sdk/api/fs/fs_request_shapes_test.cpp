// What each file endpoint call sends: method, path, query and body (key order and JSON types).
#include "tests/nas_sdk/api/fs/fs_test_support.h"
#include "tests/support/request_shape.h"

#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/network/nas_cancel_token.h"

namespace {

using namespace network_test;
using namespace request_shape;

// Pins down the request that each file call puts on the wire, one table row per variant of a call.
// A row holds a lambda that makes the call and the method, path, query and body expected from it;
// the parameterised fixture runs the row and compares. The rows mainly differ in whether an
// optional argument is given, since that decides if a path part, query item or body key appears. A
// separate test looks at the raw request target for the one path that ends in a dot.
const QString u1000 = QStringLiteral("U1000");

// Lets the download rows vary only in query and user. The receiver takes every chunk, so the
// transfer isn't stopped from this side.
void ignoreChunks(const NasFS::Json& query, std::optional<QString> uname)
{
    const auto ignore = [](const StreamChunk&) { return true; };
    await(NasFS::download(QStringLiteral("/a.bin"), std::make_shared<NasCancelToken>(), query, std::move(uname), ignore));
}

// The lambdas capture nothing and run later, inside the test. In the first row, size 50 and page 2
// are passed in that order but named page=2, size=50 in the query; differing numbers would expose
// a swap. An empty user name counts as none, so no part is added to the path. Bodies are raw text,
// because key order and JSON types count: force is the number 0, not "0" or false.
const ShapeCase shapeCases[] = {
    {"FileGetWithUser", [] { await(NasFS::fileGet(QStringLiteral("/Photos"), 50, 2, u1000)); }, "GET",
        "/orvanas/fs/file/U1000//Photos", {{"page", "2"}, {"size", "50"}, {"ftype", "ALL"}}, ""},
    {"FileGetWithoutUser", [] { await(NasFS::fileGet(QStringLiteral("/Photos"), 100)); }, "GET",
        "/orvanas/fs/file/Photos", {{"page", "0"}, {"size", "100"}, {"ftype", "ALL"}}, ""},
    {"FileGetEmptyUserIsNone", [] { await(NasFS::fileGet(QStringLiteral("/Photos"), 100, 0, QString())); }, "GET",
        "/orvanas/fs/file/Photos", {{"page", "0"}, {"size", "100"}, {"ftype", "ALL"}}, ""},
    // The root without a user reduces to "."; with a user the path follows as given.
    {"FileGetRootWithoutUser", [] { await(NasFS::fileGet(QStringLiteral("/"), 10)); }, "GET", "/orvanas/fs/file/.",
        {{"page", "0"}, {"size", "10"}, {"ftype", "ALL"}}, ""},
    {"FileGetRootWithUser", [] { await(NasFS::fileGet(QStringLiteral("/"), 10, 0, u1000)); }, "GET",
        "/orvanas/fs/file/U1000//", {{"page", "0"}, {"size", "10"}, {"ftype", "ALL"}}, ""},
    {"FileGetDotWithUser", [] { await(NasFS::fileGet(QStringLiteral("/."), 10, 0, u1000)); }, "GET",
        "/orvanas/fs/file/U1000//.", {{"page", "0"}, {"size", "10"}, {"ftype", "ALL"}}, ""},
    {"FileInfo", [] { await(NasFS::fileInfo(QStringLiteral("/Photos/a.jpg"), u1000)); }, "GET",
        "/orvanas/fs/finfo/U1000/Photos/a.jpg", {{"uname", "U1000"}}, ""},
    {"FileInfoWithoutUser", [] { await(NasFS::fileInfo(QStringLiteral("/a.jpg"), std::nullopt)); }, "GET",
        "/orvanas/fs/finfo/a.jpg", {}, ""},
    {"CreateDir", [] { await(NasFS::createDir(QStringLiteral("/New"))); }, "POST", "/orvanas/fs/mkdir", {},
        R"({"path":"/New"})"},
    {"Rename", [] { await(NasFS::rename(QStringLiteral("/a.txt"), QStringLiteral("b.txt"))); }, "POST",
        "/orvanas/fs/rename", {}, R"({"path":"/a.txt","new_name":"b.txt"})"},
    {"CopyWithEverything",
        [] {
            // The source user is the last argument but the first key of the body; when it is not
            // given, the key is left out, as the next row shows.
            await(NasFS::copy(QStringLiteral("/Dst"), {QStringLiteral("/a"), QStringLiteral("/b")}, FileOperation::override,
                QStringLiteral("U1001")));
        },
        "POST", "/orvanas/fs/cp", {},
        R"({"src_uname":"U1001","dst_dir":"/Dst","pathL":["/a","/b"],"duplication_op":"OVERRIDE"})"},
    {"CopyWithoutAnswerOrSourceUser", [] { await(NasFS::copy(QStringLiteral("/Dst"), {QStringLiteral("/a")})); },
        "POST", "/orvanas/fs/cp", {}, R"({"dst_dir":"/Dst","pathL":["/a"]})"},
    {"Move", [] { await(NasFS::move(QStringLiteral("/Dst"), {QStringLiteral("/a")}, FileOperation::skip)); }, "POST",
        "/orvanas/fs/mv", {}, R"({"dst_dir":"/Dst","pathL":["/a"],"duplication_op":"SKIP"})"},
    {"MoveWithoutAnswer", [] { await(NasFS::move(QStringLiteral("/Dst"), {})); }, "POST", "/orvanas/fs/mv", {},
        R"({"dst_dir":"/Dst","pathL":[]})"},
    {"RemoveAlwaysForceZero", [] { await(NasFS::remove({QStringLiteral("/a"), QStringLiteral("/b")})); }, "POST",
        "/orvanas/fs/rm", {}, R"({"pathL":["/a","/b"],"force":0})"},
    {"HandleDirWithExcludeCopy",
        [] {
            // The conflict answer becomes the upper-case text "DUPLICATE", while the action stays
            // lower case.
            await(NasFS::handleDirWithExclude(ExcludeAction::copy, QStringLiteral("/Src"), {QStringLiteral("/Src/x")},
                QStringLiteral("/Dst"), FileOperation::duplicate));
        },
        "POST", "/orvanas/fs/handleDirWithExclude", {},
        R"({"action":"copy","dir":"/Src","excludeL":["/Src/x"],"dst_dir":"/Dst","duplication_op":"DUPLICATE"})"},
    {"HandleDirWithExcludeMove",
        [] {
            // Without a conflict answer the duplication_op key is absent, not null; an empty
            // exclude list is still sent as [].
            await(NasFS::handleDirWithExclude(ExcludeAction::mv, QStringLiteral("/Src"), {}, QStringLiteral("/Dst")));
        },
        "POST", "/orvanas/fs/handleDirWithExclude", {},
        R"({"action":"mv","dir":"/Src","excludeL":[],"dst_dir":"/Dst"})"},
    {"HandleDirWithExcludeDeleteSendsNullTarget",
        [] {
            // A missing target is sent as an explicit null, unlike duplication_op or passwd, whose
            // keys disappear when not given.
            await(NasFS::handleDirWithExclude(ExcludeAction::del, QStringLiteral("/Src"), {QStringLiteral("/Src/x")},
                std::nullopt));
        },
        "POST", "/orvanas/fs/handleDirWithExclude", {},
        R"({"action":"del","dir":"/Src","excludeL":["/Src/x"],"dst_dir":null})"},
    {"GetFileListWithExclude",
        [] { await(NasFS::getFileListWithExclude(QStringLiteral("/Src"), {QStringLiteral("/Src/x")})); }, "POST",
        "/orvanas/fs/getFileListWithExclude", {}, R"({"dir":"/Src","excludeL":["/Src/x"],"count_only":true})"},
    {"DecompressWithPassword",
        [] { await(NasFS::decompress(QStringLiteral("/a.zip"), QStringLiteral("/Out"), QStringLiteral("p4ss"))); },
        "POST", "/orvanas/fs/unzip", {}, R"({"path":"/a.zip","dst_dir":"/Out","passwd":"p4ss"})"},
    {"DecompressWithoutPassword", [] { await(NasFS::decompress(QStringLiteral("/a.zip"), QStringLiteral("/Out"))); },
        "POST", "/orvanas/fs/unzip", {}, R"({"path":"/a.zip","dst_dir":"/Out"})"},
    {"FileListExist", [] { await(NasFS::fileListExist({QStringLiteral("/a"), QStringLiteral("/b")})); }, "POST",
        "/orvanas/fs/fileListExist", {}, R"({"fileL":["/a","/b"]})"},
    {"RemoteLengthWithUser", [] { await(NasFS::getRemoteFileLength(QStringLiteral("/a.bin"), u1000)); }, "HEAD",
        "/orvanas/fs/file/U1000/a.bin", {}, ""},
    {"RemoteLengthWithoutUser", [] { await(NasFS::getRemoteFileLength(QStringLiteral("/a.bin"), std::nullopt)); },
        "HEAD", "/orvanas/fs/file/a.bin", {}, ""},
    {"DownloadFromOffset", [] { ignoreChunks(NasFS::Json {{"start", 10}}, u1000); }, "GET",
        "/orvanas/fs/download/U1000/a.bin", {{"start", "10"}}, ""},
    {"DownloadWithoutUser", [] { ignoreChunks(NasFS::Json::object(), std::nullopt); }, "GET",
        "/orvanas/fs/download/a.bin", {}, ""},
};

// The file calls are tried without a signed-in user: their queries are their own.
class FsRequestShapeTest : public RequestShapeTest {
protected:
    // With a signed-in user the query would also carry a sid, as the download tests show, and
    // would no longer match the rows.
    FsRequestShapeTest()
        : RequestShapeTest(Session::none)
    {
    }
};

TEST_P(FsRequestShapeTest, SendsMethodPathQueryAndBody)
{
    expectTheRowsRequest();
}

// Reads shapeCases while the program starts up, so the table has to stay defined above this line
// in the same file.
INSTANTIATE_TEST_SUITE_P(Calls, FsRequestShapeTest, ::testing::ValuesIn(shapeCases), caseName);

// Needed beside the table row because a final "." part is what URL normalising removes; the
// request would then go to "/orvanas/fs/file/" instead.
TEST_F(NetworkTest, RootListingWithoutAUserSendsTheDotOnTheRequestLine)
{
    // An empty list is a valid listing, so the status check below passes without any device files.
    fs_test::answerUnder(device, "/orvanas/fs", DeviceEnvelope::make(true, "", Json::array()));

    const auto listing = await(NasFS::fileGet(QStringLiteral("/"), 10));

    EXPECT_TRUE(listing.status);
    const auto received = device.requests();
    ASSERT_EQ(received.size(), 1U);
    // Looks at target, the path together with its query, and includes the "?" so that the dot is
    // proved to be the whole last part.
    EXPECT_EQ(received.front().target.rfind("/orvanas/fs/file/.?", 0), 0U) << received.front().target;
}

} // namespace
