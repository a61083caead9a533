/*
 * Puts poster picture widgets in a real window and checks which requests reach the fake device,
 * which copy of a picture is shown and how a load ends. A view starts loading when it is drawn, so
 * place() parents, shows and repaints it, and the test then polls settled() before reading the
 * state. The device and the web addresses share one fake server, so its recorded requests tell
 * whether the library copy, the web copy or neither was asked for. The loader reads its account
 * from the base fixture, so that is set up first and taken down last.
 */
#include "tests/app/poster/poster_test_support.h"

#include "app/image_loader/image_loader.h"
#include "app/pages/poster/widget/web_picture_memo.h"
#include "app/pages/poster/widget/backdrop_image_widget.h"
#include "app/pages/poster/widget/background_view.h"
#include "app/pages/poster/widget/film_ori_url_widget.h"
#include "app/pages/poster/widget/film_thumbnail_widget.h"
#include "app/pages/poster/widget/poster_picture_view.h"

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

using namespace poster_test;

constexpr const char* posterPath = "/.moviewall/poster/1000.jpg";
constexpr const char* posterRoute = "/orvanas/fs/file/.moviewall/poster/1000.jpg";

class PosterPictureTest : public PosterTest {
protected:
    void SetUp() override
    {
        PosterTest::SetUp();
        // A fatal assertion in the base SetUp() only returns from that function, so without this
        // check the lines below would go on with a half-made device or repository.
        if (HasFatalFailure()) {
            return;
        }
        // The memo is reached through a static call and outlives a single test; a web picture left
        // from an earlier one could be shown without a request and upset the counts.
        WebPictureMemo::clear();
        ImageLoader::Services loading;
        // The account is worked out when the loader asks for it, through the captured fixture, so
        // the loader must not be used after the device or repository is gone.
        loading.account = [this] { return ImageAccount {device.options().serial, repository->uname()}; };
        loading.diskRoot = cache.path();
        images.images = std::make_shared<ImageLoader>(loading);
        images.uname = [this] { return repository->uname(); };
        window = std::make_unique<QWidget>();
        window->resize(600, 500);
        window->show();
    }

    void TearDown() override
    {
        // The views are children of the window and go with it. They go before the loader they were
        // given, and both go before the base fixture that the lambdas read.
        window.reset();
        images = {};
        PosterTest::TearDown();
    }

    QString webAddress(const std::string& path) const
    {
        // The port is the fake device's own, so "web" pictures are answered by the same server and
        // show up in device.requests() beside the library ones.
        return QStringLiteral("http://localhost:%1%2").arg(device.port()).arg(QString::fromStdString(path));
    }

    // A view on the window, drawn so that it starts loading.
    template <class View>
    View* place(View* view)
    {
        // The window becomes the owner, which is why tests keep plain pointers. Changing the
        // parent also hides a widget, hence the show() below.
        view->setParent(window.get());
        // 640 x 480 is what Qt gives a top-level widget that was never resized. Only such views,
        // or empty ones, get the tile size; a view made at 199 x 300 keeps it.
        if (view->size().isEmpty() || view->size() == QSize(640, 480)) {
            view->resize(266, 391);
        }
        view->show();
        // repaint() draws at once instead of queuing a paint event, so the load has its trigger
        // before place() returns.
        view->repaint();
        return view;
    }

    static bool settled(const PosterPictureView& view)
    {
        // A failure counts as settled too, so a test that waits on this still has to check which
        // of the two states it got.
        return view.state() == PosterPictureView::State::shown || view.state() == PosterPictureView::State::failed;
    }

    std::vector<RecordedRequest> requestsTo(const std::string& path) const
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : device.requests()) {
            // The path is compared without its query, so a request carrying a session parameter
            // still matches the bare route.
            if (request.path == path) {
                found.push_back(request);
            }
        }
        return found;
    }

    // Declared first and so destroyed last: the folder is removed after the loader that was given
    // its path as disk root.
    QTemporaryDir cache;
    PosterImages images;
    std::unique_ptr<QWidget> window;
};

