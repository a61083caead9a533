// fake_device: serves a folder as a device on 127.0.0.1, so that the client can be tried by hand
// without a device. With --cloud it also plays the maker's cloud (sign-in, codes, QR codes and
// their confirmation socket); typing "accept" or "reject" answers the newest QR code as the phone
// would. Its offline downloads ("/aria2") and m3u8 merges ("/hlsvod/merge") run on a clock that
// moves one second a second; typing "m3u8 add URL NAME" joins an HLS list on 127.0.0.1 into
// "/Download/NAME", "aria2 disk-full on" (or off) switches the disk-full state, and lines
// beginning "sync" work the sync service's switches ("sync help" lists them). --big-folder N adds a
// top-level "Big folder" of N made-up entries. The device's status and settings (--model NAME) run
// on the same clock: after a shutdown it answers nothing until "power on" is typed, and "disk 2
// status 5" sets a disk's health ("device help" lists these). The photo timeline's index comes from
// "/Photos" (a subfolder per phone), or with --photo-index N from N made-up entries. Stops on Ctrl+C.
#include "tests/support/fake_device/account_endpoints.h"
#include "tests/support/fake_device/aria2_endpoints.h"
#include "tests/support/fake_device/chat_endpoints.h"
#include "tests/support/fake_device/chat_push_server.h"
#include "tests/support/fake_device/cloud_device_endpoints.h"
#include "tests/support/fake_device/cloud_endpoints.h"
#include "tests/support/fake_device/device_state_endpoints.h"
#include "tests/support/fake_device/discovery_responder.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/history_endpoints.h"
#include "tests/support/fake_device/media_endpoints.h"
#include "tests/support/fake_device/media_detail_endpoints.h"
#include "tests/support/fake_device/media_library_endpoints.h"
#include "tests/support/fake_device/media_sources_endpoints.h"
#include "tests/support/fake_device/network_endpoints.h"
#include "tests/support/fake_device/sharing_endpoints.h"
#include "tests/support/fake_device/member_endpoints.h"
#include "tests/support/fake_device/m3u8_endpoints.h"
#include "tests/support/fake_device/pan_endpoints.h"
#include "tests/support/fake_device/photo_index_endpoints.h"
#include "tests/support/fake_device/player_samples.h"
#include "tests/support/fake_device/qr_socket.h"
#include "tests/support/fake_device/sent_codes.h"
#include "tests/support/fake_device/share_endpoints.h"
#include "tests/support/fake_device/sync_endpoints.h"
#include "tests/support/fake_device/test_certificate_authority.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// What the command line asks for, already checked by parseArguments(). In discoveryPort and
// taskStepMs a 0 means "not asked for", which is why an explicit 0 is refused for both options; in
// the counts a 0 is an ordinary value.
struct Arguments {
    FakeDeviceOptions options;
    QString caFile; // with TLS: where the authority's certificate is written
    QString pushCaFile; // the push channel without the cloud: where its authority's certificate goes
    bool cloud = false;
    quint16 discoveryPort = 0; // 0: no discovery answers
    QList<QPair<QString, QString>> usbDisks; // label, local folder
    int taskStepMs = 0; // 0: the device's own pace
    QString hlsFolder;         // served under "/hls/" for the m3u8 merges
    int messages = 3;          // of "/misc/getMessageList"
    int seededBin = 0;         // deleted entries the recycle bin starts with
    QString model = QString::fromLatin1(DeviceStateEndpoints::defaultModel);
    std::int64_t photoIndex = 0; // made-up entries of the photo index; 0: the served "/Photos"
    int chatMessages = 0; // the chat assistant's first messages (their files go into the folder)
    bool playerSamples = false;  // the folder is the players' sample media
    int mediaEntries = 0;        // films and series of the generated media library
};

