#pragma once

#include "app/pages/file/file_explorer_controller.h"

#include <QPointer>
#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class CircularSpinner;
class FileColumnHeader;
class FileEmpty;
class FileEntryActions;
class FileEntryModel;
class FileEntryView;
class ImageLoader;
class QStackedLayout;

// The view of one device folder inside the file page: a spinner while its first page loads, the
// empty-folder placeholder when it holds nothing, otherwise the column header above the entries
// as a list or a grid (FileSdk's listMode), with a spinner over them while a page request runs.
// It turns the gestures on its entries into selection steps, menus and actions, asks for the
// next page when the end comes near, and lives (listening to events) as long as its route.
class FileExplorer final : public QWidget {
    Q_OBJECT

public:
    struct Context {
        FileSdk* sdk = nullptr;
        FileEntryActions* actions = nullptr;
        std::shared_ptr<ImageLoader> images;
        FileState::Services listing;          // tests put their own fetch and clock
        FileExplorerController::Count count;  // empty: the device's
        // The empty folder's tiles.
        std::function<void(QString parent)> newFolder;
        std::function<void(QString destination)> uploadFile;
        std::function<void(QString destination)> uploadFolder;
    };

    FileExplorer(QString path, bool isUsb, Context context, QWidget* parent = nullptr);
    ~FileExplorer() override;

    FileExplorerController& controller() const { return *controller_; }
    FileState& state() const { return controller_->state(); }
    FileEntryView* view() const { return view_; }
    FileEntryModel* model() const { return model_; }
    FileColumnHeader* columnHeader() const { return header_; }
    FileEmpty* empty() const { return empty_; }
    CircularSpinner* refreshSpinner() const { return refreshSpinner_; }
    // Which face shows: 0 the first page's spinner, 1 the placeholder, 2 the entries.
    int face() const;

    // What the gestures do, for the view's signals and tests.
    void openMenu(int row, QPoint globalPosition, bool secondaryClick);

Q_SIGNALS:
    // A USB disk was removed while this is the root's view.
    void usbRemoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showFace();
    void onItemsChanged();
    void onSelectionChanged();
    // The place in the listing state's merged list of a view row (they differ only when the
    // device lists a path twice).
    int entryIndexOf(int row) const;
    void onDragStarted(int row, Qt::KeyboardModifiers modifiers);
    void onDragEnded();
    void checkLocalCopies(int first, int last);
    void placeRefreshSpinner();

    QString path_;
    Context context_;
    FileExplorerController* controller_;
    FileEntryModel* model_;
    QStackedLayout* faces_;
    CircularSpinner* loadingSpinner_;
    FileEmpty* empty_ = nullptr;
    QWidget* content_;
    FileColumnHeader* header_;
    FileEntryView* view_;
    CircularSpinner* refreshSpinner_;
    QHash<QString, const void*> checkedCopies_; // the record last checked per path
    bool watchingRelease_ = false;
};
