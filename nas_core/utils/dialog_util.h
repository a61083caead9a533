#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace nas_core {

// The shared kit's own confirmation: the application's twin (same tag, layout and answers) with
// a required confirm label and the kit table's cancel label.
class DialogUtil {
public:
    static QCoro::Task<std::optional<bool>> showCommonNormalDialog(QString title, QString content, QString commitText);
};

} // namespace nas_core
