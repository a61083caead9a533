// Writes screenshots of the file page in the home window, signed in to the fake device, in both
// languages: a folder as a list, as a grid, with an entry's menu open, and an empty folder, when
// NAS_SHOT_DIR names a folder (run under Xvfb).
#include "tests/app/home/home_test_support.h"
#include "tests/support/shot_window_size.h"

#include "app/pages/file/file_explorer.h"
#include "app/pages/file/file_page.h"
#include "app/pages/file/file_sdk.h"
#include "app/pages/home/home.h"
#include "app/pages/widgets/context_menu/context_menu.h"
#include "app/util/app_language.h"
#include "nas_cloud_drive/i18n/strings.g.h"
#include "nas_core/i18n/strings.g.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>

namespace {

using namespace home_test;

// Fills the fake device's folder with sample files, opens the file page on it and saves what the
// window shows as PNG files. Each language gets two windows in turn, one on the root folder for
// the list, grid and menu pictures and one on the empty folder. Before each picture the test waits
// until the explorer shows the expected face and the window is idle. Between windows the widgets
// go first and the controllers after them, so the next window starts from fresh state. The
// function below puts one sample file at a device path and makes its folders; if the file cannot
// be opened, nothing is written.
void putFile(const QString& root, const QString& devicePath, const QByteArray& bytes)
{
    const QString local = root + devicePath;
    QDir().mkpath(QFileInfo(local).path());
    QFile file(local);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

// The home window as the root view builds it: every package's texts follow the language.
class FilePageShots : public HomeTest {
protected:
    void openWindowAt(const QString& route)
    {
        window = std::make_unique<QWidget>();
        window->resize(shotWindowSize());
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        DialogHost* dialogs = DialogHost::install(window.get());
        router = new Router(controllers, dialogs);
        // With animations on, a picture could catch a page halfway through its transition.
        router->setAnimationsEnabled(false);
        // Each provider wraps the one before, so the router ends up inside all three and only the
        // outermost goes into the layout.
        QWidget* tree = new nas_file_manager::TranslationProvider(router);
        tree = new nas_cloud_drive::TranslationProvider(tree);
        tree = new nas_core::TranslationProvider(tree);
        layout->addWidget(tree);
        // The dialog host was made before the page tree and would lie beneath it. Raising it keeps
        // menus and dialogs on top.
        dialogs->raise();
        router->addRoutes(AppPages::pages(repository));
        router->setUnknownRoute(AppPages::unknownRoute());
        // Needs the routes and the unknown route registered above, as it looks up the first page
        // at once.
        router->openInitial(route);
        window->show();
        drainEvents();
    }
    // Past the refresh spinner's linger.
    void settle()
    {
        // The first wait lets the loading end, the test clock then jumps a second instead of
        // sleeping, and the second wait handles what became due.
        waitIdle();
        clock.advance(std::chrono::seconds(1));
        waitIdle();
    }
};

// A picture with something to see in its thumbnail.
QByteArray landscape()
{
    QImage image(1600, 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    // The gradient ends at y = 600. Below that its last colour goes on, and the hills cover most
    // of it.
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(90, 150, 220));
    sky.setColorAt(1, QColor(200, 225, 245));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(70, 110, 80));
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(QPolygon({QPoint(0, 1000), QPoint(500, 350), QPoint(900, 800), QPoint(1250, 420), QPoint(1600, 1000)}));
    // The painter has to let go of the image before it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded into memory, so the bytes can be passed to putFile() like those of any other sample.
    image.save(&buffer, "JPEG");
    return bytes;
}

TEST_F(FilePageShots, ScreenshotsOfTheFilePage)
{
    const QString folder = qEnvironmentVariable("NAS_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString root = device.rootPath();
    // path() drops the last component, so "/Music/.keep" makes the folder Music and no file in it.
    // "/Empty/" works the same way thanks to its final slash.
    for (const char* name : {"/Documents/.keep", "/Music/.keep", "/Pictures/.keep", "/Empty/"}) {
        QDir().mkpath(QFileInfo(root + QString::fromLatin1(name)).path());
    }
    putFile(root, QStringLiteral("/Annual report 2024.pdf"), QByteArray(184'320, 'p'));
    putFile(root, QStringLiteral("/Holiday in the mountains, a very long name that has to be cut somewhere.jpg"),
        landscape());
    putFile(root, QStringLiteral("/notes.txt"), QByteArray(1200, 't'));
    // Comes to 520,000 bytes, which keeps the sample quick to write. The song below is 410,000
    // bytes in the same way.
    putFile(root, QStringLiteral("/backup.zip"), QByteArray(52'000'000 / 100, 'z'));
    putFile(root, QStringLiteral("/晚会视频.mp4"), QByteArray(730'000, 'v'));
    putFile(root, QStringLiteral("/song.mp3"), QByteArray(4'100'000 / 10, 'm'));

    SdkUserInfo user = administrator();
    user.nasModel = QStringLiteral("Dravik 1");
    user.nickName = QStringLiteral("Alex Morgan");
    signInAsDeviceUser(user);
    useStrategy();
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        openWindowAt(QStringLiteral("/file"));
        await(restoreAppLanguage(language));
        waitIdle();
        auto* home = qobject_cast<Home*>(router->currentPage());
        ASSERT_NE(home, nullptr);
        auto* page = qobject_cast<FilePage*>(home->pageAt(2));
        ASSERT_NE(page, nullptr);
        // The explorer may not exist yet, so null is tested first. This folder with entries is
        // awaited as face 2, the empty one further down as face 1.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->currentExplorer() != nullptr && page->currentExplorer()->face() == 2; }, 10'000));
        settle();
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/file_%1_list.png").arg(language)));

        page->sdk().listMode.set(false);
        settle();
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/file_%1_grid.png").arg(language)));
        // Back to the list, as the menu picture is taken over it.
        page->sdk().listMode.set(true);
        waitIdle();

        FileExplorer* explorer = page->currentExplorer();
        // The menu is placed in screen coordinates, so the point inside the explorer is converted
        // first.
        const QPoint at = explorer->mapToGlobal(QPoint(300, 200));
        explorer->openMenu(4, at, true);
        waitIdle();
        QTest::qWait(ContextMenu::animationMs * 3); // the menu grows to its rows' heights
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/file_%1_menu.png").arg(language)));
        // Deletes the window and all pages in it, then handles the events still pending, and only
        // then drops the controllers the pages worked with. The pointers to home, page and
        // explorer are invalid from here on, so home and page are fetched anew below.
        window.reset();
        drainEvents();
        controllers.clear();

        openWindowAt(QStringLiteral("/file?path=/Empty"));
        waitIdle();
        home = qobject_cast<Home*>(router->currentPage());
        ASSERT_NE(home, nullptr);
        page = qobject_cast<FilePage*>(home->pageAt(2));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->currentExplorer() != nullptr && page->currentExplorer()->face() == 1; }, 10'000));
        waitIdle();
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/file_%1_empty.png").arg(language)));
        window.reset();
        drainEvents();
        controllers.clear();
    }
    // Leaves the app in English, since the loop ends in Chinese and the setting outlasts this
    // test.
    await(restoreAppLanguage(QStringLiteral("en")));
}

} // namespace
