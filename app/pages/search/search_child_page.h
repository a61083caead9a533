#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_sdk/struct/sdk_file_records.h"

#include <QProperty>
#include <QWidget>

#include <memory>

class FileEntryModel;
struct FileRow;
class FileEntryView;
class ImageLoader;
class QCheckBox;
class QLabel;
class QStackedWidget;
class SearchActions;
class SearchSdk;

// The result area of the search: a header with the select-all box and the column titles, then
// the results in the file page's entry view (rows painted by SearchItemWidget), with the next
// page loaded near the end and a placeholder while there are none.
class SearchChildPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int menuWidth = 200;

    SearchChildPage(std::shared_ptr<SearchSdk> sdk, std::shared_ptr<SearchActions> actions,
        std::shared_ptr<ImageLoader> images, QWidget* parent = nullptr);
    ~SearchChildPage() override;

    FileEntryView* view() const { return view_; }
    QCheckBox* selectAllBox() const { return selectAll_; }
    QLabel* placeholder() const { return placeholder_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void followResults();
    void followSelection();
    void openMenu(int row, QPoint global);
    SdkSearchFileItem resultOf(const FileRow& row) const;

    std::shared_ptr<SearchSdk> sdk_;
    std::shared_ptr<SearchActions> actions_;
    std::shared_ptr<ImageLoader> images_;
    FileEntryModel* model_;
    FileEntryView* view_ = nullptr;
    QCheckBox* selectAll_ = nullptr;
    QLabel* nameTitle_ = nullptr;
    QLabel* timeTitle_ = nullptr;
    QLabel* sizeTitle_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QLabel* placeholder_ = nullptr;
    QPropertyNotifier resultsNotifier_;
};
