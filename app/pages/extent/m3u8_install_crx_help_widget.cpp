/*
 * Builds the sheet of install steps and puts it into a dialog host's overlay. The static show()
 * only hands the host a builder; the widget, and with it the video player, is made when that
 * builder runs. The constructor lays the column out from top to bottom and creates its text labels
 * empty, noting each with its translation key in `texts_`. retranslate() then fills them, at the
 * end of construction and again on a language change, so texts are set in one place.
 */
#include "app/pages/extent/m3u8_install_crx_help_widget.h"

#include "app/pages/extent/extension_addresses.h"
#include "app/pages/extent/extent_pictures.h"
#include "app/pages/extent/video_player.h"
#include "app/util/system_open.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/log/log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The sheet's 920 less the 32 margin on both sides leaves 856, so 840 fits with 16 to spare for
// the vertical scroll bar. The horizontal bar is switched off, so a wider picture could not be
// scrolled to.
constexpr int pictureWidth = 840;
constexpr int pictureHeight = 473;

// A missing address and a failed launch end in the same log line, and the user sees no message.
// The test of `address` comes first because it guards the dereference.
void openAddress(const std::optional<QUrl>& address)
{
    if (!address || !SystemOpen::openUrl(*address)) {
        Log::e(QStringLiteral("Could not launch url"));
    }
}

} // namespace

M3u8InstallCrxHelpWidget::M3u8InstallCrxHelpWidget(DialogHost* host, int height, TutorialPlayerFactory factory, QWidget* parent)
    : DialogCard(sheetWidth, height, 12, parent)
    , host_(host)
    , scroll_(new QScrollArea(this))
{
    setObjectName(QStringLiteral("installCrxHelp"));
    const NasPalette& palette = NasPalette::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 8);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll_);
    // Made without a parent: setWidget() at the end of the constructor gives it to the scroll
    // area, which then deletes it.
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("installCrxSheet"));
    sheet->setAutoFillBackground(true);
    QPalette sheetColours = sheet->palette();
    sheetColours.setColor(QPalette::Window, palette.surface);
    sheet->setPalette(sheetColours);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(32, 20, 32, 0);
    column->setSpacing(0);

    // The label stays blank until retranslate() looks its key up, so a label made without this
    // helper would miss language changes. It is returned rather than placed; the caller adds it to
    // a layout.
    const auto label = [this, sheet](const QString& key, const TextStyle& style) {
        auto* text = new QLabel(sheet);
        style.applyTo(text);
        text->setWordWrap(true);
        texts_.emplace_back(text, key);
        return text;
    };
    const auto heading = [&](const QString& key, int size = 16) { return label(key, NasTextStyles::style(palette.text, size, 700)); };
    const auto note = [&](const QString& key) { return label(key, NasTextStyles::style(palette.mutedText, 12)); };
    // Brings its own gap of 12 above the picture, so callers add spacing only after it. The two
    // pictures of step 4 therefore stand 12 apart with nothing between the calls.
    const auto picture = [&](const QString& name) {
        column->addSpacing(12);
        column->addWidget(new ExtentPicture(name, pictureWidth, pictureHeight, sheet), 0, Qt::AlignLeft);
    };

    auto* top = new QHBoxLayout();
    top->addWidget(heading(QStringLiteral("onlineDownload.installBrowserExtensions"), 24), 1);
    // The host is held by a QPointer and can be gone by the time of the click; then the cross does
    // nothing. Closing goes by the tag under which show() registered the dialog.
    MyButton* close = dialog_parts::iconButton(QStringLiteral("login/icon_close_forgot_pwd"), 18,
        QCoreApplication::translate("QPlatformTheme", "Close"), [this] {
            if (host_ != nullptr) {
                host_->close(tag);
            }
        },
        sheet);
    close->setObjectName(QStringLiteral("installCrxClose"));
    top->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(top);
    column->addSpacing(20);
    column->addWidget(heading(QStringLiteral("mine.videoTutorial")));
    column->addSpacing(10);
    video_ = new VideoPlayer(std::move(factory), sheet);
    column->addWidget(video_, 0, Qt::AlignLeft);
    column->addSpacing(28);

    column->addWidget(heading(QStringLiteral("onlineDownload.step1")));
    column->addSpacing(6);
    column->addWidget(note(QStringLiteral("onlineDownload.clickButton")));
    column->addSpacing(12);
    // The caption is empty here because retranslate() sets it through setLabel(); the button is
    // not in `texts_`, whose entries are plain labels.
    download_ = dialog_parts::filledButton(QString(), [] { openAddress(ExtensionAddresses::crxFile()); }, sheet, 167, 50, false);
    download_->setObjectName(QStringLiteral("downloadExtension"));
    download_->setFixedHeight(50);
    column->addWidget(download_, 0, Qt::AlignLeft);
    column->addSpacing(28);

    column->addWidget(heading(QStringLiteral("onlineDownload.step2")));
    column->addSpacing(6);
    column->addWidget(note(QStringLiteral("onlineDownload.clickOnTheMenuBar")));
    picture(QStringLiteral("download/icon_install_crx_step_2"));
    column->addSpacing(28);
    column->addWidget(heading(QStringLiteral("onlineDownload.step3")));
    column->addSpacing(6);
    column->addWidget(note(QStringLiteral("onlineDownload.noteAfterChrome69")));
    picture(QStringLiteral("download/icon_install_crx_step_3"));
    column->addSpacing(28);
    column->addWidget(heading(QStringLiteral("onlineDownload.step4")));
    picture(QStringLiteral("download/icon_install_crx_step_4_1"));
    picture(QStringLiteral("download/icon_install_crx_step_4_2"));
    column->addSpacing(28);
    column->addWidget(heading(QStringLiteral("onlineDownload.installationComplete")));
    column->addSpacing(6);
    column->addWidget(note(QStringLiteral("onlineDownload.openExtensions")));
    picture(QStringLiteral("download/icon_install_crx_complete"));
    column->addSpacing(20);
    column->addWidget(label(QStringLiteral("onlineDownload.reminder"), NasTextStyles::style(palette.danger, 12)));
    column->addSpacing(100);
    // Set only once the layout is complete: QScrollArea needs the widget's layout in place before
    // it takes the widget over.
    scroll_->setWidget(sheet);
    // Has to come after `download_` and the labels exist, since it writes to them.
    retranslate();
}

