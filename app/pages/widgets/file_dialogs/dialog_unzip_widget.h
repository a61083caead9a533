#pragma once

#include "nas_core/dialog/dialog_parts.h"

#include <functional>

class QLabel;
class QPushButton;

// The busy card of an extraction (440 x 210): its title with a close icon, a spinner with the
// "please wait" line, and the "running in background" link. The icon and the link only hide
// the card (the extraction goes on), each saying so in a toast.
class DialogUnZipWidget final : public DialogCard {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> closeTop;  // the close icon
        std::function<void()> closeSelf; // the link
        std::function<void(const QString&)> toast;
    };

    explicit DialogUnZipWidget(Actions actions, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    Actions actions_;
    QLabel* heading_;
    QLabel* waiting_;
    QPushButton* background_;
};
