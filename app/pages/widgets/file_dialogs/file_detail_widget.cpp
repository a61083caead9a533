/*
 * Builds the details panel of an entry and keeps its texts current. The constructor creates the
 * rows empty, each under its label key, and then retranslate() fills in labels and values, ending
 * in showFigures() for the times and the size. When the device's answer arrives, the observables
 * of FileDetailSdk call showFigures() again, while a language change runs the whole of
 * retranslate(). The value of each row is kept uncut in FileDetailItem and shortened anew when the
 * width changes.
 */
#include "app/pages/widgets/file_dialogs/file_detail_widget.h"

#include "app/pages/widgets/file_dialogs/file_detail_sdk.h"
#include "app/pages/widgets/file_dialogs/file_dialog_parts.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/image_utils.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/format/file_size.h"
#include "nas_core/format/fix_auto_lines.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 520;
constexpr int kIconSize = 28;

// "file_type" is preferred; "ftype" is read only when that one is empty.
QString kindOf(const FileDetailSdk& detail)
{
    const QString kind = detail.item().getString("file_type");
    return kind.isEmpty() ? detail.item().getString("ftype") : kind;
}

// Decides whether the shooting rows exist at all. An entry of the shares page is not counted as
// media, whatever its kind.
bool isMedia(const FileDetailSdk& detail)
{
    const QString kind = kindOf(detail);
    return !detail.isShare() && (kind == QLatin1String("PIC") || kind == QLatin1String("VIDEO"));
}

} // namespace

FileDetailItem::FileDetailItem(QString icon, QString label, QString value, QString tooltip, QWidget* parent)
    : QWidget(parent)
    , value_(std::move(value))
    , label_(file_dialog_parts::label(label, this, 12, 400, false))
    , valueLabel_(file_dialog_parts::label({}, this, 14, 400, false))
{
    // The shared helper gives body text colour, so the label is styled again in the secondary
    // colour.
    NasTextStyles::style(NasPalette::current().secondaryText, 12).applyTo(label_);
    label_->setObjectName(QStringLiteral("label"));
    valueLabel_->setObjectName(QStringLiteral("value"));
    valueLabel_->setMinimumWidth(40);
    // With the width hint ignored, a long value cannot widen the panel, and the shortened text set
    // by elide() does not feed back into the layout. The minimum of 40 keeps the value from
    // shrinking to nothing.
    valueLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    if (!tooltip.isEmpty()) {
        valueLabel_->setToolTip(tooltip);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new LoadAssetImage(std::move(icon), kIconSize, kIconSize, this), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    column->addWidget(label_);
    column->addWidget(valueLabel_);
    row->addLayout(column, 1);
    elide();
}

void FileDetailItem::setLabel(const QString& label)
{
    label_->setText(label);
}

void FileDetailItem::setValue(const QString& value)
{
    value_ = value;
    elide();
}

// Cuts from value_, not from the text on show, so a wider row gets back the characters that a
// narrower one lost. The floor of 40 matches the label's minimum width.
void FileDetailItem::elide()
{
    const int width = std::max(40, valueLabel_->width());
    valueLabel_->setText(valueLabel_->fontMetrics().elidedText(value_, Qt::ElideRight, width));
}

void FileDetailItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The cut depends on the label's width, so it has to be made again at each new size.
    elide();
}

