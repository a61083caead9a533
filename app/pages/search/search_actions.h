#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file/file_entry_actions.h"
#include "app/pages/file/file_operations.h"
#include "app/pages/file/file_transfers.h"
#include "app/pages/search/search_rules.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/util/life_guard.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FileEdits;
class FilePrompts;
class SearchSdk;

// What the search results' rows and selection bar do, carried out by the file manager's
// operations, edits and transfers. The bar's move and copy, and the More menu's too, refuse a
// selection holding two results of one name; a deletion holding a USB result gets the plain
// deletion warning, not the recycle bin's promise. No widget.
class SearchActions final : public QObject {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<FilePrompts> prompts;
        std::shared_ptr<FileOperations> operations;
        std::shared_ptr<FileEdits> edits;
        std::shared_ptr<FileTransfers> transfers;
        std::function<void(const SdkFileItem& entry)> showDetails;
        // Opens a folder in the file page (route "/file" with `path`).
        std::function<void(QString path)> openFolder;
        // The preview of pictures and videos over the list, at the index.
        std::function<void(QList<SdkFileItem> list, int index)> openPreview;
        std::function<void(const QString& text)> toast;
        // Opens a route of the application ("/home/musicPlayer", "/home/wxRobot").
        std::function<void(QString route, QVariant arguments)> openRoute;
        // What the file page's entries open documents with, find local copies with and show
        // their folder with; empty: the file page's defaults.
        FileEntryActions::OpenDocument openDocument;
        std::function<bool(QString localFolder)> showLocalFolder;
        std::function<QCoro::Task<std::optional<QString>>()> downloadFolder;
        std::function<bool()> isQ8; // empty: UserRepository
    };

    SearchActions(std::shared_ptr<SearchSdk> sdk, Services services, QObject* parent = nullptr);

    // A click on a result: an archive asks to be extracted, anything else opens.
    void click(const SdkSearchFileItem& result);
    // Opens a result: pictures and videos in the preview over the results that are such,
    // audio in the music player over the audio results, other files with the document opener
    // (the result alone selected while it is fetched), folders in the file page (after the
    // search is emptied), the chat assistant's folder on its page.
    void tapItem(const SdkSearchFileItem& result);

    // The row menu of a result and what its rows do.
    std::vector<FileMenuRules::Row> menuRows(const SdkSearchFileItem& result) const;
    QCoro::Task<> runRow(FileMenuRules::Row row, SdkSearchFileItem result);

    // The bar's (and the More menu's) action over the selection.
    QCoro::Task<> runBar(SearchAction action);
    // The row menu's entries.
    QCoro::Task<> remove(QString path);
    QCoro::Task<> move(QString path);
    QCoro::Task<> copy(QString path);
    void rename(const SdkSearchFileItem& result);
    void details(const SdkSearchFileItem& result);
    QCoro::Task<> download(SdkSearchFileItem result);
    QCoro::Task<> addFavorite(SdkSearchFileItem result);
    QCoro::Task<> toggleShare(SdkSearchFileItem result);
    QCoro::Task<> toggleDual(SdkSearchFileItem result);
    QCoro::Task<> showInFolder(SdkSearchFileItem result);
    QCoro::Task<> decompress(SdkSearchFileItem result);

    // The warning of a deletion of these results.
    static QString deletionContent(const QList<SdkSearchFileItem>& results);

Q_SIGNALS:
    // A result's status (its local copy) changed: its row draws again.
    void entryChanged(const QString& path);

private:
    void openDocument(const SdkSearchFileItem& result);

    Services services_;
    std::shared_ptr<SearchSdk> sdk_;
    FileEntryActions* fileActions_;
    LifeGuard guard_;
};
