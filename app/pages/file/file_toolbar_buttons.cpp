/*
 * Builds the push buttons of the file page and the pop-ups that two of them open. Colours come
 * from NasPalette and icons from asset names. A click reaches openPopup(), which hands DialogHost
 * a builder for the card; a click on one of its rows then acts on FileSdk, starting an upload or
 * setting the sort key or direction. The builders and row handlers hold copied values and
 * QPointers instead of the button itself, because the host or FileSdk may be gone by the time a
 * row is clicked. Buttons that look up their own translated text set it again on LanguageChange.
 */
#include "app/pages/file/file_toolbar_buttons.h"

#include "app/pages/file/file_sdk.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/style/nas_palette.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The widget only supplies its pixel ratio, read at the time of the call. The pixmap keeps that
// ratio until iconOf() is called again.
QIcon iconOf(const QString& asset, int side, const QWidget* widget, std::optional<QColor> tint = std::nullopt)
{
    return QIcon(AssetLoader::pixmap(asset, QSize(side, side), widget->devicePixelRatioF(), tint));
}

// A card of a pop-up with a row per choice.
QFrame* popupCard(int width)
{
    // Created without a parent; the builder that calls this returns the card to
    // DialogHost::show(). The object name matters to the style below: its selector limits the
    // border and rounding to the card, so child frames such as the divider do not get them.
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("filePopupCard"));
    card->setFixedWidth(width);
    card->setStyleSheet(QStringLiteral("#filePopupCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                            .arg(cssColor(NasPalette::current().surface), cssColor(NasPalette::current().divider)));
    // Only the width is fixed, so the height follows the rows. The sort card, for example, lays
    // out five rows of 40, a divider of 1 and margins of 6 + 6, which makes 213 pixels.
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(0);
    return card;
}

// The marking is fixed when the row is built. It is not updated while the pop-up is open, which
// suffices because a click on a row closes it.
QPushButton* popupRow(const QString& name, const QString& text, int height, bool marked, QWidget* parent)
{
    const NasPalette& palette = NasPalette::current();
    auto* row = new QPushButton(text, parent);
    row->setObjectName(name);
    row->setFixedHeight(height);
    row->setCursor(Qt::PointingHandCursor);
    // The current choice in the accent, as a chosen tab is marked; the faint fill alone was hard to see.
    row->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; font-size: 14px; padding: 0 12px; }"
                                      "QPushButton:hover { background: %3; }")
                           .arg(cssColor(marked ? palette.surfaceMuted : palette.surface), cssColor(marked ? palette.accent : palette.text),
                               cssColor(palette.accentTint)));
    return row;
}

} // namespace

FileBarButton::FileBarButton(QString icon, QString text, QWidget* parent)
    : QPushButton(parent)
{
    const NasPalette& palette = NasPalette::current();
    // These are the class's own constants, which hide QWidget::width() and height() inside the
    // class.
    setFixedSize(width, height);
    setCursor(Qt::PointingHandCursor);
    setText(text);
    setIcon(iconOf(icon, 16, this, palette.onAccent));
    setIconSize(QSize(16, 16));
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px; font-size: 14px; }")
                      .arg(cssColor(palette.accent), cssColor(palette.onAccent)));
}

FileNewFolderButton::FileNewFolderButton(QWidget* parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("newFolderButton"));
    setFixedHeight(36);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(16, 16));
    applyLook();
}

// Rebuilds text, icon and colours together from hovered_ and the current language, so the hover
// events and a language change can share it. Callers that change hovered_ must do so before
// calling this.
void FileNewFolderButton::applyLook()
{
    const NasPalette& palette = NasPalette::current();
    setText(appTexts(this).mine().newFolder());
    setIcon(iconOf(hovered_ ? QStringLiteral("file/icon_white_add") : QStringLiteral("file/icon_add"), 16, this,
        hovered_ ? palette.onAccent : palette.accent));
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px; padding: 0 14px; font-size: 14px; }")
                      .arg(cssColor(hovered_ ? palette.accent : palette.accentPale), cssColor(hovered_ ? palette.onAccent : palette.accent)));
}

void FileNewFolderButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    applyLook();
    QPushButton::enterEvent(event);
}

void FileNewFolderButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    applyLook();
    QPushButton::leaveEvent(event);
}

void FileNewFolderButton::changeEvent(QEvent* event)
{
    // The test for LanguageChange is needed: applyLook() sets a style sheet, which itself sends
    // this button a StyleChange event, so reacting to every change would call applyLook() again
    // from within itself.
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        applyLook();
    }
}

FileUpload::FileUpload(QString path, FilePageTools tools, QWidget* parent)
    : QPushButton(parent)
    , path_(std::move(path))
    , tools_(std::move(tools))
{
    const NasPalette& palette = NasPalette::current();
    setObjectName(QStringLiteral("uploadButton"));
    setFixedHeight(36);
    setCursor(Qt::PointingHandCursor);
    setText(appTexts(this).common().upload());
    setIcon(iconOf(QStringLiteral("file/icon_upload"), 16, this, palette.onAccent));
    setIconSize(QSize(16, 16));
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px; padding: 0 14px; font-size: 14px; }")
                      .arg(cssColor(palette.accent), cssColor(palette.onAccent)));
    connect(this, &QPushButton::clicked, this, &FileUpload::openPopup);
}

// Without a dialog host there is nowhere to show the card, so the click does nothing. A missing
// FileSdk does not stop the pop-up here; its rows then only close it.
void FileUpload::openPopup()
{
    DialogHost* host = tools_.page.dialogs;
    if (host == nullptr) {
        return;
    }
    const QPointer<DialogHost> overlay(host);
    const QPointer<FileSdk> sdk = tools_.sdk;
    const QString path = path_;
    const auto& file = appTexts(this).file();
    const QString uploadFile = file.uploadFile();
    const QString uploadFolder = file.uploadFolder();
    DialogOptions options;
    options.anchor = this;
    // The labels were read at the click and are captured as plain strings. The builder uses
    // nothing of the button except the static tag, so it does not capture this.
    host->show(tag, [=] {
        QFrame* card = popupCard(150);
        QPushButton* files = popupRow(QStringLiteral("uploadFileRow"), uploadFile, 50, false, card);
        QPushButton* folder = popupRow(QStringLiteral("uploadFolderRow"), uploadFolder, 50, false, card);
        card->layout()->addWidget(files);
        card->layout()->addWidget(folder);
        QObject::connect(files, &QPushButton::clicked, card, [overlay, sdk, path] {
            if (overlay) {
                overlay->close(tag);
            }
            if (sdk) {
                // The result is neither awaited nor read here; any progress or failure has to be
                // reported elsewhere.
                auto uploading = sdk->uploadFile(path);
                Q_UNUSED(uploading)
            }
        });
        QObject::connect(folder, &QPushButton::clicked, card, [overlay, sdk, path] {
            if (overlay) {
                overlay->close(tag);
            }
            if (sdk) {
                auto uploading = sdk->uploadFolder(path);
                Q_UNUSED(uploading)
            }
        });
        return card;
    }, std::move(options));
}

void FileUpload::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        setText(appTexts(this).common().upload());
    }
}

FileOrder::FileOrder(FilePageTools tools, QWidget* parent)
    : QPushButton(parent)
    , tools_(std::move(tools))
{
    setObjectName(QStringLiteral("sortButton"));
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // The button has no text of its own; a label and an arrow sit in a layout inside it.
    // QPushButton takes its size hint from its own text and icon, not from such a layout, which is
    // why refresh() sets the minimum width by hand.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(4);
    label_ = new QLabel(this);
    label_->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(cssColor(NasPalette::current().text)));
    arrow_ = new LoadAssetImage(QStringLiteral("file/icon_down"), 10, 10, this);
    row->addWidget(label_);
    row->addWidget(arrow_);
    setFixedHeight(30);
    // Must come after label_ and arrow_ are created, since refresh() uses both without a null
    // test.
    refresh();
    connect(this, &QPushButton::clicked, this, &FileOrder::openPopup);
}

