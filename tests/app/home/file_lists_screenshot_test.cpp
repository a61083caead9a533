// Writes screenshots of the recent, favourites, recycle bin and search pages in the home
// window, signed in to the fake device, in both languages, when NAS_SHOT_DIR names a folder
// (run under Xvfb).
#include "tests/app/home/home_test_support.h"

#include "app/pages/favorite/favorite_page.h"
#include "app/pages/home/home.h"
#include "app/pages/recent/recent_page.h"
#include "app/pages/search/search_page.h"
#include "app/pages/search/search_sdk.h"
#include "app/pages/trash/trash_page.h"
#include "app/util/app_language.h"
#include "nas_sdk/api/misc/nas_misc.h"
#include "tests/support/fake_device/history_endpoints.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>

namespace {

using namespace home_test;

// Paints a lighter circle in the middle of a plain portrait image, so each thumbnail can be told
// apart by its colour.
QByteArray picture(QColor colour)
{
    QImage image(800, 1000, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setBrush(colour.lighter(150));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(200, 300, 400, 400));
    // Painting has to be finished before the image is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Fills the device's folders directly on disk and saves the window's picture once it has settled.
class FileListShots : public HomeTest {
protected:
    void put(const QString& devicePath, const QByteArray& bytes)
    {
        const QString local = device.rootPath() + devicePath;
        // Opening a file for writing does not create its folders, so they are made first.
        QDir().mkpath(QFileInfo(local).path());
        QFile file(local);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(bytes);
        }
    }
    void shoot(const QString& folder, const QString& name)
    {
        waitIdle();
        // The manual clock and real time move separately. This runs the waits that hang on the
        // clock, while the pause below gives the decoding threads real time.
        clock.advance(std::chrono::seconds(1));
        QTest::qWait(300); // thumbnails decode off the UI thread
        waitIdle();
        EXPECT_TRUE(window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
};

TEST_F(FileListShots, ScreenshotsOfTheListPages)
{
    // Without the variable the test is skipped before it creates anything.
    const QString folder = qEnvironmentVariable("NAS_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    const QList<QColor> colours {QColor(90, 150, 220), QColor(220, 140, 90), QColor(120, 190, 120), QColor(200, 90, 160),
        QColor(230, 200, 80), QColor(90, 200, 200), QColor(150, 120, 220)};
    for (int i = 0; i < colours.size(); ++i) {
        put(QStringLiteral("/Pictures/Trip/IMG_%1.jpg").arg(100 + i), picture(colours.at(i)));
    }
    put(QStringLiteral("/Pictures/Home/cat.jpg"), picture(QColor(180, 160, 140)));
    // These files hold filler bytes; only their names and sizes matter in the lists.
    put(QStringLiteral("/Videos/Birthday party.mp4"), QByteArray(730'000, 'v'));
    // Several names here contain "rep" in different cases and positions, as files and as folders,
    // to give the search below something to find.
    put(QStringLiteral("/Documents/Report 2024.pdf"), QByteArray(184'320, 'p'));
    put(QStringLiteral("/Documents/report-draft.docx"), QByteArray(20'000, 'd'));
    put(QStringLiteral("/Documents/Old reports/summary.txt"), QByteArray(1200, 't'));
    put(QStringLiteral("/Music/reporter.mp3"), QByteArray(400'000, 'm'));
    QDir().mkpath(device.rootPath() + QStringLiteral("/Reports archive"));
    HistoryEndpoints history(device);
    {
        // The lock lives in a block of its own, so it is released before signing in makes the
        // device answer requests.
        const auto held = device.storage().lock();
        device.storage().bin().seed(6, QStringLiteral("2026-12-20 09:30:12"));
    }
    SdkUserInfo user = administrator();
    user.nasModel = QStringLiteral("Dravik 1");
    signInAsDeviceUser(user);
    useStrategy();
    // Needs the signed-in session. The folder among the three files shows both kinds of entry on
    // the favourites page.
    for (const char* path : {"/Documents/Report 2024.pdf", "/Pictures/Home/cat.jpg", "/Documents", "/Music/reporter.mp3"}) {
        ASSERT_TRUE(await(NasMisc::addToShortcut(user.uname, QString::fromLatin1(path))).status);
    }
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        openWindow(QStringLiteral("/file"));
        // The language changes after the window is open, so the visible texts have to follow the
        // change.
        await(restoreAppLanguage(language));
        waitIdle();
        auto* home = qobject_cast<Home*>(router->currentPage());
        ASSERT_NE(home, nullptr);

        // The side menu and pageAt share the same index: 0 for recent files, 1 for favourites and
        // 10 for the recycle bin.
        home->onItemTap(0);
        auto* recent = qobject_cast<RecentPage*>(home->pageAt(0));
        ASSERT_NE(recent, nullptr);
        // Loading takes real time, so this waits up to 10 seconds. Ticking the first entry before
        // that would read from an empty list.
        ASSERT_TRUE(QTest::qWaitFor([&] { return recent->sdk().list().isLoaded.value(); }, 10'000));
        recent->sdk().setTicked(recent->sdk().list().data().front().history_id(), true);
        shoot(folder, QStringLiteral("recent_%1").arg(language));

        home->onItemTap(1);
        auto* favorites = qobject_cast<FavoritePage*>(home->pageAt(1));
        ASSERT_NE(favorites, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return favorites->sdk().isLoaded.value(); }, 10'000));
        shoot(folder, QStringLiteral("favorites_%1").arg(language));

        home->onItemTap(10);
        auto* trash = qobject_cast<TrashPage*>(home->pageAt(10));
        ASSERT_NE(trash, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return trash->model().list().isLoaded.value(); }, 10'000));
        // A copy, so that selecting entries in the model cannot disturb the list being read.
        // Indexes 1 and 2 need at least three entries, and six were seeded.
        const QList<SdkRecycleAllItem> entries = trash->model().list().data();
        trash->model().setSelected(entries.at(1).recycle_id(), true);
        trash->model().setSelected(entries.at(2).recycle_id(), true);
        shoot(folder, QStringLiteral("trash_%1").arg(language));

        // Search is a route pushed over the home page, not an entry of the side menu, so the page
        // is taken from the router.
        router->push(QStringLiteral("/home/search"));
        waitIdle();
        auto* search = qobject_cast<SearchPage*>(router->currentPage());
        ASSERT_NE(search, nullptr);
        search->field()->setText(QStringLiteral("rep"));
        search->submit();
        // Waits for the first result, because front() below must not be called on an empty list.
        ASSERT_TRUE(QTest::qWaitFor([&] { return search->sdk().list().getCount() > 0; }, 10'000));
        const QList<SdkSearchFileItem> results = search->sdk().searchList();
        search->sdk().setSelected(results.front().absolutePath(), true);
        shoot(folder, QStringLiteral("search_%1").arg(language));

        // The window goes first, draining completes its deferred deletions, and only then are the
        // controllers dropped. The next language starts with a new window and new pages.
        window.reset();
        drainEvents();
        controllers.clear();
    }
    // Puts English back, so the last language of the loop does not carry over into tests that run
    // later in the same process.
    await(restoreAppLanguage(QStringLiteral("en")));
}

} // namespace
