#pragma once

#include "app/util/page_state.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_cloud_records.h"

#include <QSet>

#include <memory>
#include <QString>

// One cloud folder, 100 entries a page, of the drive CloudPlatform names. A failed read keeps
// its page to be fetched again and leaves its error in `error` (empty after a good read);
// "INVALID_THIRD_PARTY_ACCESS" also raises `accessExpired`. Entries without an fs_id are listed
// but cannot be selected; an fs_id listed twice is shown once.
class BaiduState final : public PageState<SdkPanListData> {
public:
    static constexpr int pageSize = 100;
    static inline const QString accessExpiredCode = QStringLiteral("INVALID_THIRD_PARTY_ACCESS");

    explicit BaiduState(QString folderKey);

    const QString& path() const { return path_; }
    ObservableValue<bool> accessExpired {false};
    ObservableValue<QString> error;
    // fs_ids of the selected entries.
    ObservableValue<QSet<QString>> selected;

    void toggle(const SdkPanListData& entry);
    void selectAll(bool on);
    // The listed entries that are selected, in list order.
    QList<SdkPanListData> selectedEntries() const;

protected:
    QCoro::Task<QList<SdkPanListData>> loadData(int page, bool force) override;
    void reloadFinished() override;

private:
    QString path_;
    // Expires with the state: a read answered after the folder closed writes nothing.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
