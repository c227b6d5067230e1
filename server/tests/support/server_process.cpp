/*
 * Runs the server binary as a child process for tests. startFresh() copies the two template files
 * into a new temporary directory and calls start(), which launches the binary on loopback with
 * port 0 and reads its merged output until a loopback address appears, then takes the port from
 * that address. stop() sends SIGTERM and reports whether the process ended normally with code 0;
 * the destructor calls it as well. prepareTemplate() fills the template directory with one real
 * start and stop, and runToEnd() runs the binary once to completion.
 */
#include "server_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <csignal>

namespace demo::testing {

QString ServerProcess::binary() {
    // The path comes from a macro defined at build time.
    return QStringLiteral(TARVEL_DEMO_SERVER_BINARY);
}
QString ServerProcess::templateDir() {
    return QStringLiteral(TARVEL_TEST_TEMPLATE_DIR);
}

ServerProcess::~ServerProcess() {
    stop();
}

bool ServerProcess::start(const QString& dataDir, const QStringList& extraArgs, int timeoutMs) {
    dataDir_ = dataDir;
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 leaves the choice of port to the server, and the real port is read from its printed
    // address; merged channels let the address be found on either stream and keep all of it in
    // output().
    process_->start(binary(), QStringList{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                          QStringLiteral("--port"), QStringLiteral("0"),
                                          QStringLiteral("--data"), dataDir} +
                                  extraArgs);
    if (!process_->waitForStarted(5000)) {
        output_ = process_->errorString();
        return false;
    }
    static const QRegularExpression address(QStringLiteral("http://127\\.0\\.0\\.1:(\\d+)/"));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // Checking for exit before each wait lets a server that fails early return immediately
        // with its output.
        if (process_->state() == QProcess::NotRunning) {
            output_ += QString::fromUtf8(process_->readAll());
            return false;
        }
        // Each wait lasts at most 100 ms, so the clock is checked again; the whole accumulated
        // output is searched, so an address split across two reads is still found.
        process_->waitForReadyRead(100);
        output_ += QString::fromUtf8(process_->readAll());
        const auto match = address.match(output_);
        if (match.hasMatch()) {
            port_ = static_cast<quint16>(match.captured(1).toUInt());
            baseUrl_ = QStringLiteral("http://127.0.0.1:%1").arg(port_);
            return true;
        }
    }
    // On time-out the process keeps running until stop() or the destructor ends it.
    return false;
}

bool ServerProcess::startFresh(const QStringList& extraArgs) {
    // Each call replaces the previous temporary copy with a new directory.
    copy_ = std::make_unique<QTemporaryDir>();
    for (const QString& name : {QStringLiteral("tarvel-demo.sqlite"), QStringLiteral("demo-accounts.txt")}) {
        if (!QFile::copy(QDir(templateDir()).filePath(name), QDir(copy_->path()).filePath(name))) {
            output_ =
                QStringLiteral("no template file %1; run the server_http_data_template test first").arg(name);
            return false;
        }
    }
    return start(copy_->path(), extraArgs);
}

bool ServerProcess::stop() {
    if (!process_ || process_->state() == QProcess::NotRunning) {
        // A process that was never started counts as failure, and one that has already exited
        // counts as success only with a normal exit and code 0.
        return process_ && process_->exitStatus() == QProcess::NormalExit && process_->exitCode() == 0;
    }
    ::kill(static_cast<pid_t>(process_->processId()), SIGTERM);
    // The server gets 10 seconds to shut down by itself; after that it is killed and the stop is
    // reported as a failure.
    const bool ended = process_->waitForFinished(10000);
    if (!ended) {
        process_->kill();
        process_->waitForFinished(5000);
        return false;
    }
    output_ += QString::fromUtf8(process_->readAll());
    return process_->exitStatus() == QProcess::NormalExit && process_->exitCode() == 0;
}

QString ServerProcess::passphrase(const QString& login) const {
    QFile file(QDir(dataDir_).filePath(QStringLiteral("demo-accounts.txt")));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Lines in the accounts file are tab-separated, with the login first and the pass phrase
    // second; the first matching line wins, and a missing file or login gives an empty string.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() >= 2 && fields[0] == login) {
            return fields[1];
        }
    }
    return {};
}

bool ServerProcess::prepareTemplate(QString* why) {
    // The template directory is wiped first, so the server's first start generates new data there,
    // and the template counts only if that server also stops cleanly.
    QDir(templateDir()).removeRecursively();
    ServerProcess server;
    if (!server.start(templateDir())) {
        *why = server.output();
        return false;
    }
    if (!server.stop()) {
        *why = QStringLiteral("the server did not stop cleanly: ") + server.output();
        return false;
    }
    return true;
}

Finished runToEnd(const QStringList& arguments, int timeoutMs) {
    QProcess process;
    process.start(ServerProcess::binary(), arguments);
    Finished out;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        // A time-out is reported in stderrText, and exitCode stays at -1.
        out.stderrText = QStringLiteral("did not end in time");
        return out;
    }
    // A crash reports -1 whatever exit code the process left.
    out.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    out.stdoutText = QString::fromUtf8(process.readAllStandardOutput());
    out.stderrText = QString::fromUtf8(process.readAllStandardError());
    return out;
}

} // namespace demo::testing
