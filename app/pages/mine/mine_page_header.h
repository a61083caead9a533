#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

// The head of the account area's own routes: a back arrow and the page's title. It reports the
// arrow (and Escape on the page) through back(); the page goes back on its navigator.
class MinePageHeader : public QWidget {
    Q_OBJECT

public:
    explicit MinePageHeader(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QToolButton* backButton() const { return back_; }
    QLabel* titleLabel() const { return title_; }

Q_SIGNALS:
    void back();

private:
    QToolButton* back_;
    QLabel* title_;
};
