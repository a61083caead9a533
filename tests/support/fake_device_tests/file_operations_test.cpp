// The fake device's file operations on its served folder: tasks that advance on the device's
// clock, clashes and their answers, the recycle bin, folders and renames, counts with
// exclusions, details, unpacking with passwords, USB disks, the switch that refuses writes, and
// the listing made once per change.
#include "tests/support/fake_device_tests/device_client.h"

#include "tests/support/fake_device/aria2_endpoints.h"
#include "tests/support/fake_device/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Serves /a with one.txt (1 byte), two.txt (2 bytes) and sub/three.txt (3 bytes), an empty /b, and
// a USB disk kept in a folder of its own. The tests rely on these sizes and counts. Operations are
// started by a post, moved on by advancing the device's clock, and then judged both by the task's
// details and by the files on disk.
class FakeDeviceOperations : public testing::Test {
protected:
    // A failed ASSERT_ in here keeps the test body from running, so the tests can take the whole
    // layout for granted.
    void SetUp() override
    {
        ASSERT_TRUE(usbFolder.isValid());
        writeDeviceFile(device, QStringLiteral("a/one.txt"), "1");
        writeDeviceFile(device, QStringLiteral("a/two.txt"), "22");
        writeDeviceFile(device, QStringLiteral("a/sub/three.txt"), "333");
        ASSERT_TRUE(QDir(device.rootPath()).mkpath(QStringLiteral("b")));
        ASSERT_TRUE(device.storage().addUsbDisk(QStringLiteral("Stick"), usbFolder.path()));
        // From here on time moves by advance() alone, which lets a test look at a task between two
        // steps without sleeping.
        device.storage().clock().takeOver();
        ASSERT_TRUE(device.start());
    }

    // Gives null when no answer came. Indexing that temporary null yields null again, so an
    // expectation on "msg" fails instead of crashing.
    Json post(const std::string& path, const Json& body)
    {
        auto client = clientFor(device);
        const auto answer = client.Post(withSession(device, "/orvanas" + path), body.dump(), "application/json");
        return answer ? jsonOf(answer->body) : Json();
    }
    Json get(const std::string& pathAndQuery)
    {
        auto client = clientFor(device);
        const char* joiner = pathAndQuery.find('?') == std::string::npos ? "?" : "&";
        const auto answer = client.Get("/orvanas" + pathAndQuery + joiner + sessionQuery(device));
        return answer ? jsonOf(answer->body) : Json();
    }
    // Drops the envelope and keeps its data, so a refusal's msg is lost here; a test that expects
    // one has to call get() itself.
    Json detail(const std::string& task) { return get("/task/getTempTaskDetail?task=" + task)["data"]; }
    // The path must begin with a slash, unlike the one for writeDeviceFile(), since it is joined
    // straight onto the root.
    bool exists(const QString& path) const { return QFileInfo::exists(device.rootPath() + path); }
    // Asks for the first page of 100 entries, so a larger folder would come back cut. The names
    // keep the order of the listing.
    std::vector<std::string> namesIn(const std::string& folder)
    {
        std::vector<std::string> names;
        const Json listing = get("/fs/file" + folder + "?page=0&size=100&ftype=ALL");
        for (const auto& entry : listing["data"]) {
            names.push_back(entry["file_name"].get<std::string>());
        }
        return names;
    }

    // Declared before the device, so the folder behind the USB disk is removed only after the
    // device is gone.
    QTemporaryDir usbFolder;
    FakeDevice device;
};

