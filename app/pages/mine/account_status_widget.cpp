/*
 * Shows two lines, the creation time and the account status, from the last record given.
 * showRecord keeps the raw values and retranslate builds both lines from them, so a change of
 * language needs no new record.
 */
#include "app/pages/mine/account_status_widget.h"

#include "app/pages/mine/account_created_text.h"
#include "app/pages/mine/account_rules.h"
#include "app/pages/mine/account_tabs.h"
#include "app/util/app_texts.h"
#include "app/util/label_text.h"
#include "nas_sdk/repository/user_repository.h"

#include <QLabel>

AccountStatusWidget::AccountStatusWidget(AccountTabContext context, QWidget* parent)
    : AccountTabBody(std::move(context), parent)
    , created_(addText(QStringLiteral("accountCreatedLine"), 14))
    , status_(addText(QStringLiteral("accountStatusLine"), 14))
{
    setObjectName(QStringLiteral("accountStatusWidget"));
    // Two short lines: wrapped, each would be laid out at the narrow width of its first guess.
    created_->setWordWrap(false);
    status_->setWordWrap(false);
    // Either the repository or the record may be missing; the creation line then has its label
    // alone and the status is looked up with the initial code -1.
    if (const auto& users = this->context().users; users && users->userInfo()) {
        showRecord(*users->userInfo());
    }
    retranslate();
}

void AccountStatusWidget::showRecord(const SdkUserInfo& user)
{
    // Both values must be stored before retranslate, which reads only these fields.
    createTime_ = user.createTime;
    statusCode_ = user.status;
    retranslate();
}

void AccountStatusWidget::retranslate()
{
    const auto& texts = appTexts(this);
    const auto& mine = texts.mine();
    created_->setText(label_text::withColon(mine.accountCreateTime(), texts) + AccountCreatedText::of(createTime_, texts));
    status_->setText(label_text::withColon(mine.accountStatus(), texts) + AccountTabs::statusText(statusCode_));
}
