// RAW files from the media device: one download and one decode for two views, the half-size
// decode of a synthetic DNG while the UI thread keeps running, the memory cache of 8, a new
// session served from disk, and files that must end without a picture.
#include "tests/app/preview/preview_test_support.h"

#include "app/pages/preview/raw_image_widget.h"
#include "app/pages/preview/zoomable_image_view.h"
#include "nas_picture/raw/raw_decode.h"
#include "tests/support/raw_samples.h"

#include <QTimer>

namespace {

using namespace preview_test;

// Adds addresses whose session can be chosen and a count of the downloads, so that a test can tell
// memory, disk and network apart.
class RawImageTest : public PreviewTest {
protected:
    // An empty `sid` stands for the device's own session. Any other value gives a different
    // address for the same file.
    QString addressOf(const QString& devicePath, const QString& sid = {}) const
    {
        QUrl url(media->baseUrl());
        url.setPath(QStringLiteral("/orvanas/fs/file/U1000") + devicePath);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("quality"), QStringLiteral("Origin"));
        query.addQueryItem(QStringLiteral("sid"), sid.isEmpty() ? media->options().sessionId : sid);
        query.addQueryItem(QStringLiteral("nas"), media->options().serial);
        url.setQuery(query);
        return url.toString(QUrl::FullyEncoded);
    }

    // Waits for the outcome with the event loop running; the timer test below depends on that.
    RawImageProcessor::Outcome process(const QString& address)
    {
        return await(raw->processRawImage(address));
    }

    // Counts by path alone, so requests for one file under different sessions add up.
    std::size_t fetchesOf(const QString& devicePath) const
    {
        return requestsFor("/orvanas/fs/file/U1000" + devicePath.toStdString()).size();
    }
};

TEST_F(RawImageTest, A64By64DngDecodesTo32By32WhileTheUiKeepsRunning)
{
    serve(QStringLiteral("/raw/small.dng"), RawSamples::dng());
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    // A 1 ms timer on this thread can tick only while its event loop is free, so any tick shows
    // that the wait did not block it.
    timer.start(1);
    const RawImageProcessor::Outcome outcome = process(addressOf(QStringLiteral("/raw/small.dng")));
    ASSERT_TRUE(outcome.ok()) << outcome.error.toStdString();
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(outcome.bytes, "JPEG"));
    // Half of 64 on each side.
    EXPECT_EQ(decoded.size(), QSize(32, 32));
    EXPECT_GT(ticks, 0) << "the decode runs off the UI thread";
}

TEST_F(RawImageTest, TwoViewsOfOneRawMakeOneDownloadAndOneDecode)
{
    serve(QStringLiteral("/raw/two.dng"), RawSamples::dng());
    const QString address = addressOf(QStringLiteral("/raw/two.dng"));
    // No wait lies between making the two views, so the second asks for the address while the
    // first is still waiting for it.
    RawImageWidget first(raw, pictures, address, ImageSource {QStringLiteral("U1000"), QStringLiteral("/raw/two.dng"), ImageQuality::high, {}},
        window.get());
    RawImageWidget second(raw, pictures, address, ImageSource {QStringLiteral("U1000"), QStringLiteral("/raw/two.dng"), ImageQuality::high, {}},
        window.get());
    first.resize(400, 300);
    second.resize(400, 300);
    first.show();
    second.show();
    EXPECT_TRUE(first.isSpinning());
    ASSERT_TRUE(waitUntil([&] { return first.isReady() && second.isReady(); }));
    EXPECT_FALSE(first.isSpinning());
    EXPECT_EQ(fetchesOf(QStringLiteral("/raw/two.dng")), 1U);
    EXPECT_EQ(raw->figures().downloads, 1);
    EXPECT_EQ(raw->figures().decodes, 1);
    EXPECT_TRUE(first.isThumbnailShown());
    // Moves the test clock by exactly the thumbnail's delay, so no real time has to pass.
    clock.advance(std::chrono::milliseconds(RawImageWidget::hideThumbnailMs));
    EXPECT_FALSE(first.isThumbnailShown()) << "dropped 100 ms after the decoded picture";
}

