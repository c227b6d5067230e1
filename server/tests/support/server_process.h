#pragma once
// The real tarvel-demo-server started as a child process on a free loopback port, stopped with SIGTERM.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace demo::testing {

class ServerProcess {
  public:
    ~ServerProcess();

    // Starts on `dataDir` with the given extra arguments and waits until the server prints its address.
    // False when it exits or stays silent for `timeoutMs`; output() then says why.
    bool start(const QString& dataDir, const QStringList& extraArgs = {}, int timeoutMs = 30000);
    // Starts on a fresh copy of the generated data directory (see prepareTemplate()).
    bool startFresh(const QStringList& extraArgs = {});
    // SIGTERM, then waits; true when it ended by itself with status 0.
    bool stop();

    QString baseUrl() const { return baseUrl_; }
    quint16 port() const { return port_; }
    QString dataDir() const { return dataDir_; }
    QString output() const { return output_; }
    // The pass phrase of a demo account from the data directory's accounts file.
    QString passphrase(const QString& login) const;

    // Generates the shared data directory once per test run: a real first start of the binary.
    static bool prepareTemplate(QString* why);
    static QString templateDir();
    static QString binary();

  private:
    std::unique_ptr<QProcess> process_;
    std::unique_ptr<QTemporaryDir> copy_;
    QString baseUrl_;
    quint16 port_ = 0;
    QString dataDir_;
    QString output_;
};

// Runs the binary to its end (for start-up refusals): exit code and everything it printed.
struct Finished {
    int exitCode = -1;
    QString stdoutText;
    QString stderrText;
};
Finished runToEnd(const QStringList& arguments, int timeoutMs = 30000);

} // namespace demo::testing
