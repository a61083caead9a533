#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include <QList>
#include <QRect>
#include <QStyledItemDelegate>

class CloudSdk;
class CloudTaskModel;

// Paints one import task of the panel in four columns: the file with its type icon, name and
// progress; done and whole size; a progress bar with the speed (the update time once finished);
// and the row's action icons, which it reports when pressed. Texts are read when painted.
class CloudTaskItem final : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum Action { pause = 0, start = 1, remove = 2, openFolder = 3 };
    Q_ENUM(Action)

    static constexpr int rowHeight = 64;
    static constexpr int sizeWidth = 200;
    static constexpr int statusWidth = 200;
    static constexpr int operationWidth = 150;

    CloudTaskItem(const CloudSdk& controller, const CloudTaskModel& model, QObject* parent = nullptr);

    // The actions a task offers in the shown tab, in their order on the row.
    static QList<Action> actionsOf(int statusCode, bool activeTab);
    // Where each of them is drawn in a row.
    static QList<QRect> actionRects(const QRect& row, qsizetype count);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

Q_SIGNALS:
    void actionPressed(int row, CloudTaskItem::Action action);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

private:
    QList<Action> actionsAt(int row) const;

    const CloudSdk& controller_;
    const CloudTaskModel& model_;
};
