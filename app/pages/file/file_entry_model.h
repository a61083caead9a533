#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/widgets/entry_image.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_task/controller/id_row_model.h"

#include <QList>
#include <QString>

// One entry of a folder view as its row or tile draws it. Names are made safe to show
// (VisibleName); a name the device left empty shows its path's last part.
struct FileRow {
    SdkFileItem entry; // shares its record with the listing state
    QString path;
    QString name;
    QString modifyTime;
    QString sizeText; // the file size, "-" for a folder
    EntryImage image;
    bool selectable = true;
    int status = 0; // 2 while fetched for opening, 1 once a local copy is there

    static FileRow of(const SdkFileItem& entry);
    bool operator==(const FileRow& other) const;
};

// The rows of a folder view, following the listing state's merged list by path: a new result
// moves, inserts, removes and updates rows and never resets the view, so hover and scroll
// stay. A path that the device lists twice is shown once (the first).
class FileEntryModel final : public IdRowModel<FileRow, QString> {
    Q_OBJECT

public:
    enum Role { rowRole = Qt::UserRole + 1 };

    explicit FileEntryModel(QObject* parent = nullptr);

    void follow(const QList<SdkFileItem>& entries);
    // The entry's record changed in place (its status): its row is read again.
    void refresh(const QString& path);
    // The row of a model index, null when out of range.
    const FileRow* rowAt(int row) const;

protected:
    QVariant roleData(const FileRow& row, int role) const override;
};
