#pragma once

#include "nas_router/route_entry.h"

#include <QWidget>

class QLabel;
class QToolButton;
class Router;

// The media library's tips: over the library's background, a back arrow and a dark panel with
// the title and the text on naming films and series so that the device matches them.
class HelpPage : public QWidget {
    Q_OBJECT

public:
    explicit HelpPage(const RouteContext& context, QWidget* parent = nullptr);
    static PageFactory factory();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    RouteContext context_;
    QLabel* title_ = nullptr;
    QLabel* content_ = nullptr;
};

// The white back arrow of the media library's pages; a click closes the route.
QToolButton* backWidget(const RouteContext& context, QWidget* parent);
// Back to the screen before, or to the home window when the library's screen is the only one.
void posterGoBack(Router* router);
