// The image loader against the fake device through the request layer: a served picture comes
// back at the drawn size, a video as a frame, a file that is no picture as a failure; the
// device is asked with the session, the cache keys hold none of it, and a loader made afresh
// (a new sign-in) finds every picture on disk without asking again.
#include "tests/app/file/file_test_support.h"

#include "app/image_loader/image_loader.h"

#include <QBuffer>
#include <QTemporaryDir>

namespace {

using namespace file_test;

QByteArray jpegOf(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

class ImageLoaderDeviceTest : public FileTest {
protected:
    std::unique_ptr<ImageLoader> makeLoader()
    {
        ImageLoader::Services services;
        services.account = [this] { return ImageAccount {device.options().serial, QStringLiteral("U1000")}; };
        services.diskRoot = disk.path();
        return std::make_unique<ImageLoader>(std::move(services));
    }
    static ImageRequest picture(const QString& path)
    {
        return ImageRequest {ImageSource {QStringLiteral("U1000"), path, ImageQuality::normal, QStringLiteral("1")}, QSize(76, 76), 1.0};
    }

    QTemporaryDir disk;
    QObject viewer;
};

TEST_F(ImageLoaderDeviceTest, PicturesVideosAndFailuresThenTheDiskAfterANewSignIn)
{
    put(QStringLiteral("/photos/big.jpg"), jpegOf(QSize(3000, 2000)));
    put(QStringLiteral("/photos/clip.mp4"), QByteArrayLiteral("not really a video"));
    put(QStringLiteral("/photos/fake.jpg"), QByteArrayLiteral("<html>no picture</html>"));
    const ImageRequest big = picture(QStringLiteral("/photos/big.jpg"));
    const ImageRequest clip = picture(QStringLiteral("/photos/clip.mp4"));
    const ImageRequest fake = picture(QStringLiteral("/photos/fake.jpg"));
    const ImageRequest missing = picture(QStringLiteral("/photos/gone.jpg"));

    auto loader = makeLoader();
    loader->want(&viewer, {big, clip, fake, missing});
    ASSERT_TRUE(waitUntil([&] { return loader->isIdle() && loader->cached(big) && loader->cached(clip); }));
    EXPECT_EQ(loader->cached(big)->size(), QSize(76, 76));
    EXPECT_TRUE(loader->hasFailed(fake));
    EXPECT_TRUE(loader->hasFailed(missing));

    std::size_t asked = 0;
    for (const RecordedRequest& request : device.requests()) {
        if (request.path.rfind("/orvanas/fs/thumbnail", 0) == 0) {
            ++asked;
            EXPECT_TRUE(request.queryValue("sid").has_value()) << request.target;
        }
    }
    EXPECT_EQ(asked, 4U);
    const std::string sid = device.options().sessionId.toStdString();
    EXPECT_FALSE(loader->keyOf(big).contains(QString::fromStdString(sid)));
    loader.reset();

    auto again = makeLoader();
    again->want(&viewer, {big, clip});
    ASSERT_TRUE(waitUntil([&] { return again->cached(big) && again->cached(clip); }));
    EXPECT_EQ(again->figures().diskHits, 2);
    EXPECT_EQ(again->figures().fetchesStarted, 0);
}

} // namespace
