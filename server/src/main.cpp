// The demo server: a stand-in for the organisation's server, run by newcomers, demos and tests.
#include "auth/crypto.h"
#include "demo_accounts.h"
#include "options.h"
#include "quit_on_signal.h"
#include "server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryFile>

#include <cstdio>

namespace {

// Prints to stderr with the program's prefix and ends the process with status 1, so a caller needs
// no code after it.
[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "tarvel-demo-server: %s\n", message.toLocal8Bit().constData());
    std::exit(1);
}

// Flushes at once so that a program reading stdout through a pipe gets each line as soon as it is
// said, not when the buffer fills.
void say(const QString& message) {
    std::printf("tarvel-demo-server: %s\n", message.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Root can write into directories whose mode says otherwise, so the check is a real file, not the mode bits.
bool writable(const QString& dir) {
    // The XXXXXX is replaced by a unique suffix. The probe file is removed again when probe goes
    // out of scope on return.
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".write-check-XXXXXX")));
    return probe.open();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvel-demo-server"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVEL_VERSION));

    // The result is either an error, a help request or Options, and the first two are handled
    // before anything else is touched.
    const auto parsed = demo::parseOptions(QCoreApplication::arguments());
    if (!parsed) {
        fail(parsed.error());
    }
    // Help is printed before the libsodium and directory checks, so it works even where those
    // would fail.
    if (const auto* help = std::get_if<demo::HelpRequested>(&*parsed)) {
        std::printf("%s", help->text.toLocal8Bit().constData());
        return 0;
    }
    const auto& options = std::get<demo::Options>(*parsed);

    if (!demo::crypto::ready()) {
        fail(QStringLiteral("libsodium не запускается"));
    }
    // An empty webRoot means no interface is served; a given one must already hold a built
    // index.html.
    if (!options.webRoot.isEmpty() && !QFileInfo::exists(options.webRoot + QStringLiteral("/index.html"))) {
        fail(QStringLiteral("в %1 нет index.html: соберите интерфейс").arg(options.webRoot));
    }
    // The absolute path makes the messages below name the real directory; mkpath also creates
    // missing parents.
    const QString dataDir = QDir(options.dataDir).absolutePath();
    if (!QDir().mkpath(dataDir) || !writable(dataDir)) {
        fail(QStringLiteral("каталог данных %1 недоступен для записи").arg(dataDir));
    }

    // The port is tried before the data is opened or generated, so a busy port is reported at once.
    quint16 port = options.port;
    {
        QTcpServer probe;
        // With port 0 the system picks a free port here. The probe closes at the end of this
        // block, which frees the port for the real listen below.
        if (!probe.listen(options.host, port)) {
            fail(QStringLiteral("порт %1 на %2 занят или недоступен: %3")
                     .arg(port)
                     .arg(options.host.toString(), probe.errorString()));
        }
        // The chosen number is carried on, so the real server listens on the same port the probe
        // found free.
        port = probe.serverPort();
    }

    // This opens an existing data directory or generates a new organisation in it; fresh is set in
    // the second case.
    auto opened = demo::openDataDirectory(options);
    if (!opened) {
        fail(opened.error());
    }
    auto& data = *opened;
    if (data.fresh) {
        say(QStringLiteral("создана демо-организация в %1 (зерно %2, масштаб %3)")
                .arg(dataDir)
                .arg(options.seed)
                .arg(options.scale));
    }

    // The database is moved into the server; data.db is not used after this line.
    demo::Server server(std::move(data.db), options);
    const quint16 bound = server.listen(options.host, port);
    // A zero return means the real listen failed, which can still happen even though the probe
    // succeeded moments earlier.
    if (bound == 0) {
        fail(QStringLiteral("порт %1 на %2 занят или недоступен").arg(port).arg(options.host.toString()));
    }
    tarvel::quitOnTerminationSignals();

    const QString accounts = demo::demoAccountsPath(dataDir);
    say(QFile::exists(accounts)
            ? QStringLiteral("демо-учётные записи и их фразы: %1").arg(accounts)
            : QStringLiteral("файла с демо-учётными записями %1 нет: он пишется только при первом запуске; "
                             "для новых фраз запустите сервер с пустым каталогом --data")
                  .arg(accounts));
    const QString host = options.host.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(options.host.toString())
                             : options.host.toString();
    // Printed last: this line means the server answers.
    say(QStringLiteral("http://%1:%2/").arg(host).arg(bound));
    // The event loop runs until a quit, for example one triggered by the signal handler installed
    // above.
    return QCoreApplication::exec();
}
