/*
 * Shows the DLNA settings as three cards and connects them to a view model that the page shares
 * with its dialogs. User actions go to the model, and its three observables lead back to follow,
 * which redraws the switch, the colours and the summary; the widgets keep no state of their own.
 * The folders dialog edits the model's working list, and the chooser opened from it adds to that
 * list. Answers from the device can arrive after the page is gone, so continuations run on the
 * application object and test a guard before they touch the page.
 */
#include "app/pages/setting/share/dlna_page.h"

#include "app/pages/folder_tree/folder_tree_tab.h"
#include "app/pages/setting/share/dlna_folders_dialog.h"
#include "app/pages/setting/share/dlna_view_model.h"
#include "app/pages/setting/share/flag_switch.h"
#include "app/pages/setting/widgets/see_through_scroll.h"
#include "app/util/system_open.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_parts.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/util/sp_util.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/repository/user_repository.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Setting keys read by helpArticle when the services carry no host for the language.
const QString helpHostEnKey = QStringLiteral("dlnaHelpHostEn");
const QString helpHostZhKey = QStringLiteral("dlnaHelpHostZh");
// Written without a closing slash because the article path appended to it starts with one.
const QString defaultHelpHost = QStringLiteral("https://help.invalid");

QFrame* card(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("dlnaCard"));
    // QLabel is a QFrame too, so without the id selector the border would also appear around the
    // labels inside the card.
    frame->setStyleSheet(QStringLiteral("#dlnaCard { border: 1px solid %1; border-radius: 10px; }").arg(cssColor(NasPalette::current().divider)));
    return frame;
}

QLabel* heading(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // The palette is read once, when the label is made.
    label->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: %1;").arg(cssColor(NasPalette::current().heading)));
    return label;
}

QLabel* text(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(NasPalette::current().text)));
    return label;
}

} // namespace

DlnaPage::DlnaPage(const PageContext& context, Services services, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , services_(std::move(services))
    , model_(std::make_shared<DlnaViewModel>())
    , title_(heading(this))
    , switch_(new FlagSwitch(this))
    , desc_(text(this))
    , visible_(new QPushButton(this))
    , summary_(new QLabel(this))
    , connectTitle_(heading(this))
    , connectApp_(text(this))
    , steps_(text(this))
    , usage_(heading(this))
    , usageDetail_(text(this))
    , formats_(new QPushButton(this))
{
    setObjectName(QStringLiteral("dlnaPage"));
    setMinimumWidth(720);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the body take the width of the viewport, which the word-wrapped labels need to break
    // their lines.
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(16);

    QFrame* service = card(body);
    auto* serviceColumn = new QVBoxLayout(service);
    auto* head = new QHBoxLayout;
    // The member widgets were created as children of the page; once the layouts take them they
    // belong to the cards inside the scroll body.
    head->addWidget(title_);
    head->addStretch(1);
    switch_->setObjectName(QStringLiteral("dlnaSwitch"));
    head->addWidget(switch_);
    serviceColumn->addLayout(head);
    serviceColumn->addWidget(desc_);
    auto* folders = new QHBoxLayout;
    visible_->setObjectName(QStringLiteral("dlnaVisibleFolders"));
    visible_->setFlat(true);
    visible_->setCursor(Qt::PointingHandCursor);
    visible_->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("share/ic_visible_folder"), QSize(16, 16), devicePixelRatioF())));
    folders->addWidget(visible_);
    summary_->setObjectName(QStringLiteral("dlnaSummary"));
    summary_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    summary_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter turns a mouse release on the summary into
    // openFolders.
    summary_->installEventFilter(this);
    folders->addWidget(summary_, 1);
    serviceColumn->addLayout(folders);
    column->addWidget(service);

    // This local name hides QObject::connect for the rest of the constructor, which is why the
    // calls below are written with the class name.
    QFrame* connect = card(body);
    auto* connectColumn = new QVBoxLayout(connect);
    connectColumn->addWidget(connectTitle_);
    connectColumn->addWidget(connectApp_);
    connectColumn->addWidget(steps_);
    column->addWidget(connect);

    QFrame* help = card(body);
    auto* helpColumn = new QVBoxLayout(help);
    helpColumn->addWidget(usage_);
    helpColumn->addWidget(usageDetail_);
    formats_->setFlat(true);
    formats_->setCursor(Qt::PointingHandCursor);
    formats_->setStyleSheet(QStringLiteral("border: none; color: %1; text-decoration: underline; text-align: left;")
            .arg(cssColor(NasPalette::current().accent)));
    helpColumn->addWidget(formats_, 0, Qt::AlignLeft);
    column->addWidget(help);
    column->addStretch(1);
    scroll->setWidget(body);
    seeThrough(*scroll);
    outer->addWidget(scroll);

    // The switch only reports a click. It turns when follow copies isStart back into it, so a
    // refused start or stop cannot leave it in the wrong position.
    QObject::connect(switch_, &FlagSwitch::asked, this, &DlnaPage::askSwitch);
    QObject::connect(visible_, &QPushButton::clicked, this, &DlnaPage::openFolders);
    QObject::connect(formats_, &QPushButton::clicked, this, [this] {
        if (services_.openUrl) {
            services_.openUrl(helpArticle());
        } else {
            SystemOpen::openUrl(helpArticle());
        }
    });
    // follow reads the whole state from the model, so one slot serves all three values. A new
    // record sets all of them and can run it several times in a row; the last run shows the final
    // state.
    for (Observable* value : std::initializer_list<Observable*> {&model_->isStart, &model_->dlnaItems, &model_->dlnaRecord}) {
        QObject::connect(value, &Observable::changed, this, &DlnaPage::follow);
    }
    // Fills the texts and ends in follow, so the page is complete before the first answer arrives.
    retranslate();
    // After the first frame.
    const PageGuard alive {this};
    QTimer::singleShot(0, this, [this, alive] {
        if (alive) {
            // A QCoro task starts at once and keeps running after its handle is dropped, so the
            // read still finishes. A failed read leaves the model's values as they are and shows
            // nothing.
            auto loading = model_->getDlnaService();
            Q_UNUSED(loading);
        }
    });
}

