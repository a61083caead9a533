#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file_lists/device_page_list.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_file_records.h"

#include <QObject>
#include <QStringList>

#include <functional>

// The search's controller, kept in the controller registry so that the query and the results
// outlive the search route. The field's text (`query`) is kept apart from the text last
// submitted: load-more and reloads search the submitted one, and the answers of an older search
// are dropped, so no page of another query is ever appended. 50 results a page; a reload
// (`reloadAll`) reloads pages 0..page and replaces the list. Outside the device's home country
// the chat-assistant folder is left out of the results. UI thread only.
class SearchSdk final : public QObject {
    Q_OBJECT

public:
    static constexpr int pageSize = 50;
    using Results = DevicePageList<SdkSearchFileItem>;
    enum class SelectAll { none, partly, all };

    struct Services {
        std::function<QCoro::Task<Results::Page>(QString q, int page)> search; // empty: NasES::file
        std::function<bool()> isCountryCN;                                    // empty: the worker's StrategyModel
    };

    explicit SearchSdk(Services services = {}, QObject* parent = nullptr);

    Results& list() { return list_; }
    const Results& list() const { return list_; }
    QList<SdkSearchFileItem> searchList() const { return list_.data(); }
    const QString& submittedQuery() const { return submitted_; }

    // Searches `q` (it becomes the submitted query) and reloads pages 0..page of it.
    QCoro::Task<> loadData(int page, QString q);
    // Enter in the field: the selection and the list emptied, page 0 of `text`.
    QCoro::Task<> submit(QString text);
    // The page after the last one of the submitted query.
    QCoro::Task<> loadMore();
    // Empties the query and the results (before a folder of the results opens).
    void reset();
    // Reloads what is loaded of the submitted query.
    QCoro::Task<> reloadAll();

    bool isSelected(const QString& path) const { return selectedPaths.value().contains(path); }
    void setSelected(const QString& path, bool selected);
    void selectOnly(const QString& path) { selectedPaths.set(QStringList {path}); }
    void clearSelection() { selectedPaths.set({}); }
    SelectAll selectAllState() const;
    // Empty box: every result that is neither a system folder nor USB; else none.
    void tapSelectAll();
    // The selected results, in selection order.
    QList<SdkSearchFileItem> selectedResults() const;

    // The field's text, copied on every change.
    ObservableValue<QString> query {{}, this};
    // The selected results' paths, in selection order.
    ObservableValue<QStringList> selectedPaths {{}, this};

private:
    void dropHiddenFolders();

    Services services_;
    QString submitted_;
    Results list_;
    LifeGuard guard_;
};
