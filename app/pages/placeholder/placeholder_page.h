#pragma once

#include "nas_router/route_entry.h"

#include <QWidget>

class QLabel;
class QPushButton;

// Stands for a page that is not built yet: shows the page's class name and its route. As a route
// of its own (it then fills the window) it offers a way back: to the route that opened it, or to
// "/home" when it is the only route. Inside the home window the side menu is the way out.
class PlaceholderPage : public QWidget {
    Q_OBJECT

public:
    enum class Placement {
        route,      // the page of a route
        insideHome, // a page of the home window's view
    };

    PlaceholderPage(QString pageName, const RouteContext& context, Placement placement = Placement::route,
        QWidget* parent = nullptr);

    const QString& pageName() const { return pageName_; }
    const RouteContext& context() const { return context_; }
    // The way back; null inside the home window.
    QPushButton* backButton() const { return back_; }

    // Back to the opener, or to "/home" when this is the only route.
    void goBack();

    // A page factory building a placeholder of that name.
    static PageFactory factory(const QString& pageName);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retranslate();

    QString pageName_;
    RouteContext context_;
    QLabel* heading_;
    QLabel* note_;
    QPushButton* back_ = nullptr;
};