TEST_F(PosterPictureTest, ATileShowsTheDevicesPictureAtItsOwnSize)
{
    auto* view = place(new PosterPictureView(images,
        {PictureStep::library(QString::fromLatin1(posterPath)), PictureStep::web(webAddress("/web/poster/1000.jpg"))}, 12));
    ASSERT_TRUE(waitUntil([view] { return settled(*view); }));
    EXPECT_EQ(view->state(), PosterPictureView::State::shown);
    EXPECT_EQ(view->currentStep(), 0) << "the device's copy, not the web address";
    // The view's size is in logical pixels while the picture is in device pixels: at a ratio of 2
    // a tile of 266 x 391 needs a picture of 532 x 782.
    EXPECT_EQ(view->picture().size(), (QSizeF(266, 391) * view->devicePixelRatioF()).toSize()) << "decoded at the drawn size";
    EXPECT_EQ(requestsTo(posterRoute).size(), 1U);
    EXPECT_TRUE(requestsTo("/web/poster/1000.jpg").empty());
}

TEST_F(PosterPictureTest, AHiddenViewLetsItsPictureGoAndGetsItBackWithoutAsking)
{
    auto* own = place(new PosterPictureView(images, {PictureStep::library(QString::fromLatin1(posterPath))}, 12));
    auto* web = place(new FilmOriUrlWidget(webAddress("/web/poster/1001.jpg")));
    ASSERT_TRUE(waitUntil([own, web] { return settled(*own) && settled(*web); }));
    ASSERT_EQ(own->state(), PosterPictureView::State::shown);
    ASSERT_EQ(web->state(), PosterPictureView::State::shown);
    const auto sent = device.requestCount();
    window->hide();
    // hide() reaches the child widgets before it returns, so the release is checked here without
    // waiting.
    EXPECT_EQ(own->state(), PosterPictureView::State::waiting);
    EXPECT_TRUE(own->picture().isNull());
    EXPECT_TRUE(web->picture().isNull());
    window->show();
    // Loading hangs on drawing, so both views are redrawn by hand rather than left to the window's
    // queued paint.
    own->repaint();
    web->repaint();
    ASSERT_TRUE(waitUntil([own, web] { return settled(*own) && settled(*web); }));
    EXPECT_EQ(own->state(), PosterPictureView::State::shown);
    EXPECT_EQ(web->state(), PosterPictureView::State::shown);
    EXPECT_EQ(device.requestCount(), sent) << "both from memory";
}

TEST_F(PosterPictureTest, AViewResizedWhileItsPictureLoadsStillShowsIt)
{
    // A narrower window shrinks the wall's tiles after they have asked for their pictures.
    auto* view = place(new PosterPictureView(images, {PictureStep::library(QString::fromLatin1(posterPath))}, 12));
    ASSERT_TRUE(waitUntil([this] { return !requestsTo(posterRoute).empty(); })) << "asked at its first size";
    view->resize(180, 265);
    ASSERT_TRUE(waitUntil([view] { return settled(*view); }));
    EXPECT_EQ(view->state(), PosterPictureView::State::shown);
    EXPECT_EQ(requestsTo(posterRoute).size(), 1U);
}

TEST_F(PosterPictureTest, AViewNotYetDrawnAsksNothing)
{
    const auto sent = device.requestCount();
    // The view gets no parent and no show(), so nothing draws it; a unique_ptr owns it because no
    // window does.
    auto view = std::make_unique<PosterPictureView>(images, QList<PictureStep> {PictureStep::library(QString::fromLatin1(posterPath))}, 12);
    view->resize(266, 391);
    settleFor();
    EXPECT_EQ(view->state(), PosterPictureView::State::waiting);
    EXPECT_EQ(device.requestCount(), sent);
}

// One faulty answer and the name it adds to the test's name. Googletest wants such names unique
// and made of letters, digits or underscores.
struct BadPicture {
    const char* name;
    Misbehaviour answer;
};

std::string giantPngHeader()
{
    // A PNG that says it is 20,000 x 20,000.
    return std::string("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x4e\x20\x00\x00\x4e\x20"
                       "\x08\x02\x00\x00\x00\x6c\x12\xd1\x6e",
        33);
}

class PosterBadPictureTest : public PosterPictureTest, public ::testing::WithParamInterface<BadPicture> {};

