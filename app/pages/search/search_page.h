#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file/file_entry_actions.h"
#include "nas_router/route_entry.h"
#include "nas_sdk/event_bus/nas_event_subscription.h"
#include "nas_sdk/struct/sdk_file_records.h"

#include <QWidget>

#include <functional>
#include <memory>

class FileDialogs;
class FileEdits;
class FileOperations;
class FileTransfers;
class QLineEdit;
class QToolButton;
class SearchActions;
class SearchChildPage;
class SearchFunctionWidget;
class SearchSdk;

// The search page (route "/home/search"): a back arrow, the search field and the selection bar
// above the result area. It works with the registered SearchSdk (registering one when there is
// none), so the last query and its results show again on the next visit. Enter searches the
// field's text; the results reload after a copy, move, delete or new folder anywhere.
class SearchPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int minWidth = 1150;

    struct Services {
        std::shared_ptr<FileDialogs> dialogs; // null: the file dialogs on the context's overlay
        // The preview of pictures and videos; empty: the full-window preview.
        std::function<void(QList<SdkFileItem> list, int index)> openPreview;
        FileEntryActions::OpenDocument openDocument; // empty: the document opener
    };

    explicit SearchPage(const RouteContext& context, QWidget* parent = nullptr, Services services = {});
    ~SearchPage() override;

    static PageFactory factory();

    SearchSdk& sdk() const { return *sdk_; }
    QLineEdit* field() const { return field_; }
    SearchChildPage* results() const { return results_; }
    SearchFunctionWidget* bar() const { return bar_; }
    SearchActions& actions() const { return *actions_; }

    void submit();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void goBack();

    RouteContext context_;
    std::shared_ptr<SearchSdk> sdk_;
    std::shared_ptr<FileDialogs> dialogs_;
    std::shared_ptr<FileOperations> operations_;
    std::shared_ptr<FileEdits> edits_;
    std::shared_ptr<FileTransfers> transfers_;
    std::shared_ptr<SearchActions> actions_;
    QToolButton* back_ = nullptr;
    QLineEdit* field_ = nullptr;
    QToolButton* clear_ = nullptr;
    SearchFunctionWidget* bar_ = nullptr;
    SearchChildPage* results_ = nullptr;
    NasEventSubscription events_;
};
