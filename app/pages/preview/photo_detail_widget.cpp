/*
 * Builds the details panel once and refills it whenever the record, the error text or the language
 * changes. The labels are made empty by build(), and refresh() alone decides their texts and which
 * rows are visible, from the entry, the record and the failure held by the shared PhotoDetailSdk.
 * The panel does not start the request itself; it shows whatever state the PhotoDetailSdk is in.
 * Each row is found by its key, which ties the layout table, refresh() and valueOf() together.
 */
#include "app/pages/preview/photo_detail_widget.h"

#include "app/pages/preview/photo_detail_sdk.h"
#include "app/util/app_texts.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/assets/image_utils.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/format/file_size.h"
#include "nas_core/format/fix_auto_lines.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// One entry of the box. The widgets belong to their Qt parents and the Row only points at them;
// box holds icon, label and value, so hiding it hides the whole entry.
struct PhotoDetailWidget::Row {
    QString key;
    QWidget* box = nullptr;
    QLabel* label = nullptr;
    QLabel* value = nullptr;
};

namespace {

constexpr int panelWidth = 520;

} // namespace

PhotoDetailWidget::PhotoDetailWidget(std::shared_ptr<PhotoDetailSdk> sdk, std::function<void()> onClose, QWidget* parent)
    : QFrame(parent)
    , sdk_(std::move(sdk))
    , onClose_(std::move(onClose))
{
    setObjectName(QStringLiteral("photoDetail"));
    // The selectors go by object name, so the border and background stay on the panel and its box
    // and do not spread to the labels inside.
    setStyleSheet(QStringLiteral("#photoDetail { background: %1; border-radius: 8px; } #photoDetailBox { border: 1px solid %2; border-radius: 6px; }")
                      .arg(cssColor(NasPalette::current().surface), cssColor(NasPalette::current().divider)));
    // Must come before refresh(), which uses rows_ and failure_ without checking them.
    build();
    // An answer changes either the record or the failure, so both are followed.
    connect(&sdk_->record, &Observable::changed, this, [this] { refresh(); });
    connect(&sdk_->failure, &Observable::changed, this, [this] { refresh(); });
    refresh();
}

// Defined here because Row is complete only in this file, and destroying rows_ needs the complete
// type.
PhotoDetailWidget::~PhotoDetailWidget() = default;

QSize PhotoDetailWidget::sizeHint() const
{
    // Fixes the preferred width at 520 and leaves the height to the layout, so long values do not
    // widen the panel when adjustSize() runs.
    return QSize(panelWidth, QFrame::sizeHint().height());
}

