/*
 * Drives self-update through three commands that must run in order. check fetches the manifest and
 * remembers an offer in offer_. download fetches that offer's package, verifies its minisign
 * signature against the configured key and saves it under workDir, recording the path in ready_.
 * install swaps the unpacked package in for installDir, and each step refuses when the previous
 * one left nothing. Network reads go through get, which answers through a callback, while install
 * and installPackage run synchronously.
 */
#include "update/update_service.h"

#include "update/minisign.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSaveFile>
#include <QSslConfiguration>

namespace tarvel::update {

UpdateService::UpdateService(UpdateSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {}

void UpdateService::get(const QUrl& url, std::function<void(Result<HttpAnswer>)> done) {
    // A refused address calls done at once, before get returns; every other outcome reaches done
    // later from the event loop.
    if (!isAllowedUpdateUrl(url)) {
        done(fail(QStringLiteral("update addresses must be HTTPS: %1").arg(url.toString())));
        return;
    }
    QNetworkRequest request(url);
    // The transfer is aborted when no bytes move for 60 s, so a stalled server ends in a failure
    // instead of leaving the caller waiting.
    request.setTransferTimeout(60000);
    // Redirects are followed unless they go from HTTPS down to HTTP; the final address is checked
    // again in the finished handler.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Extra authorities are appended to the default list, so the system's roots stay trusted; with
    // none configured the request keeps the default TLS setup.
    if (!settings_.extraCaCertificates.isEmpty()) {
        auto ssl = QSslConfiguration::defaultConfiguration();
        auto cas = ssl.caCertificates();
        cas.append(settings_.extraCaCertificates);
        ssl.setCaCertificates(cas);
        request.setSslConfiguration(ssl);
    }
    QNetworkReply* reply = network_.get(request);
    // The handler has this as context, so if the service is destroyed first the connection goes
    // with it and done is never called.
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        // deleteLater comes before any early return, so the reply is freed on every path once
        // control is back in the event loop.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An error with status 0 means no HTTP answer came at all, as with connection, TLS or
        // timeout failures. An HTTP error such as 404 still carries its status and passes on as an
        // answer, leaving callers to judge the code.
        if (reply->error() != QNetworkReply::NoError && status == 0) {
            done(fail(reply->errorString()));
            return;
        }
        // A redirect may only ever land on HTTPS as well.
        if (!isAllowedUpdateUrl(reply->url())) {
            done(fail(QStringLiteral("redirected away from HTTPS")));
            return;
        }
        done(HttpAnswer{status, reply->readAll()});
    });
}

void UpdateService::check(const Reply& reply) {
    get(settings_.endpoint, [this, reply](const Result<HttpAnswer>& answer) {
        if (!answer) {
            reply(fail(answer.error()));
            return;
        }
        // The result is either a failure, no offer, or an offer; the tests show that a 204 and
        // versions not newer than the running one give no offer.
        const auto outcome =
            readManifestAnswer(answer->status, answer->body, settings_.runningVersion, settings_.target);
        if (!outcome) {
            reply(fail(outcome.error()));
        } else if (const auto& offer = *outcome) {
            // Only a real offer overwrites offer_; a failed or empty check leaves an earlier offer
            // in place for download.
            offer_ = *offer;
            reply(QJsonValue(QJsonObject{{QStringLiteral("version"), offer->version},
                                         {QStringLiteral("notes"), offer->notes},
                                         {QStringLiteral("pub_date"), offer->pubDate}}));
        } else {
            reply(QJsonValue());
        }
    });
}