FileDetailWidget::FileDetailWidget(std::shared_ptr<FileDetailSdk> detail, std::function<void()> close, QWidget* parent)
    : DialogCard(kWidth, std::nullopt, 8, parent)
    , detail_(std::move(detail))
    , name_(file_dialog_parts::label({}, this, 16, 500, false))
{
    setObjectName(QStringLiteral("fileDetail"));
    const SdkFileItem& item = detail_->item();
    // Shares carry their name under another key than ordinary entries. The full name is also the
    // tooltip, as the header may clip it.
    const QString name = detail_->isShare() ? item.getString("name") : item.getString("file_name");
    name_->setObjectName(QStringLiteral("name"));
    name_->setText(name);
    name_->setToolTip(name);
    // Lets the name give way, so that a long one does not push the close button out or widen the
    // card.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 18, 24);
    column->setSpacing(16);
    auto* header = new QHBoxLayout();
    header->addWidget(name_, 1);
    header->addWidget(file_dialog_parts::closeIcon(22, std::move(close), this), 0, Qt::AlignTop);
    column->addLayout(header);

    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("detailBox"));
    box->setStyleSheet(QStringLiteral("QFrame#detailBox { border: 1px solid %1; border-radius: 6px; }")
                           .arg(cssColor(NasPalette::current().divider)));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(16, 14, 16, 14);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(16);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addWidget(box);

    const QString location = item.absolutePath();
    // Places a row by the number of rows added before it: index 3 goes to grid row 1, column 1,
    // and index 6 to grid row 3, column 0. The index must be read before push_back(). The label
    // key doubles as object name and as the key for row().
    const auto add = [&](const QString& icon, const QString& labelKey, const QString& tooltip) {
        auto* shown = new FileDetailItem(icon, {}, {}, tooltip, box);
        shown->setObjectName(labelKey);
        const int index = static_cast<int>(rows_.size());
        grid->addWidget(shown, index / 2, index % 2);
        rows_.push_back(Row {labelKey, shown});
    };
    // The times, the location and the size are added for each entry; showFigures() uses three of
    // these rows without a null check, so they must stay unconditional.
    add(QStringLiteral("file/icon_file_create_ts"), QStringLiteral("common.creationTime"), {});
    add(QStringLiteral("file/icon_file_modify_time"), QStringLiteral("common.modificationTime"), {});
    add(QStringLiteral("file/icon_file_location"), QStringLiteral("common.fileLocation"), location);
    add(QStringLiteral("file/icon_file_size"), QStringLiteral("common.fileSize"), {});
    if (isMedia(*detail_)) {
        add(QStringLiteral("file/icon_file_address"), QStringLiteral("common.shootingLocation"), item.address());
        add(QStringLiteral("file/icon_file_pic_device"), QStringLiteral("common.shootingTerminal"), {});
        // A folder has no resolution, even when its kind is that of a picture or video.
        if (item.isFile()) {
            add(QStringLiteral("file/icon_file_pic_size"), QStringLiteral("common.resolution"), {});
        }
    }
    connect(&detail_->created, &Observable::changed, this, &FileDetailWidget::showFigures);
    connect(&detail_->modified, &Observable::changed, this, &FileDetailWidget::showFigures);
    connect(&detail_->size, &Observable::changed, this, &FileDetailWidget::showFigures);
    // Comes last because it fills the rows made above, which have neither label nor value yet.
    retranslate();
}

FileDetailItem* FileDetailWidget::row(const QString& labelKey) const
{
    for (const Row& shown : rows_) {
        if (shown.labelKey == labelKey) {
            return shown.item;
        }
    }
    return nullptr;
}

// Writes each text that depends on the language. The optional rows are looked up first and skipped
// when the entry has none.
void FileDetailWidget::retranslate()
{
    const auto& texts = appTexts(this);
    const SdkFileItem& item = detail_->item();
    for (const Row& shown : rows_) {
        // A key without a text leaves the label empty.
        shown.item->setLabel(texts[shown.labelKey].text().value_or(QString()));
    }
    if (FileDetailItem* location = row(QStringLiteral("common.fileLocation"))) {
        location->setValue(FixAutoLines::fixAutoLines(item.absolutePath()));
    }
    if (FileDetailItem* place = row(QStringLiteral("common.shootingLocation"))) {
        const QString address = item.address();
        place->setValue(address.isEmpty() ? texts.common().unknown() : FixAutoLines::fixAutoLines(address));
    }
    if (FileDetailItem* terminal = row(QStringLiteral("common.shootingTerminal"))) {
        terminal->setValue(ImageUtils::getTerminalName(item.getString("meta")));
    }
    if (FileDetailItem* resolution = row(QStringLiteral("common.resolution"))) {
        const qint64 width = item.width();
        // A width of -1 stands for no known size; otherwise 1920 and 1080 read "1920x1080".
        resolution->setValue(width == -1 ? texts.common().unknown()
                                         : QStringLiteral("%1x%2").arg(width).arg(item.height()));
    }
    // The times and the size can hold translated words too, such as "searching", so they follow
    // the language as well.
    showFigures();
}

// Runs for a change of any one of the three observables and writes all three rows. A time without
// a value yet shows the searching text.
void FileDetailWidget::showFigures()
{
    const auto& texts = appTexts(this);
    const QString searching = texts.file().searching();
    row(QStringLiteral("common.creationTime"))->setValue(detail_->created.value().value_or(searching));
    row(QStringLiteral("common.modificationTime"))->setValue(detail_->modified.value().value_or(searching));
    const qint64 size = detail_->size.value();
    const bool folder = !detail_->item().isFile();
    // A folder with size 0 reads as still being calculated, whereas a file with size 0 shows
    // filesize(0), since an empty file is a valid answer.
    row(QStringLiteral("common.fileSize"))->setValue(size < 1 && folder ? texts.common().beCalculating() : filesize(size));
}

void FileDetailWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Done before the base class gets the event, which is passed on in each case.
        retranslate();
    }
    DialogCard::changeEvent(event);
}
