#pragma once

#include "nas_core/state/observable_value.h"
#include "nas_sdk/util/activity_counter.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One shared folder of the DLNA page's working list.
struct DlnaItem {
    QString uname;
    QString paths; // one folder path
    bool operator==(const DlnaItem&) const = default;
    QString toString() const;
};

// The folders of one device user as the device reports them.
struct DlnaDir {
    QString uname;
    QStringList paths;
    bool userDisabled = false;
    bool operator==(const DlnaDir&) const = default;
};

struct DlnaRecord {
    bool enable = false;
    QList<DlnaDir> dirs;
    bool operator==(const DlnaRecord&) const = default;
};

// What a DLNA operation ends with: whether it worked and the text to show (empty: none).
struct DlnaOutcome {
    bool ok = false;
    QString toast;
};

// The DLNA page's controller: the service state, the device's record, and the working list of
// folders with the user's unsaved additions and removals. A save sends only the signed-in
// user's changes, compared with the user's entries in the record (disabled entries left out on
// both sides, so folders the user cannot see are never removed). UI thread only.
class DlnaViewModel final : public QObject {
    Q_OBJECT

public:
    explicit DlnaViewModel(QObject* parent = nullptr);

    QCoro::Task<> getDlnaService();
    QCoro::Task<DlnaOutcome> startDlnaService();
    QCoro::Task<DlnaOutcome> stopDlnaService();
    void addDlnaPaths(const QString& uname, const QString& path);
    // False when the entry is another user's (nothing changes) or not in the list.
    bool removeDlnaPath(const DlnaItem& item, const QString& uname);
    void cancelChanges();
    QCoro::Task<DlnaOutcome> confirmChanges(QString uname);

    // The summary's folder names, joined with ", ".
    QString getFolders() const;
    static QList<DlnaItem> itemsOf(const QList<DlnaDir>& dirs);

    ObservableValue<bool> isStart {false, this};
    ObservableValue<QList<DlnaItem>> dlnaItems {{}, this};
    ObservableValue<DlnaRecord> dlnaRecord {{}, this};

    bool isIdle() const { return activity_.isIdle(); }

private:
    void takeRecord(const DlnaRecord& record);

    ActivityCounter activity_;
};
