/*
 * Builds one folder page from a header bar and a stack of three bodies, and derives the visible
 * body from the current state instead of from the event that arrived. The pager created here is
 * lent to the list widget, which fills it; changes of the pager and of the list's loading flag
 * both lead back to render. The colour of Confirm follows the selected folder kept in the SDK,
 * which the browser's pages share. Construction loads nothing: the owner has to call loadData().
 */
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_child_widget.h"

#include "app/pages/cloud/baidu_state.h"
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_list_widget.h"
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_sdk.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/util/visible_name.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These values are the indexes inside the stacked widget, so the insertions in the constructor
// must keep this order.
enum BodyPage { spinnerPage, listPage, messagePage };

const nas_file_manager::Translations& texts()
{
    return nas_file_manager::t();
}

} // namespace

// The pager is built from path_, not from the parameter, which has been moved from by then. This
// relies on path_ being declared before state_, because members are initialised in the order of
// their declaration.
PosterMobileCloudChildWidget::PosterMobileCloudChildWidget(QString path, QString name, PosterMobileCloudSdk& sdk, QWidget* parent)
    : QWidget(parent)
    , path_(std::move(path))
    , name_(std::move(name))
    , sdk_(sdk)
    , state_(std::make_unique<BaiduState>(path_))
{
    setObjectName(QStringLiteral("PosterMobileCloudChildWidget"));
    const QString text = cssColor(NasPalette::current().onPlayer);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout();
    back_ = new QToolButton(this);
    back_->setObjectName(QStringLiteral("browserBack"));
    back_->setAutoRaise(true);
    back_->setCursor(Qt::PointingHandCursor);
    back_->setIconSize(QSize(22, 22));
    back_->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("common/icon_white_arrow_left"), QSize(22, 22), 2.0, NasPalette::current().onPlayer)));
    back_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    top->addWidget(back_);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("browserTitle"));
    // A folder name is free text. Without this, QLabel could take a name such as "<b>x</b>" for
    // markup and show it altered.
    title_->setTextFormat(Qt::PlainText);
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 600; background: transparent;").arg(text));
    top->addWidget(title_, 1);
    confirm_ = new QPushButton(this);
    confirm_->setObjectName(QStringLiteral("browserConfirm"));
    confirm_->setCursor(Qt::PointingHandCursor);
    confirm_->setFlat(true);
    top->addWidget(confirm_);
    column->addLayout(top);

    body_ = new QStackedWidget(this);
    spinner_ = new QLabel(QStringLiteral("…"), body_);
    spinner_->setAlignment(Qt::AlignCenter);
    spinner_->setStyleSheet(QStringLiteral("color: %1; font-size: 20px;").arg(text));
    list_ = new PosterMobileCloudListWidget(*state_, sdk_, body_);
    message_ = new QLabel(body_);
    message_->setObjectName(QStringLiteral("browserMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(cssColor(NasPalette::current().mutedText)));
    body_->insertWidget(spinnerPage, spinner_);
    body_->insertWidget(listPage, list_);
    body_->insertWidget(messagePage, message_);
    column->addWidget(body_, 1);

    connect(back_, &QToolButton::clicked, this, &PosterMobileCloudChildWidget::backClicked);
    connect(confirm_, &QPushButton::clicked, this, &PosterMobileCloudChildWidget::confirmClicked);
    connect(list_, &PosterMobileCloudListWidget::openRequested, this, &PosterMobileCloudChildWidget::openRequested);
    connect(list_, &PosterMobileCloudListWidget::loadingChanged, this, &PosterMobileCloudChildWidget::render);
    connect(&state_->items(), &Observable::changed, this, &PosterMobileCloudChildWidget::render);
    connect(&state_->accessExpired, &Observable::changed, this, &PosterMobileCloudChildWidget::render);
    // A changed choice affects only the colour of Confirm, so retranslate is enough and the body
    // stays as it is.
    connect(&sdk_.selectedFolderId, &Observable::changed, this, &PosterMobileCloudChildWidget::retranslate);
    // The signals report later changes only, so both run once by hand. With no folders and no load
    // running yet, render picks the message page, and the spinner comes when loadData() starts.
    retranslate();
    render();
}

PosterMobileCloudChildWidget::~PosterMobileCloudChildWidget() = default;

QString PosterMobileCloudChildWidget::getTitle() const
{
    // Takes the first non-empty part between slashes: "/Films" gives "Films". For "" or "/" the
    // list of parts is empty, value(0) returns an empty string instead of failing, and the general
    // drive title is used.
    const QString last = name_.split(QLatin1Char('/'), Qt::SkipEmptyParts).value(0);
    return last.isEmpty() ? texts().poster().mobile_network_disk() : VisibleName::of(last);
}

bool PosterMobileCloudChildWidget::isShowingList() const
{
    return body_->currentIndex() == listPage;
}

void PosterMobileCloudChildWidget::loadData()
{
    list_->refresh();
}

// Chooses the body from two facts, whether a load runs and whether there is a folder. Loading with
// no folder shows the spinner; loading a further page with 100 folders present keeps the list;
// idle with no folder shows the message. Files do not count, since the list leaves them out too,
// so a folder holding only files also ends at the message.
void PosterMobileCloudChildWidget::render()
{
    bool anyFolder = false;
    for (const SdkPanListData& entry : state_->items()) {
        anyFolder = anyFolder || entry.isFolder();
    }
    if (list_->isLoading() && !anyFolder) {
        body_->setCurrentIndex(spinnerPage);
    } else if (anyFolder) {
        body_->setCurrentIndex(listPage);
    } else {
        body_->setCurrentIndex(messagePage);
    }
    // Set whichever body is visible, so the text is already right when the message page comes up.
    message_->setText(state_->accessExpired.value() ? texts().poster().panLoginFailure()
                                                    : texts().lately().noDataAvailable() + QStringLiteral("~"));
}

void PosterMobileCloudChildWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // The message text is set in render, not in retranslate, so a language change needs both.
        render();
    }
}

void PosterMobileCloudChildWidget::retranslate()
{
    title_->setText(getTitle());
    confirm_->setText(texts().common().confirm());
    // An empty id stands for no choice. Confirm then only looks muted and stays clickable; the
    // browser answers such a click with a request to select a directory.
    const bool chosen = !sdk_.selectedFolderId.value().isEmpty();
    confirm_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-size: 15px; }")
                                .arg(cssColor(chosen ? NasPalette::current().accent : NasPalette::current().mutedText)));
}
