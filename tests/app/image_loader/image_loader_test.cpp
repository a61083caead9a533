// The image loader with a scripted fetch and a real disk folder: keys hold no session value and
// a new sign-in finds the disk copy, one request per device address, at most six at once,
// fetches nobody wants are cancelled, memory stays within its bytes, a folder's pictures go by
// path prefix, and what is no picture (or a 404) is remembered as failed.
#include "app/image_loader/image_loader.h"
#include "app/image_loader/memory_image_cache.h"
#include "nas_sdk/network/nas_cancel_token.h"
#include "nas_sdk/util/completer.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// QImage leaves its pixels uninitialised, so the fill makes the picture the same on every run. The
// buffer writes straight into bytes, which holds the whole encoded file once save returns.
QByteArray pngOf(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The device's pictures, answered when released.
class ScriptedPictures {
public:
    // The gate is shared with the suspended answer and with its cancel connection, so completing
    // it from this copy wakes that one request.
    struct Asked {
        NasRequest request;
        std::shared_ptr<Completer<void>> gate;
    };
    std::vector<Asked> asked;
    // Larger than either size the tests ask for (40 and 76), so a cached picture of the asked size
    // shows that the loader scaled it.
    QByteArray body = pngOf(QSize(200, 200), Qt::red);
    int status = 200;
    // Read once, when a request arrives. Setting it to false later does not free requests already
    // waiting; releaseAll does that.
    bool holding = true;

    // The returned function keeps a plain pointer to this object, so it must outlive each loader
    // using it. In the fixture it does: loaders are locals of the test body, gone before the
    // members.
    ImageLoader::Fetch fetch()
    {
        return [this](NasRequest request, NasStreamGet::ChunkReceiver receiver) {
            return answer(this, std::move(request), std::move(receiver));
        };
    }
    // Goes through the whole record, including gates completed earlier, such as the first request
    // of the failure test, which was answered at once.
    void releaseAll()
    {
        for (const Asked& one : asked) {
            one.gate->complete();
        }
    }
    int open() const
    {
        int count = 0;
        for (const Asked& one : asked) {
            count += one.gate->isCompleted() ? 0 : 1;
        }
        return count;
    }

private:
    // A static coroutine that takes self as a parameter: parameters are copied into the coroutine
    // frame, while captures of a coroutine lambda would vanish with the lambda object.
    static QCoro::Task<StreamResult> answer(ScriptedPictures* self, NasRequest request, NasStreamGet::ChunkReceiver receiver)
    {
        auto gate = std::make_shared<Completer<void>>();
        const std::shared_ptr<NasCancelToken> cancel = request.option.cancelToken;
        // Recorded before the first suspension, so asked counts requests as they start, including
        // those cancelled later.
        self->asked.push_back(Asked {request, gate});
        if (cancel != nullptr) {
            // Cancelling opens the gate too. Otherwise a cancelled request would stay suspended
            // until releaseAll, and the loader could not become idle in the scrolling test.
            QObject::connect(cancel.get(), &NasCancelToken::cancelled, cancel.get(), [gate] { gate->complete(); });
        }
        if (!self->holding) {
            gate->complete();
        }
        const QFuture<void> opened = gate->future();
        co_await opened;
        StreamResult result;
        // Release and cancel open the same gate, so the token is what tells them apart. It is
        // checked first, so a cancelled request delivers no bytes.
        if (cancel != nullptr && cancel->isCancelled()) {
            result.end = StreamEnd::cancelled;
            co_return result;
        }
        // Status and body are read after the gate opens, so a held request gets the values set at
        // its release. Any status but 200 ends without calling the receiver.
        result.httpStatus = self->status;
        if (self->status != 200) {
            result.end = StreamEnd::httpError;
            co_return result;
        }
        // The whole body goes out as one chunk, handed over before the result says done.
        StreamChunk chunk;
        chunk.bytes = self->body;
        receiver(chunk);
        result.received = self->body.size();
        result.end = StreamEnd::done;
        co_return result;
    }
};

class ImageLoaderTest : public ::testing::Test {
protected:
    // Each call gives a loader with its own memory but the same disk folder, account and scripted
    // device. A second loader in a test therefore stands for a new sign-in.
    std::unique_ptr<ImageLoader> makeLoader(qint64 memoryBytes = ImageLoader::defaultMemoryBytes)
    {
        ImageLoader::Services services;
        services.account = [this] { return account; };
        services.diskRoot = disk.path();
        services.memoryBytes = memoryBytes;
        services.fetch = pictures.fetch();
        return std::make_unique<ImageLoader>(std::move(services));
    }
    // Requests are compared by what they hold: the tests build the same picture anew to look it
    // up, and only path and size vary.
    static ImageRequest picture(const QString& path, QSize size = QSize(40, 40))
    {
        return ImageRequest {ImageSource {QStringLiteral("u1"), path, ImageQuality::normal, QStringLiteral("2024")}, size, 1.0};
    }
    // Runs the event loop while it waits, which the suspended answers and the loader's own work
    // need. It gives up after ten seconds.
    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10'000); }

    // Declared first, so destroyed last: the folder is removed only after the other members are
    // gone.
    QTemporaryDir disk;
    ImageAccount account {QStringLiteral("SN1"), QStringLiteral("u1")};
    ScriptedPictures pictures;
    QObject viewer;
    QObject otherViewer;
};

TEST_F(ImageLoaderTest, AsksTheDeviceOnceAndANewSignInReadsTheDisk)
{
    auto loader = makeLoader();
    const ImageRequest wanted = picture(QStringLiteral("/photos/a.jpg"));
    loader->want(&viewer, {wanted});
    ASSERT_TRUE(waitFor([&] { return pictures.asked.size() == 1; }));
    // The address is the thumbnail route, the owner u1 and the path in the account, joined.
    EXPECT_EQ(pictures.asked.front().request.path, QStringLiteral("/fs/thumbnail/u1/photos/a.jpg"));
    pictures.releaseAll();
    ASSERT_TRUE(waitFor([&] { return loader->cached(wanted).has_value(); }));
    EXPECT_EQ(loader->cached(wanted)->size(), QSize(40, 40));
    EXPECT_FALSE(loader->keyOf(wanted).contains(QStringLiteral("sid")));
    ASSERT_TRUE(waitFor([&] { return loader->isIdle(); }));
    loader.reset(); // the disk writes finish

    // Signed in again (a new session, the same account): the picture comes from disk.
    auto again = makeLoader();
    again->want(&viewer, {wanted});
    // The gates still hold here, so a loader that asked the device instead of the disk would run
    // into the time limit.
    ASSERT_TRUE(waitFor([&] { return again->cached(wanted).has_value(); }));
    EXPECT_EQ(again->figures().diskHits, 1);
    EXPECT_EQ(again->figures().fetchesStarted, 0);
    EXPECT_EQ(pictures.asked.size(), 1U);

    // The account's folder is the owner's alone.
    const QFileInfo folder(QDir(disk.path()).filePath(account.folderName()));
    ASSERT_TRUE(folder.isDir());
    // The masked bits must all be clear: a folder with mode 0700 passes, while 0750 fails because
    // its group can read.
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
}

TEST_F(ImageLoaderTest, TwoSizesAndTwoViewersShareOneRequest)
{
    auto loader = makeLoader();
    loader->want(&viewer, {picture(QStringLiteral("/p/a.jpg"), QSize(40, 40))});
    // Three requests now join the first: with the default size of 40 by 40, the last repeats it
    // for another viewer, and the 76 by 76 one differs only in size.
    loader->want(&otherViewer, {picture(QStringLiteral("/p/a.jpg"), QSize(76, 76)), picture(QStringLiteral("/p/a.jpg"))});
    ASSERT_TRUE(waitFor([&] { return loader->fetchesRunning() == 1 && pictures.asked.size() == 1; }));
    // Gives events already queued a turn while the first request is still held, so that a second
    // one would have its chance to show.
    QTest::qWait(0);
    pictures.releaseAll();
    ASSERT_TRUE(waitFor([&] {
        return loader->cached(picture(QStringLiteral("/p/a.jpg"), QSize(40, 40))) && loader->cached(picture(QStringLiteral("/p/a.jpg"), QSize(76, 76)));
    }));
    EXPECT_EQ(pictures.asked.size(), 1U);
}

TEST_F(ImageLoaderTest, AtMostSixAtOnceAndWhatScrolledAwayIsCancelled)
{
    auto loader = makeLoader();
    std::vector<ImageRequest> many;
    for (int index = 0; index < 10; ++index) {
        many.push_back(picture(QStringLiteral("/p/%1.jpg").arg(index)));
    }
    loader->want(&viewer, many);
    // The gates stay closed, so the first six keep their places and the other four of the ten have
    // to wait.
    ASSERT_TRUE(waitFor([&] { return pictures.asked.size() == 6U; }));
    EXPECT_EQ(loader->fetchesRunning(), ImageLoader::maxFetches);
    // The rows scrolled away: the six are cancelled, the four queued never start.
    loader->want(&viewer, {});
    // Nothing is released here; the loader becomes idle because each cancelled token opens its own
    // gate.
    ASSERT_TRUE(waitFor([&] { return loader->isIdle(); }));
    EXPECT_EQ(loader->figures().fetchesCancelled, 6);
    EXPECT_EQ(pictures.asked.size(), 6U);
    EXPECT_EQ(loader->memory().count(), 0);
}

TEST_F(ImageLoaderTest, MemoryStaysWithinItsBytes)
{
    // Room for two pictures of 40 by 40.
    const qint64 one = 40 * 40 * 4;
    // At four bytes a pixel one picture is 6400 bytes and the limit 16000: two take 12800 and fit,
    // a third would make 19200.
    auto loader = makeLoader(2 * one + one / 2);
    pictures.holding = false;
    for (int index = 0; index < 4; ++index) {
        const ImageRequest wanted = picture(QStringLiteral("/p/%1.jpg").arg(index));
        // Each call replaces the viewer's list, so the earlier pictures are no longer wanted and
        // may leave memory.
        loader->want(&viewer, {wanted});
        ASSERT_TRUE(waitFor([&] { return loader->cached(wanted).has_value(); }));
    }
    EXPECT_EQ(loader->memory().count(), 2);
    EXPECT_LE(loader->memory().bytes(), 2 * one + one / 2);
    EXPECT_FALSE(loader->cached(picture(QStringLiteral("/p/0.jpg"))).has_value());
}

TEST_F(ImageLoaderTest, AFolderGoesByPrefixInMemoryAndOnDisk)
{
    auto loader = makeLoader();
    pictures.holding = false;
    const ImageRequest inside = picture(QStringLiteral("/a/x.jpg"));
    const ImageRequest below = picture(QStringLiteral("/a/b/y.jpg"));
    // Begins with the same characters as /a but lies in another folder, so a plain string prefix
    // would wrongly take it along.
    const ImageRequest beside = picture(QStringLiteral("/ab/z.jpg"));
    loader->want(&viewer, {inside, below, beside});
    ASSERT_TRUE(waitFor([&] { return loader->cached(inside) && loader->cached(below) && loader->cached(beside); }));
    ASSERT_TRUE(waitFor([&] { return loader->isIdle(); }));
    // Dropped before the eviction, because evicting a picture that is still wanted asks for it
    // again, and these answers would come at once.
    loader->want(&viewer, {});
    loader->evictPrefix(QStringLiteral("u1"), QStringLiteral("/a"));
    EXPECT_FALSE(loader->cached(inside).has_value());
    EXPECT_FALSE(loader->cached(below).has_value());
    EXPECT_TRUE(loader->cached(beside).has_value());
    loader.reset();

    // A new loader finds only /ab on disk: the others are fetched again.
    auto again = makeLoader();
    again->want(&viewer, {inside, beside});
    ASSERT_TRUE(waitFor([&] { return again->cached(inside) && again->cached(beside); }));
    EXPECT_EQ(again->figures().diskHits, 1);
    EXPECT_EQ(again->figures().fetchesStarted, 1);
}

struct FailureCase {
    std::string name;
    int status;
    QByteArray body;
};

class ImageLoaderFailures : public ImageLoaderTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ImageLoaderFailures, AreRememberedUntilEvicted)
{
    pictures.status = GetParam().status;
    pictures.body = GetParam().body;
    pictures.holding = false;
    auto loader = makeLoader();
    // Attached before the request, so a signal sent during want itself is counted as well.
    QSignalSpy ready(loader.get(), &ImageLoader::ready);
    const ImageRequest wanted = picture(QStringLiteral("/p/broken.jpg"));
    loader->want(&viewer, {wanted});
    ASSERT_TRUE(waitFor([&] { return loader->hasFailed(wanted); }));
    EXPECT_GE(ready.count(), 1);
    EXPECT_FALSE(loader->cached(wanted).has_value());
    // Wanted again: not asked again.
    loader->want(&otherViewer, {wanted});
    ASSERT_TRUE(waitFor([&] { return loader->isIdle(); }));
    EXPECT_EQ(pictures.asked.size(), 1U);
    // Still wanted, so the eviction asks again; held, or a disk miss and a fetch that both end
    // at once would fail it again before the eviction returns.
    pictures.holding = true;
    loader->evictPrefix(QStringLiteral("u1"), QStringLiteral("/p"));
    EXPECT_FALSE(loader->hasFailed(wanted));
    ASSERT_TRUE(waitFor([&] { return pictures.asked.size() == 2U; }));
    pictures.releaseAll();
    ASSERT_TRUE(waitFor([&] { return loader->hasFailed(wanted); }));
}

// The 404 fails by its status, the other two only when their bytes are decoded. Forty bytes of a
// PNG cover the 8-byte signature and the 25-byte header chunk, then break off 7 bytes into the
// next chunk, so the file starts correctly but has no picture data.
INSTANTIATE_TEST_SUITE_P(Answers, ImageLoaderFailures,
    ::testing::Values(FailureCase {"NotFound", 404, QByteArray()},
        FailureCase {"NoPicture", 200, QByteArrayLiteral("<html>not a picture</html>")},
        FailureCase {"TruncatedPng", 200, pngOf(QSize(50, 50), Qt::blue).left(40)}),
    [](const ::testing::TestParamInfo<FailureCase>& caseInfo) { return caseInfo.param.name; });

} // namespace
