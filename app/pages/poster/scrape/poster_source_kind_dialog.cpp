/*
 * Shows two rows, one for a device folder and one for a cloud folder, inside a PosterDialogPanel
 * without a back arrow. The rows' clicks and the panel's close click are passed on as this
 * widget's own signals, and nothing here closes the dialog. The constructor creates the widgets
 * without texts, and retranslate() fills them in, both at the end of construction and after each
 * language change.
 */
#include "app/pages/poster/scrape/poster_source_kind_dialog.h"

#include "app/pages/poster/scrape/poster_dialog_panel.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PosterSourceKindDialog::PosterSourceKindDialog(DialogHost* host, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PosterSourceKindDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    panel_ = new PosterDialogPanel(host, false, this);
    outer->addWidget(panel_);
    // The panel has fixed its own size in its constructor, so size() is already final here, before
    // anything is shown. The zero margins above let the panel cover this widget exactly.
    setFixedSize(panel_->size());
    nasHeader_ = PosterDialogPanel::sectionLabel(panel_);
    local_ = PosterDialogPanel::actionRow(QStringLiteral("poster/icon_local_file"), panel_);
    local_->setObjectName(QStringLiteral("addLocalDir"));
    cloudHeader_ = PosterDialogPanel::sectionLabel(panel_);
    cloud_ = PosterDialogPanel::actionRow(QStringLiteral("poster/icon_mobile_cloud"), panel_);
    cloud_->setObjectName(QStringLiteral("addMobileCloud"));
    panel_->body()->addWidget(nasHeader_);
    panel_->body()->addWidget(local_);
    panel_->body()->addSpacing(16);
    panel_->body()->addWidget(cloudHeader_);
    panel_->body()->addWidget(cloud_);
    // The stretch takes the spare height, so both groups stay together at the top.
    panel_->body()->addStretch();
    connect(local_, &QPushButton::clicked, this, &PosterSourceKindDialog::localChosen);
    connect(cloud_, &QPushButton::clicked, this, &PosterSourceKindDialog::cloudChosen);
    connect(panel_, &PosterDialogPanel::closeClicked, this, &PosterSourceKindDialog::closeClicked);
    // This must come after all the labels and rows exist, because retranslate() uses their
    // pointers without checking them.
    retranslate();
}

void PosterSourceKindDialog::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

// The panel title belongs to PosterDialogPanel, which sets no text itself, so it is filled here
// with the rest.
void PosterSourceKindDialog::retranslate()
{
    const auto& poster = nas_file_manager::t().poster();
    panel_->title()->setText(poster.addChangeSource());
    nasHeader_->setText(poster.nasStorage());
    local_->setText(poster.addLocalDir());
    cloudHeader_->setText(poster.cloudStorage());
    cloud_->setText(poster.addChinaMobileCloudStorage());
}
