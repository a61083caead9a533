/*
 * Fetches the device's strategy and spreads it over observable switches and texts. loadData resets
 * everything, waits for the answer and passes it to applyStrategy, which merges the two strategy
 * maps and sends each merged module through applyModule. The table in moduleSwitches drives both
 * the reset and the assignment, so a plain on/off module needs an entry there and no branch of its
 * own. An answer is applied only while the object lives and no later load has begun.
 */
#include "nas_sdk/model/strategy_model.h"

#include "nas_sdk/api/strategy/nas_strategy.h"
#include "nas_sdk/model/console_line.h"

#include <array>
#include <utility>

namespace {

const QString defaultMovieWallLanguage = QStringLiteral("CN");
const QString defaultCountry = QStringLiteral("EN");
// The partner channel whose devices play the direct stream only.
constexpr const char* vruxChannel = "10011";

QString switchText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString jsonText(const nlohmann::ordered_json& value)
{
    // The replace handler substitutes invalid UTF-8, where the default one would throw; an indent
    // of -1 keeps the text on one line.
    return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

} // namespace

StrategyModel::StrategyModel()
    : BaseListViewModel(0)
    , movieWallLanguage_(defaultMovieWallLanguage)
    , country_(defaultCountry)
{
}

std::span<const StrategyModel::ModuleSwitch> StrategyModel::moduleSwitches()
{
    // The array size must match the number of entries: a spare slot would hold a null member
    // pointer, which reset() would then dereference. The entries point to members, not to an
    // object, so all instances can share the table.
    static const std::array<ModuleSwitch, 9> switches {{
        {"vrux", &StrategyModel::isVRUXEnable_, "isVRUXEnable"},
        {"videoPlayback", &StrategyModel::isVideoPlaybackEnable_, "isVideoPlaybackEnable"},
        {"aria2", &StrategyModel::isAria2Enable_, "isAria2Enable"},
        {"verysync", &StrategyModel::isVerySyncEnable_, "isVerySyncEnable"},
        {"aiPhotoAlbum", &StrategyModel::isAiPhotoEnable_, "isAiPhotoEnable"},
        {"ipc", &StrategyModel::isIPCEnable_, "isIPCEnable"},
        {"hs", &StrategyModel::isZirUzuEnable_, "isZirUzuEnable"},
        {"zuvevo", &StrategyModel::isZuVevoEnable_, "isZuVevoEnable"},
        {"sniffDown", &StrategyModel::isSniffDownEnable_, "isSniffDownEnable"},
    }};
    return switches;
}

void StrategyModel::reset()
{
    for (const ModuleSwitch& moduleSwitch : moduleSwitches()) {
        (this->*moduleSwitch.property).setValue(true);
    }
    // The one switch whose default is off, which is why it is not covered by the loop.
    isVRUXChannel_.setValue(false);
    isPanCloud_.setValue(true);
    isBaiduCloudEnable_.setValue(true);
    movieWallLanguage_.setValue(defaultMovieWallLanguage);
    country_.setValue(defaultCountry);
}

QCoro::Task<> StrategyModel::loadData()
{
    // A switch that was off turns on here and goes off again when the answer says so; observers
    // see both changes.
    reset();
    // If a second load begins while the first waits, loadCount_ is 2 when the first resumes with
    // thisLoad 1, and its answer is dropped.
    const quint64 thisLoad = ++loadCount_;
    const LifeGuard::Ticket alive = lifeGuard_.ticket();

    auto request = NasStrategy::getStrategy();
    const SdkResponse<SdkStrategyData> response = co_await std::move(request);
    // The order matters: loadCount_ is a member and may only be read once alive has confirmed that
    // the object exists.
    if (!alive || thisLoad != loadCount_ || !response.status) {
        co_return;
    }
    applyStrategy(response.data);
}

void StrategyModel::applyStrategy(const SdkStrategyData& strategy)
{
    const SdkStrategyObjSvr device = strategy.strategyObjSvr();
    const Json compose = strategy.strategyCompose().json();

    isVRUXChannel_.setValue(device.channel() == QLatin1String(vruxChannel));
    printConsoleLine(QStringLiteral("是否是isVRUXChannel :") + switchText(isVRUXChannel_.value()));

    const Json module = device.nasModuleStrategy();
    // Serves the console line only; the merge below works from the two full maps.
    const Json differences = getDifferences(module, compose);
    if (!differences.empty()) {
        printConsoleLine(QStringLiteral("检测到差异字段: ") + jsonText(differences));
    }

    // The composed strategy wins: enabled true in module and false in compose ends as false. The
    // map is stored before the switches change, so their observers already read the new one.
    mergedMap_ = deepMerge(module, compose);
    for (const auto& [moduleKey, value] : mergedMap_->items()) {
        // Modules absent from the merged map are not visited and keep the defaults set by reset().
        applyModule(moduleKey, SdkNasModuleStrategyChild(value));
    }
}

void StrategyModel::applyModule(std::string_view moduleKey, const SdkNasModuleStrategyChild& module)
{
    for (const ModuleSwitch& moduleSwitch : moduleSwitches()) {
        if (moduleSwitch.moduleKey == moduleKey) {
            setSwitch(this->*moduleSwitch.property, moduleSwitch.name, module.enabled());
            return;
        }
    }
    // These two modules fill more than one property or carry texts, so they do not fit the table.
    // A key matched nowhere changes no switch but stays readable in mergedMap_.
    if (moduleKey == "pan") {
        setSwitch(isPanCloud_, "isPanCloud", module.enabled());
        setSwitch(isBaiduCloudEnable_, "isBaiduCloudEnable", module.baiduCloud());
    } else if (moduleKey == "moviewall") {
        setText(movieWallLanguage_, "movieWallLanguage", module.language());
        setText(country_, "country", module.country());
    }
}

void StrategyModel::setSwitch(QProperty<bool>& property, const char* name, bool value)
{
    // QProperty notifies observers only when the value differs, whereas the console line is
    // printed on every call.
    property.setValue(value);
    printConsoleLine(QString::fromUtf8(name) + QStringLiteral(": ") + switchText(value));
}

void StrategyModel::setText(QProperty<QString>& property, const char* name, const QString& value)
{
    property.setValue(value);
    printConsoleLine(QString::fromUtf8(name) + QStringLiteral(": ") + value);
}
