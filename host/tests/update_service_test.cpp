// The updater against a local HTTPS server with a certificate authority made for the test, and packages
// signed by Debian's minisign tool with keys made for the test.
#include "update/update_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace tarvel::update;
using tarvel::CommandResult;

// Runs a tool in cwd and fails the test on timeout or a non-zero exit, printing its standard
// error. An ASSERT in a void helper returns only from the helper, so the caller carries on after a
// failure.
void runTool(const QString& program, const QStringList& args, const QString& cwd) {
    QProcess p;
    p.setWorkingDirectory(cwd);
    p.start(program, args);
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
}

// An unreadable file reads as empty bytes rather than failing.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A tiny HTTPS server: one answer per path, counting requests.
class UpdateServer : public QObject {
  public:
    UpdateServer(const QString& certPath, const QString& keyPath) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setLocalCertificate(QSslCertificate::fromPath(certPath).first());
        QFile keyFile(keyPath);
        keyFile.open(QIODevice::ReadOnly);
        ssl.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
        server_.setSslConfiguration(ssl);
        connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (auto* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
        // Port 0 lets the system pick a free port, which base() then reports.
        server_.listen(QHostAddress::LocalHost, 0);
    }
    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(server_.serverPort()); }
    // routes maps a request path to a status and body, and any other path gets 404 "no"; hits
    // counts requests per path, unknown ones included.
    std::map<QString, std::pair<int, QByteArray>> routes;
    std::map<QString, int> hits;

  private:
    // Buffers per socket until the blank line that ends the headers, then takes the second
    // space-separated word as the path, e.g. "GET /pkg.tar.gz HTTP/1.1" gives /pkg.tar.gz. A 204
    // gets no Content-Length and no body, and every answer closes the connection.
    void answer(QTcpSocket* socket) {
        buffer_[socket] += socket->readAll();
        if (!buffer_[socket].contains("\r\n\r\n")) {
            return;
        }
        const QByteArray path = buffer_[socket].split(' ').value(1);
        buffer_.erase(socket);
        ++hits[QString::fromLatin1(path)];
        const auto it = routes.find(QString::fromLatin1(path));
        const auto [status, body] = it == routes.end() ? std::pair{404, QByteArray("no")} : it->second;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nConnection: close\r\n";
        if (status != 204) {
            head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        }
        socket->write(head + "\r\n" + (status == 204 ? QByteArray() : body));
        socket->disconnectFromHost();
    }
    QSslServer server_;
    std::map<QTcpSocket*, QByteArray> buffer_;
};

