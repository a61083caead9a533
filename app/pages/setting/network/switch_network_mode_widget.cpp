/*
 * A clickable box shows the mode the controller currently holds and opens a pop-up with one button
 * per mode. A click on a button travels outward only, as the modeChosen signal; the box itself
 * stays as it was. Its label and the highlighted entry move when the controller's orderNormal
 * changes, which runs follow(). A language change goes through retranslate(), which ends in
 * follow() too, so both paths leave the same picture.
 */
#include "app/pages/setting/network/switch_network_mode_widget.h"

#include "app/pages/setting/network/network_sdk.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

SwitchNetworkModeWidget::SwitchNetworkModeWidget(NetworkSdk* sdk, QWidget* parent)
    : QFrame(parent)
    , sdk_(sdk)
    , text_(new QLabel(this))
{
    setObjectName(QStringLiteral("switchNetworkMode"));
    setFixedSize(236, 36);
    setCursor(Qt::PointingHandCursor);
    const NasPalette& palette = NasPalette::current();
    setStyleSheet(QStringLiteral("#switchNetworkMode { border: 1px solid %1; border-radius: 6px; background: %2; }")
            .arg(cssColor(palette.border), cssColor(palette.surface)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    text_->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(cssColor(palette.heading)));
    row->addWidget(text_, 1);
    auto* arrow = new QLabel(this);
    arrow->setPixmap(AssetLoader::pixmap(QStringLiteral("file/icon_down"), QSize(12, 12), devicePixelRatioF()));
    row->addWidget(arrow);

    // The Qt::Popup flag makes this a window of its own that closes on a click outside it, while
    // the parent still owns and deletes it.
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setObjectName(QStringLiteral("FileFilter"));
    popup_->setStyleSheet(QStringLiteral("#FileFilter { background: %1; border: 1px solid %2; }")
            .arg(cssColor(palette.surface), cssColor(palette.divider)));
    auto* column = new QVBoxLayout(popup_);
    column->setContentsMargins(4, 4, 4, 4);
    for (const bool normal : {true, false}) {
        auto* entry = new QPushButton(popup_);
        entry->setFlat(true);
        // The mode is kept on the button, so that follow() and retranslate() can tell the entries
        // apart without relying on their order.
        entry->setProperty("normal", normal);
        connect(entry, &QPushButton::clicked, this, [this, normal] {
            // Hidden before the signal goes out, because a directly connected slot runs inside the
            // emit and may open a dialog while the pop-up would still be up.
            popup_->hide();
            emit modeChosen(normal);
        });
        column->addWidget(entry);
        entries_ << entry;
    }
    if (sdk_ != nullptr) {
        connect(&sdk_->orderNormal, &Observable::changed, this, &SwitchNetworkModeWidget::follow);
    }
    // Comes after the loop because it fills in the texts of the entries made there, and through
    // follow() the label and highlight for the starting state.
    retranslate();
}

QString SwitchNetworkModeWidget::getLabelName(bool normal)
{
    const auto& mine = nas_file_manager::t().mine();
    return normal ? mine.normalMode() : mine.loopbackMode();
}

void SwitchNetworkModeWidget::follow()
{
    // Without a controller the selector shows normal mode.
    const bool normal = sdk_ == nullptr || sdk_->orderNormal.value();
    text_->setText(getLabelName(normal));
    const NasPalette& palette = NasPalette::current();
    for (QPushButton* entry : entries_) {
        const bool current = entry->property("normal").toBool() == normal;
        entry->setStyleSheet(QStringLiteral("text-align: left; padding: 8px; border: none; color: %1; background: %2;")
                .arg(cssColor(palette.heading), current ? cssColor(palette.surfaceMuted) : QStringLiteral("transparent")));
    }
}

void SwitchNetworkModeWidget::retranslate()
{
    for (QPushButton* entry : entries_) {
        entry->setText(getLabelName(entry->property("normal").toBool()));
    }
    // The label of the closed box is translated text as well, and it is set there.
    follow();
}

void SwitchNetworkModeWidget::openPopup()
{
    popup_->setFixedWidth(width());
    // A pop-up window is placed in screen coordinates, so the point just below the box's lower
    // left corner has to be mapped first.
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
}

void SwitchNetworkModeWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        openPopup();
    }
    QFrame::mouseReleaseEvent(event);
}
