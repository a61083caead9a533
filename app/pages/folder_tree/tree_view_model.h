#pragma once

#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// One folder of a folder tree. Nodes are shared: an embedder that keeps its root nodes between
// two openings of the chooser finds them with their loaded children and open state.
struct FolderModel {
    QString path;
    QString name;
    QList<std::shared_ptr<FolderModel>> children;
    bool isExpanded = false;
    bool isLoading = false;
    bool isAllLoaded = false;
    int page = 0; // the next page to ask for
    bool isSelected = false;

    static std::shared_ptr<FolderModel> make(QString path, QString name)
    {
        auto node = std::make_shared<FolderModel>();
        node->path = std::move(path);
        node->name = std::move(name);
        return node;
    }
};

// The loading and choosing rules of one tree: pages of 20 entries of the device's listing,
// folders kept (no files, USB mount entries at the root, sandboxes or shortcuts). A node ends
// its paging on a page with fewer than 20 entries received; a failed page keeps the node as it
// was, so its "More" asks for the same page again. UI thread only.
class TreeViewModel {
public:
    static constexpr int pageSize = 20;
    using Fetch = std::function<QCoro::Task<SdkResponse<QList<SdkFileItem>>>(QString path, int page, int size)>;

    explicit TreeViewModel(Fetch fetch = {});

    // Loads the node's next page (its first with `reset`); the device's message on a refusal.
    QCoro::Task<std::optional<QString>> loadChildrenForFolder(std::shared_ptr<FolderModel> node, bool reset);

    // Highlights `node` (or, when it is the highlighted one, clears the highlight and the choice).
    void selectDir(const std::shared_ptr<FolderModel>& node);
    // Clears every highlight below `roots` and the choice.
    void resetSelection(const QList<std::shared_ptr<FolderModel>>& roots);
    const std::shared_ptr<FolderModel>& selectedFolder() const { return selected_; }

    // A node that cannot be chosen: one of `disabledPaths`, or the first root.
    static bool isDisabled(const FolderModel& node, const QStringList& disabledPaths,
        const std::shared_ptr<FolderModel>& firstRoot);

private:
    Fetch fetch_;
    std::shared_ptr<FolderModel> selected_;
};
