#pragma once

#include <QString>
#include <Qt>

#include <optional>

class FileState;
class SdkFileItem;

// The selection gestures of a folder view over its listing state: clicks with and without Ctrl
// (or Cmd) and Shift, the entries' check boxes, the column header's check box with its
// select-all mode, dragging across entries, and what a further page does in select-all mode.
// Indexes are places in the state's merged list. System folders and top-level USB disks are
// never added (silently). Every step is logged. No widget.
class FileSelection {
public:
    explicit FileSelection(FileState& state);

    // The header check box: nothing, every loaded entry, or some.
    enum class HeaderState { none, all, some };

    void tap(int index, Qt::KeyboardModifiers modifiers);
    void selectOne(bool wasSelected, const SdkFileItem& entry);
    // The entry (when given, without the rule) becomes the whole selection; select-all mode ends.
    void selectOnly(const SdkFileItem* entry);

    HeaderState headerState() const;
    // Moves the header box on (none to all, all to some, some to none) and applies it. With
    // select-all chosen, gives the entry whose folder the device is asked to count.
    std::optional<SdkFileItem> headerClicked();
    std::optional<SdkFileItem> toggleSelection(HeaderState wanted);

    // A drag begins only without Ctrl, Cmd or Shift; false when it did not begin.
    bool dragStart(int index, Qt::KeyboardModifiers modifiers);
    // The entry under the pointer, or none (the selection then stays as it is).
    void dragUpdate(std::optional<int> hovered);
    void dragEnd();
    bool isDragging() const { return dragging_; }
    std::optional<int> dragStartIndex() const { return dragStart_; }

    // After a further page in select-all mode: its selectable entries join the selection, unless
    // their names were unticked.
    void afterLoadMore();

private:
    void selectRange(int from, int to);

    FileState& state_;
    bool dragging_ = false;
    std::optional<int> dragStart_;
};
