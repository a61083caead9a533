/*
 * Turns a list of row kinds into a builder that fills a context menu with self-painted buttons. A
 * click dismisses the menu and then passes the row's kind to the callback given to builder(). The
 * two dual backup rows also carry a help icon; eventFilter() watches the pointer over it and
 * showHelp() puts up or removes a text label floating in the surrounding window.
 */
#include "app/pages/file/file_context_menu.h"

#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace {

using FileMenuRules::Row;

constexpr int rowHeight = 40;
constexpr int helpSize = 16;

// Decides which rows get the help icon; paintEvent() later goes by the icon's presence and not by
// the kind.
bool hasHelp(Row row)
{
    return row == Row::dual || row == Row::undual;
}

} // namespace

namespace FileContextMenu {

QString titleOf(Row row)
{
    const auto& t = nas_file_manager::t();
    // There is no default case, so a compiler that checks enum switches can point out a new Row
    // without a title. The empty text at the end is for values outside the enum.
    switch (row) {
    case Row::open: return t.file().open();
    case Row::showInFolder: return t.file().showInFolder();
    case Row::remove: return t.common().delete_();
    case Row::move: return t.common().move();
    case Row::copy: return t.common().copy();
    case Row::rename: return t.common().rename();
    case Row::share: return t.main().share();
    case Row::unshare: return t.common().unshare();
    case Row::dual: return t.file().dualBackup();
    case Row::undual: return t.file().cancelingDoubleBackup();
    case Row::download: return t.mine().download();
    case Row::decompression: return t.mine().decompression();
    case Row::favorite: return t.file().shortcut();
    case Row::details: return t.common().details();
    }
    return {};
}

ContextMenuBuilder builder(std::vector<Row> rows, std::function<void(Row)> onRow)
{
    // The builder owns its rows and callback, so it may run after builder()'s caller has returned,
    // and more than once.
    return [rows = std::move(rows), onRow = std::move(onRow)](ContextMenu& menu) {
        QList<QWidget*> items;
        const QPointer<ContextMenu> open(&menu);
        for (const Row row : rows) {
            // Made without a parent; the rows are handed over in the returned list.
            auto* item = new FileMenuRow(row);
            QObject::connect(item, &QPushButton::clicked, item, [open, onRow, row] {
                // The menu is dismissed before the callback runs, so the row's action starts with
                // the menu already told to close. The weak pointer covers a menu that is gone by
                // then.
                if (open) {
                    open->dismiss();
                }
                if (onRow) {
                    onRow(row);
                }
            });
            items.append(item);
        }
        return items;
    };
}

} // namespace FileContextMenu

FileMenuRow::FileMenuRow(Row row, QWidget* parent)
    : QPushButton(parent)
    , row_(row)
{
    setObjectName(QStringLiteral("menuRow_") + FileMenuRules::toString(row));
    setFixedHeight(rowHeight);
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    setText(FileContextMenu::titleOf(row));
    // Makes Qt repaint the row when the pointer enters or leaves, which the highlight in
    // paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    if (hasHelp(row)) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 16, 0);
        layout->addStretch(1);
        help_ = new LoadAssetImage(QStringLiteral("file/icon_help"), helpSize, helpSize, this);
        help_->setObjectName(QStringLiteral("dualBackupHelp"));
        // The icon is a widget of its own and receives its own enter and leave events, so the row
        // has to listen in on them.
        help_->installEventFilter(this);
        layout->addWidget(help_);
    }
}

void FileMenuRow::paintEvent(QPaintEvent*)
{
    const NasPalette& palette = NasPalette::current();
    QPainter painter(this);
    if (underMouse()) {
        painter.fillRect(rect(), palette.accentTint);
    }
    painter.setFont(NasTextStyles::font(14));
    painter.setPen(palette.text);
    // With a help icon the text ends 60 px before the right edge, otherwise 20. In a row 200 wide
    // that leaves 120 px or 160 px, and longer titles are elided.
    const int right = help_ != nullptr ? helpSize + 24 : 0;
    const QRect box = rect().adjusted(20, 0, -20 - right, 0);
    painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(painter.font()).elidedText(text(), Qt::ElideRight, box.width()));
}

bool FileMenuRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == help_) {
        if (event->type() == QEvent::Enter) {
            // Hiding counts as leaving: the label belongs to the window and not to the menu, so it
            // would otherwise stay on screen when the menu closes under the pointer.
            showHelp(true);
        } else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide) {
            showHelp(false);
        }
    }
    return QPushButton::eventFilter(watched, event);
}

void FileMenuRow::showHelp(bool shown)
{
    if (!shown) {
        if (helpText_ != nullptr) {
            helpText_->deleteLater();
            helpText_ = nullptr;
        }
        return;
    }
    QWidget* top = window();
    // A label already shown is kept, so repeated enter events do not stack up several.
    if (helpText_ != nullptr || top == nullptr || help_ == nullptr) {
        return;
    }
    // Parented to the window so that it can reach beyond the row without being clipped.
    helpText_ = new QLabel(nas_file_manager::t().file().dualBackupHelper(), top);
    helpText_->setObjectName(QStringLiteral("dualBackupHelpText"));
    helpText_->setWordWrap(true);
    helpText_->setTextFormat(Qt::PlainText);
    helpText_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; font-size: 12px; padding: 8px; border-radius: 6px; }")
                                 .arg(cssColor(NasPalette::current().toast), cssColor(NasPalette::current().onToast)));
    // The width is 326 less than the window's, held between 120 and 300: a window of 1000 gives
    // 300, one of 500 gives 174, one of 400 gives 120.
    const int boxWidth = std::max(120, std::min(top->width() - 326, 300));
    helpText_->setFixedWidth(boxWidth);
    // The width must be fixed first, since the wrapped height found here is used for the placing
    // below.
    helpText_->adjustSize();
    const QPoint iconTop = help_->mapTo(top, QPoint(help_->width() / 2, 0));
    QPoint place(iconTop.x() - boxWidth / 2, iconTop.y() - helpText_->height() - 6);
    // Centred above the icon, then pushed inside the window: for an icon at x = 980 in a window of
    // 1000, a label 300 wide moves from 830 to 700. The inner max keeps the upper bound from
    // falling below 0, as std::clamp requires.
    place.setX(std::clamp(place.x(), 0, std::max(0, top->width() - boxWidth)));
    place.setY(std::max(0, place.y()));
    helpText_->move(place);
    helpText_->raise();
    helpText_->show();
}

void FileMenuRow::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        setText(FileContextMenu::titleOf(row_));
    }
}
