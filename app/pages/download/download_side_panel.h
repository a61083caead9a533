#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;

// The blue panel beside the download lists: one 40-high entry per list with its icon and
// "label（count）"; the selected entry is white with dark text. Narrower for Chinese.
class DownloadSidePanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int chineseWidth = 155;
    static constexpr int otherWidth = 200;
    static constexpr int entryHeight = 40;

    struct Entry {
        std::function<QString()> label;
        std::function<qint64()> count;
        QString selectedIcon;
        QString icon;
    };

    explicit DownloadSidePanel(std::vector<Entry> entries, QWidget* parent = nullptr);

    int selected() const { return selected_; }
    void setSelected(int index);
    // Reads the labels and counts again.
    void refresh();
    // "Downloading（3）".
    QString entryText(int index) const;
    QAbstractButton* entryButton(int index) const;

Q_SIGNALS:
    void entryTapped(int index);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitWidth();

    std::vector<Entry> entries_;
    std::vector<QAbstractButton*> buttons_;
    int selected_ = 0;
};
