#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>

// Where the folder chooser stands: "Root directory / a / b", each part a bold link; a part's
// name may wrap at any character. A click on a part reports the folder of that part ("/" for
// the root).
class FileChooseBreadcrumb final : public QLabel {
    Q_OBJECT

public:
    explicit FileChooseBreadcrumb(QWidget* parent = nullptr);

    // The folder shown ("" counts as "/").
    void setPath(const QString& path);
    const QString& path() const { return path_; }
    // The folder of the n-th part (0: the root).
    QString folderOfPart(int part) const;
    int partCount() const { return static_cast<int>(segments_.size()) + 1; }

Q_SIGNALS:
    void folderClicked(const QString& folder);

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();

    QString path_ = QStringLiteral("/");
    QStringList segments_;
};
