#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class MyButton;

// The path above a cloud folder: the drive's name, then one clickable part per folder, and the
// table/grid switch on the right. A part is a (name, folder key) pair, so two folders of one name
// are two parts.
class CloudBreadcrumb final : public QWidget {
    Q_OBJECT

public:
    struct Part {
        QString name;
        QString key;
    };
    // Baidu's parts of a folder path: "/a/b" gives (a, /a) and (b, /a/b).
    static QList<Part> partsOfPath(const QString& path);

    // `rootKey`: the text key of the drive's name ("cloud.baiduCloud").
    explicit CloudBreadcrumb(QString rootKey, QWidget* parent = nullptr);
    void setParts(QList<Part> parts);
    void setTable(bool isTable);
    const QList<Part>& parts() const { return parts_; }
    QLabel* label() const { return label_; }

Q_SIGNALS:
    // The key of the part clicked; "/" for the drive's name.
    void targetClicked(const QString& key);
    void viewToggled();

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();

    QString rootKey_;
    QList<Part> parts_;
    QLabel* label_ = nullptr;
    MyButton* toggle_ = nullptr;
    bool isTable_ = true;
};
