#pragma once

#include "nas_core/file_action/file_action.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class DialogHost;
class QHBoxLayout;

// The preview's bar of actions: a dark translucent row as narrow as its content, one white icon
// and title per action. "More" opens the small menu (tag "moreDialog") above the bar's right end:
// [move], copy, [rename, favourite], details; every other action, and the menu's, go to
// `onAction`. The menu is closed by the action's execution, not by the tap.
class PreviewBottomActionBarWidget final : public QWidget {
    Q_OBJECT

public:
    static inline const QString moreTag = QStringLiteral("moreDialog");

    PreviewBottomActionBarWidget(bool isFromFolder, bool isShowRemove, std::vector<FileAction> actions,
        std::function<void(const FileAction&)> onAction, DialogHost* dialogs, QWidget* parent = nullptr);

    const std::vector<FileAction>& actions() const { return actions_; }
    // The more menu's actions.
    std::vector<FileAction> moreActions() const;
    void showMoreDialog();
    // A tap on the bar's action of `type` (tests).
    void tap(FileActionType type);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();

    bool isFromFolder_;
    bool isShowRemove_;
    std::vector<FileAction> actions_;
    std::function<void(const FileAction&)> onAction_;
    QPointer<DialogHost> dialogs_;
    QHBoxLayout* row_;
};