void PhotoDetailWidget::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);
    auto* head = new QHBoxLayout;
    title_ = new QLabel(sdk_->photo().fileName(), this);
    title_->setObjectName(QStringLiteral("photoDetailTitle"));
    NasTextStyles::get303133Style(16, QFont::Medium).applyTo(title_);
    head->addWidget(title_, 1);
    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("photoDetailClose"));
    close->setFlat(true);
    close->setFixedSize(24, 24);
    // Drawn for the screen's pixel ratio, so that the icon stays sharp on a scaled display.
    close->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("login/icon_close_forgot_pwd"), QSize(16, 16), devicePixelRatioF())));
    close->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    connect(close, &QPushButton::clicked, this, [this] {
        if (onClose_) {
            onClose_();
        }
    });
    head->addWidget(close);
    column->addLayout(head);

    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("photoDetailBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(14);
    // Key, icon and grid column of each entry; the order within a column is the order from top to
    // bottom. A key added here also needs a branch in refresh(), or its label and value stay
    // empty.
    const struct {
        const char* key;
        const char* icon;
        int column;
    } layout[] = {
        {"creationTime", "file/icon_file_create_ts", 0},
        {"fileLocation", "file/icon_file_location", 0},
        {"shootingLocation", "file/icon_file_address", 0},
        {"resolution", "file/icon_file_pic_size", 0},
        {"modificationTime", "file/icon_file_modify_time", 1},
        {"fileSize", "file/icon_file_size", 1},
        {"shootingTerminal", "file/icon_file_pic_device", 1},
    };
    // The next free grid row of each column, counted separately: "resolution" is the fourth entry
    // on the left and lands in row 3, "modificationTime" is the first on the right and lands in
    // row 0.
    int rowsIn[2] = {0, 0};
    for (const auto& spec : layout) {
        auto row = std::make_unique<Row>();
        row->key = QString::fromLatin1(spec.key);
        row->box = new QWidget(box);
        auto* line = new QHBoxLayout(row->box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(new LoadAssetImage(QString::fromLatin1(spec.icon), 16, 16, row->box));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        row->label = new QLabel(row->box);
        NasTextStyles::get909399Style(12).applyTo(row->label);
        row->value = new QLabel(row->box);
        row->value->setObjectName(QStringLiteral("photoDetail_") + row->key);
        row->value->setMinimumWidth(0);
        // Also the width at which refresh() cuts the text, so changing it moves the ellipsis too.
        row->value->setMaximumWidth(190);
        NasTextStyles::get303133Style(13).applyTo(row->value);
        texts->addWidget(row->label);
        texts->addWidget(row->value);
        line->addLayout(texts, 1);
        grid->addWidget(row->box, rowsIn[spec.column]++, spec.column);
        rows_.push_back(std::move(row));
    }
    // Row 4 is the first one below the longest column; it takes up spare height and keeps the
    // entries together at the top.
    grid->setRowStretch(4, 1);
    column->addWidget(box);
    failure_ = new QLabel(this);
    failure_->setObjectName(QStringLiteral("photoDetailFailure"));
    failure_->setWordWrap(true);
    NasTextStyles::getFF4F4FStyle(12).applyTo(failure_);
    column->addWidget(failure_);
}

// Sets every text anew from the current state, so it can run at any time and in any order with the
// signals. Without a record, a value comes from the entry where it has one, and otherwise from a
// waiting text or, after a failure, the unknown text.
void PhotoDetailWidget::refresh()
{
    const auto& common = appTexts(this).common();
    const auto& file = appTexts(this).file();
    const std::optional<SdkSearchFileItem>& record = sdk_->record.value();
    const SdkPhotoRemote& photo = sdk_->photo();
    const bool failed = !sdk_->failure.value().isEmpty();
    // Measures against the maximum width and not the current one, which is not settled before the
    // first layout.
    const auto elided = [](QLabel* label, const QString& text) {
        label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->maximumWidth()));
    };
    for (const auto& row : rows_) {
        bool shown = true;
        QString value;
        const QString& key = row->key;
        if (key == QLatin1String("creationTime")) {
            row->label->setText(common.creationTime());
            value = record ? record->createTime() : photo.getString("create_time");
        } else if (key == QLatin1String("fileLocation")) {
            row->label->setText(common.fileLocation());
            value = record ? record->absolutePath() : photo.absolutePath();
            // The tooltip keeps the full path, since the label may show it cut.
            row->value->setToolTip(value);
        } else if (key == QLatin1String("shootingLocation")) {
            row->label->setText(common.shootingLocation());
            // Hidden until there is a record; after that an empty address reads as unknown.
            shown = record.has_value();
            value = record && !record->address().isEmpty() ? FixAutoLines::fixAutoLines(record->address()) : common.unknown();
        } else if (key == QLatin1String("resolution")) {
            row->label->setText(common.resolution());
            shown = record.has_value();
            // A width of -1 means that the size is not known. 4000 by 3000 reads "4000x3000".
            value = record && record->width() != -1 ? QStringLiteral("%1x%2").arg(record->width()).arg(record->height()) : common.unknown();
        } else if (key == QLatin1String("modificationTime")) {
            row->label->setText(common.modificationTime());
            // Three states: the record's time, unknown after a failure, or the searching text
            // while the answer is pending.
            value = record ? record->modifyTime() : (failed ? common.unknown() : file.searching());
        } else if (key == QLatin1String("fileSize")) {
            row->label->setText(common.fileSize());
            value = record ? filesize(record->fileSize()) : (failed ? common.unknown() : common.beCalculating());
        } else if (key == QLatin1String("shootingTerminal")) {
            row->label->setText(common.shootingTerminal());
            shown = record.has_value();
            value = record ? ImageUtils::getTerminalName(record->getString("meta")) : QString();
        }
        row->box->setVisible(shown);
        elided(row->value, value);
        // Keeps the uncut text for valueOf(), and nothing for a hidden row.
        row->value->setProperty("fullValue", shown ? value : QString());
    }
    failure_->setText(sdk_->failure.value());
    failure_->setVisible(failed);
    // Rows and the failure text come and go, so the height has to be taken again.
    adjustSize();
}

// Reads the stored property and not the label, whose text may end in an ellipsis. An unknown key
// gives an empty string, just as a hidden row does.
QString PhotoDetailWidget::valueOf(const QString& row) const
{
    for (const auto& entry : rows_) {
        if (entry->key == row) {
            return entry->value->property("fullValue").toString();
        }
    }
    return {};
}

QString PhotoDetailWidget::failureText() const
{
    // Asks about visibility relative to the panel, so the text is also found while the panel
    // itself is not on screen.
    return failure_->isVisibleTo(this) ? failure_->text() : QString();
}

void PhotoDetailWidget::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // The labels hold finished strings, so a new language shows only after they are set again.
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
}
