#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/poster/all/film_page_loader.h"
#include "app/pages/poster/all/tile_hover_counter.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include <memory>

class Clock;
class PosterWallSdk;

// The rules of a tag list: its route arguments, the heading, the films of the chosen filter and
// the choices of its two side dialogs. A choice loads the first page of the new filter here, so
// a dialog may close before the load ends; only the newest choice is applied, and none after
// this controller went. UI thread only.
class TagListController final : public QObject {
    Q_OBJECT

public:
    // How far the content-type dialog scrolls when it opens.
    enum class DialogScroll { none, halfWindow, toEnd };

    TagListController(std::shared_ptr<PosterWallSdk> library, Clock& clock, QObject* parent = nullptr);

    // Takes the route arguments ("focusIndex" required; "tagType", "tagName", "pageType");
    // false when they cannot open the page.
    bool open(const QVariant& arguments);

    // The heading for the current language: "All", "Movies", "Tv", "Not matched" by the
    // selection index, else the tag's name.
    QString heading() const;
    static QString headingOf(int focusIndex, const QString& tagName);
    static DialogScroll dialogScrollOf(int focusIndex);

    int pageType() const { return pageType_; }
    int focusIndex() const;
    const QString& tagName() const { return tagName_; }
    int tagType() const { return tagType_; }

    // A dialog's choice: the filter (tagType -1 with a tag's name, or 0..3 without) and the
    // selection index it stands at. Loads its first page and shows it.
    QCoro::Task<> choose(int tagType, QString tagName, int focusIndex);

    // The error of the last choice that failed, as the user reads it; "" after a good one.
    const QString& choiceError() const { return choiceError_; }

    FilmPageLoader& films() { return films_; }
    TileHoverCounter& counter() { return counter_; }
    PosterWallSdk& library() const { return *library_; }

Q_SIGNALS:
    void headingChanged();
    // A choice's first page was shown; `ok` is false when its load failed (the list is empty).
    void chosen(bool ok);

private:
    std::shared_ptr<PosterWallSdk> library_;
    FilmPageLoader films_;
    TileHoverCounter counter_;
    QString tagName_;
    int tagType_ = -1;
    int pageType_ = 0;
    int headingIndex_ = 0;
    quint64 choice_ = 0;
    QString choiceError_;
};
