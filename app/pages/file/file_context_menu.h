#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file/file_menu_rules.h"
#include "app/pages/widgets/context_menu/context_menu.h"

#include <QPushButton>
#include <QString>

#include <functional>
#include <vector>

class QLabel;

// The context menus of the folder entries: one 40-high row per offered action, its title in
// the language of the moment; choosing a row closes the menu first, then runs the action. The
// dual-backup rows carry a help icon whose explanation shows while the pointer rests on it.
namespace FileContextMenu {

inline constexpr qreal width = 270;
inline constexpr qreal verticalPadding = 8;

QString titleOf(FileMenuRules::Row row);
ContextMenuBuilder builder(std::vector<FileMenuRules::Row> rows, std::function<void(FileMenuRules::Row)> onRow);

} // namespace FileContextMenu

// One row of the menus.
class FileMenuRow final : public QPushButton {
    Q_OBJECT

public:
    FileMenuRow(FileMenuRules::Row row, QWidget* parent = nullptr);

    FileMenuRules::Row row() const { return row_; }
    QWidget* helpIcon() const { return help_; }
    // The explanation of the help icon while it shows, else null.
    QLabel* helpText() const { return helpText_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showHelp(bool shown);

    FileMenuRules::Row row_;
    QWidget* help_ = nullptr;
    QLabel* helpText_ = nullptr;
};
