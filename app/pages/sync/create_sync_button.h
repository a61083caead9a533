#pragma once

#include "nas_core/widgets/my_button.h"

class QLabel;

// The blue "Create sync" button of the sync page's header, with its plus icon. A press is the
// button's clicked(); the page shows the creation pop-up under it.
class CreateSyncButton : public MyButton {
    Q_OBJECT

public:
    explicit CreateSyncButton(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    QLabel* label_;
};
