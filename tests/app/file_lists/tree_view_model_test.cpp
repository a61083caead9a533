/*
 * Checks how TreeViewModel pages and selects folders, mostly against directories made under the
 * fake device's root. The paging cases load a node once with true and again with false, then
 * compare its children, page counter and isAllLoaded. The selection case builds a small tree by
 * hand and needs no loading.
 */
#include "tests/app/file_lists/file_lists_test_support.h"

#include "app/pages/folder_tree/tree_view_model.h"

#include <gtest/gtest.h>

namespace {

using namespace file_lists_test;

class TreeViewModelTest : public ListTest {
protected:
    // Numbers are padded to two digits (f00 to f19), so sorting by name keeps them in numeric
    // order.
    void folders(const QString& parent, int count)
    {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(QDir().mkpath(device.rootPath() + parent + QStringLiteral("/f%1").arg(i, 2, 10, QLatin1Char('0'))));
        }
    }
    QStringList names(const FolderModel& node) const
    {
        QStringList shown;
        for (const auto& child : node.children) {
            shown.append(child->name);
        }
        return shown;
    }
    TreeViewModel tree;
};

TEST_F(TreeViewModelTest, TwentyFoldersShowMoreAndAnEmptyPageEndsTheNode)
{
    folders(QStringLiteral("/twenty"), 20);
    const auto node = FolderModel::make(QStringLiteral("/twenty"), QStringLiteral("twenty"));
    // Twenty entries fill the page, so the model cannot yet tell that nothing follows. The empty
    // second page settles it, and the counter goes from 0 to 2.
    EXPECT_EQ(await(tree.loadChildrenForFolder(node, true)), std::nullopt);
    EXPECT_EQ(node->children.size(), 20);
    EXPECT_FALSE(node->isAllLoaded) << "\"More\" shows";
    EXPECT_EQ(await(tree.loadChildrenForFolder(node, false)), std::nullopt);
    EXPECT_EQ(node->children.size(), 20);
    EXPECT_TRUE(node->isAllLoaded);
    EXPECT_EQ(node->page, 2);
}

TEST_F(TreeViewModelTest, APageWithFilesDoesNotEndTheNodeWhileItWasFull)
{
    // The folder holds 27 entries, 22 folders and 5 files. The second page brings 7, which is
    // short and ends the node, and the files are left out of the children.
    folders(QStringLiteral("/mixed"), 22);
    for (int i = 0; i < 5; ++i) {
        put(QStringLiteral("/mixed/zz%1.txt").arg(i));
    }
    const auto node = FolderModel::make(QStringLiteral("/mixed"), QStringLiteral("mixed"));
    await(tree.loadChildrenForFolder(node, true));
    ASSERT_FALSE(node->isAllLoaded) << "20 entries received";
    await(tree.loadChildrenForFolder(node, false));
    EXPECT_TRUE(node->isAllLoaded);
    EXPECT_EQ(node->children.size(), 22) << "the folders after a page holding files are shown too";
}

TEST_F(TreeViewModelTest, AFailedPageKeepsTheNodeAndAsksForTheSamePageAgain)
{
    int calls = 0;
    TreeViewModel failing([&calls](QString, int page, int) -> QCoro::Task<SdkResponse<QList<SdkFileItem>>> {
        ++calls;
        // Holds for both calls: a failure must not advance the page, or the retry would skip
        // entries.
        EXPECT_EQ(page, 0);
        co_return SdkResponse<QList<SdkFileItem>> {false, QStringLiteral("MSG_NOT_FOUND"), {}};
    });
    const auto node = FolderModel::make(QStringLiteral("/gone"), QStringLiteral("gone"));
    EXPECT_EQ(await(failing.loadChildrenForFolder(node, true)), QStringLiteral("MSG_NOT_FOUND"));
    EXPECT_FALSE(node->isAllLoaded);
    EXPECT_EQ(node->page, 0);
    await(failing.loadChildrenForFolder(node, false));
    EXPECT_EQ(calls, 2);
}

TEST_F(TreeViewModelTest, ChoosingAndUnchoosingKeepTheHighlightAndTheChoiceTogether)
{
    const auto root = FolderModel::make(QStringLiteral("/"), QStringLiteral("Device"));
    const auto a = FolderModel::make(QStringLiteral("/a"), QStringLiteral("a"));
    const auto b = FolderModel::make(QStringLiteral("/b"), QStringLiteral("b"));
    root->children = {a, b};
    tree.selectDir(a);
    tree.selectDir(b);
    EXPECT_FALSE(a->isSelected);
    EXPECT_EQ(tree.selectedFolder(), b);
    // Choosing the chosen folder again clears it.
    tree.selectDir(b);
    EXPECT_FALSE(b->isSelected);
    EXPECT_EQ(tree.selectedFolder(), nullptr);
    tree.selectDir(a);
    // Only the root is passed, yet the highlight on its child must go too.
    tree.resetSelection({root});
    EXPECT_FALSE(a->isSelected);
    EXPECT_EQ(tree.selectedFolder(), nullptr);
    EXPECT_TRUE(TreeViewModel::isDisabled(*root, {}, root));
    EXPECT_TRUE(TreeViewModel::isDisabled(*b, {QStringLiteral("/b")}, root));
    EXPECT_FALSE(TreeViewModel::isDisabled(*a, {QStringLiteral("/b")}, root));
}

} // namespace