// Returns nothing after writing the reason to `errors`, and main() turns that into exit code 2.
// Checks that need only the text happen here, along with the folders of --usb; whether the served
// folder exists is left to main().
std::optional<Arguments> parseArguments(const QCoreApplication& application, QTextStream& errors)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves a folder as a device on 127.0.0.1."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("The folder to serve."));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (default: an ephemeral one)."),
        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption sessionId(QStringLiteral("session-id"), QStringLiteral("Session id to hand out."),
        QStringLiteral("id"));
    const QCommandLineOption serial(QStringLiteral("serial"), QStringLiteral("Device serial."), QStringLiteral("serial"));
    const QCommandLineOption uname(QStringLiteral("uname"), QStringLiteral("Device user id."), QStringLiteral("uname"));
    const QCommandLineOption userName(QStringLiteral("user-name"), QStringLiteral("Account name."), QStringLiteral("name"));
    const QCommandLineOption passwordMd5(QStringLiteral("password-md5"),
        QStringLiteral("The only pwd_md5 that sign-in accepts (default: any)."), QStringLiteral("digest"));
    const QCommandLineOption tls(QStringLiteral("tls"),
        QStringLiteral("Serve HTTPS; the test authority's certificate is written to <file>."), QStringLiteral("file"));
    const QCommandLineOption cloud(QStringLiteral("cloud"),
        QStringLiteral("Also play the maker's cloud (needs --tls); \"accept\" or \"reject\" on the input answers the "
                       "newest QR code."));
    const QCommandLineOption discovery(QStringLiteral("discovery-port"),
        QStringLiteral("Also answer discovery probes on this UDP port of 127.0.0.1."), QStringLiteral("port"));
    const QCommandLineOption usb(QStringLiteral("usb"),
        QStringLiteral("Show a local folder as a USB disk with this label (repeatable)."), QStringLiteral("LABEL=FOLDER"));
    const QCommandLineOption taskStep(QStringLiteral("task-step-ms"),
        QStringLiteral("How long a device task takes per entry (default 1000)."), QStringLiteral("ms"));
    const QCommandLineOption hls(QStringLiteral("hls-folder"),
        QStringLiteral("Serve this folder's HLS lists and segments under /hls/ for \"m3u8 add\"."), QStringLiteral("folder"));
    const QCommandLineOption messages(QStringLiteral("messages"),
        QStringLiteral("How many messages \"/misc/getMessageList\" answers (default 3)."), QStringLiteral("count"),
        QStringLiteral("3"));
    const QCommandLineOption bigFolder(QStringLiteral("big-folder"),
        QStringLiteral("Also show a top-level \"Big folder\" of N made-up entries (no files made)."), QStringLiteral("N"),
        QStringLiteral("0"));
    const QCommandLineOption seedBin(QStringLiteral("seed-bin"),
        QStringLiteral("Deleted files the recycle bin starts with (default 0)."), QStringLiteral("count"),
        QStringLiteral("0"));
    const QCommandLineOption model(QStringLiteral("model"),
        QStringLiteral("The model the device reports (default \"Dravik 1\"; \"Dravik 1 PRO\" has two wired ports)."),
        QStringLiteral("name"));
    const QCommandLineOption photoIndex(QStringLiteral("photo-index"),
        QStringLiteral("Answer the photo index with N made-up entries over N/40 days (default: the served /Photos)."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption playerSamples(QStringLiteral("player-samples"),
        QStringLiteral("The folder is the players' sample media: qualities with \"0P\", films and their saves."));
    const QCommandLineOption media(QStringLiteral("media"),
        QStringLiteral("Films and series of the generated media library (default 0: none)."), QStringLiteral("N"),
        QStringLiteral("0"));
    parser.addOptions({port, sessionId, serial, uname, userName, passwordMd5, tls, cloud, discovery, usb, taskStep,
        hls, messages, bigFolder, seedBin, model, photoIndex, media});
    // An option has to be registered before process() runs, or the parser treats it as unknown.
    // The ones declared further down are therefore added one by one, each right after its
    // declaration.
    parser.addOption(playerSamples);
    const QCommandLineOption chatMessages(QStringLiteral("chat"),
        QStringLiteral("The chat assistant starts with N messages of every kind, their files written into "
                       "the folder's \"/ZUVevo\" (default 0: none, nothing written)."),
        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(chatMessages);
    const QCommandLineOption pushChannel(QStringLiteral("push-channel"),
        QStringLiteral("Also run the cloud's push channel (on with --cloud); its authority's certificate is written to <file>."),
        QStringLiteral("file"));
    parser.addOption(pushChannel);
    // process() itself prints and ends the program for --help, for an unknown option and for a
    // missing option value, so the code below sees only a command line that could be parsed.
    parser.process(application);

    if (parser.positionalArguments().size() != 1) {
        errors << parser.helpText();
        return std::nullopt;
    }
    Arguments arguments;
    arguments.options.rootPath = parser.positionalArguments().constFirst();
    bool portRead = false;
    // toUShort() fails both on text and on numbers above 65535, so 70000 is refused here without a
    // range test. The default "0" passes and asks for an ephemeral port.
    const auto portNumber = parser.value(port).toUShort(&portRead);
    if (!portRead) {
        errors << "fake_device: not a port: " << parser.value(port) << '\n';
        return std::nullopt;
    }
    arguments.options.port = portNumber;
    // Copies a value only when the option was given, so that the default inside FakeDeviceOptions
    // survives otherwise; value() alone would overwrite it with an empty string.
    const auto take = [&parser](const QCommandLineOption& option, QString& field) {
        if (parser.isSet(option)) {
            field = parser.value(option);
        }
    };
    take(sessionId, arguments.options.sessionId);
    take(serial, arguments.options.serial);
    take(uname, arguments.options.uname);
    take(userName, arguments.options.userName);
    take(passwordMd5, arguments.options.passwordMd5);
    arguments.options.tls = parser.isSet(tls);
    if (parser.isSet(discovery)) {
        bool valid = false;
        const uint discoveryPort = parser.value(discovery).toUInt(&valid);
        // Read as a wider number and then held to 1 to 65535 before it is narrowed to quint16. An
        // explicit 0 is refused because the field uses it for "no discovery".
        if (!valid || discoveryPort == 0 || discoveryPort > 65535) {
            errors << "fake_device: not a port: " << parser.value(discovery) << '\n';
            return std::nullopt;
        }
        arguments.discoveryPort = static_cast<quint16>(discoveryPort);
    }
    for (const QString& disk : parser.values(usb)) {
        // Splits at the first "=", so a folder may contain more of them: "Backup=/tmp/a=b" gives
        // the label "Backup" and the folder "/tmp/a=b". A position of -1 (no sign) and of 0 (no
        // label) are both refused.
        const qsizetype equals = disk.indexOf(QLatin1Char('='));
        if (equals <= 0 || !QFileInfo(disk.mid(equals + 1)).isDir()) {
            errors << "fake_device: --usb wants LABEL=FOLDER with an existing folder: " << disk << '\n';
            return std::nullopt;
        }
        arguments.usbDisks.append({disk.left(equals), disk.mid(equals + 1)});
    }
    if (parser.isSet(taskStep)) {
        bool valid = false;
        arguments.taskStepMs = parser.value(taskStep).toInt(&valid);
        if (!valid || arguments.taskStepMs < 1) {
            errors << "fake_device: not a step time: " << parser.value(taskStep) << '\n';
            return std::nullopt;
        }
    }
    // Reused by the counts further down; each conversion sets it anew, so it must be tested before
    // the next one. A number too large for the type also clears it, which is how "--messages
    // 99999999999" is refused.
    bool countRead = false;
    arguments.messages = parser.value(messages).toInt(&countRead);
    if (!countRead || arguments.messages < 0) {
        errors << "fake_device: not a count: " << parser.value(messages) << '\n';
        return std::nullopt;
    }
    bool entriesRead = false;
    arguments.options.bigFolderEntries = parser.value(bigFolder).toLongLong(&entriesRead);
    if (!entriesRead || arguments.options.bigFolderEntries < 0) {
        errors << "fake_device: not a count: " << parser.value(bigFolder) << '\n';
        return std::nullopt;
    }
    arguments.seededBin = parser.value(seedBin).toInt(&countRead);
    // The bin is filled at start, before the device answers, so the count has an upper bound as
    // well as a lower one.
    if (!countRead || arguments.seededBin < 0 || arguments.seededBin > 1'000'000) {
        errors << "fake_device: not a count: " << parser.value(seedBin) << '\n';
        return std::nullopt;
    }
    if (parser.isSet(model)) {
        // Trimmed first, so a name made only of blanks is refused like an empty one. Without the
        // option the default model from DeviceStateEndpoints stays in place.
        arguments.model = parser.value(model).trimmed();
        if (arguments.model.isEmpty()) {
            errors << "fake_device: --model wants a name\n";
            return std::nullopt;
        }
    }
    arguments.chatMessages = parser.value(chatMessages).toInt(&countRead);
    if (!countRead || arguments.chatMessages < 0 || arguments.chatMessages > 100'000) {
        errors << "fake_device: not a count: " << parser.value(chatMessages) << '\n';
        return std::nullopt;
    }
    arguments.photoIndex = parser.value(photoIndex).toLongLong(&countRead);
    if (!countRead || arguments.photoIndex < 0 || arguments.photoIndex > 2'000'000) {
        errors << "fake_device: not a count: " << parser.value(photoIndex) << '\n';
        return std::nullopt;
    }
    arguments.mediaEntries = parser.value(media).toInt(&countRead);
    if (!countRead || arguments.mediaEntries < 0 || arguments.mediaEntries > 100'000) {
        errors << "fake_device: not a count: " << parser.value(media) << '\n';
        return std::nullopt;
    }
    // These stay empty when their option is missing, and main() reads an empty path as "not asked
    // for" in pushCaFile and hlsFolder. caFile is used only together with options.tls.
    arguments.caFile = parser.value(tls);
    arguments.pushCaFile = parser.value(pushChannel);
    arguments.hlsFolder = parser.value(hls);
    arguments.cloud = parser.isSet(cloud);
    arguments.playerSamples = parser.isSet(playerSamples);
    // The cloud part hands options.authority to the QR sockets, and main() creates that authority
    // only for TLS.
    if (arguments.cloud && !arguments.options.tls) {
        errors << "fake_device: --cloud needs --tls\n";
        return std::nullopt;
    }
    return arguments;
}

// Replaces the file's content; false when it cannot be opened or when fewer bytes than given were
// taken.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

// Builds the device and everything that answers on it, starts serving, prints what the client must
// be set to, and then runs the Qt event loop, which drives the clock and the typed commands until
// a stop signal arrives. Exit code 2 means a bad command line or folder, 1 that a server could not
// run or a certificate could not be written.
int main(int argc, char** argv)
{
    // The server's threads inherit this mask, so the stop signals reach sigwait() below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before the first thread, including those Qt may start for the application object.
    // A thread with these signals unblocked could receive one with its default action, which ends
    // the process at once and skips the orderly stop at the end.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // A GUI application (offscreen unless told otherwise) for the fonts of the library's posters.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Set before the application object is built, because the platform plugin is chosen in its
        // constructor. A value from the environment wins.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream errors(stderr);
    const auto arguments = parseArguments(application, errors);
    if (!arguments.has_value()) {
        return 2;
    }
    if (!QFileInfo(arguments->options.rootPath).isDir()) {
        errors << "fake_device: not a folder: " << arguments->options.rootPath << '\n';
        return 2;
    }

    // A copy, since the parsed arguments are const and the authority is added here. Device, QR
    // sockets and push channel then share this one authority, so under TLS a single certificate
    // file lets the client verify all of them.
    FakeDeviceOptions options = arguments->options;
    if (options.tls && !options.authority) {
        options.authority = TestCertificateAuthority::create();
    }
    // Declared before the endpoint objects that are built on it, so it is destroyed after them.
    // Keep new endpoints below this line.
    FakeDevice device(options);
    for (const auto& [label, folder] : arguments->usbDisks) {
        device.storage().addUsbDisk(label, folder);
    }
    if (arguments->taskStepMs > 0) {
        device.storage().tasks().setStepMs(arguments->taskStepMs);
    }
    // The streaming service: play information, transcoding releases, the check and the streams.
    MediaEndpoints media(device);
    // The viewing history, seeded from the served pictures and videos; the bin's seeded entries.
    HistoryEndpoints history(device);
    {
        // The bin is worked on under the storage lock; the block releases it before the next
        // endpoints are built.
        const auto held = device.storage().lock();
        device.storage().bin().seed(arguments->seededBin, device.storage().timeText());
    }
    // The phones' photo backups and the phones themselves.
    PhotoIndexEndpoints photos(device, arguments->photoIndex);
    Aria2Endpoints downloads(device);
    downloads.seedEveryStatus();
    M3u8Endpoints merges(device);
    merges.seedEveryStatus();
    if (!arguments->hlsFolder.isEmpty()) {
        merges.serveHlsFolder(arguments->hlsFolder);
    }
    // Optional so that it can be built late and only on request, yet live as long as main(); the
    // cloud, the sockets, the push channel and the discovery objects below follow the same
    // pattern.
    std::optional<PlayerSamples> playerSamples;
    if (arguments->playerSamples) {
        playerSamples.emplace(device, media, merges);
    }
    // The media library: generated films and series, their pictures and sources.
    MediaLibraryEndpoints library(device, arguments->mediaEntries);
    // Detail pages and sources work from the library's own catalog, so all three describe the same
    // generated films. The library has to exist first.
    MediaDetailEndpoints libraryDetail(device, library.catalog());
    MediaSourcesEndpoints librarySources(device, library.sharedCatalog());
    // The device's clock: a second a second.
    QTimer deviceClock;
    // Runs on the main thread. merges.advance() waits there for each segment it reads over HTTP,
    // which may come from this very device's "/hls/"; that works because the device answers on its
    // own threads. Typed commands wait meanwhile.
    QObject::connect(&deviceClock, &QTimer::timeout, &application, [&downloads, &merges, &library] {
        downloads.advance(std::chrono::seconds(1));
        merges.advance(std::chrono::seconds(1));
        library.advance(std::chrono::seconds(1));
    });
    // The ticks begin only with the event loop at the end of main(), so no task moves while the
    // rest is being set up.
    deviceClock.start(1000);
    // Sync folders in every state the sync page tells apart, to look at by hand.
    device.sync().seedDemo();
    // The account's own pages: codes the cloud sends are the ones the device takes.
    const auto codes = std::make_shared<SentCodes>();
    codes->setObserver([](const std::string& account, const std::string& code) {
        // Codes can be sent from more than one thread, so the lock keeps each printed line whole.
        // Being static, the mutex is shared by every call of the observer.
        static std::mutex printing;
        const std::lock_guard lock(printing);
        std::cout << "code " << code << " sent to " << account << std::endl;
    });
    // The same SentCodes object goes to the cloud further down, so a code sent there is accepted
    // by the account pages here.
    AccountEndpoints account(device, codes);
    account.setMessageCount(arguments->messages);
    // The device's other accounts, for the administrator's user management.
    MemberEndpoints members(device);
    members.seedDemo();
    // The device's status, load, units, fan, power, disks and ports.
    DeviceStateEndpoints deviceState(device, arguments->model.toStdString());
    // The shared space with a second user's shares, and the chat assistant's messages.
    ShareEndpoints shares(device);
    ChatEndpoints chat(device, arguments->chatMessages);
    // SMB, Time Machine, DLNA, and the ports' moving rates and bond switch.
    SharingEndpoints sharing(device);
    NetworkEndpoints network(device, deviceState);
    PanEndpoints pan(device);
    MediaSourcesEndpoints::addBoundDrives(device, pan);
    if (!playerSamples) {
        MediaSourcesEndpoints::addCloudFilmAddresses(device, pan);
    }
    std::optional<CloudEndpoints> cloud;
    std::optional<QrSocketServer> qrSockets;
    if (arguments->cloud) {
        // The cloud comes first, then its sockets, then the link between the two: the cloud can
        // only be told the socket address once the socket server exists and knows it.
        cloud.emplace(device);
        cloud->setSentCodes(codes);
        qrSockets.emplace(options.authority);
        cloud->setQrSocketBase(qrSockets->baseUrl().toStdString());
    }
    // The cloud's push channel, on a port of its own: the device's port cannot upgrade.
    std::optional<ChatPushServer> pushChannel;
    // With TLS the push channel uses the device's authority. With --push-channel alone there is
    // none yet, so one is created for it; without either option the channel is not started.
    std::shared_ptr<const TestCertificateAuthority> pushAuthority = options.authority;
    if (arguments->cloud || !arguments->pushCaFile.isEmpty()) {
        if (!pushAuthority) {
            pushAuthority = TestCertificateAuthority::create();
        }
        pushChannel.emplace(pushAuthority, options.sessionId, options.serial);
        // Called when the chat gets a new message, for instance through "chat add KIND". The
        // number printed is what notifyChatAdded() returns.
        chat.setAddedObserver([&pushChannel](std::int64_t id, const std::string& kind) {
            std::cout << "push notice sent to " << pushChannel->notifyChatAdded(id, kind) << " channel(s)" << std::endl;
        });
    }
    // The optional servers are tested only if they were asked for. device.start() comes first in
    // the chain, so when it fails the others are not looked at, and the message names the
    // requested port, which is 0 for an ephemeral one.
    if (!device.start() || (qrSockets && !qrSockets->isListening()) || (pushChannel && !pushChannel->isListening())) {
        errors << "fake_device: cannot serve on 127.0.0.1:" << arguments->options.port << '\n';
        return 1;
    }
    if (arguments->options.tls && !writeFile(arguments->caFile, device.caCertificatePem())) {
        errors << "fake_device: cannot write " << arguments->caFile << '\n';
        return 1;
    }
    // Independent of the file written for --tls. When both options are given, the two files hold
    // the same authority's certificate, because the push channel then shares it.
    if (pushAuthority && !arguments->pushCaFile.isEmpty() && !writeFile(arguments->pushCaFile, pushAuthority->certificatePem())) {
        errors << "fake_device: cannot write " << arguments->pushCaFile << '\n';
        return 1;
    }
    // Printed from the running device and not from the arguments: an ephemeral port has its real
    // number only after start(), and values left off the command line are filled in there.
    out << "fake device serving " << device.rootPath() << '\n'
        << "address: " << device.baseUrl() << '\n'
        << "upload stream: " << device.uploadStreamUrl() << '\n'
        << "session id: " << device.options().sessionId << '\n'
        << "device serial: " << device.options().serial << '\n';
    out << "administrator: user name " << device.options().userName << ", password "
        << MemberEndpoints::demoAdminPassword << " (the user management checks it; sign-in takes any password"
        << " unless --password-md5 is given)\n";
    if (arguments->options.tls) {
        out << "certificate authority: " << arguments->caFile << '\n';
    }
    for (const auto& disk : device.storage().usbDisks()) {
        out << "usb disk: " << disk.label << " (/" << disk.name << ") shows " << disk.root << '\n';
    }
    // The settings that point the client at this process. Portal and cloud service share the
    // device's own host and port, while the QR confirmations have their own address.
    if (cloud) {
        out << "cloud: set network/portalHost and network/cloudServiceHost to " << device.hostAndPort()
            << " and network/signingKey to any text, and network/trustedAuthorityFile to the authority above;"
            << " SMS code " << CloudEndpoints::defaultSmsCode << ", codes to a phone or e-mail " << QString::fromStdString(codes->code())
            << ", QR confirmations on " << qrSockets->baseUrl() << " (type accept or reject)\n";
    }
    if (pushChannel) {
        out << "push channel: set network/pushHost to " << pushChannel->hostAndPort()
            << (arguments->pushCaFile.isEmpty() ? QString() : " and network/trustedAuthorityFile to " + arguments->pushCaFile)
            << " (\"chat add KIND\" sends a notice)\n";
    }
    // Declared in main()'s scope so that they keep answering after the block below. The responder
    // announces device.port(), which is why it is made after the device has started.
    std::optional<DiscoveryResponder> responder;
    std::optional<CloudDeviceEndpoints> deviceFlows;
    if (arguments->discoveryPort != 0) {
        // The short status a scan asks for: a ready device whose administrator is the account.
        deviceFlows.emplace(device);
        deviceFlows->setSimpleStatus(nlohmann::ordered_json {{"admin_username", options.userName.toStdString()},
            {"admin_phone", ""}, {"admin_email", ""}, {"status", 5}, {"is_stable", true}});
        responder.emplace(DiscoveryResponder::Record {options.serial, QStringLiteral("Dravik 1 PRO"), device.port()},
            arguments->discoveryPort);
        if (!responder->isBound()) {
            errors << "fake_device: cannot answer discovery on 127.0.0.1:" << arguments->discoveryPort << '\n';
            return 1;
        }
        out << "discovery: set network/discoveryGroup to 127.0.0.1, network/discoveryPort to " << responder->port()
            << " and network/localDevicePort to " << device.port() << '\n';
    }
    out << "device: model " << QString::fromStdString(deviceState.state().model()) << "; "
        << QString::fromStdString(DeviceState::helpText()) << '\n'
        << QString::fromStdString(NetworkEndpoints::helpText()) << '\n';
    // The line is left open so that the folder of the lists can be added to it; the newline before
    // the sync text closes it.
    out << "offline downloads: seeded with a task of every status; type \"aria2 disk-full on\" or \"off\"\n"
        << "m3u8 merges: type \"m3u8 add http://127.0.0.1:" << device.port() << "/hls/<list>.m3u8 <name>\"";
    if (!arguments->hlsFolder.isEmpty()) {
        out << " (lists of " << arguments->hlsFolder << ")";
    }
    out << '\n' << QString::fromStdString(SyncEndpoints::startText(device)) << '\n';
    out << QString::fromStdString(PanEndpoints::helpText()) << '\n';
    if (arguments->photoIndex > 0) {
        out << "photo index: " << arguments->photoIndex << " made-up entries under \"" << PhotoIndexEndpoints::syntheticFolder
            << "\"\n";
    } else {
        out << "photo index: the pictures and videos of \"" << PhotoIndexEndpoints::photoFolder << "\" (a subfolder per phone)\n";
    }
    if (playerSamples) {
        out << PlayerSamples::startText() << '\n';
    }
    // The text so far sits in the stream's buffer; Qt::endl flushes it, so a script that waits for
    // the address can read it from here on.
    out << "Ctrl+C stops it." << Qt::endl;

    // Answers the newest QR code from the input.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Handles one input line on the main thread. The line goes to each command handler in turn,
    // and an empty reply means "not mine"; the first that answers ends the search. The QR answers
    // come last, so a new command belongs before the check for a waiting code.
    QObject::connect(&input, &QSocketNotifier::activated, &application,
        [&qrSockets, &input, &out, &device, &downloads, &merges, &deviceState, &chat, &network, &pan] {
        std::string line;
        // A closed input counts as readable without end, so the notifier would fire again and
        // again. Switching it off keeps the loop quiet while the device goes on serving, as it
        // does when started with its input at /dev/null.
        if (!std::getline(std::cin, line)) {
            input.setEnabled(false);
            return;
        }
        if (line.rfind("m3u8 add ", 0) == 0) {
            const std::string rest = line.substr(9);
            const std::size_t blank = rest.find(' ');
            std::string error;
            if (blank == std::string::npos || !merges.add(rest.substr(0, blank), rest.substr(blank + 1), &error)) {
                // The error is still empty when the blank was missing and add() was not called;
                // the usage is shown instead.
                out << "m3u8 add: " << QString::fromStdString(error.empty() ? "m3u8 add URL NAME" : error) << Qt::endl;
            } else {
                out << "m3u8 task added" << Qt::endl;
            }
            return;
        }
        if (line == "aria2 disk-full on" || line == "aria2 disk-full off") {
            // Only the two exact lines get here, and their last letter tells them apart: "on" ends
            // in n, "off" in f.
            downloads.setDiskFull(line.back() == 'n');
            out << "disk full: " << (line.back() == 'n' ? "on" : "off") << Qt::endl;
            return;
        }
        if (const std::string reply = network.command(line); !reply.empty()) {
            out << QString::fromStdString(reply) << Qt::endl;
            return;
        }
        if (const std::string reply = deviceState.state().command(line); !reply.empty()) {
            out << QString::fromStdString(reply) << Qt::endl;
            return;
        }
        if (const std::string reply = chat.command(line); !reply.empty()) {
            out << QString::fromStdString(reply) << Qt::endl;
            return;
        }
        if (const std::string reply = pan.command(line); !reply.empty()) {
            out << QString::fromStdString(reply) << Qt::endl;
            return;
        }
        if (const std::string reply = SyncEndpoints::command(device, line); !reply.empty()) {
            out << QString::fromStdString(reply) << Qt::endl;
            return;
        }
        // Without --cloud there are no sockets, and a negative id from latestOpen() means no code
        // is open. With a code waiting, lines other than "accept" and "reject" are passed over
        // without a reply.
        if (!qrSockets || qrSockets->latestOpen() < 0) {
            out << "no QR code is waiting" << Qt::endl;
            return;
        }
        if (line == "accept") {
            qrSockets->accept(qrSockets->latestOpen(), QStringLiteral("fake-qr-session"), QStringLiteral("FAKE00000000001"),
                QStringLiteral("phone"));
        } else if (line == "reject") {
            qrSockets->reject(qrSockets->latestOpen());
        }
    });

    // sigwait() blocks, so it needs a thread of its own. That thread does not end the loop
    // directly but queues quit() for the main thread; a signal that arrives before exec() is not
    // lost, since the queued call runs once the loop starts. The thread starts after the last
    // early return, because destroying a std::thread that was not joined terminates the program.
    std::thread stopper([&stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
    const int code = QCoreApplication::exec();
    // Returns once sigwait() has taken its signal and the quit call is queued.
    stopper.join();
    // Stops serving while the endpoint objects still exist. Their route handlers refer to them, as
    // the merge service's do through `this`, and they are destroyed before the device when main()
    // returns.
    device.stop();
    return code;
}
