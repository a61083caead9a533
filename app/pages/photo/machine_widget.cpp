/*
 * Builds the phone filter and the entries of its pop-up. A left click on the filter builds a card
 * with one entry per known phone; a click on an entry travels back through a signal, which closes
 * the pop-up and reports the name. The filter does not change the selection itself: its label
 * follows the repository's selected machine, whoever sets it. Both widgets recompute their text on
 * a language change.
 */
#include "app/pages/photo/machine_widget.h"

#include "app/pages/photo/remote_repository.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_sdk/util/visible_name.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
// Compares with the repository's marker for all phones, so the stored name stays independent of
// the language and just the shown text is translated.
QString labelOf(const QString& name, const QWidget* context)
{
    return name == RemoteRepository::allMachines ? appTexts(context).photo().all() : VisibleName::of(name);
}
} // namespace

MachineItemWidget::MachineItemWidget(QString name, QWidget* parent)
    : QWidget(parent)
    , name_(std::move(name))
    , label_(new QLabel(this))
{
    // The style sheet in restyle() selects by this name; change both together.
    setObjectName(QStringLiteral("machineItem"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(40);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    label_->setFont(NasTextStyles::font(14));
    // Keeps a name that contains markup from being read as rich text.
    label_->setTextFormat(Qt::PlainText);
    row->addWidget(label_);
    label_->setText(shownText());
    restyle();
}

QString MachineItemWidget::shownText() const
{
    return labelOf(name_, this);
}

void MachineItemWidget::setCurrent(bool current)
{
    current_ = current;
    label_->setFont(NasTextStyles::font(14, current ? 600 : NasTextStyles::defaultWeight));
    restyle();
}

// Rebuilds the whole style from both flags. Hovering changes background and text, while being
// current changes only the text, so a current entry that is not hovered keeps the surface
// background.
void MachineItemWidget::restyle()
{
    const NasPalette& palette = NasPalette::current();
    setStyleSheet(QStringLiteral("#machineItem { background: %1; } QLabel { color: %2; }")
                      .arg(cssColor(hovered_ ? palette.accentTint : palette.surface),
                          cssColor(hovered_ || current_ ? palette.accent : palette.text)));
}

void MachineItemWidget::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    restyle();
    QWidget::enterEvent(event);
}

void MachineItemWidget::leaveEvent(QEvent* event)
{
    hovered_ = false;
    restyle();
    QWidget::leaveEvent(event);
}

void MachineItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // dragging off the entry cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT chosen(name_);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void MachineItemWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        label_->setText(shownText());
    }
    QWidget::changeEvent(event);
}

MachineWidget::MachineWidget(std::shared_ptr<RemoteRepository> photos, DialogHost* dialogs, QWidget* parent)
    : QWidget(parent)
    , photos_(std::move(photos))
    , dialogs_(dialogs)
    , label_(new QLabel(this))
    , arrow_(new LoadAssetImage(QStringLiteral("mine/icon_download_app_arrow"), 12, 12, this))
{
    setObjectName(QStringLiteral("machineFilter"));
    setCursor(Qt::PointingHandCursor);
    // As wide as its pop-up, its text at the right: the pop-up opens centred under it, so it
    // stays inside the window at the page's right edge.
    setMinimumWidth(menuWidth);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 4, 4);
    row->setSpacing(6);
    row->addStretch(1);
    label_->setFont(NasTextStyles::font(14));
    label_->setTextFormat(Qt::PlainText);
    QPalette colours = label_->palette();
    colours.setColor(QPalette::WindowText, NasPalette::current().text);
    label_->setPalette(colours);
    row->addWidget(label_);
    row->addWidget(arrow_);
    // The label changes when the repository's selection does, not when an entry is clicked.
    connect(&photos_->selectedMachine, &Observable::changed, this, &MachineWidget::refresh);
    refresh();
}

QString MachineWidget::shownText() const
{
    return labelOf(photos_->selectedMachine.value(), this);
}

void MachineWidget::refresh()
{
    label_->setText(shownText());
}

void MachineWidget::openMenu()
{
    // The host is held by a QPointer, so this covers both a filter made without one and a host
    // destroyed since.
    if (dialogs_ == nullptr) {
        return;
    }
    // The list and the current name are copied for the builder, which therefore reads nothing from
    // the filter or the repository.
    const QList<SdkListDev> machines = photos_->machineList.value();
    const QString current = photos_->selectedMachine.value();
    // The pop-up belongs to the host and may outlast the filter; its entries check this pointer
    // before they use it.
    const QPointer<MachineWidget> self(this);
    DialogOptions options;
    options.anchor = this;
    options.keepSingle = true;
    dialogs_->show(menuTag, [machines, current, self]() -> QWidget* {
        auto* card = new QFrame;
        card->setObjectName(QStringLiteral("machineMenu"));
        card->setFixedWidth(menuWidth);
        const NasPalette& palette = NasPalette::current();
        // The second colour serves both the border and the separator lines.
        card->setStyleSheet(QStringLiteral("#machineMenu { background: %1; border: 1px solid %2; border-radius: 6px; }"
                                           " #machineLine { background: %2; }")
                                .arg(cssColor(palette.surface), cssColor(palette.hairline)));
        auto* column = new QVBoxLayout(card);
        // One pixel at each side keeps the entries' backgrounds off the card's border.
        column->setContentsMargins(1, 4, 1, 4);
        column->setSpacing(0);
        for (qsizetype i = 0; i < machines.size(); ++i) {
            // A line goes before each entry but the first, so three phones get two lines.
            if (i > 0) {
                auto* line = new QFrame(card);
                line->setObjectName(QStringLiteral("machineLine"));
                line->setFixedHeight(1);
                column->addWidget(line);
            }
            auto* item = new MachineItemWidget(machines.at(i).getString("file_name"), card);
            // Compares the raw names, not the shown texts, so the mark does not depend on
            // translation.
            item->setCurrent(item->name() == current);
            // With the card as context, the connection ends when the card is destroyed.
            QObject::connect(item, &MachineItemWidget::chosen, card, [self](const QString& name) {
                if (self == nullptr) {
                    return;
                }
                // Only the filter's own pop-up closes, whatever else is open.
                if (self->dialogs_ != nullptr) {
                    self->dialogs_->close(menuTag);
                }
                Q_EMIT self->machineChosen(name);
            });
            column->addWidget(item);
        }
        return card;
    }, std::move(options));
}

void MachineWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        openMenu();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void MachineWidget::changeEvent(QEvent* event)
{
    // The label may be the translated word for all phones, so it has to be computed again.
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
    QWidget::changeEvent(event);
}
