#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// The head of the side menu: the product logo on a white rounded square and, while the menu
// stands expanded, the product name.
class SideLeading : public QWidget {
    Q_OBJECT

public:
    SideLeading(bool collapsed, bool ready, QWidget* parent = nullptr);

    // Shows the name only while the menu stands expanded and its animation has ended.
    void followMenu(bool collapsed, bool ready);
    bool showsName() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    bool collapsed_;
    bool ready_;
    QHBoxLayout* row_;
    QWidget* logo_;
    QLabel* name_;
};