void FileOrder::refresh()
{
    label_->setText(appTexts(this).file().sort());
    arrow_->setImage(open_ ? QStringLiteral("file/icon_up") : QStringLiteral("file/icon_down"));
    // The 26 covers the margins (4 + 4), the spacing (4) and the arrow (10), with 4 to spare. A
    // label 30 pixels wide gives a minimum of 56.
    setMinimumWidth(label_->sizeHint().width() + 26);
}

void FileOrder::openPopup()
{
    DialogHost* host = tools_.page.dialogs;
    FileSdk* sdk = tools_.sdk.data();
    // Unlike the upload pop-up, this one needs FileSdk from the start, because the rows show its
    // current values. The test comes before open_ is set, so the arrow does not turn up for a
    // pop-up that never appears.
    if (host == nullptr || sdk == nullptr) {
        return;
    }
    open_ = true;
    refresh();
    const QPointer<DialogHost> overlay(host);
    const QPointer<FileSdk> guarded(sdk);
    const QPointer<FileOrder> self(this);
    const auto& file = appTexts(this).file();
    struct Choice {
        QString name;
        QString text;
        std::function<bool()> marked;
        std::function<void()> apply;
    };
    // Key and direction are separate values, so one row is marked in each group: with name and
    // descending set, sortName and sortDesc are marked. Choosing sortSize then changes only the
    // key and leaves the direction as it was.
    const std::vector<Choice> keys {
        {QStringLiteral("sortTime"), file.sortTime(), [guarded] { return guarded && guarded->orderItem.value() == OrderItem::createTime; },
            [guarded] { if (guarded) guarded->orderItem.set(OrderItem::createTime); }},
        {QStringLiteral("sortName"), file.sortName(), [guarded] { return guarded && guarded->orderItem.value() == OrderItem::name; },
            [guarded] { if (guarded) guarded->orderItem.set(OrderItem::name); }},
        {QStringLiteral("sortSize"), file.sortSize(), [guarded] { return guarded && guarded->orderItem.value() == OrderItem::size; },
            [guarded] { if (guarded) guarded->orderItem.set(OrderItem::size); }},
    };
    const std::vector<Choice> directions {
        {QStringLiteral("sortDesc"), file.desc(), [guarded] { return guarded && guarded->isDesc.value(); },
            [guarded] { if (guarded) guarded->isDesc.set(true); }},
        {QStringLiteral("sortAsc"), file.asc(), [guarded] { return guarded && !guarded->isDesc.value(); },
            [guarded] { if (guarded) guarded->isDesc.set(false); }},
    };
    DialogOptions options;
    options.anchor = this;
    // The only place where open_ goes back to false, so the arrow turns down through the host's
    // callback and not through the row's click. The pointer is guarded because the pop-up may
    // close after the button is destroyed.
    options.onClosed = [self](const DialogResult&) {
        if (self) {
            self->open_ = false;
            self->refresh();
        }
    };
    host->show(tag, [=] {
        QFrame* card = popupCard(popupWidth);
        const auto add = [&](const Choice& choice) {
            QPushButton* row = popupRow(choice.name, choice.text, 40, choice.marked(), card);
            // The action is copied into the connection, because the choice it comes from belongs
            // to the builder's captures. The value is set before the pop-up is closed.
            QObject::connect(row, &QPushButton::clicked, card, [overlay, apply = choice.apply] {
                apply();
                if (overlay) {
                    overlay->close(tag);
                }
            });
            card->layout()->addWidget(row);
        };
        for (const Choice& choice : keys) {
            add(choice);
        }
        auto* divider = new QFrame(card);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(NasPalette::current().divider)));
        card->layout()->addWidget(divider);
        for (const Choice& choice : directions) {
            add(choice);
        }
        return card;
    }, std::move(options));
}

// Refreshing here also adapts the minimum width to the new word, and open_ keeps the arrow's
// direction if the pop-up is showing.
void FileOrder::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
}
