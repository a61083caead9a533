#include "app/app_entry.h"

#include "app/root_widget.h"

#include <QVBoxLayout>
#include <QWidget>

extern "C" int nasAppStart(QWidget* view)
{
    if (view == nullptr) {
        return 1;
    }
    auto* layout = view->layout();
    if (layout == nullptr) {
        layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(new RootWidget(view));
    return 0;
}
