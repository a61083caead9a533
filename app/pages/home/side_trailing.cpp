/*
 * Shows disk use and the user at the foot of the menu, in a narrow and a wide form. Both flags
 * from followMenu and the data from the user repository meet in refresh, which sets all the
 * widgets anew; the notifiers, a language change and a show event lead there too. The bar's shape
 * follows collapsed_ alone, while the texts and the user also wait for ready_. Without a
 * repository the widgets stay in place with a share of 0.
 */
#include "app/pages/home/side_trailing.h"

#include "app/pages/home/avatar_image.h"
#include "app/pages/home/more_icon_widget.h"
#include "app/pages/home/storage_bar.h"
#include "nas_core/assets/load_asset_image.h"
#include "app/util/app_texts.h"
#include "nas_core/style/nas_palette.h"
#include "nas_sdk/repository/user_repository.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

// Passes on a context that has only the dialog overlay; its router and registry are null.
SideTrailing::SideTrailing(std::shared_ptr<UserRepository> users, DialogHost* dialogs, bool collapsed, bool ready,
    QWidget* parent)
    : SideTrailing(std::move(users), PageContext {nullptr, dialogs, nullptr}, collapsed, ready, parent)
{
}

// The used size, the help icon and the total size are children of figures_, so refresh hides or
// shows all three through it.
SideTrailing::SideTrailing(std::shared_ptr<UserRepository> users, const PageContext& context, bool collapsed, bool ready,
    QWidget* parent)
    : QWidget(parent)
    , users_(std::move(users))
    , collapsed_(collapsed)
    , ready_(ready)
    , percent_(new QLabel(this))
    , figures_(new QWidget(this))
    , used_(new QLabel(figures_))
    , help_(new LoadAssetImage(QStringLiteral("mine/icon_help_tip"), 13, 13, figures_))
    , total_(new QLabel(figures_))
    , bar_(new StorageBar(this))
    , avatar_(new AvatarImage(this))
    , name_(new QLabel(this))
    , more_(new MoreIconWidget(context, this))
{
    setObjectName(QStringLiteral("sideTrailing"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 14);
    column->setSpacing(0);

    percent_->setAlignment(Qt::AlignCenter);
    column->addWidget(percent_);
    auto* figuresRow = new QHBoxLayout(figures_);
    figuresRow->setContentsMargins(0, 0, 0, 0);
    figuresRow->setSpacing(4);
    figuresRow->addWidget(used_);
    figuresRow->addWidget(help_);
    figuresRow->addStretch(1);
    figuresRow->addWidget(total_);
    for (QLabel* label : {percent_, used_, total_}) {
        QFont font = label->font();
        font.setPixelSize(12);
        label->setFont(font);
    }
    // The tooltip of the icon is placed by eventFilter, which needs to see the icon's enter, leave
    // and tooltip events.
    help_->installEventFilter(this);
    help_->setAttribute(Qt::WA_Hover);
    column->addWidget(figures_);
    column->addSpacing(6);
    column->addWidget(bar_, 0, Qt::AlignHCenter);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(NasPalette::current().border)));
    column->addSpacing(12);
    column->addWidget(line);
    column->addSpacing(12);

    auto* userRow = new QHBoxLayout;
    userRow->setSpacing(8);
    // The stretches at both ends keep the row centred, also when the avatar and the name are
    // hidden and only the menu icon is left.
    userRow->addStretch(1);
    userRow->addWidget(avatar_);
    name_->setWordWrap(true);
    name_->setMaximumWidth(kNameWidth);
    userRow->addWidget(name_);
    userRow->addWidget(more_);
    userRow->addStretch(1);
    column->addLayout(userRow);

    // Both notifiers are declared after users_ and the widget pointers, so they are unregistered
    // before the repository is released and before the child widgets are deleted.
    if (users_ != nullptr) {
        userNotifier_ = users_->bindableUserInfo().addNotifier([this] { refresh(); });
        nameNotifier_ = users_->bindableDisplayName().addNotifier([this] { refresh(); });
    }
    refresh();
}

void SideTrailing::followMenu(bool collapsed, bool ready)
{
    collapsed_ = collapsed;
    ready_ = ready;
    refresh();
}

// The near-full test comes first and so wins when both tests hold.
QColor SideTrailing::getProgressColor() const
{
    if (users_ == nullptr || users_->isDiskNearFull()) {
        return NasPalette::current().usageNearFull;
    }
    if (users_->isDiskHalf()) {
        return NasPalette::current().warning;
    }
    return NasPalette::current().accent;
}

