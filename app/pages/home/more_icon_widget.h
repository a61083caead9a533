#pragma once

#include <QWidget>

// The icon under the side menu that opens the account menu beside itself.
class MoreIconWidget : public QWidget {
    Q_OBJECT

public:
    explicit MoreIconWidget(QWidget* parent = nullptr);

    // Opens the account menu attached to the icon, right of it and centred on it.
    void openMenu();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
