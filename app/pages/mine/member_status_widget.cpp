/*
 * Turns a status code into a text with an optional arrow, and a click or key press into
 * `tapped()`. Everything visible is derived from `status_` in `refresh()`, which runs at
 * construction, on a changed code and on a language change. A tap leaves `status_` as it is; the
 * new code comes in through `setStatus()`.
 */
#include "app/pages/mine/member_status_widget.h"

#include "app/pages/mine/member_rules.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

MemberStatusWidget::MemberStatusWidget(int status, QWidget* parent)
    : QWidget(parent)
    , status_(status)
    , label_(new QLabel(this))
    , arrow_(new LoadAssetImage(QStringLiteral("common/icon_arrow_down"), 10, 10, this, NasPalette::current().text))
{
    setObjectName(QStringLiteral("memberStatus"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(label_);
    row->addWidget(arrow_);
    row->addStretch(1);
    refresh();
}

void MemberStatusWidget::setStatus(int status)
{
    if (status_ != status) {
        status_ = status;
        refresh();
    }
}

bool MemberStatusWidget::isActionable() const
{
    return MemberRules::isStatusActionable(status_);
}

void MemberStatusWidget::refresh()
{
    const NasPalette& palette = NasPalette::current();
    const bool actionable = isActionable();
    label_->setText(MemberRules::statusText(status_));
    label_->setFont(NasTextStyles::font(13));
    label_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(cssColor(actionable ? palette.text : palette.placeholder)));
    arrow_->setVisible(actionable);
    // As wide as the widest state with its arrow, so that the rows' other columns line up.
    const QFontMetrics metrics(label_->font());
    // Measured afresh on each refresh because the texts change with the language. With a widest
    // text of 80 and an arrow 10 wide, the minimum is 80 + 4 (the row's spacing) + 10 + 2 = 96.
    int widest = 0;
    for (const int state : {MemberRules::statusInactive, MemberRules::statusNormal, MemberRules::statusDisabled}) {
        widest = std::max(widest, metrics.horizontalAdvance(MemberRules::statusText(state)));
    }
    setMinimumWidth(widest + 4 + arrow_->width() + 2);
    setCursor(actionable ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    setFocusPolicy(actionable ? Qt::TabFocus : Qt::NoFocus);
}

void MemberStatusWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The release counts, not the press: Qt sends it here even when the pointer was dragged off,
    // so the position test lets a user abandon the tap.
    if (event->button() == Qt::LeftButton && isActionable() && rect().contains(event->position().toPoint())) {
        Q_EMIT tapped();
    }
    QWidget::mouseReleaseEvent(event);
}

void MemberStatusWidget::keyPressEvent(QKeyEvent* event)
{
    // A handled key stops here; the others go to the base class, which lets them travel on to the
    // parent.
    if (isActionable() && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        Q_EMIT tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MemberStatusWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
    QWidget::changeEvent(event);
}
