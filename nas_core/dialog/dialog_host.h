#pragma once

#include "nas_core/dialog/dialog_options.h"

#include <QFuture>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class DialogLayer;
class ToastLayer;
template <class T>
class Completer;

// The window-wide overlay of modal dialogs, the plain spinner and the toast layer. It covers the
// widget it is installed on, stays hidden while nothing is open, and never runs an event loop of
// its own: a dialog's answer arrives through the future that show() returns.
//
// Dialogs are named by tags. Closing a tag closes the newest dialog bearing it; closing a tag
// that is not open does nothing. Under keep-single a second request takes over the open
// dialog's place with its new content, and the earlier request is answered with no answer.
//
// The host follows the navigators that use it: each dialog belongs to the route that was on
// top when it opened (or when a keep-single request took it over), and closes with no answer
// when that route is closed or replaced. Dialogs opened while no navigator has told of a route
// belong to none and stay. UI thread only.
class DialogHost : public QWidget {
    Q_OBJECT

public:
    // Builds the content of a dialog; the host takes the widget.
    using Builder = std::function<QWidget*()>;
    // A route of a navigator, unique for the run; 0 is none.
    using RouteId = quint64;

    // Installs a host over `window` (filling it, above its other children) and makes it the one
    // that the dialog and toast services use.
    static DialogHost* install(QWidget* window);
    // The host that was installed last and still lives; null when there is none.
    static DialogHost* instance();

    ~DialogHost() override;

    QFuture<DialogResult> show(const QString& tag, const Builder& builder, DialogOptions options = {});
    // Closes the newest dialog of `tag` with `result`; false when none bears the tag.
    bool close(const QString& tag, DialogResult result = std::nullopt);
    // Closes the plain spinner when it shows, else the topmost dialog.
    bool closeTop(DialogResult result = std::nullopt);

    bool isOpen(const QString& tag) const;
    int openCount() const { return static_cast<int>(layers_.size()); }
    // The content of the newest dialog of `tag`, null when none.
    QWidget* content(const QString& tag) const;
    // The topmost dialog's layer (backdrop and content), null when none.
    DialogLayer* topLayer() const;

    // A navigator's route is on top now: dialogs opened from here on belong to it.
    void routeBecameTop(RouteId route);
    // A navigator closed a route: its dialogs close with no answer, the newest first.
    void routeReleased(RouteId route);
    // The route that a dialog opened now would belong to.
    RouteId topRoute() const { return topRoute_; }

    void showSpinner();
    bool isSpinnerShowing() const { return spinner_ != nullptr; }
    // The plain spinner, null while it is not showing.
    QWidget* spinner() const { return spinner_; }

    ToastLayer* toasts() const { return toasts_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DialogHost(QWidget* window);
    friend class DialogLayer;

    void closeLayer(DialogLayer* layer, DialogResult result);
    void backAction(DialogLayer* layer);
    void backdropClicked(DialogLayer* layer);
    void refreshVisibility();
    void fitToWindow();

    std::vector<DialogLayer*> layers_;
    QWidget* spinner_ = nullptr;
    ToastLayer* toasts_;
    RouteId topRoute_ = 0;
};

// One open dialog: the backdrop over the window and the content on it.
class DialogLayer : public QWidget {
    Q_OBJECT

public:
    DialogLayer(DialogHost* host, QString tag, DialogOptions options);
    ~DialogLayer() override;

    const QString& tag() const { return tag_; }
    // The route the dialog belongs to (0: none).
    DialogHost::RouteId route() const { return route_; }
    void setRoute(DialogHost::RouteId route) { route_ = route; }
    const DialogOptions& options() const { return options_; }
    QWidget* content() const { return content_; }
    QFuture<DialogResult> future() const;

    // Puts new content (and a new request) in place; the earlier request gets no answer.
    void replaceContent(QWidget* content, DialogOptions options);
    void complete(DialogResult result);
    // Answers the waiting request with no answer, without the close callback.
    void abandon();
    void placeContent();

    // What a click on the backdrop does (tests click through it).
    void clickBackdrop();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Backtab go round the dialog's own controls, never to the page under it.
    bool focusNextPrevChild(bool next) override;

private:
    DialogHost* host_;
    QString tag_;
    DialogHost::RouteId route_ = 0;
    DialogOptions options_;
    QWidget* content_ = nullptr;
    std::unique_ptr<Completer<DialogResult>> completer_;
    bool backdropPressed_ = false;
};
