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
// The window is mapped at the hand-over, at opacity 0 and under the splash, and the fade starts
// only once its first frame has been drawn, so nothing half-built ever shows around the splash.
// Where the platform cannot make a window transparent (Wayland, X11 without a compositing
// manager), the splash steps aside as the window is mapped, so that no part of the larger window
// shows around it, and closes once the window has been drawn.
class HostWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int fadeMs = 500;
    // How long the hand-over waits for the first frame before it goes on all the same.
    static constexpr int firstFrameWaitMs = 1000;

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
    // The window has shown a drawn frame since it was mapped.
    bool isDrawn() const { return drawn_; }

    // Creates and shows the splash window (replacing an earlier one).
    void showSplashScreen();
    // Fades the splash out and this window in; when done, closes the splash and brings this
    // window to the front with the focus. Nothing happens without a splash.
    void transitionToMainWindow();

    // The window-control service's "show": while the splash is up the window waits, hidden, for
    // the hand-over (a transparent window shows through where no compositor runs, and a window
    // manager may stack it above the splash); afterwards it is shown and raised at once.
    void showRequested();
    // Makes the native window and the buffer of its first frame while the window is hidden, so
    // that the hand-over only maps and paints it; nothing shows. It runs by itself in the turn
    // after the application placed its root in the view, while the hand-over waits.
    void prepareHidden();
    // Another start of the program asked for this window: once handed over it is restored when
    // minimised, raised and activated; before that the hand-over does so.
    void bringToFrontOnRequest();

Q_SIGNALS:
    // The splash's first frame was drawn.
    void splashShown();
    // The window's first frame was drawn (under the splash).
    void firstFrameDrawn();
    // The splash is closed and this window is in front.
    void handedOver();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Maps the window (at opacity 0 where that is honoured) and goes on with the hand-over once
    // its first frame is drawn, or after firstFrameWaitMs.
    void showThenWhenDrawn();
    // The fade where opacity is honoured, else the end of the hand-over at once.
    void afterFirstFrame();
    void startFade();
    void finishTransition();
    void bringToFront();

    QWidget* view_;
    std::unique_ptr<SplashWindow> splash_;
    QPointer<QParallelAnimationGroup> transition_;
    bool withOpacity_;
    bool showPending_ = false;
    bool handedOver_ = false;
    bool drawn_ = false;
    bool waitingForFrame_ = false;
    bool preparing_ = false;
};