TEST_F(FakeDeviceOperations, CopyAdvancesOneEntryPerSecondOfTheDevicesClock)
{
    // Two paths make two steps, although three.txt lies deeper: the folder /a/sub counts as one
    // entry and is copied whole.
    const auto started = post("/fs/cp", {{"dst_dir", "/b"}, {"pathL", {"/a/one.txt", "/a/sub"}}});
    ASSERT_TRUE(started["status"].get<bool>()) << started.dump();
    const std::string task = started["data"]["task_id"];
    auto state = detail(task);
    EXPECT_EQ(state["action"], "Copying");
    EXPECT_EQ(state["finish_num"], 0);
    EXPECT_EQ(state["total_num"], 2);
    // The task is accepted at once, but nothing is written until the clock moves.
    EXPECT_FALSE(exists(QStringLiteral("/b/one.txt")));

    // One second completes one of the two steps: finish_num 1 and progress 50. The task is still
    // in the list of running operations.
    device.storage().clock().advance(1s);
    state = detail(task);
    EXPECT_EQ(state["finish_num"], 1);
    EXPECT_EQ(state["progress"], 50);
    EXPECT_TRUE(exists(QStringLiteral("/b/one.txt")));
    EXPECT_EQ(get("/task/getOperationTaskList")["data"].size(), 1U);

    device.storage().clock().advance(1s);
    state = detail(task);
    EXPECT_EQ(state["action"], "Finished");
    EXPECT_TRUE(state["status"].get<bool>());
    EXPECT_TRUE(exists(QStringLiteral("/b/sub/three.txt")));
    EXPECT_TRUE(exists(QStringLiteral("/a/sub/three.txt")));
    // A finished task leaves the operation list, while its details can still be asked for.
    EXPECT_TRUE(get("/task/getOperationTaskList")["data"].empty());
}

