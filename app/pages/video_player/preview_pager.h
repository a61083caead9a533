#pragma once

#include <QObject>

#include <optional>

// The previewer's page view as the shared media list sees it (its "page controller"): the page
// it starts on, whether a page view shows it, the page that view is on (fractional while it
// scrolls), and jumps the list asks of it.
class PreviewPager final : public QObject {
    Q_OBJECT

public:
    explicit PreviewPager(int initialPage = 0, QObject* parent = nullptr);

    int initialPage() const { return initialPage_; }

    // A page view shows the pager from its initial page on, or no longer does.
    void attachView();
    void detachView();
    bool hasView() const { return attached_; }

    // The view's page, as it reports it.
    void reportPage(double page);
    // The page of the attached view; none without one.
    std::optional<double> page() const;

    // Moves the view to `page` (without a view: the page it will start on).
    void jumpToPage(int page);

Q_SIGNALS:
    void jumpRequested(int page);

private:
    int initialPage_;
    bool attached_ = false;
    double page_ = 0;
};
