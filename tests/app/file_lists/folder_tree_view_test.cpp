/*
 * Shows the folder chooser in real widgets over the fake device's folders and checks what can be
 * chosen, what OK hands over and what a second opening keeps. The panel loads children into the
 * FolderModel nodes it is given, and those nodes belong to the test as well, so they outlive a
 * panel. Loading runs through the event loop, so each test waits for a node before it touches its
 * children.
 */
#include "tests/app/file_lists/file_lists_test_support.h"

#include "app/pages/folder_tree/folder_tree_tab.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace file_lists_test;

class FolderTreeViewTest : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        for (const char* folder : {"/Media/Films", "/Media/Music", "/Backup"}) {
            ASSERT_TRUE(QDir().mkpath(device.rootPath() + QString::fromLatin1(folder)));
        }
        root = FolderModel::make(QStringLiteral("/"), QStringLiteral("Device"));
    }
    // Skips rows that were hidden explicitly, so a path in a collapsed branch isn't taken for one
    // on show.
    QPushButton* rowOf(QWidget& tree, const QString& path) const
    {
        for (auto* row : tree.findChildren<QPushButton*>(QStringLiteral("folderRow"))) {
            if (row->property("path").toString() == path && !row->isHidden()) {
                return row;
            }
        }
        return nullptr;
    }
    bool waitLoaded(const std::shared_ptr<FolderModel>& node)
    {
        // Not loading isn't enough, as that also holds before the load begins; the node must have
        // children or be marked as fully loaded too.
        return QTest::qWaitFor([&] { return !node->isLoading && (node->isAllLoaded || !node->children.isEmpty()); }, 10'000);
    }

    std::shared_ptr<FolderModel> root;
};

TEST_F(FolderTreeViewTest, DisabledPathsAreGreyedAndOkHandsOverTheChosenFolderOnly)
{
    std::shared_ptr<FolderModel> handed;
    int closes = 0;
    FolderTreeTab panel({QStringLiteral("/Backup")}, {root}, [&handed](std::shared_ptr<FolderModel> node) { handed = node; }, {},
        {{}, [&closes] { ++closes; }});
    panel.resize(500, 600);
    panel.show();
    ASSERT_TRUE(waitLoaded(root));
    EXPECT_EQ(panel.treeCount(), 1);
    EXPECT_EQ(panel.tabs()->tabText(0), QStringLiteral("Device"));
    FolderTreeView* tree = panel.tree(0);
    ASSERT_EQ(root->children.size(), 2);
    // The two children are told apart by path, so the test doesn't lean on the order the device
    // lists them in.
    const auto backup = root->children.at(0)->path == QStringLiteral("/Backup") ? root->children.at(0) : root->children.at(1);
    // Both calls must be ignored: the first for the disabled path, the second for the root of the
    // first tab.
    tree->selectDir(backup);
    tree->selectDir(root);
    EXPECT_EQ(tree->model().selectedFolder(), nullptr) << "neither a disabled path nor the first root is chosen";
    QPushButton* backupRow = rowOf(*tree, QStringLiteral("/Backup"));
    ASSERT_NE(backupRow, nullptr);
    const auto* name = backupRow->findChild<QLabel*>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->palette().color(QPalette::WindowText), NasPalette::current().placeholder);
    tree->okButton()->click();
    // OK with nothing chosen hands nothing over but still closes the panel, which is why two
    // clicks end in two closes.
    EXPECT_EQ(handed, nullptr);
    const auto media = backup == root->children.at(0) ? root->children.at(1) : root->children.at(0);
    tree->selectDir(media);
    tree->okButton()->click();
    EXPECT_EQ(handed, media);
    EXPECT_EQ(closes, 2);
}

TEST_F(FolderTreeViewTest, ReopeningKeepsTheLoadedNodesWithNothingChosenAndNoNewRequest)
{
    {
        FolderTreeTab first({}, {root}, [](std::shared_ptr<FolderModel>) {}, {}, {});
        first.show();
        ASSERT_TRUE(waitLoaded(root));
        first.tree(0)->toggle(root->children.at(1));
        ASSERT_TRUE(waitLoaded(root->children.at(1)));
        first.tree(0)->selectDir(root->children.at(1));
        ASSERT_TRUE(root->children.at(1)->isSelected);
    }
    // Taken after both levels have loaded, so any further request must come from the second panel.
    const std::size_t asked = device.requests().size();
    FolderTreeTab again({}, {root}, [](std::shared_ptr<FolderModel>) {}, {}, {});
    again.show();
    // Gives the new panel time to send a request, which would otherwise go out after the count was
    // compared.
    QTest::qWait(50);
    EXPECT_EQ(device.requests().size(), asked);
    // A new panel clears the choice but leaves the branch open, so the row of /Media/Music shows
    // at once from the loaded nodes.
    EXPECT_FALSE(root->children.at(1)->isSelected);
    EXPECT_TRUE(root->children.at(1)->isExpanded);
    EXPECT_EQ(root->children.at(1)->children.size(), 2);
    EXPECT_NE(rowOf(*again.tree(0), QStringLiteral("/Media/Music")), nullptr);
}

} // namespace
