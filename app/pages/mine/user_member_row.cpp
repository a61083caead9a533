/*
 * Draws one account of the administrator's list and turns clicks on it into signals; it changes no
 * account itself. The constructor builds the fixed widgets and layouts once, then refresh() fills
 * them from the stored record and shape, and runs again for a new record or a language change.
 * Chips and the reset button are the parts that come and go, so refresh() creates and drops them.
 * A new look reaches the row through show(), which has to store the data before it redraws.
 */
#include "app/pages/mine/user_member_row.h"

#include "app/pages/home/avatar_image.h"
#include "app/pages/mine/member_rules.h"
#include "app/pages/mine/member_status_widget.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_sdk/util/visible_name.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int avatarSize = 40;

// A label's own style sheet keeps its colour when the row moves into the page's styled tree.
void paint(QLabel* label, const QColor& colour, int size, int weight = 400)
{
    label->setFont(NasTextStyles::font(size, weight));
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(cssColor(colour)));
}

// Leaves text and colour unset, because refresh() sets both on every redraw. With tab focus alone,
// a mouse click doesn't take the keyboard focus from where it was.
QPushButton* textButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// The status control reads member_ and not the parameter, which has been moved from by then; this
// relies on member_ being declared before status_. The layouts made without a parent get their
// owner when they are added to the outer row.
UserMemberRow::UserMemberRow(SdkUserMemberInfo member, Shape shape, QWidget* parent)
    : QFrame(parent)
    , member_(std::move(member))
    , shape_(std::move(shape))
    , avatar_(new AvatarImage(this, avatarSize))
    , name_(new QLabel(this))
    , edit_(new LoadAssetImage(QStringLiteral("mine/icon_edit_remark"), 14, 14, this, NasPalette::current().secondaryText))
    , chipRow_(new QHBoxLayout)
    , created_(new QLabel(this))
    , role_(new QLabel(this))
    , hint_(new QLabel(this))
    , used_(new QLabel(this))
    , buttons_(new QHBoxLayout)
    , remove_(textButton(QStringLiteral("memberRemove"), this))
    , status_(new MemberStatusWidget(member_.status(), this))
{
    // The style sheet in refresh() selects by this name, so the background and bottom line apply
    // to the row and not to its child labels.
    setObjectName(QStringLiteral("userMemberRow"));
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    name_->setObjectName(QStringLiteral("memberName"));
    // Angle brackets in a name are shown as typed instead of being read as rich text.
    name_->setTextFormat(Qt::PlainText);
    name_->setMaximumWidth(260);
    edit_->setObjectName(QStringLiteral("memberEditRemark"));
    edit_->setCursor(Qt::PointingHandCursor);
    // The icon is held as a plain QWidget without a click signal, so eventFilter() watches for its
    // mouse release.
    edit_->installEventFilter(this);
    created_->setObjectName(QStringLiteral("memberCreated"));
    created_->setTextFormat(Qt::PlainText);
    role_->setObjectName(QStringLiteral("memberRole"));
    hint_->setObjectName(QStringLiteral("memberRemovalHint"));
    used_->setObjectName(QStringLiteral("memberUsed"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(14);
    row->addWidget(avatar_, 0, Qt::AlignTop);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    nameLine->addWidget(name_);
    nameLine->addWidget(edit_);
    chipRow_->setSpacing(4);
    nameLine->addLayout(chipRow_);
    // The stretch takes the spare width, keeping icon and chips next to a short name.
    nameLine->addStretch(1);
    lines->addLayout(nameLine);
    lines->addWidget(created_);
    lines->addWidget(role_);
    lines->addWidget(hint_);
    row->addLayout(lines, 1);

    row->addWidget(used_, 0, Qt::AlignVCenter);
    buttons_->setSpacing(12);
    buttons_->addWidget(remove_);
    row->addLayout(buttons_);
    row->addSpacing(12);
    row->addWidget(status_, 0, Qt::AlignVCenter);

    connect(remove_, &QPushButton::clicked, this, &UserMemberRow::removeRequested);
    connect(status_, &MemberStatusWidget::tapped, this, &UserMemberRow::statusRequested);
    refresh();
}

// Updates the status control here because refresh() doesn't touch it. This overload hides
// QWidget::show(), so code holding a UserMemberRow pointer makes the row visible with
// setVisible(true).
void UserMemberRow::show(SdkUserMemberInfo member, Shape shape)
{
    member_ = std::move(member);
    shape_ = std::move(shape);
    status_->setStatus(member_.status());
    refresh();
}

QList<QLabel*> UserMemberRow::chips() const
{
    return chips_;
}

void UserMemberRow::refresh()
{
    const NasPalette& palette = NasPalette::current();
    const auto& table = appTexts(this);
    // The status picks the grey colours, but the removal hint and the remove button keep the
    // danger colour, and the reset button follows resetEnabled() instead.
    const bool disabled = member_.status() == MemberRules::statusDisabled;
    const QColor main = disabled ? palette.placeholder : palette.heading;
    const QColor quiet = disabled ? palette.placeholder : palette.secondaryText;
    setStyleSheet(QStringLiteral("#userMemberRow { background: %1; border-bottom: 1px solid %2; }")
                      .arg(cssColor(disabled ? palette.surfaceMuted : palette.surface), cssColor(palette.hairline)));

    avatar_->setAddress(MemberRules::avatarAddress(member_.profilePhoto(), shape_.avatarOrigin, shape_.sid));
    const QString name = VisibleName::of(MemberRules::memoName(member_));
    // The font must be set before the text is measured. A name 300 pixels wide is cut with an
    // ellipsis to fit the 260 maximum, and the tooltip keeps it whole.
    paint(name_, main, 15, 600);
    name_->setText(name_->fontMetrics().elidedText(name, Qt::ElideRight, name_->maximumWidth()));
    name_->setToolTip(name);

    for (QLabel* chip : chips_) {
        // An old chip leaves the layout now but stays a child of the row until the event loop
        // deletes it, so chips_ is what tells the current ones.
        chipRow_->removeWidget(chip);
        chip->deleteLater();
    }
    chips_.clear();
    for (const MemberRules::Chip kind : MemberRules::chips(member_)) {
        auto* chip = new QLabel(MemberRules::chipText(kind), this);
        chip->setObjectName(QStringLiteral("memberChip"));
        chip->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; padding: 1px 6px;"
                                           " font-size: 11px; }")
                                .arg(cssColor(palette.accentTint), cssColor(disabled ? palette.placeholder : palette.accent)));
        chipRow_->addWidget(chip);
        chips_.append(chip);
    }

    paint(created_, quiet, 12);
    created_->setText(MemberRules::creationLine(member_));
    paint(role_, quiet, 12);
    role_->setText(MemberRules::roleText(member_));
    // Uses the time given with the last shape: the hint doesn't advance by itself, and a language
    // change redraws it for that same time.
    const QString hint = MemberRules::removalHint(member_, shape_.now);
    paint(hint_, palette.danger, 12);
    hint_->setText(hint);
    hint_->setVisible(!hint.isEmpty());
    paint(used_, quiet, 12);
    used_->setText(table.mine().personalUse() + QLatin1Char(' ') + MemberRules::usedSpace(member_));

    const bool offersReset = MemberRules::showsResetButton(shape_.loginMode, member_);
    // The null test makes repeated refreshes keep one button and one connection. Index 0 puts it
    // before the remove button.
    if (offersReset && reset_ == nullptr) {
        reset_ = textButton(QStringLiteral("memberResetPassword"), this);
        buttons_->insertWidget(0, reset_);
        connect(reset_, &QPushButton::clicked, this, [this] {
            // The button stays clickable when a reset isn't allowed and only looks forbidden, so
            // the current record is checked at each click.
            if (MemberRules::resetEnabled(member_)) {
                Q_EMIT resetRequested();
            }
        });
    } else if (!offersReset && reset_ != nullptr) {
        buttons_->removeWidget(reset_);
        // Deferred deletion lets a click handler of this very button lead to a refresh that drops
        // it.
        reset_->deleteLater();
        reset_ = nullptr;
    }
    if (reset_ != nullptr) {
        const bool enabled = MemberRules::resetEnabled(member_);
        reset_->setText(table.login().resetPassword());
        reset_->setIcon(QIcon(AssetLoader::pixmap(enabled ? QStringLiteral("mine/icon_reset_pwd")
                                                          : QStringLiteral("mine/icon_forbid_tip"),
            QSize(14, 14), devicePixelRatioF(), enabled ? palette.accent : palette.placeholder)));
        reset_->setCursor(enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
        reset_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; font-size: 13px; }")
                                  .arg(cssColor(enabled ? palette.accent : palette.placeholder)));
    }
    remove_->setText(table.mine().cancelThisAccount());
    remove_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; font-size: 13px; }").arg(cssColor(palette.danger)));
}

void UserMemberRow::mousePressEvent(QMouseEvent* event)
{
    // Each press overwrites the flag: pressing right while left is held clears it, and the later
    // left release is no click.
    pressedHere_ = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void UserMemberRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a press and a release on the row: the release of a press that closed a pop-up
    // above the row is not one.
    const bool clicked = pressedHere_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressedHere_ = false;
    if (clicked) {
        Q_EMIT remarkRequested();
    }
    // Still runs after the signal, so a slot that removes the row must delete it later, not at
    // once.
    QFrame::mouseReleaseEvent(event);
}

bool UserMemberRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Q_EMIT remarkRequested();
        // Ends the release here; passed on to the row, it could ask for the remark a second time.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void UserMemberRow::changeEvent(QEvent* event)
{
    // refresh() sets the row's style sheet, which sends a style change back to this handler;
    // reacting to the language change alone avoids a loop.
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
    QFrame::changeEvent(event);
}
