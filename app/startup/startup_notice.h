#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// A message for the user from the start-up: the database hook's dialog, the start-up error.
struct StartupNotice {
    QString title;
    QString text;
    // Notices of one key never stack: a new one replaces the shown one.
    QString key;
    // Closes on a click on the backdrop.
    bool dismissible = true;
    // Offers a button that quits the program.
    bool offerQuit = false;
};

// Shows a notice. The default is NoticeOverlay over the host's view; the shared kit's dialogs
// take its place once they exist.
using NoticePresenter = std::function<void(const StartupNotice& notice)>;

// A plain notice over a widget: a dimmed backdrop covering it, a card with the title and the
// text in the middle, and a quit button when asked. No event loop of its own.
class NoticeOverlay : public QWidget {
    Q_OBJECT

public:
    // Shows `notice` over `host`, replacing a shown notice of the same key; gives the overlay.
    static NoticeOverlay* show(QWidget* host, const StartupNotice& notice);
    // A presenter that shows over `host` while it lives.
    static NoticePresenter presenterFor(QWidget* host);

    const StartupNotice& notice() const { return notice_; }
    // Hides it at once and deletes it in a later turn.
    void dismiss();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(class QMouseEvent* event) override;
    void paintEvent(class QPaintEvent* event) override;

private:
    NoticeOverlay(QWidget* host, StartupNotice notice);

    StartupNotice notice_;
    QWidget* card_;
    bool closing_ = false;
};
