/*
 * Builds the information tab as a grid of six cards with the attached partitions below, then keeps
 * the cards in step with the device's records. The builder methods create the labels and rings and
 * store them in members. The show methods later fill those members from the records, on a change
 * signal and once at the end of construction. Captions take another path: each builder adds an
 * entry to captions_, and retranslate() runs through them at the start and on a language change.
 * The builders therefore have to run before any show method or retranslate(). Without a device
 * service the tab is still built, with blank status and hardware values.
 */
#include "app/pages/setting/device/device_information_widget.h"

#include "app/pages/mine/device/device_sdk.h"
#include "app/pages/setting/device/device_external_list_widget.h"
#include "app/pages/setting/device/device_figures.h"
#include "app/pages/setting/device/device_network_widget.h"
#include "app/pages/setting/device/device_storage_details_widget.h"
#include "app/pages/setting/device/figure_ring.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/shell/date_util.h"
#include "nas_core/style/nas_palette.h"

#include <QCoro/QCoroTask>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Texts = nas_file_manager::Translations;

// Makes a label for a value from the device: plain text, so markup in it is not interpreted, and
// selectable with the mouse. It starts empty and is filled by one of the show methods.
QLabel* valueLabel(QWidget* parent, int size, bool bold)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(QStringLiteral("font-size: %1px; %2 color: %3;")
            .arg(size)
            .arg(bold ? QStringLiteral("font-weight: bold;") : QString(), cssColor(NasPalette::current().heading)));
    return label;
}

} // namespace

DeviceInformationWidget::DeviceInformationWidget(Services services, QWidget* parent)
    : QWidget(parent)
    , services_(std::move(services))
{
    setObjectName(QStringLiteral("deviceInformationWidget"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(12);
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    // The builder calls have to precede retranslate() and the show methods below, which use the
    // label members without a null check.
    grid->addWidget(card(nameCard()), 0, 0);
    grid->addWidget(card(versionCard()), 0, 1);
    grid->addWidget(card(statusCard()), 1, 0);
    grid->addWidget(card(storageCard()), 1, 1);
    grid->addWidget(card(hardwareCard()), 2, 0);
    network_ = new DeviceNetworkWidget(services_.device, this);
    grid->addWidget(card(network_), 2, 1);
    for (int i = 0; i < 2; ++i) {
        grid->setColumnStretch(i, 1);
    }
    for (int row = 0; row < 3; ++row) {
        grid->setRowStretch(row, 1);
    }
    column->addLayout(grid, 3);
    external_ = new DeviceExternalListWidget(services_.usb, this);
    column->addWidget(external_);
    column->addStretch(0);

    // The captions were created without text, and this first run fills them. It also calls
    // showStatus(), so the status labels and the picture label must exist by now.
    retranslate();
    if (services_.device != nullptr) {
        const std::shared_ptr<DeviceSdk> device = services_.device;
        connect(&device->statusRecord, &Observable::changed, this, &DeviceInformationWidget::showStatus);
        // showStatus() picks the picture from these three flags, so a change in any of them has to
        // run it again, even when the status record stays the same. The casts give the differently
        // typed members one common pointer type for the loop.
        for (Observable* flag : {static_cast<Observable*>(&device->isQ8Model), static_cast<Observable*>(&device->isDravik1Model),
                 static_cast<Observable*>(&device->isDualPortModel)}) {
            connect(flag, &Observable::changed, this, &DeviceInformationWidget::showStatus);
        }
        connect(&device->performanceRecord, &Observable::changed, this, &DeviceInformationWidget::showLoad);
        connect(&device->hardwareRecord, &Observable::changed, this, &DeviceInformationWidget::showHardware);
        // The callbacks are empty because this widget takes its data from the records and their
        // changed signals, not from the result of the request. The connections are made first, so
        // a change that follows from a request is not missed.
        QCoro::connect(device->getSystemStatus(), this, [] { });
        QCoro::connect(device->getPerformanceParameters(), this, [] { });
        QCoro::connect(device->getHardwareInfo(), this, [] { });
    }
    // Shows what the records hold already. Without this the tab would wait for the next change
    // even if the data had been loaded earlier.
    showStatus();
    showLoad();
    showHardware();
}

// Wraps a content widget in the common frame and returns the frame, which is what goes into the
// grid. The content is given the frame as its parent, so the frame then owns it.
QWidget* DeviceInformationWidget::card(QWidget* content)
{
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("deviceInfoCard"));
    const NasPalette& palette = NasPalette::current();
    // The id selector confines the border and background to the frame itself, leaving the child
    // widgets as they are.
    frame->setStyleSheet(QStringLiteral("#deviceInfoCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(cssColor(palette.surface), cssColor(palette.divider)));
    auto* inside = new QVBoxLayout(frame);
    inside->setContentsMargins(16, 12, 16, 12);
    content->setParent(frame);
    inside->addWidget(content);
    return frame;
}

QWidget* DeviceInformationWidget::nameCard()
{
    auto* content = new QWidget(this);
    auto* line = new QHBoxLayout(content);
    auto* texts = new QVBoxLayout;
    auto* modelCaption = new QLabel(content);
    // A caption is stored as a label and a function that fetches its text. The function runs in
    // retranslate(), not here, so it returns the text of the language in use at that time.
    captions_.append({modelCaption, [this] { return appTexts(this).mine().deviceMode(); }});
    model_ = valueLabel(content, 20, true);
    model_->setObjectName(QStringLiteral("deviceModel"));
    auto* serialCaption = new QLabel(content);
    captions_.append({serialCaption, [this] { return appTexts(this).mine().deviceSN(); }});
    serial_ = valueLabel(content, 14, false);
    serial_->setObjectName(QStringLiteral("deviceSerial"));
    copy_ = new QToolButton(content);
    copy_->setObjectName(QStringLiteral("copySerial"));
    copy_->setAutoRaise(true);
    copy_->setCursor(Qt::PointingHandCursor);
    copy_->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("mine/icon_copy_serial"), QSize(20, 20), devicePixelRatioF())));
    connect(copy_, &QToolButton::clicked, this, [this] {
        // The record is read at the moment of the click, so the copied serial does not depend on
        // the label. The conditional yields a temporary optional, and binding it to a const
        // reference keeps it alive to the end of the handler.
        const auto& held = services_.device != nullptr ? services_.device->statusRecord.value() : std::nullopt;
        // This check keeps the promise made at the signal that the serial is never empty. A click
        // before the status has arrived does nothing.
        if (held.has_value() && !held->nasSN.isEmpty()) {
            emit copyRequested(held->nasSN);
        }
    });
    auto* serialLine = new QHBoxLayout;
    serialLine->addWidget(serial_);
    serialLine->addWidget(copy_);
    serialLine->addStretch(1);
    texts->addWidget(modelCaption);
    texts->addWidget(model_);
    texts->addStretch(1);
    texts->addWidget(serialCaption);
    texts->addLayout(serialLine);
    line->addLayout(texts, 1);
    pictureLabel_ = new QLabel(content);
    // The same size as the pixmap that showStatus() loads; change both together.
    pictureLabel_->setFixedSize(102, 102);
    line->addWidget(pictureLabel_, 0, Qt::AlignTop);
    return content;
}