TEST_F(FakeDeviceOperations, ClashesAskUntilTheAnswerSaysWhatToDo)
{
    // Makes one of the two sources clash, hence duplication_num 1. Without a duplication_op the
    // whole request is refused, including two.txt, which has no clash.
    writeDeviceFile(device, QStringLiteral("b/one.txt"), "old");
    const auto refused = post("/fs/mv", {{"dst_dir", "/b"}, {"pathL", {"/a/one.txt", "/a/two.txt"}}});
    EXPECT_FALSE(refused["status"].get<bool>());
    EXPECT_EQ(refused["msg"], "MSG_NEED_CONFIRM");
    EXPECT_EQ(refused["data"]["duplication_num"], 1);

    // SKIP takes the clashing file out of the task before it is counted, so total_num is 1 and not
    // 2. The file stays in /a, where the two copies below need it.
    const auto skipped = post("/fs/mv", {{"dst_dir", "/b"}, {"pathL", {"/a/one.txt", "/a/two.txt"}}, {"duplication_op", "SKIP"}});
    ASSERT_TRUE(skipped["status"].get<bool>());
    device.storage().clock().advance(5s);
    EXPECT_EQ(detail(skipped["data"]["task_id"])["total_num"], 1);
    EXPECT_TRUE(exists(QStringLiteral("/a/one.txt")));
    EXPECT_FALSE(exists(QStringLiteral("/a/two.txt")));

    // DUPLICATE keeps the existing file and puts the copy beside it, with the number before the
    // extension: one.txt becomes one(1).txt.
    const auto duplicated = post("/fs/cp", {{"dst_dir", "/b"}, {"pathL", {"/a/one.txt"}}, {"duplication_op", "DUPLICATE"}});
    device.storage().clock().advance(1s);
    EXPECT_EQ(detail(duplicated["data"]["task_id"])["action"], "Finished");
    EXPECT_TRUE(exists(QStringLiteral("/b/one(1).txt")));

    const auto replaced = post("/fs/cp", {{"dst_dir", "/b"}, {"pathL", {"/a/one.txt"}}, {"duplication_op", "OVERRIDE"}});
    device.storage().clock().advance(1s);
    EXPECT_EQ(detail(replaced["data"]["task_id"])["action"], "Finished");
    // The name existed before the copy, so only the content can show the replacement: "old" has to
    // have become "1".
    QFile replacedFile(device.rootPath() + QStringLiteral("/b/one.txt"));
    ASSERT_TRUE(replacedFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(replacedFile.readAll(), QByteArray("1"));
}

TEST_F(FakeDeviceOperations, RefusesTargetsInsideOrBesideTheSource)
{
    // A folder cannot go into its own subfolder, and a file cannot be copied into the folder it is
    // already in. Both are bad parameters, while a missing target or source is reported as not
    // found.
    EXPECT_EQ(post("/fs/cp", {{"dst_dir", "/a/sub"}, {"pathL", {"/a"}}})["msg"], "MSG_INVALID_PARAMETER");
    EXPECT_EQ(post("/fs/cp", {{"dst_dir", "/a"}, {"pathL", {"/a/one.txt"}}})["msg"], "MSG_INVALID_PARAMETER");
    EXPECT_EQ(post("/fs/mv", {{"dst_dir", "/nowhere"}, {"pathL", {"/a/one.txt"}}})["msg"], "MSG_NOTFOUND");
    EXPECT_EQ(post("/fs/mv", {{"dst_dir", "/b"}, {"pathL", {"/a/missing"}}})["msg"], "MSG_NOTFOUND");
}

TEST_F(FakeDeviceOperations, DeleteGoesToTheRecycleBinAndRestoresFromIt)
{
    // With force 0 the file goes to the recycle bin. The delete is a task like a copy, so the
    // clock has to move before the file is gone.
    const auto started = post("/fs/rm", {{"pathL", {"/a/two.txt"}}, {"force", 0}});
    ASSERT_TRUE(started["status"].get<bool>());
    device.storage().clock().advance(1s);
    EXPECT_EQ(detail(started["data"]["task_id"])["action"], "Finished");
    EXPECT_FALSE(exists(QStringLiteral("/a/two.txt")));
    const auto bin = get("/recycle/getAll?page=0&size=200")["data"];
    ASSERT_EQ(bin["total"], 1);
    EXPECT_EQ(bin["list"][0]["org_path"], "/a/two.txt");
    const std::int64_t id = bin["list"][0]["recycle_id"];

    // Restoring needs no clock step: the file is back when the answer arrives. It goes to dst_dir,
    // here /b, and not to the org_path it was deleted from.
    EXPECT_TRUE(post("/recycle/restore", {{"dst_dir", "/b"}, {"recycle_idL", {id}}})["status"].get<bool>());
    EXPECT_TRUE(exists(QStringLiteral("/b/two.txt")));
    EXPECT_EQ(get("/recycle/getAll?page=0&size=200")["data"]["total"], 0);
    // The restore used the id up, so the same request now finds nothing.
    EXPECT_EQ(post("/recycle/restore", {{"dst_dir", "/b"}, {"recycle_idL", {id}}})["msg"], "MSG_NOTFOUND");
}

TEST_F(FakeDeviceOperations, CancelStopsAfterTheCurrentStep)
{
    const auto started = post("/fs/cp", {{"dst_dir", "/b"}, {"pathL", {"/a/one.txt", "/a/two.txt"}}});
    const std::string task = started["data"]["task_id"];
    // Completes the first of the two steps, so the cancel falls between them.
    device.storage().clock().advance(1s);
    EXPECT_TRUE(get("/task/cancelTempTask?task=" + task)["status"].get<bool>());
    // Far more time than the second step needs. finish_num staying at 1 therefore shows that the
    // task stopped, not that it was merely slow.
    device.storage().clock().advance(5s);
    const auto state = detail(task);
    EXPECT_TRUE(state["bNeedCancel"].get<bool>());
    EXPECT_EQ(state["finish_num"], 1);
    EXPECT_FALSE(exists(QStringLiteral("/b/two.txt")));
    EXPECT_EQ(get("/task/getTempTaskDetail?task=unknown")["msg"], "MSG_NOTFOUND");
}

TEST_F(FakeDeviceOperations, SelectAllWorksOnTheFolderButTheExcludedNames)
{
    // /a holds one.txt, two.txt and sub; leaving out sub gives 2. The request only counts and
    // changes nothing, so the copy below starts from the same folder.
    EXPECT_EQ(post("/fs/getFileListWithExclude", {{"dir", "/a"}, {"excludeL", {"sub"}}, {"count_only", true}})["data"]["count"], 2);
    const auto started = post("/fs/handleDirWithExclude",
        {{"action", "copy"}, {"dir", "/a"}, {"excludeL", {"sub"}}, {"dst_dir", "/b"}});
    ASSERT_TRUE(started["status"].get<bool>()) << started.dump();
    // Two entries remain after the exclusion, one second for each.
    device.storage().clock().advance(2s);
    EXPECT_EQ(namesIn("/b"), (std::vector<std::string> {"one.txt", "two.txt"}));

    // The same exclusion used for a delete: /b holds two files, one is excluded, and a single step
    // removes the other. A delete has no target, so dst_dir is null.
    const auto removed = post("/fs/handleDirWithExclude",
        {{"action", "del"}, {"dir", "/b"}, {"excludeL", {"two.txt"}}, {"dst_dir", nullptr}});
    ASSERT_TRUE(removed["status"].get<bool>());
    device.storage().clock().advance(1s);
    EXPECT_EQ(namesIn("/b"), (std::vector<std::string> {"two.txt"}));
}

TEST_F(FakeDeviceOperations, FoldersRenamesAndDetails)
{
    EXPECT_TRUE(post("/fs/mkdir", {{"path", "/b/new"}})["status"].get<bool>());
    EXPECT_EQ(post("/fs/mkdir", {{"path", "/b/new"}})["msg"], "MSG_ALREADY_EXIST");
    // One level is made per call; the parent /none is missing, and it is not created on the way.
    EXPECT_EQ(post("/fs/mkdir", {{"path", "/none/x"}})["msg"], "MSG_NOTFOUND");
    EXPECT_TRUE(post("/fs/rename", {{"path", "/a/one.txt"}, {"new_name", "uno.txt"}})["status"].get<bool>());
    EXPECT_TRUE(exists(QStringLiteral("/a/uno.txt")));
    EXPECT_EQ(post("/fs/rename", {{"path", "/a/uno.txt"}, {"new_name", "two.txt"}})["msg"], "MSG_ALREADY_EXIST");
    // new_name has to be a plain name. One that climbs to another folder is a bad parameter, not a
    // move.
    EXPECT_EQ(post("/fs/rename", {{"path", "/a/uno.txt"}, {"new_name", "../x"}})["msg"], "MSG_INVALID_PARAMETER");

    const auto folder = get("/fs/finfo/U1000/a?uname=U1000")["data"];
    // A folder's size is the sum of the files below it, subfolders included: 1 + 2 + 3 = 6. The
    // rename above does not change it. The path carries the user id in front, which is not part of
    // the folder's own path.
    EXPECT_EQ(folder["file_size"], 6);
    EXPECT_FALSE(folder["is_file"].get<bool>());
    EXPECT_EQ(get("/fs/finfo/U1000/a/missing?uname=U1000")["msg"], "MSG_NOTFOUND");
}

TEST_F(FakeDeviceOperations, UnpacksZipsWithTheirPasswords)
{
    // The archive has one ordinary entry and one that climbs out of the target. Unpacked into
    // /a/plain, "../evil.txt" would land at /a/evil.txt, which is the place checked below.
    ASSERT_TRUE(ZipArchive::write(device.rootPath() + QStringLiteral("/a/plain.zip"),
        {{QStringLiteral("in/x.txt"), "x"}, {QStringLiteral("../evil.txt"), "no"}}));
    ASSERT_TRUE(ZipArchive::write(device.rootPath() + QStringLiteral("/a/locked.zip"), {{QStringLiteral("y.txt"), "y"}},
        QStringLiteral("secret")));
    writeDeviceFile(device, QStringLiteral("a/fake.zip"), "not a zip");

    const auto plain = post("/fs/unzip", {{"path", "/a/plain.zip"}, {"dst_dir", "/a/plain"}});
    ASSERT_TRUE(plain["status"].get<bool>()) << plain.dump();
    device.storage().clock().advance(1s);
    // The skipped entry does not make the task fail; the rest is unpacked and the task ends as
    // finished.
    EXPECT_EQ(detail(plain["data"]["task_id"])["action"], "Finished");
    EXPECT_TRUE(exists(QStringLiteral("/a/plain/in/x.txt")));
    EXPECT_FALSE(exists(QStringLiteral("/a/evil.txt")));

    // The password is tested before a task is made, so the refusal is in the answer to the request
    // and no clock step is needed. A missing and a wrong password give the same message.
    EXPECT_EQ(post("/fs/unzip", {{"path", "/a/locked.zip"}, {"dst_dir", "/a/locked"}})["msg"], "MSG_INVALID_PWD");
    EXPECT_EQ(post("/fs/unzip", {{"path", "/a/locked.zip"}, {"dst_dir", "/a/locked"}, {"passwd", "wrong"}})["msg"],
        "MSG_INVALID_PWD");
    const auto locked = post("/fs/unzip", {{"path", "/a/locked.zip"}, {"dst_dir", "/a/locked"}, {"passwd", "secret"}});
    ASSERT_TRUE(locked["status"].get<bool>());
    device.storage().clock().advance(1s);
    EXPECT_EQ(detail(locked["data"]["task_id"])["action"], "Finished");
    EXPECT_TRUE(exists(QStringLiteral("/a/locked/y.txt")));
    // A file that is no archive has a message of its own, so it cannot be mistaken for a password
    // problem.
    EXPECT_EQ(post("/fs/unzip", {{"path", "/a/fake.zip"}, {"dst_dir", "/a/fake"}})["msg"], "FILE_IS_BROKEN");
}

TEST_F(FakeDeviceOperations, UsbDisksAreListedAtTheTopAndDescribed)
{
    writeDeviceFile(device, QStringLiteral("c.txt"), "c");
    QFile onStick(usbFolder.filePath(QStringLiteral("stick.txt")));
    ASSERT_TRUE(onStick.open(QIODevice::WriteOnly));
    onStick.write("s");
    // Closing flushes the byte to disk before the device is asked to list the folder.
    onStick.close();
    const auto top = get("/fs/file/?page=0&size=100&ftype=ALL")["data"];
    ASSERT_FALSE(top.empty());
    // The disk comes before the folders /a and /b as well as the file c.txt. Its path uses the
    // name "sdb1", while the label "Stick" shows up only in the disk's description below.
    EXPECT_EQ(top[0]["absolute_path"], "/sdb1");
    EXPECT_TRUE(top[0]["is_usb"].get<bool>());
    EXPECT_EQ(top[0]["file_path"], "/");
    const auto inside = get("/fs/file/sdb1?page=0&size=100&ftype=ALL")["data"];
    ASSERT_EQ(inside.size(), 1U);
    EXPECT_EQ(inside[0]["absolute_path"], "/sdb1/stick.txt");
    EXPECT_TRUE(inside[0]["is_usb"].get<bool>());

    const auto info = get("/usb/getUSBInfo")["data"]["usbInfo"];
    ASSERT_EQ(info.size(), 1U);
    // usbInfo is an object keyed by the disk, "sdb", with its partitions in an array; the
    // partition's path, "/sdb1", is the one the listing uses.
    const auto& part = info["sdb"]["part"][0];
    EXPECT_EQ(part["label"], "Stick");
    EXPECT_EQ(part["absolute_path"], "/sdb1");
    EXPECT_FALSE(part["mountpoint"].get<std::string>().empty());
}

TEST_F(FakeDeviceOperations, TheSwitchRefusesWritesButNotDeletes)
{
    device.storage().setWritesRefused(true);
    EXPECT_EQ(post("/fs/mkdir", {{"path", "/b/x"}})["msg"], "MSG_DISK_WRITE_DISABLE");
    EXPECT_EQ(post("/fs/cp", {{"dst_dir", "/b"}, {"pathL", {"/a/one.txt"}}})["msg"], "MSG_DISK_WRITE_DISABLE");
    EXPECT_EQ(post("/fs/rename", {{"path", "/a/one.txt"}, {"new_name", "x"}})["msg"], "MSG_DISK_WRITE_DISABLE");
    // Deleting is still accepted while new folders, copies and renames are refused.
    EXPECT_TRUE(post("/fs/rm", {{"pathL", {"/a/one.txt"}}, {"force", 0}})["status"].get<bool>());
}

// With the offline downloads' endpoints on the device (as the program runs them), a delete outside
// the download folders is still the device's own; one inside them is the downloads'.
class FakeDeviceOperationsWithDownloads : public FakeDeviceOperations {
protected:
    // As a member of the derived class it is built after the device but before SetUp() starts it,
    // and destroyed before the device it refers to.
    Aria2Endpoints downloads {device};
};

TEST_F(FakeDeviceOperationsWithDownloads, DeletesOutsideTheDownloadFoldersGoToTheRecycleBin)
{
    const auto started = post("/fs/rm", {{"pathL", {"/a/two.txt"}}, {"force", 0}});
    ASSERT_TRUE(started["status"].get<bool>());
    // A task id and an empty list of removals together show that the device handled this delete
    // itself.
    EXPECT_FALSE(started["data"]["task_id"].get<std::string>().empty());
    device.storage().clock().advance(1s);
    EXPECT_EQ(detail(started["data"]["task_id"])["action"], "Finished");
    EXPECT_FALSE(exists(QStringLiteral("/a/two.txt")));
    EXPECT_TRUE(downloads.removals().empty());

    writeDeviceFile(device, QStringLiteral("Download/kept.iso"), "iso");
    EXPECT_TRUE(post("/fs/rm", {{"pathL", {"/Download/kept.iso"}}, {"force", 0}})["status"].get<bool>());
    // The same request for a path under /Download reaches the downloads' endpoints, which record
    // it. The file stays on disk, so the record is the evidence here.
    ASSERT_EQ(downloads.removals().size(), 1U);
    EXPECT_TRUE(exists(QStringLiteral("/Download/kept.iso"))); // not written by the downloads
}

TEST_F(FakeDeviceOperations, AFolderIsListedOncePerChangeNotOncePerPage)
{
    for (int index = 0; index < 50; ++index) {
        // Numbers are padded to two digits, f00.txt to f49.txt, which makes 50 files, or five full
        // pages of ten.
        writeDeviceFile(device, QStringLiteral("many/f%1.txt").arg(index, 2, 10, QLatin1Char('0')), "f");
    }
    // The counter is compared with its value at this point, so listings made earlier do not
    // matter.
    const auto made = device.storage().listingsMade();
    for (int page = 0; page < 5; ++page) {
        EXPECT_EQ(get("/fs/file/many?page=" + std::to_string(page) + "&size=10&ftype=ALL")["data"].size(), 10U);
    }
    // Five pages have cost one listing: the later ones were cut from the list made for the first.
    EXPECT_EQ(device.storage().listingsMade(), made + 1);
    EXPECT_TRUE(post("/fs/mkdir", {{"path", "/many/zz"}})["status"].get<bool>());
    // The new folder makes 51 entries, so page 5, empty before, now holds one. Getting it takes a
    // second listing, as the change made the kept one stale.
    EXPECT_EQ(get("/fs/file/many?page=5&size=10&ftype=ALL")["data"].size(), 1U);
    EXPECT_EQ(device.storage().listingsMade(), made + 2);
}

} // namespace
