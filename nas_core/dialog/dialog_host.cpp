/*
 * Keeps a stack of modal dialogs over a window and answers each request through a future. show()
 * wraps the built content in a DialogLayer, whose completer_ holds the pending answer; close
 * calls, Escape, backdrop clicks and released routes end in closeLayer(), which takes the layer
 * off the stack and completes it. layers_ runs from oldest to newest, so searches by tag go
 * backwards and the last entry is the one that reacts to the user. refreshVisibility() derives the
 * host's visibility from layers_ and spinner_, so it has to follow a change to either.
 */
#include "nas_core/dialog/dialog_host.h"

#include "nas_core/dialog/toast_layer.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/circular_spinner.h"
#include "nas_sdk/util/completer.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
// How far an attached pop-up stays from the window's edges.
constexpr int popupEdgeMargin = 12;

QPointer<DialogHost>& installedHost()
{
    // A QPointer clears itself when the host is destroyed, so instance() then gives null instead
    // of a dangling pointer.
    static QPointer<DialogHost> host;
    return host;
}
} // namespace

DialogHost* DialogHost::install(QWidget* window)
{
    auto* host = new DialogHost(window);
    installedHost() = host;
    return host;
}

DialogHost* DialogHost::instance()
{
    return installedHost().data();
}

// The toast layer is a child of the window and not of the host, so it can show while the host is
// hidden.
DialogHost::DialogHost(QWidget* window)
    : QWidget(window)
    , toasts_(new ToastLayer(window))
{
    setObjectName(QStringLiteral("dialogHost"));
    window->installEventFilter(this);
    fitToWindow();
    hide();
}

DialogHost::~DialogHost()
{
    // Every waiting request gets no answer before the layers go with this widget. The close
    // callbacks are not run: the window around them is being torn down.
    const auto open = layers_;
    // Emptied before the answers go out, so that code run by an answer finds no open dialog on the
    // dying host.
    layers_.clear();
    for (DialogLayer* layer : open) {
        layer->abandon();
    }
}

QFuture<DialogResult> DialogHost::show(const QString& tag, const Builder& builder, DialogOptions options)
{
    if (options.keepSingle) {
        for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
            if ((*it)->tag() == tag) {
                DialogLayer* layer = *it;
                layer->setRoute(topRoute_); // the new request's route
                layer->replaceContent(builder(), std::move(options));
                return layer->future();
            }
        }
    }
    // The options are copied here because replaceContent() below still needs them whole. That call
    // also creates the completer, without which future() would have nothing to read.
    auto* layer = new DialogLayer(this, tag, options);
    layer->setRoute(topRoute_);
    layers_.push_back(layer);
    layer->replaceContent(builder(), std::move(options));
    layer->setGeometry(rect());
    layer->show();
    layer->raise();
    if (spinner_ != nullptr) {
        spinner_->raise();
    }
    refreshVisibility();
    // The first placing, inside replaceContent(), ran before the layer had its size, so the
    // content is placed again.
    layer->placeContent();
    return layer->future();
}

bool DialogHost::close(const QString& tag, DialogResult result)
{
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
        if ((*it)->tag() == tag) {
            closeLayer(*it, std::move(result));
            return true;
        }
    }
    return false;
}

bool DialogHost::closeTop(DialogResult result)
{
    // The spinner lies above the dialogs, so it goes first; it has no request to answer, and
    // `result` is dropped.
    if (spinner_ != nullptr) {
        spinner_->deleteLater();
        spinner_ = nullptr;
        refreshVisibility();
        return true;
    }
    if (layers_.empty()) {
        return false;
    }
    closeLayer(layers_.back(), std::move(result));
    return true;
}

bool DialogHost::isOpen(const QString& tag) const
{
    return content(tag) != nullptr;
}

QWidget* DialogHost::content(const QString& tag) const
{
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
        if ((*it)->tag() == tag) {
            return (*it)->content();
        }
    }
    return nullptr;
}

void DialogHost::routeBecameTop(RouteId route)
{
    topRoute_ = route;
}

void DialogHost::routeReleased(RouteId route)
{
    // Route 0 marks dialogs that belong to no route; without this return they would all be closed.
    if (route == 0) {
        return;
    }
    if (topRoute_ == route) {
        topRoute_ = 0;
    }
    // A copy: a close callback may open or close dialogs.
    const std::vector<DialogLayer*> open = layers_;
    // Layers that a callback has already closed are still in the copy. Their deletion is deferred,
    // so they can be read, and closeLayer() skips them because they have left layers_.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if ((*it)->route() == route) {
            closeLayer(*it, std::nullopt);
        }
    }
}

DialogLayer* DialogHost::topLayer() const
{
    return layers_.empty() ? nullptr : layers_.back();
}

void DialogHost::showSpinner()
{
    if (spinner_ != nullptr) {
        return;
    }
    spinner_ = new QWidget(this);
    spinner_->setObjectName(QStringLiteral("plainSpinner"));
    spinner_->setGeometry(rect());
    auto* layout = new QVBoxLayout(spinner_);
    layout->addWidget(new CircularSpinner(spinner_), 0, Qt::AlignCenter);
    spinner_->show();
    spinner_->raise();
    refreshVisibility();
}