QWidget* DeviceInformationWidget::versionCard()
{
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    auto* versionCaption = new QLabel(content);
    captions_.append({versionCaption, [this] { return appTexts(this).mine().systemVersion(); }});
    version_ = valueLabel(content, 20, true);
    version_->setObjectName(QStringLiteral("deviceVersion"));
    column->addWidget(versionCaption);
    column->addWidget(version_);
    column->addStretch(1);
    // Captions take row 0 and values row 1 of one small grid, so the registration time and the run
    // time stay aligned under their captions whatever their lengths.
    auto* pair = new QGridLayout;
    auto* registeredCaption = new QLabel(content);
    captions_.append({registeredCaption, [this] { return appTexts(this).mine().registrationTime(); }});
    auto* runCaption = new QLabel(content);
    captions_.append({runCaption, [this] { return appTexts(this).mine().currentRunTime(); }});
    registered_ = valueLabel(content, 14, false);
    runTime_ = valueLabel(content, 14, false);
    runTime_->setObjectName(QStringLiteral("deviceRunTime"));
    pair->addWidget(registeredCaption, 0, 0);
    pair->addWidget(runCaption, 0, 1);
    pair->addWidget(registered_, 1, 0);
    pair->addWidget(runTime_, 1, 1);
    column->addLayout(pair);
    return content;
}

QWidget* DeviceInformationWidget::statusCard()
{
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    auto* caption = new QLabel(content);
    captions_.append({caption, [this] { return appTexts(this).mine().operatingStatus(); }});
    column->addWidget(caption);
    // The order has to be that of device_figures::loadRings(), since showLoad() pairs the two by
    // index. Swapping two entries here alone would put a value under the wrong caption.
    const std::array<std::function<QString(const Texts&)>, 5> captions {
        [](const Texts& t) { return t.mine().CPUUsage(); }, [](const Texts& t) { return t.mine().CPUTemperature(); },
        [](const Texts& t) { return t.mine().diskBusy(); }, [](const Texts& t) { return t.mine().memoryUsage(); },
        [](const Texts& t) { return t.mine().disTemperature(); }};
    auto* top = new QHBoxLayout;
    auto* bottom = new QHBoxLayout;
    for (std::size_t i = 0; i < captions.size(); ++i) {
        auto* ring = new FigureRing(NasPalette::current().gaugeTrack, content);
        ring->setObjectName(QStringLiteral("loadRing"));
        // rings_ grows in caption order, which the index pairing needs. Indices 0 to 2 go to the
        // top row, 3 and 4 to the bottom one.
        rings_.append(ring);
        (i < 3 ? top : bottom)->addWidget(ring);
        // A ring's caption is not a QLabel, so the label is null and the function sets the caption
        // itself; its empty result is not used. The text function is captured by copy because
        // `captions` ends with this method.
        captions_.append({nullptr, [this, ring, text = captions.at(i)] {
                              ring->setCaption(text(appTexts(this)));
                              return QString();
                          }});
    }
    column->addLayout(top);
    column->addLayout(bottom);
    return content;
}

