#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/search/search_rules.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class SearchSdk;

// The selection bar at the end of the search header: the buttons that the window's width leaves
// room for (searchBarLayout), the rest in a "More" popup; empty while nothing is selected.
// Rebuilt whenever the selection or the window's width changes; each press asks `run`.
class SearchFunctionWidget final : public QWidget {
    Q_OBJECT

public:
    SearchFunctionWidget(const SearchSdk& sdk, std::function<void(SearchAction)> run, QWidget* parent = nullptr);

    // The width the layout follows (the window's); tests set it.
    void setWindowWidth(int width);
    const SearchBarLayout& layout() const { return layout_; }
    static QString titleOf(SearchAction action);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void openMore(QWidget* anchor);

    const SearchSdk& sdk_;
    std::function<void(SearchAction)> run_;
    QHBoxLayout* row_;
    SearchBarLayout layout_;
    int windowWidth_ = 0;
    bool widthGiven_ = false;
    QPointer<QWidget> watchedWindow_;
};
