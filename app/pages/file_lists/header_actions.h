#pragma once

#include <QPointer>
#include <QWidget>

// A page of the home window that puts buttons into the common header, after the entry's title:
// the page builds them in `headerActions` (hidden until taken); the header takes the widget
// into its own tree.
class HeaderActions {
public:
    virtual ~HeaderActions() = default;

    QWidget* takeHeaderActions()
    {
        QWidget* taken = headerActions_;
        if (taken != nullptr) {
            taken->show();
        }
        return taken;
    }

protected:
    QPointer<QWidget> headerActions_;
};
