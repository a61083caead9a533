// The photo's details panel: the entry's own values before the answer, the device's record after
// it, "Unknown" for a missing place or resolution, and a failed answer that keeps the time and
// path and says why the rest is missing.
#include "tests/app/preview/preview_test_support.h"

#include "app/pages/preview/photo_detail_sdk.h"
#include "app/pages/preview/photo_detail_widget.h"
#include "nas_sdk/util/completer.h"

namespace {

using namespace preview_test;

// Holds just a path, a creation time and a type, so any other value in the panel must come from
// the device's answer.
SdkPhotoRemote photo()
{
    return SdkPhotoRemote(nlohmann::ordered_json {
        {"absolute_path", "/Pictures/beach.jpg"}, {"create_time", "2024-05-01 10:00"}, {"file_type", "PIC"}});
}

TEST(PhotoDetailTest, ShowsTheEntryAtOnceAndTheRecordOnceTheDeviceAnswers)
{
    // Left open until the test completes it, which gives time to inspect the panel while the
    // request is pending.
    auto answer = std::make_shared<Completer<SdkResponse<SdkSearchFileItem>>>();
    auto sdk = std::make_shared<PhotoDetailSdk>(photo(), [answer](QString, std::optional<QString>) -> QCoro::Task<SdkResponse<SdkSearchFileItem>> {
        // The future is held in a local of the coroutine, so nothing after the co_await needs the
        // lambda's capture.
        QFuture<SdkResponse<SdkSearchFileItem>> waiting = answer->future();
        const SdkResponse<SdkSearchFileItem> got = co_await waiting;
        co_return got;
    });
    PhotoDetailWidget panel(sdk, {});
    // Not awaited, as it cannot finish yet; the task is kept in a variable for the rest of the
    // test. The panel was built before this call, so later values must reach it as updates.
    auto loading = sdk->load();
    EXPECT_EQ(panel.valueOf(QStringLiteral("creationTime")), QStringLiteral("2024-05-01 10:00"));
    EXPECT_EQ(panel.valueOf(QStringLiteral("fileLocation")), QStringLiteral("/Pictures/beach.jpg"));
    // Pending rows show a progress text, while the resolution row returns an empty string.
    EXPECT_EQ(panel.valueOf(QStringLiteral("modificationTime")), QStringLiteral("Searching"));
    EXPECT_EQ(panel.valueOf(QStringLiteral("fileSize")), QStringLiteral("Calculating"));
    EXPECT_EQ(panel.valueOf(QStringLiteral("resolution")), QString()) << "hidden before the answer";

    SdkResponse<SdkSearchFileItem> record;
    record.status = true;
    // The empty address and the sizes of -1 mean that the device has no value; both must read
    // "Unknown" and neither "-1" nor blank.
    record.data = SdkSearchFileItem(nlohmann::ordered_json {{"absolute_path", "/Pictures/beach.jpg"}, {"create_time", "2024-05-01 10:00"},
        {"modify_time", "2024-05-02 11:00"}, {"file_size", 2048}, {"address", ""}, {"width", -1}, {"height", -1}});
    answer->complete(record);
    // Completing the future resumes the coroutine through the event loop, so the panel is read
    // after the sdk reports the answer.
    ASSERT_TRUE(waitUntil([&] { return sdk->isAnswered(); }));
    EXPECT_EQ(panel.valueOf(QStringLiteral("modificationTime")), QStringLiteral("2024-05-02 11:00"));
    EXPECT_EQ(panel.valueOf(QStringLiteral("resolution")), QStringLiteral("Unknown"));
    EXPECT_EQ(panel.valueOf(QStringLiteral("shootingLocation")), QStringLiteral("Unknown"));
    EXPECT_EQ(panel.failureText(), QString());
}

TEST(PhotoDetailTest, AFailedAnswerKeepsTheTimeAndPathAndSaysSo)
{
    auto sdk = std::make_shared<PhotoDetailSdk>(photo(), [](QString, std::optional<QString>) -> QCoro::Task<SdkResponse<SdkSearchFileItem>> {
        SdkResponse<SdkSearchFileItem> failed;
        // The status is not set to true and no data is given, so this message is all that the
        // panel learns from the answer.
        failed.msg = QStringLiteral("MSG_NAS_CONNECTION_LOST");
        co_return failed;
    });
    PhotoDetailWidget panel(sdk, {});
    auto loading = sdk->load();
    // A failure counts as answered too; otherwise this wait would run out.
    ASSERT_TRUE(waitUntil([&] { return sdk->isAnswered(); }));
    EXPECT_EQ(panel.valueOf(QStringLiteral("creationTime")), QStringLiteral("2024-05-01 10:00"));
    EXPECT_EQ(panel.valueOf(QStringLiteral("fileLocation")), QStringLiteral("/Pictures/beach.jpg"));
    EXPECT_FALSE(panel.failureText().isEmpty());
    // Stays hidden after a failure. "Unknown" is kept for a record that arrived without the value.
    EXPECT_EQ(panel.valueOf(QStringLiteral("resolution")), QString());
}

} // namespace
