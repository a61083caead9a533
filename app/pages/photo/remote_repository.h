#pragma once

#include "app/pages/photo/repository.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_device_setting_records.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_total_list.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The state behind the photo timeline: the device's photo index for the current media type and
// phone, grouped by day on a worker, the selection and the select mode. It outlives the visits
// of the page (registered once, kept with the home window).
//
// Reloads are numbered: only the newest one's answers change the lists, so a late answer of an
// earlier filter never shows. A failed answer keeps the lists and is reported (loadFailed, a
// toast). Only listed entries count as selected: once a whole answer is in, selected paths it no
// longer lists are dropped. UI thread only.
class RemoteRepository final : public PhotoRepository {
public:

    static constexpr int firstPageSize = 100;
    static inline const QString allMachines = QStringLiteral("ALL");

    using Index = std::function<QCoro::Task<SdkResponse<QList<SdkPhotoRemote>>>(QString ftype, QString model,
        std::optional<int> size)>;
    using Terminals = std::function<QCoro::Task<SdkResponse<SdkTotalList<SdkListDev>>>()>;
    struct Services {
        Index index;         // empty: NasDcim::getAlbumSlimAll
        Terminals terminals; // empty: NasUser::getTerminalList
        std::function<void(const QString& text)> toast; // empty: nothing shown
    };

    explicit RemoteRepository(Services services = {}, QObject* parent = nullptr);
    // The holder registered in `registry`, registering a new one when there is none. It stays
    // registered after the page goes (the home window removes it when it goes).
    static std::shared_ptr<RemoteRepository> registeredIn(ControllerRegistry& registry, Services services = {});

    // "ALL", "PIC" or "VIDEO" for a media filter.
    static QString ftypeOf(int typeIndex);

    // Select mode: ticking photos for an action instead of opening them.
    ObservableValue<bool> createAlbum {false, this};
    // The phone filter: "ALL" or the `file_name` of one terminal.
    ObservableValue<QString> selectedMachine {allMachines, this};
    // The choices of the phone filter, "ALL" first.
    ObservableValue<QList<SdkListDev>> machineList {QList<SdkListDev>(), this};
    // The newest answer failed; the lists are the earlier ones.
    ObservableValue<bool> loadFailed {false, this};

    // Loads the index for the current filter and regroups: the first 100 entries first when
    // nothing is listed yet or the filter changed since the last whole answer, then the whole
    // index. Completes with false only when the holder went away meanwhile.
    QCoro::Task<bool> reloadData();
    // Regroups photoList (on a worker; only the newest grouping applies).
    QCoro::Task<> updateGroupItems();
    // Fills machineList: "ALL", then the device's terminals (none after a failure).
    QCoro::Task<> loadMachineList();

    // A tab was shown: leaves select mode, takes its media type and empties the grid until the
    // reload that follows brings that type.
    void showTab(int typeIndex);
    // A phone was chosen in the filter; selection and select mode stay.
    void chooseMachine(const QString& name);

    bool isCreateAlbum() const { return createAlbum.value(); }
    // Toggles select mode; leaving it empties the selection.
    void setCreateAlbum();
    // All of `paths` selected: deselects them; otherwise selects them all.
    void selectItems(const QStringList& paths);
    // Empties the selection.
    void selectAll();
    // Every one of `paths` is selected.
    bool isSelect(const QStringList& paths) const;
    // The selected entries, in photoList order.
    QList<SdkPhotoRemote> getSelect() const;
    // How many of a day's entries of the current grouped list are selected.
    int selectedCountOf(int group) const;

    // The numbers of reloads started, for tests.
    quint64 reloadsStarted() const { return loads_; }

private:
    // Applies an answer of reload `load`; false when it failed (lists kept).
    QCoro::Task<bool> apply(SdkResponse<QList<SdkPhotoRemote>> answer, quint64 load, bool whole);
    QCoro::Task<> regroup(quint64 grouping);
    void dropUnlisted();
    void forgetCounts() const;

    Services services_;
    quint64 loads_ = 0;
    quint64 groupings_ = 0;
    bool firstPageDue_ = false;
    mutable std::vector<int> selectedCounts_; // per group; -1 until counted
    LifeGuard guard_;
};
