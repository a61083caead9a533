#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/folder_tree/folder_tree_view.h"
#include "nas_sdk/struct/sdk_storage_records.h"

#include <QList>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QTabBar;

// The folder chooser's panel: the title, then one tab per tree: the device's (over the
// embedder's root nodes, labelled with the first one's name) and one per USB partition read
// once at creation (a new root node each time, so USB trees start unloaded). Tabs change only by
// a tap on their label. The embedder puts it in a dialog tagged "selectFolderDialog" and gets
// the chosen node through `onSelected`; `close` closes that dialog.
class FolderTreeTab final : public QWidget {
    Q_OBJECT

public:
    static inline const QString dialogTag = QStringLiteral("selectFolderDialog");

    FolderTreeTab(QStringList disabledPaths, FolderTreeView::Nodes rootFolders,
        std::function<void(std::shared_ptr<FolderModel>)> onSelected, QList<SdkFileUsbPart> usbPartList,
        FolderTreeView::Services services, QWidget* parent = nullptr);

    QTabBar* tabs() const { return tabBar_; }
    FolderTreeView* tree(int index) const;
    int treeCount() const { return static_cast<int>(trees_.size()); }

protected:
    void changeEvent(QEvent* event) override;

private:
    QLabel* title_;
    QTabBar* tabBar_;
    QStackedWidget* pages_;
    QList<FolderTreeView*> trees_;
};
