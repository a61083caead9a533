/*
 * Builds a small card with two pressable entries, one for sending a folder and one for receiving
 * with a key, and turns a press into sendChosen() or receiveChosen(). An entry creates its own
 * labels and hands them back through reference parameters, so the card can write their texts
 * later. Mouse and keyboard end in the same callback. The card neither closes itself nor starts
 * any work; its texts are set at the end of construction and again on a language change.
 */
#include "app/pages/sync/dialog_create_sync_widget.h"

#include "app/util/app_texts.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <functional>

namespace {

// One entry of the pop-up: an icon beside a title and a line, pressed as a whole.
class CreateEntry final : public QFrame {
public:
    // `title` and `text` are outputs: the caller's pointers are overwritten with labels that this
    // entry owns and that are still empty.
    CreateEntry(const QString& icon, QLabel*& title, QLabel*& text, std::function<void()> onPress, QWidget* parent)
        : QFrame(parent)
        , onPress_(std::move(onPress))
    {
        setCursor(Qt::PointingHandCursor);
        // Tab can reach the entry, but a click does not move the focus to it.
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
        const NasPalette& colours = NasPalette::current();
        // The selector below matches this property because QLabel is itself a QFrame; a plain
        // QFrame rule would also paint the labels inside.
        setProperty("syncEntry", true);
        setStyleSheet(QStringLiteral("QFrame[syncEntry=\"true\"]:hover, QFrame[syncEntry=\"true\"]:focus { background: %1; border-radius: 6px; }")
                          .arg(cssColor(colours.accentPale)));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        row->addWidget(new LoadAssetImage(icon, 36, 36, this, colours.accent), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        title = new QLabel(this);
        NasTextStyles::style(colours.heading, 15, 600).applyTo(title);
        text = new QLabel(this);
        text->setWordWrap(true);
        NasTextStyles::style(colours.secondaryText, 13).applyTo(text);
        texts->addWidget(title);
        texts->addWidget(text);
        row->addLayout(texts, 1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Dragging off the entry before letting go cancels the press.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            // The callback comes last because the opener closes the pop-up from inside it; nothing
            // of the entry is used afterwards.
            onPress_();
            return;
        }
        QFrame::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
            onPress_();
            return;
        }
        QFrame::keyPressEvent(event);
    }

private:
    std::function<void()> onPress_;
};

} // namespace

DialogCreateSyncWidget::DialogCreateSyncWidget(QWidget* parent)
    : QFrame(parent)
{
    // The style sheet below selects by this name, so both must change together.
    setObjectName(QStringLiteral("createSyncPopup"));
    const NasPalette& colours = NasPalette::current();
    setStyleSheet(QStringLiteral("QFrame#createSyncPopup { background: %1; border-radius: 8px; }").arg(cssColor(colours.surface)));
    setFixedWidth(380);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(colours.shadow);
    setGraphicsEffect(shadow);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    auto* send = new CreateEntry(QStringLiteral("sync/icon_dialog_create_sync"), sendTitle_, sendText_,
        [this] { Q_EMIT sendChosen(); }, this);
    send->setObjectName(QStringLiteral("sendFolder"));
    auto* receive = new CreateEntry(QStringLiteral("sync/icon_dialog_sync_link"), receiveTitle_, receiveText_,
        [this] { Q_EMIT receiveChosen(); }, this);
    receive->setObjectName(QStringLiteral("receiveFolder"));
    column->addWidget(send);
    column->addWidget(receive);
    // Has to follow both entries, since their constructors are what fill the four label pointers.
    retranslate();
}

void DialogCreateSyncWidget::retranslate()
{
    const auto& mine = appTexts(this).mine();
    sendTitle_->setText(mine.standardFolder());
    sendText_->setText(mine.suitableSyncingYourOwnDevices());
    receiveTitle_->setText(mine.connectionKeyOrLink());
    receiveText_->setText(mine.cannotChangeAccessPermissions());
}

void DialogCreateSyncWidget::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}
