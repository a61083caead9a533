/*
 * Joins a folder's controller to the widgets that show it: changes of the listing state flow
 * through the model to the header, the entry view and the choice of face, and gestures on the
 * entries flow back into selection steps, page requests, menus and actions. View rows and listing
 * entries are two numberings, so a row is translated before a tap or drag reaches the selection.
 * During a drag the widget also filters the application's events to catch the release. The
 * constructor makes all connections before it opens the controller, and the destructor closes the
 * controller first.
 */
#include "app/pages/file/file_explorer.h"

#include "app/image_loader/image_loader.h"
#include "app/pages/file/file_column_header.h"
#include "app/pages/file/file_context_menu.h"
#include "app/pages/file/file_empty.h"
#include "app/pages/file/file_entry_actions.h"
#include "app/pages/file/file_entry_model.h"
#include "app/pages/file/file_entry_view.h"
#include "app/pages/file/file_sdk.h"
#include "nas_core/widgets/circular_spinner.h"
#include "nas_sdk/log/log.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The values are indices into faces_, so they must match the order in which the constructor adds
// the three widgets to the stack.
enum Face { loadingFace = 0, emptyFace = 1, entriesFace = 2 };

} // namespace

FileExplorer::FileExplorer(QString path, bool isUsb, Context context, QWidget* parent)
    : QWidget(parent)
    , path_(std::move(path))
    , context_(std::move(context))
    , controller_(new FileExplorerController(path_, isUsb,
          FileExplorerController::Services {context_.sdk, context_.listing, context_.count}, this))
    , model_(new FileEntryModel(this))
    , faces_(new QStackedLayout)
    , loadingSpinner_(new CircularSpinner(this))
    , content_(new QWidget(this))
    , header_(new FileColumnHeader(content_))
    , view_(nullptr)
    , refreshSpinner_(nullptr)
{
    // The initialisers have already moved `path` and `context` away, so the body reads path_ and
    // context_ only.
    setObjectName(QStringLiteral("fileExplorer"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(faces_);

    auto* loading = new QWidget(this);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(loadingSpinner_, 0, Qt::AlignCenter);
    faces_->addWidget(loading);

    empty_ = new FileEmpty(path_, this);
    connect(empty_, &FileEmpty::newFolderPressed, this, [this] {
        if (context_.newFolder) {
            context_.newFolder(path_);
        }
    });
    connect(empty_, &FileEmpty::uploadFilePressed, this, [this] {
        if (context_.uploadFile) {
            context_.uploadFile(path_);
        }
    });
    connect(empty_, &FileEmpty::uploadFolderPressed, this, [this] {
        if (context_.uploadFolder) {
            context_.uploadFolder(path_);
        }
    });
    faces_->addWidget(empty_);

    // The images go in as a raw pointer; context_.images holds the shared ownership behind it.
    const FileItemPaintContext paint {model_, &controller_->state(), context_.images.get()};
    view_ = new FileEntryView(model_, paint, content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addWidget(view_, 1);
    faces_->addWidget(content_);
    // The spinner belongs to no layout, because it floats over the header and the entries;
    // placeRefreshSpinner() gives it its geometry.
    refreshSpinner_ = new CircularSpinner(content_);
    refreshSpinner_->setObjectName(QStringLiteral("refreshSpinner"));
    refreshSpinner_->hide();

    FileState& state = controller_->state();
    connect(&state.items, &Observable::changed, this, &FileExplorer::onItemsChanged);
    connect(&state.selected, &Observable::changed, this, &FileExplorer::onSelectionChanged);
    connect(&state.refreshing, &Observable::changed, this, [this] {
        refreshSpinner_->setVisible(controller_->state().refreshing.value() && !controller_->isLoading.value());
        placeRefreshSpinner();
    });
    connect(&controller_->isLoading, &Observable::changed, this, &FileExplorer::showFace);
    connect(controller_, &FileExplorerController::usbRemoved, this, &FileExplorer::usbRemoved);
    if (context_.sdk != nullptr) {
        context_.sdk->listMode.bind(this, [this] { view_->setListMode(context_.sdk->listMode.value()); });
    }
    if (context_.actions != nullptr) {
        connect(context_.actions, &FileEntryActions::entryChanged, this, [this](const QString& changed) { model_->refresh(changed); });
    }

    connect(header_, &FileColumnHeader::checkClicked, this, [this] {
        // Dropping the returned task does not cancel it: a QCoro coroutine runs on without its
        // handle. The same holds for the other tasks started and let go here.
        auto clicking = controller_->headerClicked();
        Q_UNUSED(clicking)
    });
    connect(view_, &FileEntryView::tapped, this, [this](int row, Qt::KeyboardModifiers modifiers) {
        controller_->selection().tap(entryIndexOf(row), modifiers);
    });
    connect(view_, &FileEntryView::checkPressed, this, [this](int row) {
        // The row may be gone by the time the signal is handled, hence the null check. selectOne()
        // gets the entry's present state, read by path from the listing state.
        const FileRow* shown = model_->rowAt(row);
        if (shown != nullptr) {
            controller_->selection().selectOne(controller_->state().isSelected(shown->path), shown->entry);
        }
    });
    connect(view_, &FileEntryView::doubleTapped, this, [this](int row) {
        const FileRow* shown = model_->rowAt(row);
        if (shown == nullptr || context_.actions == nullptr) {
            return;
        }
        // A copy, because `shown` points into the model's rows and the entry is still needed after
        // doubleClick(), which may run code that changes them.
        const SdkFileItem entry = shown->entry;
        context_.actions->doubleClick(controller_->sharedState(), entry);
        // The double click ends with an empty selection, except on an archive or an entry that
        // cannot be selected, where the selection stays as it was.
        if (!FileMenuRules::canNotBeSelected(entry) && !FileMenuRules::isArchive(entry)) {
            controller_->selection().selectOnly(nullptr);
        }
    });
    connect(view_, &FileEntryView::menuRequested, this, &FileExplorer::openMenu);
    connect(view_, &FileEntryView::dragStarted, this, &FileExplorer::onDragStarted);
    connect(view_, &FileEntryView::dragMoved, this, [this](int row) {
        // A negative index means the pointer is over no entry; the selection is told so with
        // nullopt and not with a number.
        const int index = entryIndexOf(row);
        controller_->selection().dragUpdate(index >= 0 ? std::optional<int>(index) : std::nullopt);
    });
    connect(view_, &FileEntryView::dragEnded, this, &FileExplorer::onDragEnded);
    connect(view_, &FileEntryView::nearEnd, this, [this] {
        auto more = controller_->loadMore();
        Q_UNUSED(more)
    });
    connect(view_, &FileEntryView::visibleRowsChanged, this, &FileExplorer::checkLocalCopies);

    showFace();
    // Must stay behind the connections: the coroutine runs at once up to its first suspension and
    // sets isLoading on the way, and showFace() has to hear that to bring up the loading face.
    auto opening = controller_->open();
    Q_UNUSED(opening)
}

FileExplorer::~FileExplorer()
{
    if (watchingRelease_) {
        qApp->removeEventFilter(this);
    }
    // The controller is a child object, deleted only by the base class destructor, after this
    // class's own members are gone. Closing it here ends its event subscription while the view is
    // still whole.
    controller_->close();
}

int FileExplorer::face() const
{
    return faces_->currentIndex();
}

void FileExplorer::showFace()
{
    // Loading is tested first, since a folder whose first page is still under way has no rows
    // either and would otherwise show as empty.
    if (controller_->isLoading.value()) {
        faces_->setCurrentIndex(loadingFace);
    } else if (model_->rowCount() == 0) {
        faces_->setCurrentIndex(emptyFace);
    } else {
        faces_->setCurrentIndex(entriesFace);
    }
    // The small spinner is for a request over entries already shown; during the first page the
    // loading face has its own.
    refreshSpinner_->setVisible(controller_->state().refreshing.value() && !controller_->isLoading.value()
        && faces_->currentIndex() == entriesFace);
    placeRefreshSpinner();
}

void FileExplorer::onItemsChanged()
{
    // The model has to follow first, because showFace() chooses between the placeholder and the
    // entries by the model's row count.
    model_->follow(controller_->state().items.values());
    onSelectionChanged();
    showFace();
}

void FileExplorer::onSelectionChanged()
{
    const FileState& state = controller_->state();
    header_->setSelection(controller_->selection().headerState(), static_cast<int>(state.selected.value().size()));
    // The selection lives outside the model, so changing it gives the view no model signal to
    // repaint on; the update is asked for by hand.
    view_->viewport()->update();
}

void FileExplorer::openMenu(int row, QPoint globalPosition, bool secondaryClick)
{
    const FileRow* shown = model_->rowAt(row);
    if (shown == nullptr || context_.actions == nullptr) {
        return;
    }
    // A copy, because the menu's handler and the selection step below use the entry when the
    // model's rows may already have changed.
    const SdkFileItem entry = shown->entry;
    FileState& state = controller_->state();
    // The menu covers the whole selection only if the pressed entry is part of it. With three
    // entries selected, a click on one of them gives the menu for several; a click on a fourth
    // gives the menu for that one alone.
    const bool several = state.isSelected(entry.absolutePath()) && state.selected.value().size() > 1;
    const FileMenuRules::Where where = context_.actions->whereOf(state);
    std::vector<FileMenuRules::Row> rows = several
        ? FileMenuRules::severalEntryRows(FileEntryActions::selectedEntries(state), where)
        : FileMenuRules::singleEntryRows(entry, where);
    // The handler may run after this view is gone, so it captures no `this`: it shares ownership
    // of the listing state and checks the guarded pointer to the actions.
    const std::shared_ptr<FileState> shared = controller_->sharedState();
    const QPointer<FileEntryActions> actions(context_.actions);
    // Without rows no menu opens, but the selection step after a secondary click still takes
    // place.
    if (!rows.empty()) {
        ContextMenu::showContextMenu(QPointF(globalPosition), this,
            FileContextMenu::builder(std::move(rows), [actions, shared, entry, several](FileMenuRules::Row chosen) {
                if (actions == nullptr) {
                    return;
                }
                if (several) {
                    auto running = actions->runSeveral(shared, chosen);
                    Q_UNUSED(running)
                } else {
                    auto running = actions->runRow(shared, chosen, entry);
                    Q_UNUSED(running)
                }
            }),
            FileContextMenu::verticalPadding, FileContextMenu::width);
    }
    if (!secondaryClick) {
        return;
    }
    // The step after a secondary click: the entry becomes the selection, unless it is part of a
    // larger one or nobody may select it.
    if (FileMenuRules::isTopLevelUsb(entry)) {
        Log::i(QStringLiteral("FileItem: the menu of a USB disk leaves the selection"));
    } else if (several || FileMenuRules::isSystem(entry)) {
        // The selection stays.
    } else {
        controller_->selection().selectOnly(&entry);
    }
}

// Equal counts mean that rows and entries match one to one, and the row is returned unchanged, a
// negative one too. Otherwise the entry is searched by path and its first occurrence wins: with
// entries a, a, b shown as rows a, b, row 1 is b and gives index 2. The result is -1 when the row
// or its path is not found.
int FileExplorer::entryIndexOf(int row) const
{
    const QList<SdkFileItem>& entries = controller_->state().items.values();
    if (model_->rowCount() == entries.size()) {
        return row; // no path listed twice: the rows are the entries
    }
    const FileRow* shown = model_->rowAt(row);
    if (shown == nullptr) {
        return -1;
    }
    for (int index = 0; index < entries.size(); ++index) {
        if (entries.at(index).absolutePath() == shown->path) {
            return index;
        }
    }
    return -1;
}

void FileExplorer::onDragStarted(int row, Qt::KeyboardModifiers modifiers)
{
    // The selection may refuse the drag; then no filter is installed and there is no release to
    // wait for.
    if (!controller_->selection().dragStart(entryIndexOf(row), modifiers)) {
        return;
    }
    if (!watchingRelease_) {
        // The filter sits on the application because the button may be released over another
        // widget, where the view would not get the event.
        qApp->installEventFilter(this);
        watchingRelease_ = true;
    }
}

// Reached from the view's dragEnded and directly from eventFilter(), so it has to bear a second
// call for the same drag; watchingRelease_ keeps the filter's removal to once per installation.
void FileExplorer::onDragEnded()
{
    controller_->selection().dragEnd();
    if (watchingRelease_) {
        qApp->removeEventFilter(this);
        watchingRelease_ = false;
    }
}

bool FileExplorer::eventFilter(QObject* watched, QEvent* event)
{
    if (watchingRelease_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* release = static_cast<QMouseEvent*>(event);
        // On a release, buttons() holds what is still pressed. Letting go of the right button
        // while the left is down reports the left one and the drag goes on; only the last release
        // ends it.
        if (release->buttons() == Qt::NoButton && controller_->selection().isDragging()) {
            Log::i(QStringLiteral("FileExplorer %1: pointer released, the drag ends").arg(path_));
            view_->endDrag();
            onDragEnded();
        }
    }
    // The release is observed and not consumed, so the widget it was meant for still receives it.
    return QWidget::eventFilter(watched, event);
}

void FileExplorer::checkLocalCopies(int first, int last)
{
    // The view reports -1, -1 when no entry is on screen.
    if (context_.actions == nullptr || first < 0) {
        return;
    }
    QList<SdkFileItem> unchecked;
    for (int row = first; row <= last; ++row) {
        const FileRow* shown = model_->rowAt(row);
        if (shown == nullptr || !shown->entry.isFile()) {
            continue;
        }
        // The record's address serves as its identity and is only compared, not followed. A path
        // whose record lies at another address is checked again. An unknown path yields a null
        // pointer from the hash, which equals no record.
        const void* record = &shown->entry.json();
        if (checkedCopies_.value(shown->path) == record) {
            continue;
        }
        // Noted before the check has finished, so that scrolling meanwhile does not ask twice.
        // After rows 0 to 9, a move to rows 5 to 14 sends only the files among 10 to 14, if the
        // records are unchanged.
        checkedCopies_.insert(shown->path, record);
        unchecked.append(shown->entry);
    }
    if (!unchecked.isEmpty()) {
        auto marking = context_.actions->markLocalCopies(std::move(unchecked));
        Q_UNUSED(marking)
    }
}

void FileExplorer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeRefreshSpinner();
}

void FileExplorer::placeRefreshSpinner()
{
    if (refreshSpinner_ == nullptr) {
        return;
    }
    const QSize size = refreshSpinner_->sizeHint();
    // Centred in content_'s own coordinates: a 40 by 40 spinner in an 800 by 600 area starts at
    // 380, 280. Raising it keeps it above its siblings, the header and the view.
    refreshSpinner_->setGeometry(QRect(QPoint((content_->width() - size.width()) / 2, (content_->height() - size.height()) / 2), size));
    refreshSpinner_->raise();
}
