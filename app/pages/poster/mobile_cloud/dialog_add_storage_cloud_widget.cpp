/*
 * Lays out a fixed-size panel with one heading and one row, and turns clicks into signals without
 * acting on them. The controller is used here just for its busy signal, which disables the row
 * while a sign-in or a binding is running. All texts are set in one method, run once at
 * construction and again on every language change.
 */
#include "app/pages/poster/mobile_cloud/dialog_add_storage_cloud_widget.h"

#include "app/pages/poster/mobile_cloud/poster_add_storage_cloud.h"
#include "app/pages/poster/scrape/poster_dialog_panel.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DialogAddStorageCloudWidget::DialogAddStorageCloudWidget(PosterAddStorageCloud& controller, DialogHost* host, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DialogAddStorageCloudWidget"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    panel_ = new PosterDialogPanel(host, false, this);
    outer->addWidget(panel_);
    setFixedSize(panel_->size());
    header_ = PosterDialogPanel::sectionLabel(panel_);
    mobile_ = PosterDialogPanel::actionRow(QStringLiteral("poster/icon_mobile_cloud"), panel_);
    mobile_->setObjectName(QStringLiteral("addMobileCloud"));
    panel_->body()->addWidget(header_);
    panel_->body()->addWidget(mobile_);
    panel_->body()->addStretch();
    connect(mobile_, &QPushButton::clicked, this, &DialogAddStorageCloudWidget::mobileChosen);
    connect(panel_, &PosterDialogPanel::closeClicked, this, &DialogAddStorageCloudWidget::closeClicked);
    // The row is the context object, so this connection ends with the row. The controller's
    // destructor can still emit a last busyChanged(false), and that must not reach a row that is
    // already gone.
    connect(&controller, &PosterAddStorageCloud::busyChanged, mobile_, [this](bool busy) { mobile_->setEnabled(!busy); });
    retranslate();
}

void DialogAddStorageCloudWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

void DialogAddStorageCloudWidget::retranslate()
{
    const auto& t = nas_file_manager::t();
    panel_->title()->setText(t.cloud().addCloudStorage());
    header_->setText(t.poster().cloudStorage());
    mobile_->setText(t.poster().addChinaMobileCloudStorage());
}
