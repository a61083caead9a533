#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

class QPushButton;

// The account tabs of the local sign-in page in the look of the sign-in page's tab strip: the
// selected tab larger and in the accent colour, the others plain.
class LoginInternalPageTabs : public QWidget {
    Q_OBJECT

public:
    static constexpr int stripHeight = 48;

    explicit LoginInternalPageTabs(const QStringList& titles, QWidget* parent = nullptr);

    int count() const { return static_cast<int>(tabs_.size()); }
    int currentIndex() const { return current_; }
    // Selects a tab (an index out of range is ignored); currentChanged only on a change.
    void setCurrentIndex(int index);
    QPushButton* tab(int index) const { return tabs_.at(static_cast<std::size_t>(index)); }

Q_SIGNALS:
    void currentChanged(int index);

private:
    void style();

    std::vector<QPushButton*> tabs_;
    int current_ = 0;
};
