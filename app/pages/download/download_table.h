#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <vector>

class CircularSpinner;
class QAbstractItemModel;
class QListView;
class QStackedLayout;

// The columns of a download list: the first takes the width the others leave, the rest their
// fixed widths, and the last holds the row's action icons.
struct DownloadColumns {
    std::vector<int> fixedWidths; // after the first column, in order

    // The left edge and width of each column for a row `width` wide, with 24 of margin left.
    std::vector<std::pair<int, int>> layout(int width) const;
};

// An icon button of a row.
struct RowAction {
    int id = 0;
    QString icon;
    QString tooltip;
    int size = 26;
};

// Paints the rows of a download list (48 high, with a thin line under each) and reports presses
// on their action icons. Subclasses say what each cell shows and which actions a row offers.
// Texts are read when a row is painted, so they follow the language.
class DownloadTableDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowHeight = 48;
    static constexpr int actionGap = 9;

    explicit DownloadTableDelegate(DownloadColumns columns, QObject* parent = nullptr);

    const DownloadColumns& columns() const { return columns_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    // Where the actions of a row lie in a row rectangle (for tests and hit-testing).
    std::vector<std::pair<RowAction, QRect>> actionRects(int row, const QRect& rowRect) const;

Q_SIGNALS:
    void actionPressed(int row, int action);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    // One cell of every column but the last; `column` counts from 0.
    virtual void paintCell(QPainter& painter, const QRect& cell, int row, int column) const = 0;
    virtual std::vector<RowAction> actions(int row) const = 0;
    // The tooltip of a cell ("" for none); the first column shows the whole name.
    virtual QString cellTooltip(int row, int column) const = 0;

    // A text in one line, elided at the right, vertically centred.
    static void drawText(QPainter& painter, const QRect& cell, const QString& text, const QColor& colour,
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, int size = 14);
    // A text in at most two lines, broken at blanks, the second elided.
    static void drawWrapped(QPainter& painter, const QRect& cell, const QString& text, const QColor& colour);
    // A bar 100 x 6 with round ends filled to `ratio`, and the percentage 5 to its right.
    static void drawProgress(QPainter& painter, const QRect& cell, double ratio, const QColor& fill,
        const QString& percent, const QColor& percentColour);

private:
    DownloadColumns columns_;
};

// The header row of a download list: 48 high between two thin lines.
class DownloadTableHeader : public QWidget {
    Q_OBJECT

public:
    // `titles` gives the header texts, read again on every language change.
    DownloadTableHeader(DownloadColumns columns, std::function<QStringList()> titles, QWidget* parent = nullptr);

    QStringList titles() const { return titles_(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    DownloadColumns columns_;
    std::function<QStringList()> titles_;
};

// A download list with its three faces: a spinner (60 x 60, 100 below the top) while loading,
// the empty state when the model has no rows, else the header and the rows.
class DownloadTable : public QWidget {
    Q_OBJECT

public:
    DownloadTable(QAbstractItemModel* model, DownloadTableDelegate* delegate, DownloadTableHeader* header,
        QWidget* emptyState, QWidget* parent = nullptr);

    void setLoading(bool loading);
    bool isLoading() const { return loading_; }

    enum class Face { spinner, empty, rows };
    Face face() const;
    QListView* view() const { return view_; }
    DownloadTableDelegate* delegate() const { return delegate_; }
    QWidget* emptyState() const { return empty_; }

private:
    void refreshFace();

    QAbstractItemModel* model_;
    DownloadTableDelegate* delegate_;
    QListView* view_;
    QWidget* rows_;
    QWidget* spinnerPage_;
    CircularSpinner* spinner_;
    QWidget* empty_;
    QStackedLayout* faces_;
    bool loading_ = false;
};
