#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/favorite/favorite_sdk.h"
#include "app/pages/file_lists/list_file_manager.h"
#include "nas_router/route_entry.h"

#include <QWidget>

#include <functional>
#include <memory>

class FileEntryActions;
class FileEntryModel;
class FileEntryView;
class ImageLoader;
class ListEmptyState;
class QLabel;
class QStackedWidget;

// The favourites page of the home window (side entry 1): where it is, the column header and
// the favourites in the file page's entry view; a tap opens an entry the way the file page
// would, the row menu removes it. Loads when first shown and on F5.
class FavoritePage final : public QWidget {
    Q_OBJECT

public:
    // Narrower, the page scrolls sideways. No minimum height: the list scrolls itself, and an
    // outer vertical bar would show beside the list's own.
    static constexpr int minWidth = 480;

    struct Services {
        FavoriteSdk::Services sdk;
        std::function<void(QList<SdkFileItem> list, int index)> openPreview; // empty: the full-window preview
    };

    FavoritePage(const RouteContext& context, QWidget* parent = nullptr, Services services = {});
    ~FavoritePage() override;

    FavoriteSdk& sdk() const { return *sdk_; }
    FileEntryView* view() const { return view_; }
    ListEmptyState* emptyState() const { return emptyState_; }

    void tapItem(int row);
    void openMenu(int row, QPoint global);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void followList();
    void checkLocalCopies();

    RouteContext context_;
    Services services_;
    ListFileManager files_; // what the preview's menu runs
    std::shared_ptr<FavoriteSdk> sdk_;
    std::shared_ptr<ImageLoader> images_;
    FileEntryModel* model_;
    FileEntryActions* fileActions_; // finds the documents' local copies
    FileEntryView* view_ = nullptr;
    QLabel* location_ = nullptr;
    QList<QLabel*> columns_;
    QStackedWidget* body_ = nullptr;
    ListEmptyState* emptyState_ = nullptr;
};
