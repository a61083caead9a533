/*
 * Clicks widgets and closes menus for the tour: clickChild finds its target through visibleChild
 * and hands it to clickWidget, so a hidden, absent or disabled target gives false and no click.
 */
#include "tests/app/screen_tour/screen_tour_widgets.h"

#include "app/pages/widgets/context_menu/context_menu.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTest>

namespace screen_tour {

bool clickWidget(QWidget& widget)
{
    // Checked first because click() does nothing on a disabled button, which would otherwise be
    // reported as clicked.
    if (!widget.isEnabled()) {
        return false;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        button->click();
        return true;
    }
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, widget.rect().center());
    return true;
}

bool clickChild(QWidget& window, const QString& objectName)
{
    QWidget* child = visibleChild<QWidget>(window, objectName);
    return child != nullptr && clickWidget(*child);
}

void dismissMenus(QWidget& window)
{
    for (const QPointer<ContextMenu> menu : window.findChildren<ContextMenu*>()) {
        if (menu != nullptr && menu->isVisible()) {
            menu->dismiss();
        }
    }
}

} // namespace screen_tour
