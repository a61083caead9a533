/*
 * Turns clicks, check boxes and drags into the set of selected paths kept in the folder's state.
 * Gestures prepare a new set and hand it over in one step. In select-all mode the state also
 * remembers unticked names, which afterLoadMore respects when a further page arrives; a plain
 * click, a range, a drag or a clearing ends that mode. A drag must begin with dragStart before
 * dragUpdate has an effect, and dragEnd forgets where it began.
 */
#include "app/pages/file/file_selection.h"

#include "app/pages/file/file_menu_rules.h"
#include "app/pages/file/file_state.h"
#include "nas_sdk/log/log.h"

#include <algorithm>

namespace {

bool withToggle(Qt::KeyboardModifiers modifiers)
{
    return modifiers.testFlag(Qt::ControlModifier) || modifiers.testFlag(Qt::MetaModifier);
}

void addSelection(QSet<QString>& into, const SdkFileItem& entry)
{
    if (!FileMenuRules::canNotBeSelected(entry)) {
        into.insert(entry.absolutePath());
    }
}

} // namespace

FileSelection::FileSelection(FileState& state)
    : state_(state)
{
}

void FileSelection::tap(int index, Qt::KeyboardModifiers modifiers)
{
    const QList<SdkFileItem>& entries = state_.items.values();
    if (index < 0 || index >= entries.size()) {
        return;
    }
    const SdkFileItem& entry = entries.at(index);
    // Ctrl or Cmd is tested before Shift, so with both held the click toggles a single entry.
    if (withToggle(modifiers)) {
        selectOne(state_.isSelected(entry.absolutePath()), entry);
    } else if (modifiers.testFlag(Qt::ShiftModifier) && !state_.selected.value().isEmpty()) {
        // The range starts at the first selected entry in list order, not at the last one clicked:
        // with 2 and 6 selected, a Shift click on 4 selects 2 to 4. If no selected entry is in the
        // list, nothing changes.
        const auto anchor = std::find_if(entries.begin(), entries.end(),
            [this](const SdkFileItem& item) { return state_.isSelected(item.absolutePath()); });
        if (anchor != entries.end()) {
            selectRange(static_cast<int>(anchor - entries.begin()), index);
        }
    } else {
        // Ends select-all mode as well, otherwise the next page would add its entries to this
        // single choice.
        state_.resetExclude();
        QSet<QString> next;
        addSelection(next, entry);
        state_.selected.set(std::move(next));
    }
    Log::i(QStringLiteral("FileExplorer %1: click %2, modifiers %3, %4 selected")
               .arg(state_.path)
               .arg(index)
               .arg(static_cast<int>(modifiers))
               .arg(state_.selected.value().size()));
}

void FileSelection::selectRange(int from, int to)
{
    const QList<SdkFileItem>& entries = state_.items.values();
    state_.resetExclude();
    QSet<QString> next;
    for (int index = std::min(from, to); index <= std::max(from, to) && index < entries.size(); ++index) {
        addSelection(next, entries.at(index));
    }
    state_.selected.set(std::move(next));
}

void FileSelection::selectOne(bool wasSelected, const SdkFileItem& entry)
{
    QSet<QString> next = state_.selected.value();
    QSet<QString> excluded = state_.excludeFileName.value();
    if (wasSelected) {
        next.remove(entry.absolutePath());
        // In select-all mode the name is remembered, so that afterLoadMore, which goes over the
        // whole list again, does not bring the entry back.
        if (state_.isAllSelect) {
            excluded.insert(entry.fileName());
        }
    } else {
        addSelection(next, entry);
        if (state_.isAllSelect) {
            excluded.remove(entry.fileName());
        }
    }
    state_.selected.set(std::move(next));
    state_.excludeFileName.set(std::move(excluded));
}

