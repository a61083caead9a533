// The More menu and its actions: rows for one and two entries, delete after a confirmation,
// copy, details, each on the entries taken when the menu opened.
#include "tests/app/photo/photo_test_support.h"

#include "app/pages/photo/photo_actions.h"
#include "app/pages/photo/photo_more_button.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/file_action/common_file_action_widget.h"
#include "nas_core/widgets/my_button.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using namespace photo_test;

// Loads three photos into a repository and gives PhotoActions services that record their calls, so
// a test can compare what was asked, removed, copied or shown.
class PhotoActionsTest : public PhotoTest {
protected:
    void SetUp() override
    {
        PhotoTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked before the fixture is used further.
        if (HasFatalFailure()) {
            return;
        }
        putPhoto(QStringLiteral("/Pixel 7/IMG_3.jpg"), at(3, 10));
        putPhoto(QStringLiteral("/Pixel 7/IMG_2.jpg"), at(2, 10));
        putPhoto(QStringLiteral("/iPhone/IMG_1.jpg"), at(1, 10));
        photos = makeRepository();
        await(photos->reloadData());
        PhotoActions::Services services;
        // Keeps the question and answers with the value consent has at that moment, so a test sets
        // consent before it runs the action.
        services.confirm = [this](QString title, QString content) -> QCoro::Task<std::optional<bool>> {
            questions.append(title + QStringLiteral(" | ") + content);
            co_return consent;
        };
        // The device's delete and copy, as the file manager would have them run.
        services.remove = [this](QStringList paths) -> QCoro::Task<> {
            removed = paths;
            // Deletes the files for real under the fake device's root, so a reload afterwards
            // finds fewer photos.
            for (const QString& path : paths) {
                QFile::remove(device.rootPath() + path);
            }
            co_return;
        };
        services.copy = [this](QStringList paths) -> QCoro::Task<> {
            copied = paths;
            co_return;
        };
        services.details = [this](const SdkPhotoRemote& photo) { detailed = photo.absolutePath(); };
        actions = std::make_shared<PhotoActions>(photos, std::move(services));
    }

    // Leaves exactly these paths selected, whatever an earlier call left behind. The
    // cancelled-delete test relies on this in its second round, where select mode is still on.
    void select(const QStringList& paths)
    {
        if (!photos->isCreateAlbum()) {
            photos->setCreateAlbum();
        }
        photos->selectAll();
        photos->selectItems(paths);
    }

    void runAndWait(FileActionType action)
    {
        // The spy is connected before the action starts, so a finish signalled during run() is not
        // missed.
        QSignalSpy finished(actions.get(), &PhotoActions::finished);
        auto running = actions->run(action, photos->getSelect());
        Q_UNUSED(running)
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
    }

    std::shared_ptr<RemoteRepository> photos;
    std::shared_ptr<PhotoActions> actions;
    // An empty optional stands for a question closed without an answer.
    std::optional<bool> consent = true;
    QStringList questions;
    QStringList removed;
    QStringList copied;
    QString detailed;
};

// The details row exists for exactly one entry; delete and copy stay for several.
TEST_F(PhotoActionsTest, TheMenuHoldsDetailsOnlyForOneEntry)
{
    EXPECT_EQ(PhotoActions::menuActions(1),
        (std::vector<FileActionType> {FileActionType::blackDeletePhoto, FileActionType::copy, FileActionType::blackDetailPhoto}));
    EXPECT_EQ(PhotoActions::menuActions(2), (std::vector<FileActionType> {FileActionType::blackDeletePhoto, FileActionType::copy}));
}

