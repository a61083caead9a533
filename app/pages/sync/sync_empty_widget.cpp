/*
 * Builds a scrollable introduction page in code: a heading with an icon, two scenario cards side
 * by side and a closing description. The constructor creates and lays out the widgets without
 * their texts, then calls retranslate, which fills them all in. A language change runs retranslate
 * again, so the layout is built once and only the texts are replaced. Button presses leave the
 * page as signals, and the page itself acts on neither.
 */
#include "app/pages/sync/sync_empty_widget.h"

#include "app/util/app_texts.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/my_button.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Makes an empty label in the given style; the text comes later from retranslate. Wrapping is the
// default, so a longer translation grows downwards instead of widening the page.
QLabel* label(QWidget* parent, const TextStyle& style, bool wrap = true)
{
    auto* text = new QLabel(parent);
    style.applyTo(text);
    text->setWordWrap(wrap);
    return text;
}

QFrame* card(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    // The style sheet selects by this name. A plain QFrame selector would also match the labels
    // inside the card, since QLabel derives from QFrame, and would give each of them a border.
    frame->setObjectName(QStringLiteral("syncScenarioCard"));
    const NasPalette& colours = NasPalette::current();
    frame->setStyleSheet(QStringLiteral("QFrame#syncScenarioCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                             .arg(cssColor(colours.surface), cssColor(colours.divider)));
    return frame;
}

// The button has no label yet, because retranslate sets it along with the other texts.
MyButton* filled(QWidget* parent, std::function<void()> pressed)
{
    MyButton::Options options;
    options.textColor = NasPalette::current().onAccent;
    options.backgroundColor = NasPalette::current().accent;
    options.minWidth = 160;
    options.minHeight = 40;
    options.onPressed = std::move(pressed);
    return new MyButton(options, parent);
}

} // namespace

SyncEmptyWidget::SyncEmptyWidget(QString site, QWidget* parent)
    : QScrollArea(parent)
    , site_(std::move(site))
{
    setObjectName(QStringLiteral("syncEmpty"));
    // Lets the content follow the viewport's width, which the wrapped labels and the cards need to
    // reflow; otherwise it would keep its own size.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("syncEmptyContent"));
    setWidget(content);
    const NasPalette& colours = NasPalette::current();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(32, 24, 32, 32);
    column->setSpacing(20);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(16);
    heading->addWidget(new LoadAssetImage(QStringLiteral("sync/icon_sync_cloud"), 64, 64, content, colours.accent));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    title_ = label(content, NasTextStyles::style(colours.heading, 20, 600));
    subtitle_ = label(content, NasTextStyles::style(colours.secondaryText, 14));
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    // The stretch gives the titles all the width left beside the 64 pixel icon.
    heading->addLayout(titles, 1);
    column->addLayout(heading);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(20);
    QFrame* left = card(content);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(20, 20, 20, 20);
    leftColumn->setSpacing(12);
    scenarioOne_ = label(left, NasTextStyles::style(colours.heading, 16, 600));
    leftColumn->addWidget(scenarioOne_);
    leftColumn->addWidget(new LoadAssetImage(QStringLiteral("morvek/icon_sharing_step_one"), 96, 96, left, colours.accent),
        0, Qt::AlignHCenter);
    needClient_ = label(left, NasTextStyles::style(colours.mutedText, 14));
    siteLine_ = label(left, NasTextStyles::style(colours.accent, 14));
    siteLine_->setObjectName(QStringLiteral("syncSite"));
    // Capturing this is sound because the button is a descendant of the page and is destroyed with
    // it.
    download_ = filled(left, [this] { Q_EMIT downloadRequested(); });
    download_->setObjectName(QStringLiteral("downloadSyncApp"));
    leftColumn->addWidget(needClient_);
    leftColumn->addWidget(siteLine_);
    // Takes up the spare height above the button. Both cards do this and share the row's height
    // and the same margins, so their buttons line up even when one text is longer.
    leftColumn->addStretch(1);
    leftColumn->addWidget(download_, 0, Qt::AlignHCenter);

    QFrame* right = card(content);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(20, 20, 20, 20);
    rightColumn->setSpacing(12);
    scenarioTwo_ = label(right, NasTextStyles::style(colours.heading, 16, 600));
    rightColumn->addWidget(scenarioTwo_);
    rightColumn->addWidget(new LoadAssetImage(QStringLiteral("morvek/icon_sharing_step_two"), 96, 96, right, colours.accent),
        0, Qt::AlignHCenter);
    noExtra_ = label(right, NasTextStyles::style(colours.mutedText, 14));
    createNow_ = filled(right, [this] { Q_EMIT createRequested(); });
    createNow_->setObjectName(QStringLiteral("createNow"));
    rightColumn->addWidget(noExtra_);
    rightColumn->addStretch(1);
    rightColumn->addWidget(createNow_, 0, Qt::AlignHCenter);
    // Equal stretch factors split the row evenly while both cards' minimum widths allow it. At a
    // content width of 1000, the side margins leave 936 and the gap 916, so each card gets 458.
    cards->addWidget(left, 1);
    cards->addWidget(right, 1);
    column->addLayout(cards);

    functionTitle_ = label(content, NasTextStyles::style(colours.heading, 16, 600));
    functionText_ = label(content, NasTextStyles::style(colours.secondaryText, 14));
    functionText_->setObjectName(QStringLiteral("syncFunctionDescription"));
    column->addWidget(functionTitle_);
    column->addWidget(functionText_);
    // Collects the leftover height at the bottom, so a tall window does not pull the sections
    // apart.
    column->addStretch(1);
    // Has to come last: it writes to every label and button, and those pointers have no value
    // until they are created above.
    retranslate();
}

// The one place that sets texts, so a new label must be added here too or it stays blank. The site
// line is not translated but is filled here with the rest.
void SyncEmptyWidget::retranslate()
{
    const auto& mine = appTexts(this).mine();
    title_->setText(mine.pointToPointTransmission());
    subtitle_->setText(mine.privateFileSharing());
    scenarioOne_->setText(mine.scenarioOne());
    needClient_->setText(mine.pcNeedDownloadAndInstall());
    siteLine_->setText(site_);
    download_->setLabel(mine.downloadSyncApp());
    scenarioTwo_->setText(mine.scenarioTwo());
    noExtra_->setText(mine.noAdditionalApplication());
    createNow_->setLabel(mine.createNow());
    functionTitle_->setText(mine.syncFunction());
    functionText_->setText(mine.syncFunctionDescription());
}

void SyncEmptyWidget::changeEvent(QEvent* event)
{
    QScrollArea::changeEvent(event);
    // Other change events, such as a new font or style, leave the texts alone.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}
