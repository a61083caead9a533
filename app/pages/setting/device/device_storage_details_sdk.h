#pragma once

#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_account_records.h"
#include "nas_sdk/struct/sdk_user_info.h"

#include <QColor>
#include <QList>
#include <QObject>

#include <array>
#include <memory>
#include <optional>

class UserRepository;

namespace storage_chart {

// One segment of the bar: its legend name and amount, its share in hundredths of the disk.
struct Data {
    QString name;
    qint64 bytes = 0;
    qint64 units = 0;
    QColor color;

    friend bool operator==(const Data&, const Data&) = default;
};

// What the segments are made of.
struct Input {
    QList<SdkUserMemberInfo> members;
    std::optional<SdkUserInfo> user;
    bool administrator = false;
    QString otherUsersName;   // "Other User"
    QString residualName;     // "Residual space"
};

struct Segments {
    QList<Data> segments;
    qint64 totalUnits = 0;
};

// The twenty colours the members take in turn (the palette's chart series).
const std::array<QColor, 20>& memberColours();
// A member's shown name: user name, else remark, phone name, e-mail, else "".
QString displayName(const SdkUserMemberInfo& member);
// The bar's segments: a segment per member (at least one unit each), or the own one and the
// others' for a member who finds the own entry, then the free space (no least unit). No
// segments without members or below a unit of a hundredth of the disk. Negative amounts count 0.
Segments segmentsFor(const Input& input, QColor residualColour);

} // namespace storage_chart

// The storage chart's controller: the segments of the disk's use by member, made by init()
// from the user repository's member list and the signed-in user's figures. Owned by its chart.
class DeviceStorageDetailsSdk final : public QObject {
    Q_OBJECT

public:
    DeviceStorageDetailsSdk(QColor residualColor, std::shared_ptr<UserRepository> users, QObject* parent = nullptr);

    void init();

    ObservableValue<QList<storage_chart::Data>> segments {{}, this};
    qint64 totalUnits() const { return totalUnits_; }

private:
    QColor residualColor_;
    std::shared_ptr<UserRepository> users_;
    qint64 totalUnits_ = 0;
};