TEST_F(RawImageTest, TheNinthAddressEvictsTheFirstAndANewSessionHitsTheDisk)
{
    // Each address is finished before the next starts, which fixes the order: with room for 8,
    // adding n8 as the ninth pushes out n0, the oldest.
    for (int i = 0; i < 9; ++i) {
        serve(QStringLiteral("/raw/n%1.dng").arg(i), RawSamples::dng());
        ASSERT_TRUE(process(addressOf(QStringLiteral("/raw/n%1.dng").arg(i))).ok());
    }
    EXPECT_FALSE(raw->isInMemory(addressOf(QStringLiteral("/raw/n0.dng"))));
    EXPECT_TRUE(raw->isInMemory(addressOf(QStringLiteral("/raw/n8.dng"))));
    // Taken as a baseline after the loop, so the check below sees only what reading n0 again adds.
    const int decodes = raw->figures().decodes;
    ASSERT_TRUE(process(addressOf(QStringLiteral("/raw/n0.dng"))).ok());
    EXPECT_EQ(raw->figures().decodes, decodes) << "read back from decoded_jpgs";
    EXPECT_EQ(raw->figures().diskHits, 1);

    // n1 was downloaded once in the loop. The second disk hit and the fetch count still at 1 show
    // that the new session caused no further download.
    ASSERT_TRUE(process(addressOf(QStringLiteral("/raw/n1.dng"), QStringLiteral("another-session"))).ok());
    EXPECT_EQ(raw->figures().diskHits, 2) << "the session is not part of the disk key";
    EXPECT_EQ(fetchesOf(QStringLiteral("/raw/n1.dng")), 1U);
    // Neither the group nor others may read the decoded pictures; the owner's rights are masked
    // out and not checked.
    EXPECT_EQ(QFile::permissions(raw->jpegFolder()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions {});
}

TEST_F(RawImageTest, AJpegUnderARawNameIsServedAsItIs)
{
    const QByteArray bytes = jpeg(QSize(60, 40));
    serve(QStringLiteral("/raw/plain.nef"), bytes);
    const RawImageProcessor::Outcome outcome = process(addressOf(QStringLiteral("/raw/plain.nef")));
    ASSERT_TRUE(outcome.ok());
    // Comparing the exact bytes rules out a decode and a second encode, which would change them.
    EXPECT_EQ(outcome.bytes, bytes);
}

TEST_F(RawImageTest, BadFilesEndWithoutAPicture)
{
    RawSamples::DngOptions huge;
    // Only the declared size is huge: 100'000 by 100'000 is ten thousand million pixels, far more
    // than the sample holds, so the decode has to be refused.
    huge.declared = QSize(100'000, 100'000);
    QByteArray truncated = RawSamples::dng();
    // Keeps the first third of a valid sample, so the file begins like a DNG and then breaks off.
    truncated.truncate(truncated.size() / 3);
    RawSamples::DngOptions odd;
    // Only the embedded preview is unusable here, which is why this file is expected to succeed
    // further down.
    odd.preview = RawSamples::DngOptions::Preview::notJpeg;
    serve(QStringLiteral("/raw/huge.dng"), RawSamples::dng(huge));
    serve(QStringLiteral("/raw/truncated.dng"), truncated);
    serve(QStringLiteral("/raw/odd.dng"), RawSamples::dng(odd));
    serve(QStringLiteral("/raw/page.dng"), QByteArray("<html><body>not here</body></html>"));

    EXPECT_FALSE(process(addressOf(QStringLiteral("/raw/huge.dng"))).ok());
    EXPECT_FALSE(process(addressOf(QStringLiteral("/raw/truncated.dng"))).ok());
    EXPECT_FALSE(process(addressOf(QStringLiteral("/raw/page.dng"))).ok());
    // Nothing was served under this name, so the download itself fails.
    EXPECT_FALSE(process(addressOf(QStringLiteral("/raw/missing.dng"))).ok());
    // The partial download is named after the hash of the address; a failed download must not
    // leave it behind.
    EXPECT_FALSE(QFileInfo::exists(raw->rawFolder() + QStringLiteral("/")
                                   + RawUrl::processUrlComplete(addressOf(QStringLiteral("/raw/missing.dng"))).hash + QStringLiteral(".dng.tmp")));
    EXPECT_TRUE(process(addressOf(QStringLiteral("/raw/odd.dng"))).ok()) << "a preview that is no JPEG: the half-size decode still runs";

    // The same bad address through the widget: it must reach its failed state and stop spinning,
    // not wait forever.
    RawImageWidget view(raw, pictures, addressOf(QStringLiteral("/raw/huge.dng")),
        ImageSource {QStringLiteral("U1000"), QStringLiteral("/raw/huge.dng"), ImageQuality::high, {}}, window.get());
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.hasFailed(); }));
    EXPECT_FALSE(view.isSpinning());
}

TEST_F(RawImageTest, TheEmbeddedPreviewIsRead)
{
    serve(QStringLiteral("/raw/preview.dng"), RawSamples::dng());
    // Reads the served file straight from the folder, without a download or the processor.
    const RawDecode::Result preview = RawDecode::embeddedPreview(mediaDir() + QStringLiteral("/raw/preview.dng"));
    // The error is dereferenced only when the assertion fails, which is when it holds a value.
    ASSERT_FALSE(preview.error.has_value()) << preview.error->toStdString();
    EXPECT_EQ(preview.size, QSize(32, 32));
    EXPECT_EQ(preview.cameraName, QStringLiteral("NasTest Synthetic"));
}

} // namespace
