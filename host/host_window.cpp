#include "host/host_window.h"

#include "host/splash_window.h"

#include <QGuiApplication>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>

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
}

HostWindow::~HostWindow() = default;

bool HostWindow::supportsOpacity()
{
    return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

void HostWindow::showSplashScreen()
{
    splash_ = std::make_unique<SplashWindow>(SplashWindow::loadSplashImage());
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

void HostWindow::transitionToMainWindow()
{
    if (splash_ == nullptr) {
        if (handedOver_) {
            bringToFront();
        }
        return;
    }
    if (!withOpacity_) {
        finishTransition();
        return;
    }
    if (transition_ != nullptr) {
        // A fade is running already; it ends with this window in front.
        return;
    }
    if (!isVisible()) {
        show();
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