// The share is a fraction: 0.4567 becomes "45.67%". QString::number does not follow the locale, so
// the decimal point is the same in every language.
QString SideTrailing::percentText() const
{
    const double share = users_ != nullptr ? users_->getTotalPercent() : 0.0;
    return QString::number(share * 100, 'f', 2) + QLatin1Char('%');
}

// Two lines of label, colon and size, parted by a newline that eventFilter turns into a line break
// in the tooltip.
QString SideTrailing::helpText() const
{
    if (users_ == nullptr) {
        return {};
    }
    const auto& mine = appTexts(this).mine();
    return mine.allUsersUes() + QLatin1Char(':') + users_->totalUsedBytes() + QLatin1Char('\n') + mine.personalUse()
        + QLatin1Char(':') + users_->currentUsedBytes();
}

void SideTrailing::refresh()
{
    // While the menu expands, collapsed_ is false and ready_ is false too: the percentage still
    // shows, now above the straight bar, and the sizes and the user appear only when the animation
    // has ended.
    const bool narrow = collapsed_ || !ready_;
    percent_->setVisible(narrow);
    figures_->setVisible(!narrow);
    percent_->setText(percentText());
    if (users_ != nullptr) {
        used_->setText(appTexts(this).mine().haveBeenUsed() + QLatin1Char(' ') + users_->totalUsedBytes());
        total_->setText(users_->totalBytes());
    }
    bar_->setCircular(collapsed_);
    if (!collapsed_) {
        // Lifts any width limits left on the bar, and the empty alignment lets it fill the column;
        // with AlignHCenter it would keep to its preferred width.
        bar_->setMinimumWidth(0);
        bar_->setMaximumWidth(QWIDGETSIZE_MAX);
        bar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        static_cast<QBoxLayout*>(layout())->setAlignment(bar_, Qt::Alignment());
    } else {
        static_cast<QBoxLayout*>(layout())->setAlignment(bar_, Qt::AlignHCenter);
    }
    // Takes the same share as percentText, so the bar and the figure agree.
    bar_->setValue(users_ != nullptr ? users_->getTotalPercent() : 0.0, getProgressColor());

    const bool showUser = !collapsed_ && ready_;
    avatar_->setVisible(showUser);
    name_->setVisible(showUser);
    if (users_ != nullptr) {
        avatar_->setAddress(users_->getUserLogoUri());
        const QString display = users_->displayName();
        // The nickname stands in while the display name is empty.
        showName(display.isEmpty() ? users_->nickName() : display);
    }
}

void SideTrailing::showName(const QString& name)
{
    // A word-wrapped label guesses a narrow width and would break even a short name: it is as
    // wide as the name on one line, up to the column; a longer name wraps, cut after two lines.
    const QFontMetrics metrics(name_->font());
    const int oneLine = metrics.horizontalAdvance(name);
    name_->setMinimumWidth(std::min(kNameWidth, oneLine + 1));
    // With a limit of 110 and an average character of 9 px, the text may take 220 - 18 = 202 px: a
    // name of 150 px wraps whole, one of 300 px is cut with an ellipsis. The allowance makes up
    // for room lost where the first line breaks.
    const QString shown = oneLine <= kNameWidth
        ? name
        : metrics.elidedText(name, Qt::ElideRight, 2 * kNameWidth - 2 * metrics.averageCharWidth());
    name_->setText(shown);
    // Only a cut name needs the tooltip; an empty one clears what an earlier name left.
    name_->setToolTip(shown == name ? QString() : name);
    name_->setMaximumHeight(2 * metrics.lineSpacing() + 2 * name_->margin());
}

void SideTrailing::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
    QWidget::changeEvent(event);
}

bool SideTrailing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == help_ && (event->type() == QEvent::Enter || event->type() == QEvent::ToolTip)) {
        // Above the icon, never below it.
        const int width = std::min(280, std::max(0, window()->width() - 280));
        // The text is escaped before the newlines become <br>, or those tags would be escaped too.
        // It is also inserted last, so a percent sign in it is not taken for a placeholder.
        const QString text = QStringLiteral("<div style='width:%1px'>%2</div>")
                                 .arg(width)
                                 .arg(helpText().toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
        const QPoint above = help_->mapToGlobal(QPoint(help_->width() / 2, -48));
        QToolTip::showText(above, text, help_);
        // A tooltip event ends here, so that the icon's own handling does not follow; an enter
        // event still goes on to the icon.
        return event->type() == QEvent::ToolTip;
    }
    if (watched == help_ && event->type() == QEvent::Leave) {
        QToolTip::hideText();
    }
    return QWidget::eventFilter(watched, event);
}

void SideTrailing::showEvent(QShowEvent* event)
{
    // Built before the window's text provider was above it.
    refresh();
    QWidget::showEvent(event);
}
