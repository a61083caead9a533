/*
 * Switches a widget's layout off in the constructor and on again in the destructor, holding only a
 * layout it found enabled, so nested guards do not release it early.
 */
#include "nas_core/widgets/layout_deferral.h"

#include <QLayout>
#include <QWidget>

LayoutDeferral::LayoutDeferral(const QWidget* container, QWidget* widget)
{
    if (container == nullptr || widget == nullptr || container->isVisible()) {
        return;
    }
    QLayout* layout = widget->layout();
    if (layout != nullptr && layout->isEnabled()) {
        layout->setEnabled(false);
        held_ = layout;
    }
}

LayoutDeferral::~LayoutDeferral()
{
    if (held_ != nullptr) {
        held_->setEnabled(true);
    }
}
