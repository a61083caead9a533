#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/folder_tree/tree_view_model.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;
class QVBoxLayout;

// One folder tree of the folder chooser: the root nodes and their opened children, rows with
// an arrow, a folder image and the name (greyed when it cannot be chosen), a "More" under an
// open node that may hold further pages, and Cancel and Ok at the bottom right. Opening the
// tree clears every highlight and opens the first closed root, loading only the first root
// that holds nothing yet. Ok hands the chosen node to `onSelected`; both buttons then close.
class FolderTreeView final : public QWidget {
    Q_OBJECT

public:
    using Nodes = QList<std::shared_ptr<FolderModel>>;
    struct Services {
        TreeViewModel::Fetch fetch;   // empty: the device's listing
        std::function<void()> close;  // closes the dialog that holds the tree
    };

    FolderTreeView(QStringList disabledPaths, Nodes rootFolders, std::function<void(std::shared_ptr<FolderModel>)> onSelected,
        Services services, QWidget* parent = nullptr);

    TreeViewModel& model() { return model_; }
    const Nodes& roots() const { return roots_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The controls' own operations (public for tests).
    void toggle(const std::shared_ptr<FolderModel>& node);
    void selectDir(const std::shared_ptr<FolderModel>& node);
    void loadMore(const std::shared_ptr<FolderModel>& node) { loadFolderChildren(node, false); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void expandFirstLevel();
    void loadFolderChildren(std::shared_ptr<FolderModel> node, bool reset);
    QCoro::Task<> runLoad(std::shared_ptr<FolderModel> node, bool reset);
    void rebuild();
    void addRows(QVBoxLayout* column, const std::shared_ptr<FolderModel>& node, int depth);
    void retranslate();

    QStringList disabledPaths_;
    Nodes roots_;
    std::function<void(std::shared_ptr<FolderModel>)> onSelected_;
    Services services_;
    TreeViewModel model_;
    bool firstLevelOpened_ = false;
    QWidget* rows_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* ok_ = nullptr;
};