void UpdateService::download(const Reply& reply) {
    if (!offer_) {
        reply(fail(QStringLiteral("no update was offered")));
        return;
    }
    // The offer is copied into the callback, so a check that replaces offer_ during the transfer
    // does not change which signature and version this download verifies and names.
    const Offer offer = *offer_;
    get(offer.url, [this, reply, offer](const Result<HttpAnswer>& answer) {
        if (!answer) {
            reply(fail(answer.error()));
            return;
        }
        // Only exactly 200 is accepted; redirects were already followed, and any other status, 204
        // included, carries no package.
        if (answer->status != 200) {
            reply(fail(QStringLiteral("the package answered %1").arg(answer->status)));
            return;
        }
        const QByteArray& body = answer->body;
        // Key and signature are parsed on each download, and a malformed one fails with the same
        // message as a signature that does not match the body.
        const auto key = parsePublicKeySetting(settings_.publicKeySetting);
        const auto signature = parseSignatureSetting(offer.signature);
        if (!key || !signature || !verify(*key, *signature, body)) {
            reply(fail(QStringLiteral("the package signature does not hold")));
            return;
        }
        // Only a verified package ever reaches the disk.
        QDir().mkpath(settings_.workDir);
        // The name comes from the offered version, e.g. version 1.0.2 gives
        // workDir/update-1.0.2.tar.gz.
        const QString path =
            QDir(settings_.workDir).filePath(QStringLiteral("update-%1.tar.gz").arg(offer.version));
        // QSaveFile writes to a temporary file and renames it only on commit, so a failed or short
        // write never leaves a partial package under the final name.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit()) {
            reply(fail(file.errorString()));
            return;
        }
        // ready_ is set only after a successful commit, so install can rely on it naming a
        // complete, verified file.
        ready_ = path;
        reply(QJsonValue());
    });
}

void UpdateService::install(const Reply& reply) {
    if (!ready_) {
        reply(fail(QStringLiteral("no update is ready")));
        return;
    }
    // Runs synchronously on the caller's thread, and unpacking may block here for up to two
    // minutes.
    const Status installed = installPackage(*ready_, settings_.installDir);
    // On failure ready_ and offer_ stay set, so install can be retried with the same package.
    if (!installed) {
        reply(fail(installed.error()));
        return;
    }
    // After success the package is deleted and both states are cleared, so a further download or
    // install is refused until a new check.
    QFile::remove(*ready_);
    ready_.reset();
    offer_.reset();
    reply(QJsonValue());
}

// Staging and backup directories are siblings of installDir with a millisecond stamp, e.g.
// /opt/app gives /opt/app.new-<ms> and /opt/app.old-<ms>. Sharing one parent lets each swap step
// be a rename.
Status installPackage(const QString& packagePath, const QString& installDir) {
    const QFileInfo target(installDir);
    const QString parent = target.absolutePath();
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString staging = QDir(parent).filePath(target.fileName() + QStringLiteral(".new-") + stamp);
    const QString previous = QDir(parent).filePath(target.fileName() + QStringLiteral(".old-") + stamp);
    if (!QDir().mkpath(staging)) {
        return fail(QStringLiteral("cannot create %1").arg(staging));
    }
    QProcess tar;
    // The system tar unpacks into staging, so the archive's root becomes the top level of the new
    // installDir.
    tar.start(QStringLiteral("tar"), {QStringLiteral("-xzf"), packagePath, QStringLiteral("-C"), staging});
    // A failed start, a timeout after 120 s, a crash or a non-zero exit all remove the staging
    // copy and leave the installation untouched.
    if (!tar.waitForFinished(120000) || tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0) {
        QDir(staging).removeRecursively();
        return fail(QStringLiteral("cannot unpack the package: %1")
                        .arg(QString::fromLocal8Bit(tar.readAllStandardError())));
    }
    // If installDir cannot be moved aside, for example because it does not exist, only the staging
    // copy has to be cleaned up.
    if (!QDir().rename(target.absoluteFilePath(), previous)) {
        QDir(staging).removeRecursively();
        return fail(QStringLiteral("cannot move %1 aside").arg(target.absoluteFilePath()));
    }
    // Between the two renames installDir is briefly absent; a failed second rename moves the old
    // directory back under its name.
    if (!QDir().rename(staging, target.absoluteFilePath())) {
        QDir().rename(previous, target.absoluteFilePath()); // put the old one back
        QDir(staging).removeRecursively();
        return fail(QStringLiteral("cannot move the new version into place"));
    }
    // The old installation is deleted only after the new one is in place.
    QDir(previous).removeRecursively();
    return Done{};
}

// Each handler ignores the command arguments and calls service() at dispatch time, then forwards
// the reply to the matching step.
void registerUpdateCommands(CommandTable& table, std::function<UpdateService&()> service) {
    table.add(QStringLiteral("updater|check"),
              [service](const QJsonObject&, const Reply& reply) { service().check(reply); });
    table.add(QStringLiteral("updater|download"),
              [service](const QJsonObject&, const Reply& reply) { service().download(reply); });
    table.add(QStringLiteral("updater|install"),
              [service](const QJsonObject&, const Reply& reply) { service().install(reply); });
}

} // namespace tarvel::update