void M3u8InstallCrxHelpWidget::retranslate()
{
    const auto& t = nas_file_manager::t();
    for (const auto& [text, key] : texts_) {
        // A key without a text gives an empty label instead of an error.
        text->setText(t[key].text().value_or(QString()));
    }
    download_->setLabel(t.onlineDownload().downloadBrowserExt());
}

void M3u8InstallCrxHelpWidget::changeEvent(QEvent* event)
{
    DialogCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

// Does nothing without a host. The height is worked out once, at this call, so a later resize of
// the host does not change it.
void M3u8InstallCrxHelpWidget::show(DialogHost* host, TutorialPlayerFactory factory)
{
    if (host == nullptr) {
        return;
    }
    DialogOptions options;
    options.keepSingle = true;
    options.clickMaskDismiss = false;
    // Leaves 60 of the host's height free, within limits: a host 700 high gives 640, one 1000 high
    // gives 820, and one 300 high gives 320, which is more than the host itself.
    const int height = std::clamp(host->height() - 60, 320, 820);
    const QPointer<DialogHost> dialogs(host);
    // The builder holds the host weakly, as it may outlive it, and the constructor accepts the
    // null that results. Its copy of `factory` is const inside the lambda, so each run copies it
    // into the new widget and the builder can run more than once.
    host->show(tag, [dialogs, height, factory = std::move(factory)]() -> QWidget* {
        return new M3u8InstallCrxHelpWidget(dialogs.data(), height, factory);
    }, std::move(options));
}
