// Every call of the search, recycle-bin, task, share, photo-index and USB facades sends the
// method, path, query and body the device expects.
#include "tests/support/request_shape.h"

#include "nas_sdk/api/library/nas_dcim.h"
#include "nas_sdk/api/library/nas_es.h"
#include "nas_sdk/api/library/nas_recycle.h"
#include "nas_sdk/api/library/nas_share.h"
#include "nas_sdk/api/library/nas_task.h"
#include "nas_sdk/api/library/nas_usb.h"

namespace {

using network_test::await;
using namespace request_shape;

// Runs one table of facade calls through a single parameterized test. Each row pairs a lambda that
// makes the call with the method, path, query and body expected for it, and the test body hands
// the comparison to the fixture's base class. A new call therefore needs only a new row, not a new
// test. The lambdas await their calls, so the request has been made and answered by the time a
// lambda returns.
class LibraryRequestShapeTest : public RequestShapeTest {};

TEST_P(LibraryRequestShapeTest, SendsTheExpectedRequest)
{
    expectTheRowsRequest();
}

// A row reads name, call, method, path, query, body; `{}` stands for no query of the call's own
// and `""` for no body. Arguments left out are treated differently by facade: an empty search text
// is still sent as `q` with an empty value, while the photo index omits `model`, `size` and
// `ftype` altogether, leaving only `expand`. Its entries also follow their own order, not that of
// the arguments: `ALL`, `Pixel 7`, 100 becomes model, size, ftype. An empty id list is sent as
// `[]`, not left out.
const ShapeCase shapes[] = {
    {"EsFile", [] { await(NasES::file(QStringLiteral("cat pics"), 2)); }, "GET", "/orvanas/es/file",
        {{"format", ""}, {"page", "2"}, {"size", "50"}, {"dir", "/"}, {"expand", "1"}, {"ftype", "ALL"}, {"ext", ""},
            {"sort", ""}, {"order", "desc"}, {"merge", "1"}, {"q", "cat pics"}},
        ""},
    {"EsFileEmptyText", [] { await(NasES::file(QString(), 0)); }, "GET", "/orvanas/es/file",
        {{"format", ""}, {"page", "0"}, {"size", "50"}, {"dir", "/"}, {"expand", "1"}, {"ftype", "ALL"}, {"ext", ""},
            {"sort", ""}, {"order", "desc"}, {"merge", "1"}, {"q", ""}},
        ""},
    {"RecycleGetAll", [] { await(NasRecycle::getAll(1, 30)); }, "GET", "/orvanas/recycle/getAll",
        {{"page", "1"}, {"size", "30"}}, ""},
    {"RecycleRestore", [] { await(NasRecycle::restore(QStringLiteral("/home/a"), {7, 12})); }, "POST",
        "/orvanas/recycle/restore", {}, R"({"dst_dir":"/home/a","recycle_idL":[7,12]})"},
    {"RecycleRemove", [] { await(NasRecycle::remove({3})); }, "POST", "/orvanas/recycle/rm", {},
        R"({"recycle_idL":[3]})"},
    {"RecycleRemoveNone", [] { await(NasRecycle::remove({})); }, "POST", "/orvanas/recycle/rm", {},
        R"({"recycle_idL":[]})"},
    {"RecycleClearAll", [] { await(NasRecycle::clearAll()); }, "GET", "/orvanas/recycle/clearAll", {}, ""},
    {"TaskDetail", [] { await(NasTask::getTempTaskDetail(QStringLiteral("t-41"))); }, "GET",
        "/orvanas/task/getTempTaskDetail", {{"task", "t-41"}}, ""},
    {"TaskList", [] { await(NasTask::getOperationTaskList()); }, "GET", "/orvanas/task/getOperationTaskList", {}, ""},
    {"TaskCancel", [] { await(NasTask::cancelTask(QStringLiteral("t-41"))); }, "GET", "/orvanas/task/cancelTempTask",
        {{"task", "t-41"}}, ""},
    {"ShareAdd", [] { await(NasShare::addToShare(QStringLiteral("/home/a/films"))); }, "POST",
        "/orvanas/share/addToShare", {}, R"({"path":"/home/a/films"})"},
    {"ShareRemove", [] { await(NasShare::removeFromShare(QStringLiteral("/home/a/films"))); }, "POST",
        "/orvanas/share/removeFromShare", {}, R"({"path":"/home/a/films"})"},
    {"ShareList", [] { await(NasShare::getShareFileList(0, 20)); }, "GET", "/orvanas/share/getShareList",
        {{"page", "0"}, {"size", "20"}}, ""},
    {"DcimPicOfAllTerminals", [] { await(NasDcim::getAlbumSlimAll(QStringLiteral("PIC"), QStringLiteral("ALL"))); },
        "GET", "/orvanas/dcim/getAlbumSlimAll", {{"model", "ALL"}, {"ftype", "PIC"}, {"expand", "1"}}, ""},
    {"DcimFirstScreen",
        [] { await(NasDcim::getAlbumSlimAll(QStringLiteral("ALL"), QStringLiteral("Pixel 7"), 100)); }, "GET",
        "/orvanas/dcim/getAlbumSlimAll",
        {{"model", "Pixel 7"}, {"size", "100"}, {"ftype", "ALL"}, {"expand", "1"}}, ""},
    {"DcimNothingGiven", [] { await(NasDcim::getAlbumSlimAll()); }, "GET", "/orvanas/dcim/getAlbumSlimAll",
        {{"expand", "1"}}, ""},
    {"DcimRaw", [] { await(NasDcim::getAlbumSlimAllRaw(QStringLiteral("VIDEO"), std::nullopt, 5)); }, "GET",
        "/orvanas/dcim/getAlbumSlimAll", {{"size", "5"}, {"ftype", "VIDEO"}, {"expand", "1"}}, ""},
    {"UsbInfo", [] { await(NasUsb::getFileUsbInfo()); }, "GET", "/orvanas/usb/getUSBInfo", {}, ""},
};

// `caseName` supplies the suffix of each test's name. GoogleTest requires these suffixes to be
// unique within the suite and made of letters, digits or underscores, so two rows must not share a
// name.
INSTANTIATE_TEST_SUITE_P(Library, LibraryRequestShapeTest, ::testing::ValuesIn(shapes), caseName);

} // namespace
