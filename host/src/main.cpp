// Тарвел: the desktop host. One window with the embedded interface, a few native commands, nothing else.
#include "app_config.h"
#include "bridge.h"
#include "bridge_script.h"
#include "embedded_set.h"
#include "file_commands.h"
#include "host_commands.h"
#include "host_page.h"
#include "keychain.h"
#include "notifications.h"
#include "origin.h"
#include "process_commands.h"
#include "quit_on_signal.h"
#include "scheme_handler.h"
#include "startup.h"
#include "update/manifest.h"
#include "update/update_service.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSslCertificate>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

TARVEL_DECLARE_ASSET_SET(web_assets)

namespace {

constexpr int kStartupFailure = 101;

[[noreturn]] void failStart(const QString& message) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::exit(kStartupFailure);
}

// The native dialogs (save, print) speak the interface's language. Their catalogue is read when the first one
// opens rather than at start, where nothing shows a native text yet.
void speakRussianInDialogs() {
    static QTranslator* installed = [] {
        auto* translator = new QTranslator(qApp); // lives as long as the application
        if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QApplication::installTranslator(translator);
        }
        return translator;
    }();
    (void)installed;
}

// Asks the window itself to print: the page's own print request opens nothing in some web views.
tarvel::Status openPrintDialog(QWebEngineView* view) {
    if (view == nullptr) {
        return tarvel::fail(QStringLiteral("окно закрыто"));
    }
    QPointer<QWebEngineView> target(view);
    // Answer the command first; the dialog is modal and would hold the answer until it closes.
    QTimer::singleShot(0, view, [target] {
        if (!target) {
            return;
        }
        speakRussianInDialogs();
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        QPrintDialog dialog(printer.get(), target);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
        // The printer must outlive the asynchronous print job.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(target, &QWebEngineView::printFinished, target,
                                       [printer, connection](bool) { QObject::disconnect(*connection); });
        target->print(printer.get());
    });
    return tarvel::Done{};
}