void DialogHost::closeLayer(DialogLayer* layer, DialogResult result)
{
    const auto found = std::find(layers_.begin(), layers_.end(), layer);
    if (found == layers_.end()) {
        return;
    }
    // The answer comes last, after the layer has left the stack and focus has moved: a close
    // callback may then open the same tag again without meeting the old dialog.
    layers_.erase(found);
    layer->hide();
    layer->deleteLater();
    refreshVisibility();
    if (DialogLayer* top = topLayer()) {
        top->setFocus();
    }
    layer->complete(std::move(result));
}

void DialogHost::backAction(DialogLayer* layer)
{
    if (layer == topLayer() && layer->options().backDismiss) {
        closeLayer(layer, std::nullopt);
    }
}

void DialogHost::backdropClicked(DialogLayer* layer)
{
    if (layer == topLayer() && layer->options().clickMaskDismiss) {
        closeLayer(layer, std::nullopt);
    }
}

void DialogHost::refreshVisibility()
{
    const bool needed = !layers_.empty() || spinner_ != nullptr;
    setVisible(needed);
    if (needed) {
        raise();
        toasts_->raise();
    }
}

void DialogHost::fitToWindow()
{
    if (parentWidget() == nullptr) {
        return;
    }
    setGeometry(parentWidget()->rect());
    for (DialogLayer* layer : layers_) {
        layer->setGeometry(rect());
        layer->placeContent();
    }
    if (spinner_ != nullptr) {
        spinner_->setGeometry(rect());
    }
    toasts_->setGeometry(parentWidget()->rect());
}

bool DialogHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            fitToWindow();
        } else if (event->type() == QEvent::ChildAdded && isVisible()) {
            // A new child of the window is stacked on top of its siblings, so the overlay and then
            // the toasts are lifted again.
            raise();
            toasts_->raise();
        }
    }
    return QWidget::eventFilter(watched, event);
}

DialogLayer::DialogLayer(DialogHost* host, QString tag, DialogOptions options)
    : QWidget(host)
    , host_(host)
    , tag_(std::move(tag))
    , options_(std::move(options))
{
    setObjectName(QStringLiteral("dialogLayer_") + tag_);
    setFocusPolicy(Qt::StrongFocus);
}

DialogLayer::~DialogLayer()
{
    abandon();
}

void DialogLayer::abandon()
{
    options_.onClosed = nullptr;
    complete(std::nullopt);
}

QFuture<DialogResult> DialogLayer::future() const
{
    return completer_->future();
}