TEST_F(PhotoActionsTest, TheButtonOpensTheMenuForTheSelectionOfTheMoment)
{
    QWidget window;
    window.resize(800, 600);
    DialogHost* host = DialogHost::install(&window);
    auto* button = new PhotoMoreButton(photos, actions, host, &window);
    window.show();
    select({"/Photos/iPhone/IMG_1.jpg", "/Photos/Pixel 7/IMG_3.jpg"});
    button->click();
    ASSERT_TRUE(host->isOpen(PhotoMoreButton::menuTag));
    auto* menu = qobject_cast<CommonFileActionWidget*>(host->content(PhotoMoreButton::menuTag));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().size(), 2u);

    // The menu works on what was selected when it opened.
    photos->selectItems({"/Photos/Pixel 7/IMG_2.jpg"});
    QSignalSpy finished(actions.get(), &PhotoActions::finished);
    menu->row(1)->click(); // Copy
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
    EXPECT_FALSE(host->isOpen(PhotoMoreButton::menuTag));
    // The result holds the two paths selected at opening, not the IMG_2 chosen afterwards. They
    // come in list order, newest first, although select() named IMG_1 first.
    EXPECT_EQ(copied, QStringList({"/Photos/Pixel 7/IMG_3.jpg", "/Photos/iPhone/IMG_1.jpg"}));
    // A finished copy leaves select mode, so the next select() has to enter it again.
    EXPECT_FALSE(photos->isCreateAlbum());

    select({"/Photos/iPhone/IMG_1.jpg"});
    button->click();
    menu = qobject_cast<CommonFileActionWidget*>(host->content(PhotoMoreButton::menuTag));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().size(), 3u);
}

TEST_F(PhotoActionsTest, ACancelledDeleteKeepsTheSelection)
{
    // A refusal and a missing answer must both count as no: nothing is removed, and mode and
    // selection stay.
    for (const std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>()}) {
        consent = answer;
        select({"/Photos/iPhone/IMG_1.jpg"});
        runAndWait(FileActionType::blackDeletePhoto);
        ASSERT_FALSE(questions.isEmpty());
        EXPECT_EQ(questions.back().toStdString(),
            "Reminder | Please delete it carefully and find it in the recycle bin within 90 days");
        EXPECT_TRUE(removed.isEmpty());
        EXPECT_TRUE(photos->isCreateAlbum());
        EXPECT_EQ(photos->selectedPaths.value(), QSet<QString>({"/Photos/iPhone/IMG_1.jpg"}));
    }
}

TEST_F(PhotoActionsTest, AConfirmedDeleteRemovesReloadsAndLeavesSelectMode)
{
    select({"/Photos/iPhone/IMG_1.jpg", "/Photos/Pixel 7/IMG_2.jpg"});
    runAndWait(FileActionType::blackDeletePhoto);
    EXPECT_EQ(removed, QStringList({"/Photos/Pixel 7/IMG_2.jpg", "/Photos/iPhone/IMG_1.jpg"}));
    EXPECT_FALSE(photos->isCreateAlbum());
    EXPECT_TRUE(photos->selectedPaths.value().isEmpty());
    // Two of the three files are gone, so the reloaded list holds one. It is polled because the
    // reload may still be running.
    QTRY_COMPARE_WITH_TIMEOUT(photos->photoList.size(), 1, 5000);
}

TEST_F(PhotoActionsTest, DetailsShowTheOneEntryAndKeepSelectMode)
{
    select({"/Photos/Pixel 7/IMG_3.jpg"});
    runAndWait(FileActionType::blackDetailPhoto);
    EXPECT_EQ(detailed, QStringLiteral("/Photos/Pixel 7/IMG_3.jpg"));
    // Details only show something, so select mode stays on, unlike after copy and a confirmed
    // delete.
    EXPECT_TRUE(photos->isCreateAlbum());
}

TEST_F(PhotoActionsTest, DownloadRequestsFollowTheListOrder)
{
    // The new file shares its folder, base name and time with IMG_1.jpg. The reload joins the two
    // into one entry, which is why three items are expected and not four.
    putPhoto(QStringLiteral("/iPhone/IMG_1.mov"), at(1, 10)); // IMG_1 becomes a live photo
    await(photos->reloadData());
    const QList<DownloadItem> items = PhotoActions::downloadItemsOf(photos->photoList.values());
    ASSERT_EQ(items.size(), 3);
    // A live photo is requested under its picture's path with .livp.mov appended, and it still
    // counts as a file.
    EXPECT_EQ(items.at(2).path, QStringLiteral("/Photos/iPhone/IMG_1.jpg.livp.mov"));
    EXPECT_TRUE(items.at(2).isFile);
    EXPECT_FALSE(items.at(2).uname.has_value());
    EXPECT_EQ(items.at(0).size, 1);
}

} // namespace