QString DlnaPage::uname() const
{
    // An empty name is returned without a user repository. Ownership checks then match only
    // entries whose own name is empty.
    return services_.users != nullptr ? services_.users->uname() : QString();
}

QUrl DlnaPage::helpArticle() const
{
    const bool chinese = nas_file_manager::LocaleSettings::currentLocale() == nas_file_manager::AppLocale::zhCn;
    QString host = chinese ? services_.helpHostZh : services_.helpHostEn;
    // The host is looked up in three steps: the service value, then the stored setting, then the
    // built-in default. The language picks the value and the key in the first two steps and the
    // article path at the end.
    if (host.isEmpty()) {
        host = SpUtil::getString(chinese ? helpHostZhKey : helpHostEnKey);
    }
    if (host.isEmpty()) {
        host = defaultHelpHost;
    }
    // The path is already percent-encoded. Strict parsing gives an invalid QUrl for a malformed
    // host instead of trying to repair it.
    return QUrl(host + (chinese ? QStringLiteral("/docs/%e6%96%87%e4%bb%b6%e5%85%b1%e4%ba%ab%e6%9c%8d%e5%8a%a1dlna/")
                                : QStringLiteral("/docs/dlna-file-sharing-service/")), QUrl::StrictMode);
}

// The requested position is not used: the model's isStart decides between stop and start, so the
// action follows the known service state and not the drawing.
void DlnaPage::askSwitch(bool)
{
    const PageGuard alive {this};
    const std::shared_ptr<DlnaViewModel> model = model_;
    DialogUtil::showCustomLoadingDialog(QString());
    auto running = model->isStart.value() ? model->stopDlnaService() : model->startDlnaService();
    // The application object is the context, so the loading dialog is dismissed even if the page
    // has gone in the meantime. Only the toast needs the page; after a success its text is empty.
    QCoro::connect(std::move(running), QCoreApplication::instance(), [this, alive](const DlnaOutcome& outcome) {
        DialogUtil::dismissCustomLoadingDialog();
        if (alive) {
            emit toastRequested(outcome.toast);
        }
    });
}

void DlnaPage::openFolders()
{
    // The record's enable flag decides here, not isStart. It is the same flag that greys the
    // folder line in follow, so a greyed line does not open the dialog.
    if (!model_->dlnaRecord.value().enable || context_.dialogs == nullptr) {
        return;
    }
    const PageGuard alive {this};
    DialogHost* dialogs = context_.dialogs;
    const std::shared_ptr<DlnaViewModel> model = model_;
    const QString me = uname();
    dialogs->show(foldersDialogTag, [this, alive, dialogs, model, me]() -> QWidget* {
        // The dialog keeps only a raw model pointer. The shared pointers captured by the two
        // handlers below keep the model alive for as long as those connections exist.
        auto* dialog = new DlnaFoldersDialog(model.get(), me);
        QObject::connect(dialog, &DlnaFoldersDialog::toastRequested, this, &DlnaPage::toastRequested);
        // The chooser opens while this dialog stays up. A folder picked there reaches the rows
        // through the model's changed signal.
        QObject::connect(dialog, &DlnaFoldersDialog::addRequested, this, &DlnaPage::openChooser);
        QObject::connect(dialog, &DlnaFoldersDialog::cancelled, dialog, [dialogs, model] {
            // Resets the working list to the last record, which also brings the page's summary
            // back to the saved folders.
            model->cancelChanges();
            dialogs->close(foldersDialogTag);
        });
        // The save is asynchronous and the dialog may be destroyed before it ends; this pointer
        // then becomes null and the error is dropped.
        const QPointer<DlnaFoldersDialog> open {dialog};
        QObject::connect(dialog, &DlnaFoldersDialog::confirmed, dialog, [dialogs, model, me, open] {
            DialogUtil::showCustomLoadingDialog(QString());
            // Tied to the application object and not to the dialog, so the loading dialog is
            // dismissed whatever happens to the folders dialog.
            QCoro::connect(model->confirmChanges(me), QCoreApplication::instance(), [dialogs, open](const DlnaOutcome& outcome) {
                DialogUtil::dismissCustomLoadingDialog();
                if (outcome.ok) {
                    dialogs->close(foldersDialogTag);
                } else if (open != nullptr) {
                    // A failed save stays open with its error.
                    open->showError(outcome.toast);
                }
            });
        });
        Q_UNUSED(alive);
        return dialog;
    });
}

