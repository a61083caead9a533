#pragma once

#include "app/pages/widgets/context_menu/context_menu.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

// The rows of a plain text menu: each closes the menu, then runs its action.
using TextMenuRows = std::vector<std::pair<QString, std::function<void()>>>;
ContextMenuBuilder textMenu(TextMenuRows rows);
// `atLeast`, or wider when a row's text needs more room to show whole.
int textMenuWidth(const TextMenuRows& rows, int atLeast);
