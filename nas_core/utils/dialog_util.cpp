/*
 * Forwards a confirmation to the global DialogUtil, adding the translated cancel label, and
 * returns its optional answer unchanged.
 */
#include "nas_core/utils/dialog_util.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/i18n/strings.g.h"

namespace nas_core {

QCoro::Task<std::optional<bool>> DialogUtil::showCommonNormalDialog(QString title, QString content, QString commitText)
{
    ::DialogUtil::ConfirmLabels labels {t().common().cancel(), commitText};
    // The leading :: is needed: inside this namespace plain DialogUtil means this class.
    auto asking = ::DialogUtil::showCommonNormalDialog(std::move(title), std::move(content), std::move(labels));
    const std::optional<bool> answer = co_await std::move(asking);
    co_return answer;
}

} // namespace nas_core
