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
// UI thread only.
class DialogHost : public QWidget {
    Q_OBJECT

public:
    // Builds the content of a dialog; the host takes the widget.
    using Builder = std::function<QWidget*()>;

    // Installs a host over `window` (filling it, above its other children) and makes it the one
    // that the dialog and toast services use.
    static DialogHost* install(QWidget* window);
    // The host that was installed last and still lives; null when there is none.
    static DialogHost* instance();
    // The host of the window that `context` is in; null when that window has none.
    static DialogHost* of(const QWidget* context);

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

    void showSpinner();
    bool isSpinnerShowing() const { return spinner_ != nullptr; }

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
};

// One open dialog: the backdrop over the window and the content on it.
class DialogLayer : public QWidget {
    Q_OBJECT

public:
    DialogLayer(DialogHost* host, QString tag, DialogOptions options);
    ~DialogLayer() override;

    const QString& tag() const { return tag_; }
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
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Backtab go round the dialog's own controls, never to the page under it.
    bool focusNextPrevChild(bool next) override;

private:
    DialogHost* host_;
    QString tag_;
    DialogOptions options_;
    QWidget* content_ = nullptr;
    std::unique_ptr<Completer<DialogResult>> completer_;
};
