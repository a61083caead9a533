#pragma once

#include <QPointer>
#include <QWidget>

class QListView;
class SyncRowDelegate;
class SyncRowModel;
class SyncSdk;
class SyncTableHeader;

// The sync folders in a table: a header row and one painted row per folder, in the order of the
// device's list, over a model keyed by folder id that the controller's rows update in place.
// It reports what its rows are pressed for; the page acts on it.
class SyncDataTableWidget : public QWidget {
    Q_OBJECT

public:
    explicit SyncDataTableWidget(SyncSdk* sdk, QWidget* parent = nullptr);
    ~SyncDataTableWidget() override;

    SyncRowModel& model() const { return *model_; }
    QListView* list() const { return list_; }
    SyncRowDelegate* delegate() const { return delegate_; }
    // The row of a folder in the view, for tests: its rectangle in the viewport.
    QRect rowRect(const QString& folderId) const;

Q_SIGNALS:
    // The name was pressed and opens the file manager at `path` in the user's space.
    void openFolder(const QString& path);
    void shareRequested(const QString& folderId);
    void pauseRequested(const QString& folderId);
    void devicesRequested(const QString& folderId);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    QPointer<SyncSdk> sdk_;
    SyncTableHeader* header_;
    QListView* list_;
    SyncRowModel* model_;
    SyncRowDelegate* delegate_;
};
