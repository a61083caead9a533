#pragma once

#include "app/pages/file/file_selection.h"

#include <QWidget>

// The column header of a folder view, 48 high with a thin line above and below, in bold 14 px:
// the tri-state check box of the folder's selection, the title ("Selected item is n" while
// something is selected, "Filename" otherwise), "Last modified time" centred in 200 and "Size"
// right-aligned in 100, lined up with the list's rows. The same in list and grid mode. Its texts
// come from the cloud drives' table.
class FileColumnHeader final : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 48;

    explicit FileColumnHeader(QWidget* parent = nullptr);

    void setSelection(FileSelection::HeaderState state, int selectedCount);
    FileSelection::HeaderState checkState() const { return state_; }
    QString title() const;
    QRect checkRect() const;

Q_SIGNALS:
    void checkClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    FileSelection::HeaderState state_ = FileSelection::HeaderState::none;
    int count_ = 0;
};
