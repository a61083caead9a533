#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file_lists/header_actions.h"
#include "app/pages/file_lists/list_file_manager.h"
#include "app/pages/share/share_sdk.h"
#include "app/pages/share/share_view_model.h"
#include "nas_router/route_entry.h"

#include <QProperty>
#include <QSet>
#include <QWidget>

#include <memory>

class FileEntryModel;
class FileEntryView;
class ImageLoader;
class ListEmptyState;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;

// The shared space of the home window (side entry 4): the shared items as an icon grid, and the
// folders inside an opened item. "Add share" in the header opens the add dialog; the menu of an
// item cancels the user's own share or copies another user's to the user's space.
class Share final : public QWidget, public HeaderActions {
    Q_OBJECT

public:
    struct Services {
        ShareViewModel::Services items;
        ShareSdk::Services folders;
    };

    Share(const RouteContext& context, QWidget* parent = nullptr, Services services = {});
    ~Share() override;

    ShareViewModel& items() const { return *items_; }
    ShareSdk& folders() const { return *folders_; }
    bool isRootView() const { return rootView_; }
    FileEntryView* view() const { return view_; }
    QPushButton* addButton() const { return addButton_; }

    void tapCell(int row);
    void openMenu(int row, QPoint global);
    void openCrumb(int index); // -1: the shared items
    void openAddDialog();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void follow();
    void rebuildCrumbs();
    void refresh();
    void loadFolder();
    void checkLocalCopies();
    QString myUname() const;

    RouteContext context_;
    ListFileManager files_;
    std::shared_ptr<ShareViewModel> items_;
    std::shared_ptr<ShareSdk> folders_;
    std::shared_ptr<ImageLoader> images_;
    FileEntryModel* model_;
    FileEntryView* view_ = nullptr;
    QLabel* location_ = nullptr;
    QHBoxLayout* crumbs_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QStackedWidget* body_ = nullptr;
    ListEmptyState* emptyState_ = nullptr;
    QWidget* failure_ = nullptr;
    QLabel* failureText_ = nullptr;
    QPushButton* retry_ = nullptr;
    QPropertyNotifier changes_;
    bool rootView_ = true;
    QString sharerNickName_;
    QSet<QString> checkedCopies_;
};