class Updater : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        const QString d = dir->path();
        runTool("openssl",
                {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
                 "-days", "2", "-subj", "/CN=Tarvel test CA"},
                d);
        runTool("openssl",
                {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
                 "-subj", "/CN=127.0.0.1"},
                d);
        writeAll(d + "/ext.cnf", "subjectAltName=IP:127.0.0.1\n");
        runTool("openssl",
                {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                 "-out", "server.pem", "-days", "2", "-extfile", "ext.cnf"},
                d);
        for (const char* name : {"good", "other"}) {
            // -W leaves the secret keys without a password, so the signing steps below need no
            // input.
            runTool("minisign", {"-G", "-W", "-p", QString(name) + ".pub", "-s", QString(name) + ".key"}, d);
        }
        QDir().mkpath(d + "/package");
        writeAll(d + "/package/VERSION", "1.0.2\n");
        // Archiving "." from inside package puts VERSION at the archive root, so after install it
        // sits directly in installDir.
        runTool("tar", {"-czf", "package.tar.gz", "-C", "package", "."}, d);
        runTool("minisign", {"-S", "-s", "good.key", "-m", "package.tar.gz", "-x", "good.minisig"}, d);
        runTool("minisign", {"-S", "-s", "other.key", "-m", "package.tar.gz", "-x", "other.minisig"}, d);
    }
    static void TearDownTestSuite() { delete dir; }
    static QString file(const char* name) { return dir->path() + "/" + name; }
    static QTemporaryDir* dir;

    // Each test gets a fresh server and an install folder holding version 1.0.1. The tampered
    // route serves the signed package with one bit flipped in its middle byte, so the good
    // signature no longer matches.
    void SetUp() override {
        server = std::make_unique<UpdateServer>(file("server.pem"), file("server.key"));
        work = std::make_unique<QTemporaryDir>();
        QDir().mkpath(work->path() + "/installed");
        writeAll(work->path() + "/installed/VERSION", "1.0.1\n");
        server->routes["/pkg.tar.gz"] = {200, readAll(file("package.tar.gz"))};
        QByteArray tampered = readAll(file("package.tar.gz"));
        tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 0x40);
        server->routes["/tampered.tar.gz"] = {200, tampered};
    }

    // Builds a service that trusts the test CA and the good key. An endpoint starting with http is
    // used as given, and any other endpoint is appended to the server's base address.
    UpdateService service(const QString& endpoint) {
        UpdateSettings s;
        s.endpoint = QUrl(endpoint.startsWith("http") ? endpoint : server->base() + endpoint);
        s.publicKeySetting = readAll(file("good.pub")).toBase64();
        s.runningVersion = "1.0.1";
        s.target = "linux-x86_64";
        s.installDir = work->path() + "/installed";
        s.workDir = work->path() + "/ready";
        s.extraCaCertificates = QSslCertificate::fromPath(file("ca.pem"));
        return UpdateService(s);
    }

    // Builds a manifest for linux-x86_64 only. sigFile's bytes go into signature as base64, and a
    // null sigFile leaves it empty. extra is spliced in right after the version, so it must start
    // with a comma.
    QByteArray manifest(const char* version, const char* package, const char* sigFile,
                        const char* extra = "") {
        const QByteArray sig = sigFile ? readAll(file(sigFile)).toBase64() : QByteArray();
        return QByteArray(R"({"version":")") + version + "\"" + extra +
               R"(,"platforms":{"linux-x86_64":{"url":")" + server->base().toUtf8() + package +
               R"(","signature":")" + sig + R"("}}})";
    }

    // Waits at most 20 s for one answer; if the timer fires first, out stays a "no answer"
    // failure.
    static CommandResult wait(const std::function<void(const tarvel::Reply&)>& start) {
        CommandResult out = tarvel::fail(QStringLiteral("no answer"));
        bool answered = false;
        QEventLoop loop;
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        start([&](CommandResult r) {
            out = std::move(r);
            answered = true;
            loop.quit();
        });
        // quit on a loop that is not yet running has no effect, so a synchronous answer followed
        // by exec would wait the full 20 s.
        if (!answered) { // some answers come before start() returns
            loop.exec();
        }
        return out;
    }

    // True when download left no file: the ready folder was never created or is empty.
    bool nothingReady() const {
        return !QDir(work->path() + "/ready").exists() || QDir(work->path() + "/ready").isEmpty();
    }

    std::unique_ptr<UpdateServer> server;
    std::unique_ptr<QTemporaryDir> work;
};
QTemporaryDir* Updater::dir = nullptr;