QWidget* DeviceInformationWidget::storageCard()
{
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    auto* caption = new QLabel(content);
    captions_.append({caption, [this] { return appTexts(this).mine().capacityDetails(); }});
    storage_ = new DeviceStorageDetailsWidget(services_.users, content);
    column->addWidget(caption);
    column->addWidget(storage_, 1);
    return content;
}

QWidget* DeviceInformationWidget::hardwareCard()
{
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    auto* caption = new QLabel(content);
    captions_.append({caption, [this] { return appTexts(this).mine().hardwareInformation(); }});
    auto* cpuCaption = new QLabel(QStringLiteral("CPU"), content);
    auto* ramCaption = new QLabel(content);
    captions_.append({ramCaption, [this] { return appTexts(this).mine().RAM(); }});
    cpu_ = valueLabel(content, 14, false);
    cpu_->setObjectName(QStringLiteral("deviceCpu"));
    cpu_->setWordWrap(true);
    memory_ = valueLabel(content, 14, false);
    memory_->setObjectName(QStringLiteral("deviceMemory"));
    memory_->setWordWrap(true);
    column->addWidget(caption);
    column->addWidget(cpuCaption);
    column->addWidget(cpu_);
    column->addWidget(ramCaption);
    column->addWidget(memory_);
    column->addStretch(1);
    return content;
}

// Refreshes all that depends on the status record or the model flags. Without a device or a record
// the texts are cleared, so no old value remains visible.
void DeviceInformationWidget::showStatus()
{
    const std::shared_ptr<DeviceSdk>& device = services_.device;
    const std::optional<SdkSystemStatus> held = device != nullptr ? device->statusRecord.value() : std::nullopt;
    model_->setText(held.has_value() ? held->nasModel : QString());
    serial_->setText(held.has_value() ? held->nasSN : QString());
    version_->setText(held.has_value() ? held->version : QString());
    registered_->setText(held.has_value() ? held->registerTime : QString());
    runTime_->setText(held.has_value() ? shell::DateUtil::formatDurationSecond(held->uptimeTotalSeconds) : QString());
    // The first flag that is set wins, so the order decides if more than one is true. With no
    // device, or with none of the flags set, the last picture serves as the default.
    if (device != nullptr && device->isQ8Model.value()) {
        picture_ = QStringLiteral("mine/flash");
    } else if (device != nullptr && device->isDravik1Model.value()) {
        picture_ = QStringLiteral("morvek/icon_dravik_1");
    } else if (device != nullptr && device->isDualPortModel.value()) {
        picture_ = QStringLiteral("morvek/icon_dravik_1_pro");
    } else {
        picture_ = QStringLiteral("login/ic_q7_devices");
    }
    pictureLabel_->setPixmap(AssetLoader::pixmap(picture_, QSize(102, 102), devicePixelRatioF()));
}

// Recomputes all five rings from one record. Without a device, a record made from an empty JSON
// object takes its place, so the same path through loadRings() is used.
void DeviceInformationWidget::showLoad()
{
    const QList<device_figures::Ring> figures = device_figures::loadRings(
        services_.device != nullptr ? services_.device->performanceRecord.value() : SdkPerformanceParameters(SdkObject::Json::object()));
    // Bounded by both lists, so a differing number of rings and figures cannot lead to a read past
    // the end.
    for (qsizetype i = 0; i < rings_.size() && i < figures.size(); ++i) {
        rings_.at(i)->show(figures.at(i));
    }
}

// The texts come ready-made from the device service. The hardware record's change signal is just
// the cue to fetch them again.
void DeviceInformationWidget::showHardware()
{
    cpu_->setText(services_.device != nullptr ? services_.device->cpuValues() : QString());
    memory_->setText(services_.device != nullptr ? services_.device->runningMemoryValues() : QString());
}

void DeviceInformationWidget::retranslate()
{
    const QString muted = QStringLiteral("color: %1; font-size: 13px;").arg(cssColor(NasPalette::current().secondaryText));
    for (const auto& [label, text] : std::as_const(captions_)) {
        // Called even when the label is null, because the ring entries do their work inside this
        // call. Moving it into the condition below would leave the rings without captions.
        const QString shown = text();
        if (label != nullptr) {
            label->setText(shown);
            label->setStyleSheet(muted);
        }
    }
    // The status texts are redone as well, since the run time is a formatted text and not a plain
    // value from the record.
    showStatus();
}

// These return what the labels show at present, which is an empty text as long as no status is
// held.
QString DeviceInformationWidget::modelText() const { return model_->text(); }
QString DeviceInformationWidget::serialText() const { return serial_->text(); }
QString DeviceInformationWidget::runTimeText() const { return runTime_->text(); }
QString DeviceInformationWidget::cpuText() const { return cpu_->text(); }
QString DeviceInformationWidget::memoryText() const { return memory_->text(); }

void DeviceInformationWidget::changeEvent(QEvent* event)
{
    // Covers the texts this widget sets itself, ring captions included. The partition list reacts
    // to the same event in its own changeEvent().
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
