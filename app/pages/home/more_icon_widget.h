#pragma once

#include "nas_router/page_context.h"

#include <QPointer>
#include <QWidget>

class DialogHost;

// The icon under the side menu that opens the account menu beside itself, on the overlay it is
// given; the menu's rows open their routes on the context's navigator. Tab reaches it, and Enter
// or Space opens the menu as a click does.
class MoreIconWidget : public QWidget {
    Q_OBJECT

public:
    explicit MoreIconWidget(DialogHost* dialogs, QWidget* parent = nullptr);
    MoreIconWidget(const PageContext& context, QWidget* parent);

    // Opens the account menu attached to the icon, right of it and centred on it.
    void openMenu();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retitle();

    QPointer<DialogHost> dialogs_;
    PageContext context_;
};
