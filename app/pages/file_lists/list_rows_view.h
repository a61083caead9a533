#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include <QListView>

// The list view of the list pages: no selection or focus of its own, hover on, and each press
// reported with the row, the point inside the row's box and the button; nearEnd when the end is
// in view (the next page).
class ListRowsView final : public QListView {
    Q_OBJECT

public:
    static constexpr int loadMoreDistance = 100;

    explicit ListRowsView(QWidget* parent = nullptr);

Q_SIGNALS:
    // `inRow`: the press relative to the row's top left corner; `global` for menus.
    void rowPressed(int row, QPoint inRow, Qt::MouseButton button, QPoint global);
    void nearEnd();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void checkNearEnd();
};
