#pragma once

#include <QPointer>
#include <QWidget>

class DialogHost;

// The icon under the side menu that opens the account menu beside itself, on the overlay it is
// given.
class MoreIconWidget : public QWidget {
    Q_OBJECT

public:
    explicit MoreIconWidget(DialogHost* dialogs, QWidget* parent = nullptr);

    // Opens the account menu attached to the icon, right of it and centred on it.
    void openMenu();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<DialogHost> dialogs_;
};