TEST_P(PosterBadPictureTest, EndsOnThePlaceholderWhenBothCopiesFail)
{
    // Both copies must fail for the view to run out of steps. The faults are set before place(),
    // which already starts the load.
    device.misbehave(PathPattern::exact(posterRoute), GetParam().answer);
    device.misbehave(PathPattern::exact("/web/poster/1000.jpg"), GetParam().answer);
    auto* view = place(new PosterPictureView(images,
        {PictureStep::library(QString::fromLatin1(posterPath)), PictureStep::web(webAddress("/web/poster/1000.jpg"))}, 12));
    ASSERT_TRUE(waitUntil([view] { return settled(*view); }));
    EXPECT_EQ(view->state(), PosterPictureView::State::failed);
    EXPECT_TRUE(view->picture().isNull());
    // Exactly one request shows two things: the view moved on to its second step, and it did not
    // repeat that step after the failure.
    EXPECT_EQ(requestsTo("/web/poster/1000.jpg").size(), 1U) << "the web address was tried after the device's copy";
}

// NoImage and Giant answer with status 200, so there the failure has to be found in the data;
// NotFound fails by its status and CutShort by a body that ends early.
INSTANTIATE_TEST_SUITE_P(Answers, PosterBadPictureTest,
    ::testing::Values(BadPicture {"NotFound", Misbehaviour::statusAnswer(404, "{}")},
        BadPicture {"NoImage", Misbehaviour::statusAnswer(200, "this is no picture", "image/jpeg")},
        BadPicture {"CutShort", Misbehaviour::cutBodyAfter(40)},
        BadPicture {"Giant", Misbehaviour::statusAnswer(200, giantPngHeader(), "image/png")}),
    [](const ::testing::TestParamInfo<BadPicture>& param) { return std::string(param.param.name); });

TEST_F(PosterPictureTest, AddressesOtherThanHttpAndUnsafePathsFetchNothing)
{
    const auto sent = device.requestCount();
    auto* web = place(new FilmOriUrlWidget(QStringLiteral("file:///etc/passwd")));
    auto* bare = place(new FilmOriUrlWidget(QStringLiteral("localhost/web/poster/1000.jpg")));
    auto* empty = place(new FilmOriUrlWidget(QString()));
    auto* climbing = place(new PosterPictureView(images, {PictureStep::library(QStringLiteral("/.moviewall/../etc/passwd"))}, 12));
    auto* relative = place(new FilmThumbnailWidget(images, QStringLiteral("Movies/a.mkv")));
    // The casts give the braced list a single element type; with different widget classes in it
    // the loop could not deduce one.
    for (const PosterPictureView* view : {static_cast<PosterPictureView*>(web), static_cast<PosterPictureView*>(bare),
             static_cast<PosterPictureView*>(empty), climbing, static_cast<PosterPictureView*>(relative)}) {
        ASSERT_TRUE(waitUntil([view] { return settled(*view); }));
        EXPECT_EQ(view->state(), PosterPictureView::State::failed);
    }
    settleFor();
    EXPECT_EQ(device.requestCount(), sent);
}

TEST_F(PosterPictureTest, AWebPictureGoesWithoutTheDevicesSession)
{
    // The device's copy is refused so that the view falls through to step 1, the web address whose
    // request is examined.
    device.misbehave(PathPattern::exact(posterRoute), Misbehaviour::statusAnswer(404, "{}"));
    auto* view = place(new PosterPictureView(images,
        {PictureStep::library(QString::fromLatin1(posterPath)), PictureStep::web(webAddress("/web/poster/1000.jpg"))}, 12));
    ASSERT_TRUE(waitUntil([view] { return settled(*view); }));
    EXPECT_EQ(view->state(), PosterPictureView::State::shown);
    EXPECT_EQ(view->currentStep(), 1);
    const auto own = requestsTo(posterRoute);
    ASSERT_EQ(own.size(), 1U);
    EXPECT_TRUE(own.front().queryValue("sid").has_value()) << "the device's own address carries the session";
    const auto web = requestsTo("/web/poster/1000.jpg");
    ASSERT_EQ(web.size(), 1U);
    EXPECT_FALSE(web.front().queryValue("sid").has_value());
    EXPECT_FALSE(web.front().queryValue("nas").has_value());
    const std::string session = device.options().sessionId.toStdString();
    // The whole target and every header value are searched for the session itself, since it could
    // also travel under a name other than sid.
    EXPECT_EQ(web.front().target.find(session), std::string::npos);
    for (const auto& [name, value] : web.front().headers) {
        EXPECT_EQ(value.find(session), std::string::npos) << name;
    }
}

