#pragma once

#include <QWidget>

#include <functional>

class QScrollArea;
class TagItemWidget;

// The side panel of a tag list's filters. As the content-type dialog: all, films, series, every
// content tag of the library and not matched; as the picture-quality dialog
// (DialogImageQualityWidget): the picture-quality tags. The entry of the current selection has
// the focus; the arrow keys move it. Picking emits the filter; the page loads it (the panel may
// be gone by then).
class DialogTagListWidget : public QWidget {
    Q_OBJECT

public:
    struct Entry {
        int tagType;    // 0..3 a content type, -1 a tag
        QString name;   // the tag's name ("" for a content type)
        QString label;
        int focusIndex; // the selection index it stands at
    };

    // The content-type dialog's entries: the four content types around the content tags.
    static QList<Entry> contentEntries(const QStringList& contentTags);

    DialogTagListWidget(QList<Entry> entries, int focusIndex, int panelWidth, QWidget* parent = nullptr);

    // Scrolls as the selection asks (none, by half `windowHeight`, or to the end).
    void scrollForSelection(int windowHeight);
    QScrollArea& scrollArea() const { return *scroll_; }
    const QList<Entry>& entries() const { return entries_; }
    QList<TagItemWidget*> items() const { return items_; }

Q_SIGNALS:
    void picked(int tagType, QString name, int focusIndex);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Entry> entries_;
    int focusIndex_;
    QScrollArea* scroll_ = nullptr;
    QList<TagItemWidget*> items_;
};

// The picture-quality tags' panel: the same list of entries, 401 wide.
class DialogImageQualityWidget final : public DialogTagListWidget {
    Q_OBJECT

public:
    DialogImageQualityWidget(const QStringList& qualityTags, int focusIndex, QWidget* parent = nullptr);
};
