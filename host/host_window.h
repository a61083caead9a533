#pragma once

#include <QMainWindow>
#include <QParallelAnimationGroup>
#include <QPointer>

#include <memory>


class SplashWindow;

// The host's main window. It starts invisible (opacity 0) with the splash window above it; its
// central widget is the view into which the application library puts its root widget. The
// cross-fade to it runs when the application asks for it (transitionToMainWindow).
//
// Where the platform cannot make a window transparent (Wayland), the window stays hidden until
// the hand-over instead, and the splash simply closes when it is shown.
class HostWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int fadeMs = 500;

    // `withOpacity`: whether the platform honours window opacity (see supportsOpacity()).
    explicit HostWindow(bool withOpacity = supportsOpacity(), QWidget* parent = nullptr);
    ~HostWindow() override;

    static bool supportsOpacity();

    QWidget* view() const { return view_; }
    // The splash window while it is up, else null.
    SplashWindow* splash() const { return splash_.get(); }
    // The running cross-fade, else null.
    QParallelAnimationGroup* transition() const { return transition_; }
    bool isHandedOver() const { return handedOver_; }

    // Creates and shows the splash window (replacing an earlier one).
    void showSplashScreen();
    // Fades the splash out and this window in; when done, closes the splash and brings this
    // window to the front with the focus. Nothing happens without a splash.
    void transitionToMainWindow();

    // The window-control service's "show": shows the window (still transparent while the splash
    // is up); without opacity it is deferred until the hand-over.
    void showRequested();

Q_SIGNALS:
    // The splash is closed and this window is in front.
    void handedOver();

private:
    void finishTransition();
    void bringToFront();

    QWidget* view_;
    std::unique_ptr<SplashWindow> splash_;
    QPointer<QParallelAnimationGroup> transition_;
    bool withOpacity_;
    bool showPending_ = false;
    bool handedOver_ = false;
};