TEST_F(PosterPictureTest, AViewGoneBeforeItsPictureArrivesIsLeftAlone)
{
    auto deviceGate = std::make_shared<AnswerGate>();
    auto webGate = std::make_shared<AnswerGate>();
    device.misbehave(PathPattern::exact(posterRoute), Misbehaviour::holdUntilOpened(deviceGate));
    device.misbehave(PathPattern::exact("/web/poster/1001.jpg"), Misbehaviour::holdUntilOpened(webGate));
    auto* fromDevice = place(new PosterPictureView(images, {PictureStep::library(QString::fromLatin1(posterPath))}, 12));
    auto* fromWeb = place(new FilmOriUrlWidget(webAddress("/web/poster/1001.jpg")));
    // Both requests must be held at the device before the views are deleted; otherwise a view
    // might go before it had asked for anything.
    ASSERT_TRUE(waitUntil([&] { return deviceGate->held() == 1 && webGate->held() == 1; }));
    delete fromDevice;
    delete fromWeb;
    deviceGate->open();
    webGate->open();
    // isIdle() speaks for the shared loader only. The web view was not given that loader, so
    // settleFor() leaves time for its answer as well.
    ASSERT_TRUE(waitUntil([this] { return images.images->isIdle(); }));
    settleFor();
    EXPECT_TRUE(window->findChildren<PosterPictureView*>().isEmpty());
}

TEST_F(PosterPictureTest, TheThumbnailComesFromTheDeviceUnderTheUsersName)
{
    auto* view = place(new FilmThumbnailWidget(images, QStringLiteral("/Movies/Film.1.2024.1080p.mkv"), QSize(199, 300)));
    ASSERT_TRUE(waitUntil([view] { return settled(*view); }));
    const auto asked = requestsTo("/orvanas/fs/thumbnail/" + repository->uname().toStdString() + "/Movies/Film.1.2024.1080p.mkv");
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked.front().queryValue("quality"), std::optional<std::string>("High"));
    EXPECT_EQ(view->size(), QSize(199, 300));
}

TEST_F(PosterPictureTest, AnEmptyBackdropAsksNothingAndAPathShowsThePicture)
{
    const auto sent = device.requestCount();
    auto* none = place(new BackdropImageWidget(images, QString()));
    none->resize(800, 450);
    none->repaint();
    ASSERT_TRUE(waitUntil([none] { return settled(*none); }));
    EXPECT_EQ(none->state(), PosterPictureView::State::failed) << "the background under the dark box";
    settleFor();
    EXPECT_EQ(device.requestCount(), sent);

    auto* backdrop = place(new BackdropImageWidget(images, QStringLiteral("/.moviewall/backdrop/1000.jpg")));
    backdrop->resize(800, 450);
    backdrop->repaint();
    ASSERT_TRUE(waitUntil([backdrop] { return settled(*backdrop); }));
    EXPECT_EQ(backdrop->state(), PosterPictureView::State::shown);
}

TEST_F(PosterPictureTest, TheBackgroundFollowsItsParent)
{
    auto* background = new BackgroundView(window.get());
    window->resize(900, 640);
    settleFor();
    EXPECT_EQ(background->geometry(), window->rect());
    // Mouse events pass through the background, so it does not take clicks meant for what lies
    // beneath it.
    EXPECT_TRUE(background->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QImage drawn = background->grab().toImage();
    EXPECT_FALSE(drawn.isNull());
    // Compares a point near the top left corner with one near the middle of the right edge, (10,
    // 10) and (890, 320) at a pixel ratio of 1. A plain fill would make them equal.
    EXPECT_NE(drawn.pixelColor(10, 10), drawn.pixelColor(drawn.width() - 10, drawn.height() / 2)) << "a drawing, not one colour";
}

} // namespace
