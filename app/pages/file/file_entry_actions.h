#pragma once

#include "app/pages/file/file_menu_rules.h"
#include "app/pages/file/file_operations.h"
#include "app/pages/file/file_prompts.h"
#include "app/util/file_open/openable_file.h"
#include "nas_core/file_action/file_action_type.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class FileEdits;
class FileState;
class FileTransfers;

// What the entries, menus and bars of the file page do: opening an entry by its kind, the rows
// of the two context menus, the selection bars' buttons and the more-actions list, each carried
// out by the file operations, the transfers or one device request, reporting by toast.
//
// Every selection action works on the loaded entries of the selection; in select-all mode delete,
// move and copy cover the whole folder less the unticked names (and the entries nobody may
// select), and a download loads the folder's remaining pages first. No widget.
class FileEntryActions final : public QObject {
    Q_OBJECT

public:
    using StatusCallback = std::function<void(int)>;
    using OpenDocument = std::function<QCoro::Task<>(qint64 size, OpenableFile file, StatusCallback onStatus,
        QPointer<ObservableValue<QSet<QString>>> selected)>;
    struct Services {
        std::shared_ptr<FilePrompts> prompts;
        std::shared_ptr<FileOperations> operations;
        std::shared_ptr<FileEdits> edits;
        std::shared_ptr<FileTransfers> transfers;
        // The details panel of an entry.
        std::function<void(const SdkFileItem& entry)> showDetails;
        // Opens a folder on the page's navigator with the route's arguments.
        std::function<void(QString path, bool isUsb, bool hasZirUzuM3u8File)> openFolder;
        // Opens a route of the application ("/home/wxRobot", "/home/musicPlayer").
        std::function<void(QString route, QVariant arguments)> openRoute;
        // The preview of pictures and videos over the list, at the index.
        std::function<void(QList<SdkFileItem> list, int index, bool isFromFolder)> openPreview;
        OpenDocument openDocument;                            // empty: FileOpenHelper
        std::function<bool(QString localFolder)> showLocalFolder; // empty: the desktop's file browser
        std::function<QCoro::Task<std::optional<QString>>()> downloadFolder; // empty: DocFileDownload's
        std::function<bool()> isQ8;   // empty: UserRepository
        std::function<bool()> isRaid; // empty: never
    };

    explicit FileEntryActions(Services services, QObject* parent = nullptr);

    const Services& services() const { return services_; }
    FileMenuRules::Where whereOf(const FileState& state) const;
    // The loaded entries whose paths are selected, in list order.
    static QList<SdkFileItem> selectedEntries(const FileState& state);
    // The loaded entry of the first selected path in list order (the more menu's "first entry").
    static std::optional<SdkFileItem> firstSelected(const FileState& state);

    // Opens an entry: pictures and videos in the preview, audio in the music player, other files
    // with the document opener, folders on the navigator (the chat assistant's on its page).
    void tapItem(std::shared_ptr<FileState> state, SdkFileItem entry);
    // A double click: an archive asks to be extracted, anything else opens.
    void doubleClick(std::shared_ptr<FileState> state, SdkFileItem entry);

    QCoro::Task<> runRow(std::shared_ptr<FileState> state, FileMenuRules::Row row, SdkFileItem entry);
    QCoro::Task<> runSeveral(std::shared_ptr<FileState> state, FileMenuRules::Row row);
    QCoro::Task<> runBar(std::shared_ptr<FileState> state, FileMenuRules::BarButton button);
    QCoro::Task<> runMore(std::shared_ptr<FileState> state, FileActionType action);

    // Downloads the selection (select-all: the whole folder less the unticked names, after its
    // remaining pages are loaded), each entry with its own kind and size.
    QCoro::Task<> downloadSelection(std::shared_ptr<FileState> state);
    // Loads the pages of the folder that are left, up to the end of the list.
    static QCoro::Task<> loadAll(std::shared_ptr<FileState> state);

    // Marks with status 1 the documents among `entries` whose local copy is there.
    QCoro::Task<> markLocalCopies(QList<SdkFileItem> entries);
    // Opens the folder of the entry's own local copy with the desktop.
    QCoro::Task<> showInFolder(SdkFileItem entry);

    QCoro::Task<> toggleShare(std::shared_ptr<FileState> state, SdkFileItem entry);
    QCoro::Task<> toggleDual(std::shared_ptr<FileState> state, SdkFileItem entry);
    // The same for a list other than a folder's, which `reload` loads again afterwards.
    using Reload = std::function<QCoro::Task<>()>;
    QCoro::Task<> toggleShare(SdkFileItem entry, Reload reload);
    QCoro::Task<> toggleDual(SdkFileItem entry, Reload reload);
    QCoro::Task<> addFavorite(SdkFileItem entry);

Q_SIGNALS:
    // An entry's status (its local copy) changed: its row draws again.
    void entryChanged(const QString& path);
    // An action ran to its end (for tests and logs): its name.
    void finished(const QString& action);

private:
    FileOperations::Request allSelectRequest(const FileState& state) const;
    FileOperations::RemoveRequest removeRequest(const FileState& state, bool allSelectAware) const;
    void toast(const QString& text) const;
    static void clearSelection(FileState& state);

    Services services_;
    LifeGuard guard_;
};
