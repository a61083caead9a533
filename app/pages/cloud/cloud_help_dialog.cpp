/*
 * Builds the consent card once with empty labels and lets one function fill in the words, so the
 * first showing and a later language switch run through the same code. The drive given at
 * construction picks between two sets of text keys. The buttons only emit signals: closing the
 * card and remembering the tick are left to whoever connects to them.
 */
#include "app/pages/cloud/cloud_help_dialog.h"

#include "app/pages/cloud/cloud_texts.h"
#include "nas_core/style/nas_palette.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

DialogCloudHelpWidget::DialogCloudHelpWidget(EnumCloudPlatform drive, bool ticked, QWidget* parent)
    : DialogCard(700, std::nullopt, 8, parent)
    , drive_(drive)
{
    setObjectName(QStringLiteral("cloudHelpDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    title_ = dialog_parts::title(QString(), this, 18);
    column->addWidget(title_);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Intro and notes show in at most 420 pixels and scroll beyond that, so the tick and the
    // buttons stay in view however long a translation is.
    scroll->setMaximumHeight(420);
    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    intro_ = dialog_parts::body(QString(), body);
    intro_->setWordWrap(true);
    bodyColumn->addWidget(intro_);
    auto* box = new QFrame(body);
    box->setObjectName(QStringLiteral("cloudHelpAware"));
    // The rule names the frame because a rule without a selector would also apply to the labels
    // inside it.
    box->setStyleSheet(QStringLiteral("#cloudHelpAware { background: %1; border-radius: 6px; }")
                           .arg(cssColor(NasPalette::current().surfaceMuted)));
    auto* boxColumn = new QVBoxLayout(box);
    awareTitle_ = dialog_parts::body(QString(), box);
    QFont bold = awareTitle_->font();
    bold.setBold(true);
    awareTitle_->setFont(bold);
    notes_ = dialog_parts::body(QString(), box);
    notes_->setWordWrap(true);
    boxColumn->addWidget(awareTitle_);
    boxColumn->addWidget(notes_);
    bodyColumn->addWidget(box);
    scroll->setWidget(body);
    column->addWidget(scroll);

    tick_ = new QCheckBox(this);
    tick_->setObjectName(QStringLiteral("cloudHelpTick"));
    tick_->setChecked(ticked);
    column->addWidget(tick_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cancel_ = dialog_parts::outlinedButton(QString(), [this] { Q_EMIT cancelled(); }, this, 120, 40);
    cancel_->setObjectName(QStringLiteral("cloudHelpCancel"));
    // The tick is read when the button is pressed, so the signal carries the user's last choice
    // and not the initial `ticked`.
    open_ = dialog_parts::filledButton(QString(), [this] { Q_EMIT openRequested(isTicked()); }, this, 160, 40);
    open_->setObjectName(QStringLiteral("cloudHelpOpen"));
    buttons->addWidget(cancel_);
    buttons->addWidget(open_);
    column->addLayout(buttons);
    // Must come last: it writes to the labels, the tick and both buttons without null checks.
    retranslate();
}

bool DialogCloudHelpWidget::isTicked() const
{
    return tick_->isChecked();
}

void DialogCloudHelpWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    DialogCard::changeEvent(event);
}

void DialogCloudHelpWidget::retranslate()
{
    // A drive other than baiduCloud gets the mobile texts, so a further enum value would show
    // those until it has a branch here.
    const bool baidu = drive_ == EnumCloudPlatform::baiduCloud;
    const QString name = cloudText(this, baidu ? QStringLiteral("cloud.baiduCloud") : QStringLiteral("cloud.mobileCloud"));
    title_->setText(name + cloudText(this, QStringLiteral("cloud.features")));
    intro_->setText(cloudText(this, baidu ? QStringLiteral("cloud.baiduTitle") : QStringLiteral("cloud.mobileTitle")));
    awareTitle_->setText(cloudText(this, QStringLiteral("cloud.youNeedAware")));
    notes_->setText(cloudText(this, baidu ? QStringLiteral("cloud.baiduContent") : QStringLiteral("cloud.mobileContent")));
    tick_->setText(cloudText(this, QStringLiteral("cloud.noNeedMindMe")));
    cancel_->setLabel(cloudText(this, QStringLiteral("cloud.cancel")));
    // The two parts are joined without a separator, so a space between them has to come from the
    // translation.
    open_->setLabel(cloudText(this, QStringLiteral("cloud.open")) + name);
}