void DialogLayer::replaceContent(QWidget* content, DialogOptions options)
{
    // The old request is answered while options_ still holds its own close callback; once options_
    // is replaced, the new request's callback would run instead.
    if (completer_ != nullptr) {
        complete(std::nullopt);
    }
    options_ = std::move(options);
    completer_ = std::make_unique<Completer<DialogResult>>();
    if (content_ != nullptr) {
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    if (content_ != nullptr) {
        // setParent() hides a widget, so show() has to follow it.
        content_->setParent(this);
        content_->installEventFilter(this);
        content_->show();
        placeContent();
        // Without a text field the layer itself takes the focus, so that Escape and Enter arrive
        // at keyPressEvent().
        if (auto* edit = content_->findChild<QLineEdit*>()) {
            edit->setFocus(Qt::PopupFocusReason);
        } else {
            setFocus(Qt::PopupFocusReason);
        }
    }
    update();
}

void DialogLayer::complete(DialogResult result)
{
    // The first answer wins. The callback is moved out before completing, so a nested call cannot
    // run it a second time.
    if (completer_ == nullptr || completer_->isCompleted()) {
        return;
    }
    const auto onClosed = std::move(options_.onClosed);
    options_.onClosed = nullptr;
    completer_->complete(result);
    if (onClosed) {
        onClosed(result);
    }
}

void DialogLayer::placeContent()
{
    if (content_ == nullptr) {
        return;
    }
    // Each dimension takes the largest of the three sizes, capped by the maximum: a hint of 300 by
    // 120 with a minimum size of 343 by 100 gives 343 by 120.
    const QSize hint = content_->sizeHint()
                           .expandedTo(content_->minimumSizeHint())
                           .expandedTo(content_->minimumSize())
                           .boundedTo(content_->maximumSize());
    QSize size = hint.boundedTo(this->size().isEmpty() ? hint : this->size());
    if (content_->hasHeightForWidth()) {
        // Wrapped texts: the height that the final width needs, not the one of the hint's width.
        size.setHeight(qMax(content_->heightForWidth(size.width()), content_->minimumHeight()));
    }
    QRect target;
    if (options_.fillWindow) {
        content_->setGeometry(rect());
        return;
    }
    // The anchor's point goes through window coordinates into the layer's own, so the anchor has
    // to be in the same window as the host.
    if (options_.anchor != nullptr && parentWidget() != nullptr) {
        const QWidget* anchor = options_.anchor;
        if (options_.anchorPlacement == DialogOptions::AnchorPlacement::aboveRightAligned) {
            const QPoint topRight = anchor->mapTo(anchor->window(), QPoint(anchor->width(), 0));
            const QPoint local = mapFrom(window(), topRight);
            target = QRect(QPoint(local.x() - size.width(), local.y() - 4 - size.height()), size);
        } else if (options_.anchorPlacement == DialogOptions::AnchorPlacement::right) {
            const QPoint beside = anchor->mapTo(anchor->window(), QPoint(anchor->width(), anchor->height() / 2));
            const QPoint local = mapFrom(window(), beside);
            target = QRect(QPoint(local.x() + 4, local.y() - size.height() / 2), size);
        } else if (options_.anchorPlacement == DialogOptions::AnchorPlacement::above) {
            const QPoint over = anchor->mapTo(anchor->window(), QPoint(anchor->width() / 2, 0));
            const QPoint local = mapFrom(window(), over);
            target = QRect(QPoint(local.x() - size.width() / 2, local.y() - 4 - size.height()), size);
        } else {
            const QPoint below = anchor->mapTo(anchor->window(), QPoint(anchor->width() / 2, anchor->height()));
            const QPoint local = mapFrom(window(), below);
            target = QRect(QPoint(local.x() - size.width() / 2, local.y() + 4), size);
        }
        // Kept clear of the window's edges (up to popupEdgeMargin where there is room), never flush on them.
        const auto keepClear = [](int position, int room) {
            // In a window 1000 wide a pop-up of 200 has room 800 and stays between 12 and 788. One
            // of 990 has room 10, so the gap shrinks to 5; halving the room keeps the lower bound
            // from passing the upper one, which std::clamp requires.
            const int gap = qMin(popupEdgeMargin, qMax(0, room) / 2);
            return std::clamp(position, gap, qMax(0, room) - gap);
        };
        target.moveLeft(keepClear(target.left(), width() - size.width()));
        target.moveTop(keepClear(target.top(), height() - size.height()));
    } else {
        // The fixed direction keeps left and right from being swapped in right-to-left layouts.
        target = QStyle::alignedRect(Qt::LeftToRight, options_.alignment, size, rect());
    }
    content_->setGeometry(target);
}

void DialogLayer::clickBackdrop()
{
    host_->backdropClicked(this);
}

void DialogLayer::paintEvent(QPaintEvent* /*event*/)
{
    if (options_.anchor != nullptr || options_.clearBackdrop) {
        return; // attached pop-ups and clear barriers leave the window undimmed
    }
    QPainter painter(this);
    painter.fillRect(rect(), options_.backdrop.value_or(NasPalette::current().backdrop));
}

void DialogLayer::mousePressEvent(QMouseEvent* event)
{
    // The whole click belongs to the backdrop: closing on the press would hand its release to
    // whatever lies under the dialog, which would take it for a click of its own.
    event->accept();
    // Presses that the content ignores travel up to this layer, so the position decides whether
    // the backdrop was really hit.
    backdropPressed_ = event->button() == Qt::LeftButton
                       && (content_ == nullptr || !content_->geometry().contains(event->position().toPoint()));
}

void DialogLayer::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool clicked = backdropPressed_ && event->button() == Qt::LeftButton
                         && (content_ == nullptr || !content_->geometry().contains(event->position().toPoint()));
    backdropPressed_ = false;
    if (clicked) {
        clickBackdrop();
    }
}

void DialogLayer::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        host_->backAction(this);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        if (content_ != nullptr) {
            for (auto* button : content_->findChildren<QAbstractButton*>()) {
                if (button->property("nasDefault").toBool() && button->isEnabled() && button->isVisible()) {
                    // The click may close the dialog or swap its content, so the search ends here.
                    button->click();
                    return;
                }
            }
        }
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool DialogLayer::focusNextPrevChild(bool next)
{
    QList<QWidget*> chain;
    for (QWidget* w = nextInFocusChain(); w != nullptr && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0) {
            chain.append(w);
        }
    }
    // Returning true reports the move as handled, which keeps Qt from passing the focus on to the
    // page.
    if (chain.isEmpty()) {
        return true;
    }
    const qsizetype at = chain.indexOf(focusWidget());
    const qsizetype count = chain.size();
    // With three controls, Tab from index 2 goes to 3 % 3 = 0 and Backtab from 0 to (0 + 2) % 3 =
    // 2. When none of them has the focus, Tab starts at the first and Backtab at the last.
    const qsizetype target = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool DialogLayer::eventFilter(QObject* watched, QEvent* event)
{
    // A layout request means the content's size hint may have changed, for instance after a text
    // got longer, so it is measured and placed again.
    if (watched == content_ && event->type() == QEvent::LayoutRequest) {
        placeContent();
    }
    return QWidget::eventFilter(watched, event);
}
