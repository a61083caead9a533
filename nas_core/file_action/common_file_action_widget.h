#pragma once

#include "nas_core/file_action/file_action.h"

#include <QFrame>

#include <functional>
#include <vector>

class MyButton;

// The action menu card of the file, search and photo "more" buttons: a white rounded card with a
// soft shadow, one 40-high row per action (its 17 by 17 icon and its title of the moment), in
// list order. Choosing a row calls `onAction` with its action. An empty list gives an empty card.
class CommonFileActionWidget : public QFrame {
    Q_OBJECT

public:
    CommonFileActionWidget(std::vector<FileAction> actions, std::function<void(const FileAction&)> onAction, int width,
        QWidget* parent = nullptr);

    const std::vector<FileAction>& actions() const { return actions_; }
    // The row of the action at `index` (named "action_" + its type's name).
    MyButton* row(std::size_t index) const;

private:
    std::vector<FileAction> actions_;
    std::function<void(const FileAction&)> onAction_;
    std::vector<MyButton*> rows_;
};
