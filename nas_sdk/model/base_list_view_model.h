#pragma once

#include "nas_sdk/struct/sdk_value_traits.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QStringList>

#include <concepts>
#include <utility>

// Base of the controllers of paged device lists (recent files, shares, recycle bin, chat
// assistant, DLNA folders, USB disks, ...): the entries loaded so far, observable so that views
// follow each load, and the paging state that subclasses move on as their requests end.
// A page size of 0 marks a list that is loaded with one request, without paging.
// PagedListModel shows one in a Qt item view.
template <class T>
class BaseListViewModel {
public:
    explicit BaseListViewModel(int pageSize) : pageSize_(pageSize) {}
    BaseListViewModel(const BaseListViewModel&) = delete;
    BaseListViewModel& operator=(const BaseListViewModel&) = delete;
    virtual ~BaseListViewModel() = default;

    // More pages may follow.
    bool hasMore() const { return hasMore_; }
    // A reload is running.
    bool isRefreshing() const { return isRefreshing_; }
    // The index of the last page loaded, counted from 0.
    int page() const { return page_; }
    int pageSize() const { return pageSize_; }

    // The entries loaded so far.
    QList<T> data() const { return data_.value(); }
    QBindable<QList<T>> bindableData() { return QBindable<QList<T>>(&data_); }
    qsizetype getCount() const { return data_.value().size(); }

    // "hasMore:true,isRefreshing:false,page:0,data:[...]"
    QString toString() const
    {
        QStringList entries;
        for (const T& entry : data_.value()) {
            entries.append(textOf(entry));
        }
        return QStringLiteral("hasMore:") + boolText(hasMore_) + QStringLiteral(",isRefreshing:")
               + boolText(isRefreshing_) + QStringLiteral(",page:") + QString::number(page_)
               + QStringLiteral(",data:[") + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
    }

    // An entry's text: its own toString(), or its value's text.
    static QString textOf(const T& entry)
    {
        if constexpr (requires {
                          { entry.toString() } -> std::convertible_to<QString>;
                      }) {
            return entry.toString();
        } else {
            return SdkValueTraits<T>::text(entry);
        }
    }

protected:
    void setHasMore(bool hasMore) { hasMore_ = hasMore; }
    void setIsRefreshing(bool isRefreshing) { isRefreshing_ = isRefreshing; }
    void setPage(int page) { page_ = page; }
    void setData(QList<T> data) { data_.setValue(std::move(data)); }

    // The page to ask for when loading more.
    int nextPage() const { return page_ + 1; }

    // Takes in a page that loaded: page 0 replaces the entries, any later page is appended;
    // the page number is kept, and the list ends when the page has fewer than pageSize entries.
    void applyPage(int pageNumber, const QList<T>& entries)
    {
        QList<T> merged = pageNumber == 0 ? QList<T>() : data_.value();
        merged.append(entries);
        page_ = pageNumber;
        hasMore_ = entries.size() >= pageSize_;
        data_.setValue(std::move(merged));
    }

private:
    static QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

    bool hasMore_ = true;
    bool isRefreshing_ = false;
    int page_ = 0;
    const int pageSize_;
    QProperty<QList<T>> data_;
};
