#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_task/controller/task_row_texts.h"
#include "nas_task/pages/task_row_layout.h"

#include <QStyledItemDelegate>

class JobListModel;

// Paints the rows of a transfer list from their jobs (name, icon, status text, size, progress
// or completion line, speed line, error line, and the row's buttons) and reports presses on
// the buttons. Texts are computed when a row is painted, so they follow the language.
class TaskRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    TaskRowDelegate(const JobListModel& model, task_rows::RowKind kind, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

Q_SIGNALS:
    void buttonPressed(qint64 jobId, transfer_rules::RowButton button);
    // A press on the row outside its buttons.
    void rowPressed(qint64 jobId);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

private:
    const JobListModel& model_;
    task_rows::RowKind kind_;
};
