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
// The window is mapped at the hand-over, at opacity 0, and fades in while the splash fades out.
// Where the platform cannot make a window transparent (Wayland), it is shown at once instead
// and the splash simply closes.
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

    // The window-control service's "show": while the splash is up the window waits, hidden, for
    // the hand-over (a transparent window shows through where no compositor runs, and a window
    // manager may stack it above the splash); afterwards it is shown and raised at once.
    void showRequested();

Q_SIGNALS:
    // The splash's first frame was drawn.
    void splashShown();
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
