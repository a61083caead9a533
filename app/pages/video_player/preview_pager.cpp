/*
 * Keeps a page position for a view that may come and go: unattached, a jump moves only the
 * starting page.
 */
#include "app/pages/video_player/preview_pager.h"

PreviewPager::PreviewPager(int initialPage, QObject* parent)
    : QObject(parent)
    , initialPage_(initialPage)
{
}

void PreviewPager::attachView()
{
    attached_ = true;
    page_ = initialPage_;
}

void PreviewPager::detachView()
{
    attached_ = false;
}

void PreviewPager::reportPage(double page)
{
    page_ = page;
}

std::optional<double> PreviewPager::page() const
{
    if (!attached_) {
        return std::nullopt;
    }
    return page_;
}

void PreviewPager::jumpToPage(int page)
{
    if (!attached_) {
        initialPage_ = page;
        return;
    }
    // Stored before the signal, so a slot reading page() gets the new page.
    page_ = page;
    Q_EMIT jumpRequested(page);
}
