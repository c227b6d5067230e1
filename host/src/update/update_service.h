#pragma once
// Self-update: asks the update endpoint for a manifest, downloads the offered package, keeps it only when
// its minisign signature holds, installs it over the installed directory and restarts the program.
#include "commands.h"
#include "result.h"
#include "update/manifest.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tarvel::update {

struct UpdateSettings {
    QUrl endpoint;
    QByteArray publicKeySetting; // Base64 of the minisign public-key file
    QString runningVersion;
    QString target;
    QString installDir;                         // the folder the package replaces
    QString workDir;                            // where a verified package waits to be installed
    QList<QSslCertificate> extraCaCertificates; // only for tests against a local server
};

class UpdateService : public QObject {
    Q_OBJECT
  public:
    explicit UpdateService(UpdateSettings settings, QObject* parent = nullptr);

    // updater|check → {version, notes, pub_date} or null.
    void check(const Reply& reply);
    // updater|download → null once the package is downloaded and verified; the package is kept on disk.
    void download(const Reply& reply);
    // updater|install → null once the installed directory holds the new version.
    void install(const Reply& reply);

    std::optional<QString> readyPackage() const { return ready_; }

  private:
    // What an HTTPS server answered; a failure means there was no answer to read.
    struct HttpAnswer {
        int status = 0;
        QByteArray body;
    };
    void get(const QUrl& url, std::function<void(Result<HttpAnswer>)> done);

    UpdateSettings settings_;
    QNetworkAccessManager network_;
    std::optional<Offer> offer_;
    std::optional<QString> ready_;
};

// Replaces installDir with the contents of a .tar.gz package: unpacked beside it first, then swapped in, so a
// broken package never leaves a half-written installation. Fails with the reason it could not.
Status installPackage(const QString& packagePath, const QString& installDir);

// The service is asked for on the first updater command, so that a start without one never sets up the
// network stack and its certificates.
void registerUpdateCommands(CommandTable& table, std::function<UpdateService&()> service);

} // namespace tarvel::update
