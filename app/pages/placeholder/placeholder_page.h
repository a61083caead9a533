#pragma once

#include "nas_router/route_entry.h"

#include <QWidget>

class QLabel;

// Stands for a page that is not built yet: shows the page's class name and its route, and a back
// link when there is a route to go back to.
class PlaceholderPage : public QWidget {
    Q_OBJECT

public:
    PlaceholderPage(QString pageName, const RouteContext& context, QWidget* parent = nullptr);

    const QString& pageName() const { return pageName_; }
    const RouteContext& context() const { return context_; }

    // A page factory building a placeholder of that name.
    static PageFactory factory(const QString& pageName);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retranslate();

    QString pageName_;
    RouteContext context_;
    QLabel* heading_;
    QLabel* note_;
};
