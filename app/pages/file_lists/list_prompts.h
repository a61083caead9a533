#pragma once

#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

// What the list pages' controllers ask of the user: a confirmation (true only on consent) and
// a toast. Empty members get the program-wide dialog and toast (withDefaults).
struct ListPrompts {
    std::function<QCoro::Task<bool>(QString title, QString content)> confirm;
    std::function<void(const QString& text)> toast;

    ListPrompts withDefaults() const;

    // Asks, then runs `call`; true only when the user agreed and the device did it. A refusal
    // of the device is toasted with its error text.
    static QCoro::Task<bool> confirmThen(ListPrompts prompts, QString title, QString content,
        std::function<QCoro::Task<SdkDummyResponse>()> call);
};
