#include "host/host_window.h"

#include "host/splash_window.h"
#include "host/window_compositing.h"

#include <QBackingStore>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QWindow>

HostWindow::HostWindow(bool withOpacity, QWidget* parent)
    : QMainWindow(parent)
    , view_(new QWidget(this))
    , withOpacity_(withOpacity)
{
    setObjectName(QStringLiteral("hostWindow"));
    setWindowTitle(QStringLiteral("TarveloObrix"));
    view_->setObjectName(QStringLiteral("appView"));
    setCentralWidget(view_);
    resize(1250, 720);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    if (withOpacity_) {
        setWindowOpacity(0.0);
    }
    view_->installEventFilter(this);
}

HostWindow::~HostWindow() = default;

bool HostWindow::supportsOpacity()
{
    return WindowCompositing::opacityHonoured();
}

void HostWindow::showSplashScreen()
{
    splash_ = std::make_unique<SplashWindow>();
    connect(splash_.get(), &SplashWindow::firstPainted, this, &HostWindow::splashShown);
    splash_->centre();
    splash_->show();
}

void HostWindow::showRequested()
{
    if (splash_ != nullptr) {
        showPending_ = true;
        return;
    }
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
}

void HostWindow::bringToFrontOnRequest()
{
    if (!handedOver_) {
        return;
    }
    if (isMinimized()) {
        showNormal();
    }
    show();
    bringToFront();
}

void HostWindow::prepareHidden()
{
    if (isVisible() || handedOver_) {
        return;
    }
    winId();
    QWindow* native = windowHandle();
    if (native == nullptr) {
        return;
    }
    native->installEventFilter(this);
    QBackingStore* store = backingStore();
    if (store == nullptr) {
        return;
    }
    // The buffer is made and every page of it written once now: the first frame then paints into
    // memory that is already there. The window's first paint covers all of it.
    const QRect area(QPoint(0, 0), size());
    store->resize(area.size());
    store->beginPaint(area);
    if (QPaintDevice* device = store->paintDevice(); device != nullptr && device->devType() == QInternal::Image) {
        static_cast<QImage*>(device)->fill(palette().color(QPalette::Window));
    }
    store->endPaint();
}

void HostWindow::transitionToMainWindow()
{
    if (splash_ == nullptr) {
        if (handedOver_) {
            bringToFront();
        }
        return;
    }
    if (transition_ != nullptr || waitingForFrame_) {
        // A hand-over is under way already; it ends with this window in front.
        return;
    }
    showThenWhenDrawn();
}

void HostWindow::afterFirstFrame()
{
    if (withOpacity_) {
        startFade();
    } else {
        finishTransition();
    }
}

void HostWindow::showThenWhenDrawn()
{
    if (drawn_ && isVisible()) {
        afterFirstFrame();
        return;
    }
    waitingForFrame_ = true;
    // The native window exists before it is mapped, so that its first exposure is seen.
    winId();
    if (QWindow* native = windowHandle()) {
        native->installEventFilter(this);
    }
    if (!withOpacity_ && splash_ != nullptr) {
        // An opaque window under the splash would show around it: the splash steps aside as the
        // window appears, and closes once the window is drawn.
        splash_->hide();
    }
    if (!isVisible()) {
        show();
    }
    // A platform that never tells of the exposure does not hold the hand-over for good.
    QTimer::singleShot(firstFrameWaitMs, this, [this] {
        if (waitingForFrame_) {
            drawn_ = true;
            waitingForFrame_ = false;
            afterFirstFrame();
        }
    });
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && event->type() == QEvent::ChildAdded && !preparing_
        && static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
        // The application is placing its root: the window is prepared once that turn is over.
        preparing_ = true;
        QTimer::singleShot(0, this, &HostWindow::prepareHidden);
    }
    if (waitingForFrame_ && watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        // The exposure paints the whole window; the next turn finds that frame on the screen.
        waitingForFrame_ = false;
        QTimer::singleShot(0, this, [this] {
            drawn_ = true;
            Q_EMIT firstFrameDrawn();
            afterFirstFrame();
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

void HostWindow::startFade()
{
    if (splash_ == nullptr || transition_ != nullptr) {
        return;
    }
    auto* group = new QParallelAnimationGroup(this);
    auto* fadeOut = new QPropertyAnimation(splash_.get(), "windowOpacity", group);
    fadeOut->setDuration(fadeMs);
    fadeOut->setEndValue(0.0);
    auto* fadeIn = new QPropertyAnimation(this, "windowOpacity", group);
    fadeIn->setDuration(fadeMs);
    fadeIn->setStartValue(windowOpacity());
    fadeIn->setEndValue(1.0);
    group->addAnimation(fadeOut);
    group->addAnimation(fadeIn);
    connect(group, &QAbstractAnimation::finished, this, &HostWindow::finishTransition);
    transition_ = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void HostWindow::finishTransition()
{
    if (splash_ != nullptr) {
        splash_->close();
        // Deleted in a later turn: this may run inside the animation that drives it.
        splash_.release()->deleteLater();
    }
    if (withOpacity_) {
        setWindowOpacity(1.0);
    }
    showPending_ = false;
    handedOver_ = true;
    if (!isVisible()) {
        show();
    }
    bringToFront();
    Q_EMIT handedOver();
}

void HostWindow::bringToFront()
{
    raise();
    activateWindow();
}
