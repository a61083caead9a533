#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_sdk/struct/sdk_storage_records.h"
#include "nas_task/controller/id_row_model.h"

#include <QRect>
#include <QStyledItemDelegate>
#include <QWidget>

class QListView;
class TaskFileOptSdk;

// One polled device operation as a list row; equal when the device said the same.
struct FileOptRow {
    SdkFormattingInfo info;
    bool operator==(const FileOptRow& other) const { return info.json() == other.info.json(); }
};

// The device operations keyed by their task id.
class FileOptListModel final : public IdRowModel<FileOptRow, QString> {
    Q_OBJECT

public:
    explicit FileOptListModel(QObject* parent = nullptr);

protected:
    QVariant roleData(const FileOptRow& row, int role) const override;
};

// Paints a device operation (icon, name, progress, rate, operation, count, stop) and reports
// presses on the stop icon.
class FileOptRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowHeight = 64;

    explicit FileOptRowDelegate(const FileOptListModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the stop icon of a row is drawn (empty for an unpack).
    static QRect stopRect(const SdkFormattingInfo& task, const QRect& row);

Q_SIGNALS:
    void stopPressed(const QString& taskId);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

private:
    const FileOptListModel& model_;
};

// The "File handling" tab: the device's running file operations as TaskFileOptSdk last
// polled them, in its order; a stop asks first, then cancels the operation on the device.
class TaskFileOpt final : public QWidget {
    Q_OBJECT

public:
    explicit TaskFileOpt(TaskFileOptSdk* controller, QWidget* parent = nullptr);

    const FileOptListModel& model() const { return *model_; }
    QListView* view() const { return view_; }

private:
    void follow();

    // Null without device operations; read in its bindings, which end with it, and behind a guard.
    TaskFileOptSdk* controller_;
    FileOptListModel* model_;
    QListView* view_;
};
