#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file_lists/list_prompts.h"
#include "app/pages/share/share_sdk.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>

#include <functional>

// The add-to-share dialog's rules over the page's ShareSdk: the user's own folders only, one
// mark at most, moving between folders clears it, and OK shares the marked folder once (taps
// while it runs are ignored). UI thread only; the ShareSdk must outlive it.
class AddShareFlow final : public QObject {
    Q_OBJECT

public:
    enum class Outcome { nothingMarked, added, failed, busy };

    struct Services {
        std::function<QCoro::Task<SdkDummyResponse>(QString path)> addToShare; // empty: NasShare's
        ListPrompts prompts;
    };

    AddShareFlow(ShareSdk& sdk, Services services = {}, QObject* parent = nullptr);
    // Puts the ShareSdk back for the shares page: "/", no mark, the signed-in user.
    ~AddShareFlow() override;

    // Lists "/" (or the folder moved to).
    QCoro::Task<> list();
    // Into a folder (the row outside its mark), and one up; both list the new folder.
    QCoro::Task<> open(int row);
    QCoro::Task<> back();
    // The mark of a row: marks it, or clears it when it is the marked one.
    void toggleMark(int row);
    // OK. On success fires AddToShareSuccessEvent after `onAdded`.
    QCoro::Task<Outcome> confirm(std::function<void()> onAdded);

    const QString& selectedPath() const { return selectedPath_; }
    bool canGoBack() const;
    ObservableValue<bool> loading {false, this};

private:
    void clearMark();

    ShareSdk& sdk_;
    Services services_;
    QString selectedPath_;
    bool adding_ = false;
    LifeGuard guard_;
};
