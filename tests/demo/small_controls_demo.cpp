// Shows the kit's small controls side by side, for a person to look at (an Xvfb screenshot):
//   small_controls_demo en|zh_CN [seconds] [picker]
// With "picker" the phone field's country choice is open. It closes by itself after the given
// seconds (default 20).
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/qt_translations.h"
#include "nas_core/shell/date_util.h"
#include "nas_core/shell/file_sort_util.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/circular_percent_indicator.h"
#include "nas_core/widgets/common_intl_phone_num_widget.h"
#include "nas_core/widgets/hide_text.h"
#include "nas_core/widgets/min_size.h"
#include "nas_core/widgets/refresh_button_widget.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_core/widgets/triangle_painter.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_sdk/util/result.h"
#include "nas_sdk/util/worker_context.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Builds one gauge for the row. The percent is a fraction from 0.0 to 1.0, while the centre text
// is passed in ready made, so a caller has to keep the two in step: 0.25 goes with "25%". When
// create() refuses the options, its error text comes back as a plain label and so shows up in the
// gauge's place.
QWidget* gauge(double percent, const QString& centre, const QString& footer)
{
    CircularPercentIndicator::Options options;
    options.percent = percent;
    options.center = new QLabel(centre);
    options.footer = new QLabel(footer);
    auto made = CircularPercentIndicator::create(std::move(options));
    if (!made.ok()) {
        return new QLabel(made.error());
    }
    // release() gives up the owning pointer and the gauge has no parent yet, so a caller that did
    // not put it into a layout would leak it.
    return std::move(made).value().release(); // the row's layout takes it
}
} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    WorkerContext uiWorker(QStringLiteral("main"), true);
    const QStringList args = QCoreApplication::arguments();
    const QString tag = args.size() > 1 ? args.at(1) : QStringLiteral("en");
    // The arguments are positional, so "picker" is seen only when the seconds are given too. Text
    // that is not a number gives 0, and the quit timer then fires as soon as the event loop runs.
    const int seconds = args.size() > 2 ? args.at(2).toInt() : 20;
    const bool picker = args.size() > 3 && args.at(3) == QLatin1String("picker");

    QtTranslations qtTexts;
    // The language is set before the first widget is built, because texts such as more() below are
    // read once and handed over as plain strings.
    nas_core::LocaleSettings::setLocaleSync(nas_core::AppLocaleUtils::parse(tag));
    const bool chinese = tag == QLatin1String("zh_CN");

    QWidget window;
    window.setWindowTitle(QStringLiteral("small controls"));
    applyNasTheme(&window, NasPalette::light());
    window.resize(1250, 720);
    // The backdrop is a direct child of the window and sits in no layout. Its fixed geometry
    // repeats the window's 1250 by 720, so the two sizes have to be changed together.
    auto* backdrop = new TrianglePainter(&window);
    backdrop->setGeometry(0, 0, 1250, 720);

    // The page starts without a parent; adding it to the outer layout near the end gives it to the
    // window, which then deletes it and everything in it.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    TextController number;
    auto* phone = new CommonIntlPhoneNumWidget(CommonIntlPhoneNumWidget::Options {&number, {}, {}});
    phone->setFixedWidth(360);
    number.setText(chinese ? QStringLiteral("13800138000") : QStringLiteral("2015550123"));
    column->addWidget(phone);

    auto* row = new QHBoxLayout;
    row->setSpacing(32);
    row->addWidget(new RefreshButtonWidget([] {}), 0, Qt::AlignTop);
    // 90061 seconds is 86400 + 3600 + 60 + 1, so one day, one hour, one minute and one second each
    // have a part in the text.
    const QString up = shell::DateUtil::formatDurationSecond(90061);
    // The four gauges cover both ends of the range, 0.0 and 1.0, and two fractions between them.
    row->addWidget(gauge(0.0, QStringLiteral("0%"), QStringLiteral("CPU")));
    row->addWidget(gauge(0.25, QStringLiteral("25%"), chinese ? QStringLiteral("内存") : QStringLiteral("Memory")));
    row->addWidget(gauge(0.72, QStringLiteral("72%"), chinese ? QStringLiteral("磁盘") : QStringLiteral("Disk")));
    row->addWidget(gauge(1.0, QStringLiteral("100%"), up));
    row->addStretch(1);
    column->addLayout(row);

    QString story;
    // Twelve copies of one sentence make a paragraph meant to run well past the three lines that
    // the sentence itself speaks of.
    for (int i = 0; i < 12; ++i) {
        story += chinese ? QStringLiteral("这是一段很长的影片简介，超过三行时会被截断并显示“更多”。")
                         : QStringLiteral("A long film summary that is cut after three lines and ends in a more link. ");
    }
    auto* more = new QLabel(nas_core::t().common().more());
    more->setStyleSheet(QStringLiteral("color: #4887F8;"));
    more->setFont(NasTextStyles::font(14));
    // The "more" wording goes in twice, as plain text and as the styled label, so both have to
    // come from the same translation.
    column->addWidget(new HideText(HideText::Options {story, NasTextStyles::get606266Style(14),
        nas_core::t().common().more(), more}));

    // The names mix upper and lower case, numbers of different length (9 and 10), a leading
    // underscore, a name of digits and Chinese names, two of which begin with characters of the
    // same sound.
    QStringList names {QStringLiteral("file9"), QStringLiteral("File10"), QString::fromUtf8("照片"),
        QStringLiteral("_notes"), QString::fromUtf8("文档"), QStringLiteral("2024"), QString::fromUtf8("张三"),
        QString::fromUtf8("章四"), QStringLiteral("apple")};
    // A stable sort leaves names that lessThan() holds to be equal in the order of the list above.
    std::stable_sort(names.begin(), names.end(), FileSortUtil::lessThan);
    auto* sorted = new QLabel((chinese ? QStringLiteral("按名称排序：") : QStringLiteral("Sorted by name: ")) + names.join(QStringLiteral("  ")));
    sorted->setFont(NasTextStyles::font(14));
    column->addWidget(sorted);

    auto* wide = new QLabel(chinese ? QStringLiteral("最小宽度 680 的内容（窗口更窄时可横向滚动）")
                                    : QStringLiteral("Content of minimum width 680 (scrolls sideways in a narrower space)"));
    wide->setAlignment(Qt::AlignCenter);
    wide->setStyleSheet(QStringLiteral("background: #EDF4FC; color: #2B2929;"));
    auto* minSize = new MinSize(wide, 680);
    // The frame is 560 wide and the content needs 680, so 120 pixels do not fit and the sideways
    // scrolling has something to show.
    minSize->setFixedSize(560, 90);
    column->addWidget(minSize);
    column->addStretch(1);

    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    // Puts the backdrop at the bottom of the window's children, so that the page is drawn over it.
    backdrop->lower();
    DialogHost::install(&window);
    window.show();
    if (picker) {
        // The wait of 200 ms lets the event loop show and lay out the window before the country
        // choice opens over it.
        QTimer::singleShot(200, phone, &CommonIntlPhoneNumWidget::openPicker);
    }
    QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
    return QApplication::exec();
}
