/*
 * Shows start-up notices as child widgets laid over a host widget. show() retires a notice of the
 * same key and puts up a new overlay, which then follows the host through an event filter: it
 * takes on the host's size and returns to the top when children are added. A dismissed overlay
 * stays a child until its deferred deletion, and closing_ marks that interval.
 */
#include "app/startup/startup_notice.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"

NoticeOverlay* NoticeOverlay::show(QWidget* host, const StartupNotice& notice)
{
    if (host == nullptr) {
        return nullptr;
    }
    for (NoticeOverlay* shown : host->findChildren<NoticeOverlay*>(Qt::FindDirectChildrenOnly)) {
        // An overlay already dismissed may still be among the children, awaiting deletion; it is
        // passed over.
        if (!shown->closing_ && shown->notice_.key == notice.key) {
            shown->dismiss();
        }
    }
    auto* overlay = new NoticeOverlay(host, notice);
    overlay->setGeometry(host->rect());
    // Qualified because the static show() of this class hides the inherited one.
    overlay->QWidget::show();
    overlay->raise();
    return overlay;
}

NoticePresenter NoticeOverlay::presenterFor(QWidget* host)
{
    // Held weakly: once the host is deleted the pointer is null and show() returns without doing
    // anything.
    return [host = QPointer<QWidget>(host)](const StartupNotice& notice) { NoticeOverlay::show(host, notice); };
}

NoticeOverlay::NoticeOverlay(QWidget* host, StartupNotice notice)
    : QWidget(host)
    , notice_(std::move(notice))
    , card_(new QWidget(this))
{
    setObjectName(QStringLiteral("startupNotice"));
    setAttribute(Qt::WA_StyledBackground);
    host->installEventFilter(this);

    card_->setObjectName(QStringLiteral("startupNoticeCard"));
    card_->setAttribute(Qt::WA_StyledBackground);
    card_->setStyleSheet(QStringLiteral("#startupNoticeCard { background: palette(window); border-radius: 12px; }"));
    auto* cardLayout = new QVBoxLayout(card_);
    cardLayout->setContentsMargins(28, 24, 28, 24);
    cardLayout->setSpacing(12);
    auto* title = new QLabel(notice_.title, card_);
    title->setObjectName(QStringLiteral("startupNoticeTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    // A 12 pt font, for example, gives a 15 pt title.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    title->setFont(titleFont);
    auto* text = new QLabel(notice_.text, card_);
    text->setObjectName(QStringLiteral("startupNoticeText"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cardLayout->addWidget(title);
    cardLayout->addWidget(text);
    if (notice_.offerQuit) {
        auto* quit = new QPushButton(nas_file_manager::t(host).startup().quit(), card_);
        quit->setObjectName(QStringLiteral("startupNoticeQuit"));
        // Queued, so the click is fully handled before the program begins to quit.
        connect(quit, &QPushButton::clicked, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        cardLayout->addWidget(quit, 0, Qt::AlignRight);
    }
    card_->setFixedWidth(440);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(card_, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void NoticeOverlay::dismiss()
{
    closing_ = true;
    hide();
    deleteLater();
}

bool NoticeOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // No layout of the host manages the overlay, so its size is copied by hand.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    // A widget added to the host later (the root view after a notice at start) stays below.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded && !closing_) {
        // Qt sends ChildAdded while the child may still be under construction; the queued call
        // raises the overlay once that is over.
        QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void NoticeOverlay::mousePressEvent(QMouseEvent* event)
{
    // Both are in the overlay's coordinates, as the card is its direct child; a click on the card
    // never closes the notice.
    if (notice_.dismissible && !card_->geometry().contains(event->position().toPoint())) {
        dismiss();
    }
    // Accepted in every case, since an ignored press would pass on to the host underneath.
    event->accept();
}

void NoticeOverlay::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), NasPalette::current().backdrop);
}
