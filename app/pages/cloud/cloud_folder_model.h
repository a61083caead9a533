#pragma once

#include <QAbstractTableModel>
#include <QPointer>

class BaiduState;

// The rows of one cloud folder for a table or a grid: name (checkable), time, size. Follows the
// folder's entries and selection; a check toggles the selection.
class CloudFolderModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { nameColumn, timeColumn, sizeColumn, columnCount_ };
    static constexpr int isFolderRole = Qt::UserRole + 1;
    static constexpr int thumbnailRole = Qt::UserRole + 2;

    explicit CloudFolderModel(BaiduState* state, QObject* parent = nullptr);

    BaiduState* state() const { return state_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void retranslate();

private:
    BaiduState* state_;
    int shownRows_ = 0;
};