void DlnaPage::openChooser()
{
    if (context_.dialogs == nullptr) {
        return;
    }
    QStringList chosen;
    const QString me = uname();
    for (const DlnaItem& item : model_->dlnaItems.value()) {
        // Own folders are passed as plain paths, others with the owner in front. For the user u1,
        // an own "/Music" stays "/Music", while "/Films" of u2 becomes "u2/Films".
        chosen << (item.uname == me ? item.paths : item.uname + item.paths);
    }
    DialogHost* dialogs = context_.dialogs;
    const std::shared_ptr<DlnaViewModel> model = model_;
    // The list of chosen folders is a copy made when the chooser opens; later changes to the
    // working list do not reach it.
    dialogs->show(FolderTreeTab::dialogTag, [dialogs, model, me, chosen]() -> QWidget* {
        auto root = FolderModel::make(QStringLiteral("/"), nas_file_manager::t().sharedProtocol().dlnaMyFolder());
        FolderTreeView::Services services;
        services.close = [dialogs] { dialogs->close(FolderTreeTab::dialogTag); };
        auto* tab = new FolderTreeTab(chosen, {root}, [dialogs, model, me](std::shared_ptr<FolderModel> node) {
            // The node is held by value, so its path stays valid after the dialog closes. A null
            // node closes the chooser and adds nothing.
            dialogs->close(FolderTreeTab::dialogTag);
            if (node != nullptr) {
                model->addDlnaPaths(me, node->path);
            }
        }, {}, services);
        // On a card of its own: the tree alone leaves its header see-through over the list dialog.
        auto* card = new DialogCard(760, 600);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(20, 16, 20, 16);
        // Makes the card the owner of the tree, so both are destroyed together.
        tab->setParent(card);
        column->addWidget(tab);
        return card;
    });
}

void DlnaPage::follow()
{
    const NasPalette& palette = NasPalette::current();
    // setOn does not emit asked, so showing the model's state here cannot start another request.
    switch_->setOn(model_->isStart.value());
    // This can differ from isStart: a failed start clears isStart but leaves the record alone.
    const bool enabled = model_->dlnaRecord.value().enable;
    const QString colour = cssColor(enabled ? palette.heading : palette.placeholder);
    visible_->setStyleSheet(QStringLiteral("border: none; text-align: left; color: %1;").arg(colour));
    summary_->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    const auto& items = model_->dlnaItems.value();
    // Hiding the empty summary also removes it as a click target; the button beside it remains.
    summary_->setVisible(!items.isEmpty());
    if (!items.isEmpty()) {
        // Only the names are cut to 360 pixels. The count and the edit mark are appended
        // afterwards, so a long list cannot push them out of the text.
        const QString names = QFontMetrics(summary_->font()).elidedText(model_->getFolders(), Qt::ElideRight, 360);
        summary_->setText(names + nas_file_manager::t().sharedProtocol().dlnaSumFolder({static_cast<qint64>(items.size())}) + QStringLiteral(" ✎"));
    }
}

void DlnaPage::retranslate()
{
    const auto& texts = nas_file_manager::t().sharedProtocol();
    title_->setText(texts.dlnaTitle());
    desc_->setText(texts.dlnaDesc());
    visible_->setText(texts.dlnaVisibleFolder());
    connectTitle_->setText(texts.connectionMethod());
    connectApp_->setText(texts.dlnaApp());
    steps_->setText(QStringLiteral("1 ") + texts.dlnaConnectionStep1() + QStringLiteral("  ->  2 ") + texts.dlnaConnectionStep2()
        + QStringLiteral("  ->  3 ") + texts.dlnaConnectionStep3());
    usage_->setText(texts.dlnaUsage());
    usageDetail_->setText(texts.dlnaUsageDetail());
    formats_->setText(texts.dlnaSupportFormat());
    // The summary contains a translated count, so it has to be rebuilt together with the fixed
    // texts.
    follow();
}

bool DlnaPage::eventFilter(QObject* watched, QEvent* event)
{
    // True ends the handling of the release here; other events go on to the label. openFolders
    // makes its own check of whether the service is enabled.
    if (watched == summary_ && event->type() == QEvent::MouseButtonRelease) {
        openFolders();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DlnaPage::changeEvent(QEvent* event)
{
    // Only this page's texts are renewed; a folders dialog that is already open keeps the ones it
    // was built with.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