void FileSelection::selectOnly(const SdkFileItem* entry)
{
    QSet<QString> next;
    if (entry != nullptr) {
        next.insert(entry->absolutePath());
    }
    state_.selected.set(std::move(next));
    state_.resetExclude();
}

FileSelection::HeaderState FileSelection::headerState() const
{
    const qsizetype count = state_.selected.value().size();
    if (count == 0) {
        return HeaderState::none;
    }
    // Counts are compared, not entries: with five loaded and one that cannot be selected,
    // selecting all gives four and so `some`.
    return count == state_.items.size() ? HeaderState::all : HeaderState::some;
}

std::optional<SdkFileItem> FileSelection::headerClicked()
{
    switch (headerState()) {
    case HeaderState::none:
        return toggleSelection(HeaderState::all);
    // A wanted state other than `all` clears the selection, so a click on a full box empties it,
    // just as one on a partly filled box does.
    case HeaderState::all:
        return toggleSelection(HeaderState::some);
    case HeaderState::some:
        return toggleSelection(HeaderState::none);
    }
    return std::nullopt;
}

std::optional<SdkFileItem> FileSelection::toggleSelection(HeaderState wanted)
{
    if (wanted != HeaderState::all) {
        state_.resetExclude();
        state_.clearSelection();
        return std::nullopt;
    }
    QSet<QString> next = state_.selected.value();
    std::optional<SdkFileItem> first;
    for (const SdkFileItem& entry : state_.items.values()) {
        if (FileMenuRules::canNotBeSelected(entry)) {
            continue;
        }
        if (!first) {
            first = entry;
        }
        next.insert(entry.absolutePath());
    }
    // At the root the loaded entries are selected but the mode is off, so later pages do not join.
    state_.isAllSelect = state_.path != QLatin1String("/");
    state_.selected.set(std::move(next));
    Log::i(QStringLiteral("FileExplorer %1: select all, isAllSelect %2").arg(state_.path).arg(state_.isAllSelect));
    return first;
}

bool FileSelection::dragStart(int index, Qt::KeyboardModifiers modifiers)
{
    if (withToggle(modifiers) || modifiers.testFlag(Qt::ShiftModifier)) {
        return false;
    }
    const QList<SdkFileItem>& entries = state_.items.values();
    if (index < 0 || index >= entries.size()) {
        return false;
    }
    dragging_ = true;
    dragStart_ = index;
    state_.resetExclude();
    QSet<QString> next;
    addSelection(next, entries.at(index));
    state_.selected.set(std::move(next));
    return true;
}

void FileSelection::dragUpdate(std::optional<int> hovered)
{
    if (!dragging_ || !dragStart_ || !hovered || *hovered < 0 || *hovered >= state_.items.size()) {
        return;
    }
    QSet<QString> next;
    const QList<SdkFileItem>& entries = state_.items.values();
    // Rebuilt from the start entry at every move, so going back shrinks it: started at 3, over 6
    // gives 3 to 6, then over 4 gives 3 to 4.
    for (int index = std::min(*dragStart_, *hovered); index <= std::max(*dragStart_, *hovered); ++index) {
        addSelection(next, entries.at(index));
    }
    state_.selected.set(std::move(next));
}

void FileSelection::dragEnd()
{
    if (dragging_) {
        Log::i(QStringLiteral("FileExplorer %1: drag ended").arg(state_.path));
    }
    dragging_ = false;
    dragStart_.reset();
}

void FileSelection::afterLoadMore()
{
    if (!state_.isAllSelect) {
        return;
    }
    QSet<QString> next = state_.selected.value();
    const QSet<QString>& excluded = state_.excludeFileName.value();
    // New rows are merged in by sort order and can land anywhere, so the whole list is gone
    // through; paths already in the set are unaffected.
    for (const SdkFileItem& entry : state_.items.values()) {
        if (!excluded.contains(entry.fileName())) {
            addSelection(next, entry);
        }
    }
    state_.selected.set(std::move(next));
}
