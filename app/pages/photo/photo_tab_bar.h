#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include <QList>
#include <QWidget>

class QPushButton;

// The timeline's three tabs, left aligned: "All", "videos", "photos". The current one's label
// is dark and underlined in blue, the others grey.
class PhotoTabBar final : public QWidget {
    Q_OBJECT

public:
    // Tab order and the media filter each one sets.
    static constexpr int tabCount = 3;
    static int typeIndexOf(int tab);
    static int tabOf(int typeIndex);

    explicit PhotoTabBar(QWidget* parent = nullptr);

    int current() const { return current_; }
    void setCurrent(int tab);
    QPushButton* tab(int index) const { return tabs_.value(index); }

Q_SIGNALS:
    void tabChosen(int tab);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void restyle();

    QList<QPushButton*> tabs_;
    int current_ = 0;
};
