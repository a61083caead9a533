#pragma once

#include "app/pages/file/file_page_tools.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class FileOrder;
class QLabel;
class QPushButton;

// The path bar above a folder view: "Current location：", then "All files" and each part of the
// path after " / " in bold (every character of a name may break the line, so long paths wrap and
// nothing is cut), the sort button and the list/grid toggle. A part taken returns the page to
// that folder; "All files" to the root.
class FileBreadcrumb final : public QWidget {
    Q_OBJECT

public:
    FileBreadcrumb(FilePageTools tools, QString path, QWidget* parent = nullptr);

    void setPath(const QString& path);
    const QString& path() const { return path_; }
    // "/" for an empty path, then one growing path per part: "/a", "/a/b".
    static QStringList cumulativePaths(const QString& path);

    // What a tap on part `index` does (-1: "All files").
    void tapPart(int index);

    QLabel* trail() const { return trail_; }
    QPushButton* toggle() const { return toggle_; }
    FileOrder* order() const { return order_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    FilePageTools tools_;
    QString path_;
    QLabel* location_;
    QLabel* trail_;
    FileOrder* order_;
    QPushButton* toggle_;
};
