/*
 * Loads the children of tree nodes page by page and keeps the single choice of one tree. The
 * paging state is stored in each node, so a load needs only the node and the fetch function, while
 * the highlight is stored twice, as isSelected on the node and as selected_ here. selectDir and
 * resetSelection change both together.
 */
#include "app/pages/folder_tree/tree_view_model.h"

#include "nas_sdk/api/fs/nas_fs.h"

namespace {
bool keptAsFolder(const SdkFileItem& entry)
{
    if (entry.getBool("is_file") || entry.getBool("is_sandbox") || entry.getBool("is_shortcut")) {
        return false;
    }
    return !(entry.getBool("is_usb") && entry.getString("file_path") == QStringLiteral("/"));
}

void clearBelow(const std::shared_ptr<FolderModel>& node, int depth)
{
    // The depth limit ends the walk even if nodes were linked in a circle.
    if (node == nullptr || depth > 256) {
        return;
    }
    node->isSelected = false;
    for (const auto& child : node->children) {
        clearBelow(child, depth + 1);
    }
}
} // namespace

TreeViewModel::TreeViewModel(Fetch fetch)
    : fetch_(std::move(fetch))
{
    if (!fetch_) {
        // fileGet takes the size before the page, the reverse of Fetch's order.
        fetch_ = [](QString path, int page, int size) { return NasFS::fileGet(std::move(path), size, page); };
    }
}

QCoro::Task<std::optional<QString>> TreeViewModel::loadChildrenForFolder(std::shared_ptr<FolderModel> node, bool reset)
{
    if (reset) {
        node->page = 0;
        node->children = {};
        node->isAllLoaded = false;
    }
    auto asking = fetch_(node->path, node->page, pageSize);
    const auto answer = co_await std::move(asking);
    if (!answer.status) {
        co_return answer.msg;
    }
    const QList<SdkFileItem> entries = answer.data;
    for (const SdkFileItem& entry : entries) {
        if (keptAsFolder(entry)) {
            node->children.append(FolderModel::make(entry.absolutePath(), entry.getString("file_name")));
        }
    }
    ++node->page;
    // Counts what was received, not what was kept: 20 entries with 5 files among them leave paging
    // open, 19 folders end it.
    if (entries.size() < pageSize) {
        node->isAllLoaded = true;
    }
    co_return std::nullopt;
}

void TreeViewModel::selectDir(const std::shared_ptr<FolderModel>& node)
{
    if (node == nullptr) {
        return;
    }
    if (node->isSelected) {
        node->isSelected = false;
        if (selected_ == node) {
            selected_.reset();
        }
        return;
    }
    if (selected_ != nullptr) {
        selected_->isSelected = false;
    }
    node->isSelected = true;
    selected_ = node;
}

void TreeViewModel::resetSelection(const QList<std::shared_ptr<FolderModel>>& roots)
{
    for (const auto& root : roots) {
        clearBelow(root, 0);
    }
    selected_.reset();
}

bool TreeViewModel::isDisabled(const FolderModel& node, const QStringList& disabledPaths,
    const std::shared_ptr<FolderModel>& firstRoot)
{
    // The first root is matched by address, so a null firstRoot matches nothing.
    return disabledPaths.contains(node.path) || &node == firstRoot.get();
}