std::optional<QString> askSavePath(QWidget* parent, const tarvel::SaveRequest& request) {
    speakRussianInDialogs();
    QFileDialog dialog(parent, request.title.isEmpty() ? QStringLiteral("Сохранить как") : request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (!request.extensions.isEmpty()) {
        QStringList patterns;
        for (const auto& ext : request.extensions) {
            patterns << QStringLiteral("*.") + ext;
        }
        dialog.setNameFilter(QStringLiteral("%1 (%2)").arg(request.filterName, patterns.join(u' ')));
        // A name typed without the extension still ends up as a workbook.
        dialog.setDefaultSuffix(request.extensions.first());
    }
    dialog.selectFile(request.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
}

tarvel::update::UpdateSettings updateSettings() {
    tarvel::update::UpdateSettings s;
    s.endpoint = QUrl(QString::fromUtf8(tarvel::config::kUpdateEndpoint));
    s.publicKeySetting = QByteArray(tarvel::config::kUpdatePublicKey);
    s.runningVersion = QString::fromUtf8(tarvel::config::kVersion);
    s.target = tarvel::update::currentTarget();
#if defined(Q_OS_MACOS)
    // The application bundle: …/Тарвел.app/Contents/MacOS/tarvel
    s.installDir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../..")).absolutePath();
#else
    s.installDir = QCoreApplication::applicationDirPath();
#endif
    s.workDir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/updates");
    s.extraCaCertificates = QSslCertificate::fromData(QByteArray(tarvel::config::kUpdateExtraCa), QSsl::Pem);
    return s;
}

} // namespace

int main(int argc, char* argv[]) {
    // The private scheme must be known before the application object exists.
    tarvel::registerScheme();
    // The engine's own start-up report is not for the person; the error stream is kept for start-up failures.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(tarvel::config::kPackageName));
    QApplication::setApplicationDisplayName(QString::fromUtf8(tarvel::config::kProductName));
    QApplication::setApplicationVersion(QString::fromUtf8(tarvel::config::kVersion));
    QApplication::setOrganizationName(QString::fromUtf8(tarvel::config::kAuthors));
    QApplication::setOrganizationDomain(QStringLiteral("kelmor.agency"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/128x128.png")));
    tarvel::quitOnTerminationSignals();

    // Platform services, then the host's own commands. The view they print is created later.
    tarvel::CommandTable commands;
    tarvel::registerPlatformCommands(commands);
    tarvel::FileScope fileScope;
    QPointer<QWidget> dialogParent;
    tarvel::registerFileCommands(commands, fileScope, [&dialogParent](const tarvel::SaveRequest& request) {
        return askSavePath(dialogParent, request);
    });
    tarvel::registerNotificationCommands(commands);
    // Made on the first updater command: its network stack and certificates are nothing the first frame
    // needs.
    std::unique_ptr<tarvel::update::UpdateService> updater;
    tarvel::update::registerUpdateCommands(commands, [&updater]() -> tarvel::update::UpdateService& {
        if (!updater) {
            updater = std::make_unique<tarvel::update::UpdateService>(updateSettings());
        }
        return *updater;
    });
    tarvel::registerProcessCommands(commands);
    const tarvel::Keychain keychain(QString::fromUtf8(tarvel::config::kBundleIdentifier));
    QPointer<QWebEngineView> printTarget;
    tarvel::registerOwnCommands(commands,
                                {&keychain, [&printTarget] { return openPrintDialog(printTarget); }});

    tarvel::Status context = tarvel::Done{};
    if (!tarvel::runOnBigStack([&] {
            if (!tarvel::config::kDevelopmentBuild) {
                context =
                    tarvel::checkEmbeddedSet(&web_assets::findStoredAsset, web_assets::storedAssetCount());
            }
        })) {
        std::fprintf(stderr, "unable to create thread with 8MiB stack\n");
        std::abort();
    }
    if (!context) {
        failStart(QStringLiteral("не удалось собрать приложение: %1").arg(context.error()));
    }

    const QString storage =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/webengine");
    if (!QDir().mkpath(storage)) {
        failStart(
            QStringLiteral("не удалось запустить окно приложения «Тарвел»: нет доступа к %1").arg(storage));
    }
    const QString bridgeScript =
        tarvel::bridgeScriptSource(tarvel::startAddress(tarvel::config::kDevelopmentBuild)
                                       .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                                       .toString(QUrl::StripTrailingSlash),
                                   QString::fromUtf8(tarvel::config::kDefaultServerAddress));
    if (bridgeScript.isEmpty()) {
        failStart(QStringLiteral("не удалось запустить окно приложения «Тарвел»: нет клиента канала связи"));
    }

    int status = 0;
    {
        // Destroyed in reverse order: view, page, profile. The profile flushes local storage on the way out.
        auto profile = std::make_unique<QWebEngineProfile>(QStringLiteral("tarvel"));
        profile->setPersistentStoragePath(storage);
        profile->setCachePath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                              QStringLiteral("/webengine"));
        auto* schemeHandler = new tarvel::SchemeHandler(&web_assets::findStoredAsset, profile.get());
        profile->installUrlSchemeHandler(tarvel::kScheme, schemeHandler);

        auto page = std::make_unique<tarvel::HostPage>(profile.get(), tarvel::config::kDevelopmentBuild);
        page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);

        tarvel::HostBridge bridge(commands, [p = page.get()] { return p->trustedNow(); });
        QWebChannel channel;
        channel.registerObject(QStringLiteral("host"), &bridge);
        page->setWebChannel(&channel);

        QWebEngineScript script;
        script.setName(QStringLiteral("tarvel-bridge"));
        script.setSourceCode(bridgeScript);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(false);
        page->scripts().insert(script);

        auto view = std::make_unique<QWebEngineView>();
        view->setPage(page.get());
        view->setObjectName(QString::fromUtf8(tarvel::config::kWindowLabel));
        view->setWindowTitle(QString::fromUtf8(tarvel::config::kProductName));
        view->setMinimumSize(tarvel::config::kMinimumWidth, tarvel::config::kMinimumHeight);
        view->resize(tarvel::config::kInitialWidth, tarvel::config::kInitialHeight);
        printTarget = view.get();
        dialogParent = view.get();
        // The page's own print request expects no answer, so a failure has nobody to go to.
        QObject::connect(view.get(), &QWebEngineView::printRequested, view.get(),
                         [&printTarget] { (void)openPrintDialog(printTarget); });

        view->setUrl(tarvel::startAddress(tarvel::config::kDevelopmentBuild));
        view->show();
        status = QApplication::exec();
        page->setWebChannel(nullptr);
        view.reset();
        page.reset();
    }
    return status;
}
