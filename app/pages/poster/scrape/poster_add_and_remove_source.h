#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_core/state/observable_list.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_media_records.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

class PosterWallSdk;

// The rules of adding a device folder to the media library and of removing a source: the folder
// chooser walks the device's folders (its current folder is the library controller's
// `currentPath`, "/" whenever the chooser is closed), pages on in steps of 200 when asked, and
// adds the current folder; a source is removed only after the page's confirmation, never the
// content partner's folder. Requests that run make further taps do nothing. UI thread.
class PosterAddAndRemoveSource final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 pageSize = 200;

    struct Services {
        std::shared_ptr<PosterWallSdk> wall;
    };
    explicit PosterAddAndRemoveSource(Services services, QObject* parent = nullptr);

    // ---- the folder chooser -------------------------------------------------------------------
    ObservableList<SdkFileItem> folders; // the listed folders of the current folder, device order
    ObservableValue<bool> isLoading {false};
    QString currentPath() const;
    bool isAtRoot() const;
    // The last page read was full: a further one may follow.
    bool hasMore() const { return hasMore_; }

    // Reads the first page of the current folder; a failed read lists nothing.
    QCoro::Task<> getFileList();
    // Appends the next page of the current folder (nothing while a read runs or none follows).
    QCoro::Task<> loadMore();
    // Opens a listed folder below the current one.
    QCoro::Task<> openFolder(QString name);
    // One level up; nothing at "/".
    QCoro::Task<> goBack();
    // A close request other than the buttons (a click outside): goes up while below "/"; true
    // when the chooser should close instead.
    bool closeRequested();
    // The chooser closes (any way): the current folder returns to "/".
    void chooserClosed();

    enum class AddOutcome {
        busy,            // an addition runs: nothing sent
        selectDirectory, // at "/": nothing sent
        added,           // the sources reload (and their poll starts)
        refused,         // `message` holds the device's error text
    };
    Q_ENUM(AddOutcome)
    struct AddResult {
        AddOutcome outcome = AddOutcome::busy;
        QString message;
    };
    QCoro::Task<AddResult> addScrape();

    // ---- removal -------------------------------------------------------------------------------
    enum class RemovalAsk { partnerNotice, confirm };
    Q_ENUM(RemovalAsk)
    // What the page asks before a removal.
    static RemovalAsk removalAskOf(const SdkScrapeListData& source);

    enum class RemoveOutcome {
        busy,            // a removal runs: nothing sent
        protectedFolder, // the partner's folder: nothing sent
        noTask,          // the source has no task id: nothing sent
        removed,         // gone from the list at once; EventDeletePoster fired
        failed,          // logged; the row stays
    };
    Q_ENUM(RemoveOutcome)
    // Removes a source the user confirmed.
    QCoro::Task<RemoveOutcome> removeSource(SdkScrapeListData source);

Q_SIGNALS:
    void folderRead();

private:
    QCoro::Task<> readPage(qint64 page);

    Services services_;
    quint64 readSequence_ = 0;
    qint64 page_ = 0;
    bool hasMore_ = false;
    bool adding_ = false;
    bool removing_ = false;
};
