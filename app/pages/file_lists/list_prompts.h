#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

// What the list pages' controllers ask of the user: a confirmation (true only on consent) and
// a toast. Empty members get the program-wide dialog and toast (withDefaults).
struct ListPrompts {
    std::function<QCoro::Task<bool>(QString title, QString content)> confirm;
    std::function<void(const QString& text)> toast;

    ListPrompts withDefaults() const;
};
