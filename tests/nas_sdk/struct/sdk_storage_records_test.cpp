/*
 * Reads storage answers through JSON-backed records: a status word becomes an enum value, a nested
 * USB listing is walked key by key, and task fields become typed values and one line of text. Many
 * readers convert, taking "1024" as 1024 or 12 as "12", and fall back to defaults such as -1 or an
 * empty string when a key is absent. The tests fix where this tolerance ends, either in an empty
 * result or in SdkFormatError.
 */
#include "nas_sdk/struct/format_status.h"
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/struct/sdk_result_data.h"
#include "nas_sdk/struct/sdk_storage_records.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

TEST(SdkStorageRecordsTest, FormatStatusComparesTheWordExactly)
{
    // Case and trailing spaces matter, so "finished" and "Finished " both give unknown.
    // "Reloading" shares a value with "Rebooting", so the received word cannot be recovered from
    // the enum.
    const struct {
        const char16_t* word;
        FormatStatus status;
    } cases[] = {
        {u"Verifying", FormatStatus::verifying},
        {u"Formatting", FormatStatus::formatting},
        {u"DisksIniting", FormatStatus::disksIniting},
        {u"Finished", FormatStatus::finished},
        {u"Downloading", FormatStatus::downloading},
        {u"Upgrading", FormatStatus::upgrading},
        {u"Rebooting", FormatStatus::rebooting},
        {u"Reloading", FormatStatus::rebooting},
        {u"BuildDNES", FormatStatus::buildDNES},
        {u"ReStartWaiting", FormatStatus::reStartWaiting},
        {u"Copying", FormatStatus::copying},
        {u"Moving", FormatStatus::moving},
        {u"finished", FormatStatus::unknown},
        {u"Finished ", FormatStatus::unknown},
        {u"", FormatStatus::unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.word).toStdString());
        EXPECT_EQ(formatStatusFrom(QStringView(c.word)), c.status);
    }
    // The text is the enumerator's name, with a small first letter, and not the word that was
    // received.
    EXPECT_EQ(toString(FormatStatus::reStartWaiting), QStringLiteral("reStartWaiting"));
    EXPECT_EQ(toString(FormatStatus::unknown), QStringLiteral("unknown"));
}

TEST(SdkStorageRecordsTest, PartListWrapsEveryElementAndTaskListOnlyMaps)
{
    // The stray 5 is what tells the two list readers below apart.
    const Json list = Json::parse(R"([{"fstype": "ext4", "mountpoint": "/mnt/usb1", "fsavail": "1024"}, 5])");
    const QList<SdkFileUsbPart> parts = SdkFileUsbPart::getPartList(list);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].fsType(), QStringLiteral("ext4"));
    EXPECT_EQ(parts[0].mountPoint(), QStringLiteral("/mnt/usb1"));
    EXPECT_EQ(parts[0].fsavail(), 1024);
    EXPECT_FALSE(parts[0].isUsbFile());
    // The 5 became an empty record and kept its place, so indexes still match those of the answer.
    EXPECT_TRUE(parts[1].json().empty());
    EXPECT_EQ(parts[1].mountPoint(), QString());

    // Here the 5 is dropped, leaving one task out of two elements, and an object in place of a
    // list gives no tasks.
    EXPECT_EQ(SdkFormattingInfo::getOperationTaskList(list).size(), 1);
    EXPECT_TRUE(SdkFormattingInfo::getOperationTaskList(Json::object()).isEmpty());
}

TEST(SdkStorageRecordsTest, UsbListingNestsDevicesByKey)
{
    const SdkFileUsbData data(Json::parse(R"({"usbInfo": {"sdb": {
        "deviceInfo": {"name": "Stick", "serial": "S1", "capacity": 64000, "model": "M"},
        "part": [{"name": "sdb1"}]}}})"));
    const SdkFileUsbInfo devices = data.usbInfo();
    ASSERT_EQ(devices.json().size(), 1U);
    // The device is found under its name "sdb", which is a key and not a field, so each level is
    // fetched with getMap and wrapped in the next record type.
    const SdkFileUsbChildInfo device(devices.getMap("sdb"));
    const SdkFileUsbDeviceInfo info(device.getMap("deviceInfo"));
    EXPECT_EQ(info.name(), QStringLiteral("Stick"));
    EXPECT_EQ(info.serial(), QStringLiteral("S1"));
    EXPECT_EQ(info.capacity(), 64000);
    EXPECT_EQ(info.getString("model"), QStringLiteral("M"));
    EXPECT_EQ(SdkFileUsbPart::getPartList(device.getList("part"))[0].name(), QStringLiteral("sdb1"));
    // An absent listing gives an empty record, so callers can go on reading without a check first.
    EXPECT_TRUE(SdkFileUsbData().usbInfo().json().empty());
}

TEST(SdkStorageRecordsTest, TaskPathsAreTheTextFormOfEveryElement)
{
    const SdkFormattingInfo task(Json::parse(R"({"pathL_sub": [42, "/a/b", true]})"));
    EXPECT_EQ(task.pathL(), (QStringList{QStringLiteral("42"), QStringLiteral("/a/b"), QStringLiteral("true")}));
    // A lone string is not taken as a list of one path.
    EXPECT_TRUE(SdkFormattingInfo(Json{{"pathL_sub", "/a"}}).pathL().isEmpty());
}

TEST(SdkStorageRecordsTest, TaskTextListsTheProgressFields)
{
    // Counters that were not reported read -1, which keeps them apart from a real 0 such as
    // finished in the next task; the rate reads 0.0.
    EXPECT_EQ(SdkFormattingInfo().toString(),
              QStringLiteral("status:false, taskId:, progress:-1, msg:, finished:-1, total_num:-1, "
                             "byteRateKilo:0.0, finish_num:-1"));
    // The total arrives as text and prints as 10, the whole number 2 prints as 2.0, and type is
    // left out of the text.
    const SdkFormattingInfo task(Json::parse(R"({"status": true, "task_id": "t7", "progress": 50, "msg": "ok",
        "finished": 0, "total_num": "10", "byteRateKilo": 2, "finish_num": 5, "type": "COPY"})"));
    EXPECT_EQ(task.toString(), QStringLiteral("status:true, taskId:t7, progress:50, msg:ok, finished:0, total_num:10, "
                                              "byteRateKilo:2.0, finish_num:5"));
    // An absent rate has a default but a rate of the wrong type throws, so even toString can throw
    // on a badly formed task.
    EXPECT_THROW(static_cast<void>(SdkFormattingInfo(Json{{"byteRateKilo", "fast"}}).toString()), SdkFormatError);
}

TEST(SdkStorageRecordsTest, TaskStartAnswersAndDownloadCounters)
{
    const SdkHandleDirWithExclude answer(Json{{"task_id", "t1"}, {"duplication_num", 3}});
    EXPECT_EQ(answer.taskId(), QStringLiteral("t1"));
    EXPECT_EQ(answer.duplicationNum(), 3);
    EXPECT_EQ(SdkTaskCreate(Json{{"task_id", 12}}).taskId(), QStringLiteral("12"));

    // A count sent as text is converted, a real 0 stays 0, and the absent one reads -1.
    const SdkResultData counters(Json{{"numActive", "2"}, {"numWaiting", 0}});
    EXPECT_EQ(counters.numActive(), 2);
    EXPECT_EQ(counters.numWaiting(), 0);
    EXPECT_EQ(counters.numStoppedTotal(), -1);
}

} // namespace
