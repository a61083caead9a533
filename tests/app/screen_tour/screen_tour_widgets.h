#pragma once

// What the screen tour does to the widgets on the screen: finds a shown child, clicks it as a
// user would, and closes the menus that float over the window.

#include <QString>
#include <QWidget>

namespace screen_tour {

// The first child of `window` of this type (and name, when given) that is shown.
template <class Widget>
Widget* visibleChild(QWidget& window, const QString& objectName = {})
{
    for (Widget* child : window.findChildren<Widget*>(objectName)) {
        if (child->isVisibleTo(&window)) {
            return child;
        }
    }
    return nullptr;
}

// Clicks the shown, enabled child of this name (a button by its click, any other widget by a
// left click at its centre); false when there is none.
bool clickChild(QWidget& window, const QString& objectName);
// Clicks `widget` as above; false when it is disabled.
bool clickWidget(QWidget& widget);
// Dismisses the context menus shown over `window`.
void dismissMenus(QWidget& window);

} // namespace screen_tour