// A 204 and manifests naming the running or an older version all answer null. These manifests have
// no platforms entry, so a version that is not newer answers null before any platform entry is
// needed.
TEST_F(Updater, NoOfferMeansNothingToDo) {
    const std::pair<const char*, std::pair<int, QByteArray>> cases[] = {
        {"204", {204, ""}},
        {"running version", {200, R"({"version":"1.0.1","url":"https://x/p","signature":"s"})"}},
        {"older version", {200, R"({"version":"1.0.0","url":"https://x/p","signature":"s"})"}},
    };
    for (const auto& [what, answer] : cases) {
        server->routes["/app/latest.json"] = answer;
        auto updater = service("/app/latest.json");
        const auto r = wait([&](const auto& reply) { updater.check(reply); });
        ASSERT_TRUE(r.ok()) << what << ": " << r.error().toStdString();
        EXPECT_TRUE(r.value().isNull()) << what;
    }
}

// hits shows download fetched the package exactly once, and install puts VERSION 1.0.2 in place
// and clears readyPackage.
TEST_F(Updater, ASignedNewVersionIsDownloadedOnceAndInstalled) {
    server->routes["/app/latest.json"] = {200, manifest("1.0.2", "/pkg.tar.gz", "good.minisig")};
    auto updater = service("/app/latest.json");
    auto r = wait([&](const auto& reply) { updater.check(reply); });
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.value().toObject().value("version").toString(), QStringLiteral("1.0.2"));
    r = wait([&](const auto& reply) { updater.download(reply); });
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    ASSERT_TRUE(updater.readyPackage().has_value());
    EXPECT_EQ(server->hits["/pkg.tar.gz"], 1);

    r = wait([&](const auto& reply) { updater.install(reply); });
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(readAll(work->path() + "/installed/VERSION"), QByteArray("1.0.2\n"));
    EXPECT_FALSE(updater.readyPackage().has_value());
    // Nothing of the swap is left beside the installation.
    EXPECT_TRUE(QDir(work->path()).entryList({"installed.*"}, QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// Three cases fail only at download and three already at check. Either way nothing reaches the
// ready folder, install is refused, and VERSION stays 1.0.1. The garbled case edits the signature
// text yet passes check, since the signature is parsed only at download.
TEST_F(Updater, BadPackagesNeverBecomeReady) {
    struct Case {
        const char* what;
        QByteArray manifest;
        bool checkFails; // else the download fails
    };
    const Case cases[] = {
        {"tampered package", manifest("1.0.2", "/tampered.tar.gz", "good.minisig"), false},
        {"signed by another key", manifest("1.0.2", "/pkg.tar.gz", "other.minisig"), false},
        {"garbled signature",
         QByteArray(manifest("1.0.2", "/pkg.tar.gz", "good.minisig")).replace("dW50", "AAAA"), false},
        {"missing signature", manifest("1.0.2", "/pkg.tar.gz", nullptr), true},
        {"broken pub_date", manifest("1.0.2", "/pkg.tar.gz", "good.minisig", R"(,"pub_date":"вчера")"), true},
        {"missing platform",
         QByteArray(
             R"({"version":"1.0.2","platforms":{"darwin-aarch64":{"url":"https://x/p","signature":"s"}}})"),
         true},
    };
    for (const auto& c : cases) {
        server->routes["/app/latest.json"] = {200, c.manifest};
        auto updater = service("/app/latest.json");
        const auto checked = wait([&](const auto& reply) { updater.check(reply); });
        // Comparing !checked.ok() with checkFails also reports a case that unexpectedly passes
        // check.
        EXPECT_EQ(!checked.ok(), c.checkFails)
            << c.what << ": " << (checked.ok() ? QString() : checked.error()).toStdString();
        if (checked.ok()) {
            EXPECT_FALSE(wait([&](const auto& reply) { updater.download(reply); }).ok()) << c.what;
        }
        EXPECT_FALSE(updater.readyPackage().has_value()) << c.what;
        EXPECT_TRUE(nothingReady()) << c.what;
        EXPECT_FALSE(wait([&](const auto& reply) { updater.install(reply); }).ok()) << c.what;
        EXPECT_EQ(readAll(work->path() + "/installed/VERSION"), QByteArray("1.0.1\n")) << c.what;
    }
}

// The http endpoint uses the HTTPS server's own port, and it is refused before any request, so the
// server records no hit.
TEST_F(Updater, PlainHttpAndUntrustedServersAreRefused) {
    server->routes["/app/latest.json"] = {200, manifest("1.0.2", "/pkg.tar.gz", "good.minisig")};
    auto plain =
        service(QStringLiteral("http://127.0.0.1:%1/app/latest.json").arg(QUrl(server->base()).port()));
    auto r = wait([&](const auto& reply) { plain.check(reply); });
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error().contains("HTTPS"));
    EXPECT_EQ(server->hits["/app/latest.json"], 0);

    // Without the test authority the local server's certificate is not trusted.
    UpdateSettings s;
    // This service also lacks a key and install paths, which check needs neither of.
    s.endpoint = QUrl(server->base() + "/app/latest.json");
    s.runningVersion = "1.0.1";
    s.target = "linux-x86_64";
    UpdateService untrusting(s);
    EXPECT_FALSE(wait([&](const auto& reply) { untrusting.check(reply); }).ok());
}

} // namespace

// QCoreApplication must exist for the event loops that wait runs and for the network replies they
// deliver.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
