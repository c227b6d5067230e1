/*
 * Parses semantic versions, orders them and turns the update server's answer into an offer for
 * this platform. readManifestAnswer checks the HTTP status, parses the JSON and compares the
 * offered version with the running one through parseSemVer and compare. It then picks the package
 * entry for the target and requires an HTTPS url and a signature. Every unusable answer becomes a
 * failure with a reason instead of an offer.
 */
#include "manifest.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>

namespace tarvel::update {

std::optional<SemVer> parseSemVer(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(?:-((?:0|[1-9]\d*|\d*[A-Za-z-][0-9A-Za-z-]*)(?:\.(?:0|[1-9]\d*|\d*[A-Za-z-][0-9A-Za-z-]*))*))?(?:\+[0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*)?$)"));
    const auto m = pattern.match(text);
    // The pattern forbids leading zeros, so "01.2.3" is rejected; build metadata after + is
    // matched but never captured, so it takes no part in ordering.
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    SemVer v;
    bool ok1 = false, ok2 = false, ok3 = false;
    v.major = m.captured(1).toULongLong(&ok1);
    v.minor = m.captured(2).toULongLong(&ok2);
    v.patch = m.captured(3).toULongLong(&ok3);
    // A number that matches but overflows unsigned long long, such as 99999999999999999999, makes
    // toULongLong report failure and the whole version is rejected.
    if (!ok1 || !ok2 || !ok3) {
        return std::nullopt;
    }
    v.prerelease = m.captured(4);
    return v;
}

namespace {
int comparePrerelease(const QString& a, const QString& b) {
    if (a == b) {
        return 0;
    }
    if (a.isEmpty()) {
        return 1; // a release is newer than any of its pre-releases
    }
    if (b.isEmpty()) {
        return -1;
    }
    const QStringList pa = a.split(u'.'), pb = b.split(u'.');
    // Identifiers are compared pairwise up to the shorter list: rc.2 against rc.10 compares 2 with
    // 10 as numbers and comes out older, where text order would say the opposite.
    for (qsizetype i = 0; i < std::min(pa.size(), pb.size()); ++i) {
        bool na = false, nb = false;
        const auto ia = pa[i].toULongLong(&na), ib = pb[i].toULongLong(&nb);
        if (na && nb) {
            if (ia != ib) {
                return ia < ib ? -1 : 1;
            }
        } else if (na != nb) {
            return na ? -1 : 1; // numeric identifiers are older than alphanumeric ones
        } else if (const int c = QString::compare(pa[i], pb[i], Qt::CaseSensitive); c != 0) {
            return c < 0 ? -1 : 1;
        }
    }
    // When every shared identifier is equal, the longer list is newer: alpha is older than
    // alpha.1.
    return pa.size() == pb.size() ? 0 : (pa.size() < pb.size() ? -1 : 1);
}
} // namespace

int compare(const SemVer& a, const SemVer& b) {
    // Major, then minor, then patch decide at the first difference: 1.2.3 against 1.10.0 stops at
    // minor with 2 < 10 and returns -1.
    for (const auto& [x, y] :
         {std::pair{a.major, b.major}, std::pair{a.minor, b.minor}, std::pair{a.patch, b.patch}}) {
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return comparePrerelease(a.prerelease, b.prerelease);
}

QString currentTarget() {
#if defined(Q_OS_MACOS)
    const QString os = QStringLiteral("darwin");
#elif defined(Q_OS_WIN)
    const QString os = QStringLiteral("windows");
#else
    const QString os = QStringLiteral("linux");
#endif
    QString arch = QSysInfo::buildCpuArchitecture();
    // QSysInfo names 64-bit ARM arm64, while the platform keys use aarch64, giving for example
    // linux-aarch64.
    if (arch == QLatin1String("arm64")) {
        arch = QStringLiteral("aarch64");
    }
    return os + u'-' + arch;
}

bool isAllowedUpdateUrl(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

CheckOutcome readManifestAnswer(int status, const QByteArray& body, const QString& running,
                                const QString& target) {
    if (status == 204) {
        return std::optional<Offer>();
    }
    if (status != 200) {
        return fail(QStringLiteral("the update server answered %1").arg(status));
    }
    QJsonParseError parseError{};
    const auto doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        return fail(QStringLiteral("the manifest is not a JSON object"));
    }
    const QJsonObject m = doc.object();
    const auto offered = parseSemVer(m.value(QStringLiteral("version")).toString());
    const auto current = parseSemVer(running);
    if (!offered || !current) {
        return fail(QStringLiteral("the manifest has no valid version"));
    }
    Offer offer;
    offer.version = m.value(QStringLiteral("version")).toString();
    // Notes and pub_date are validated before the version comparison, so a malformed manifest
    // fails even when it offers nothing newer.
    if (m.contains(QStringLiteral("notes"))) {
        if (!m.value(QStringLiteral("notes")).isString()) {
            return fail(QStringLiteral("notes is not text"));
        }
        offer.notes = m.value(QStringLiteral("notes")).toString();
    }
    if (m.contains(QStringLiteral("pub_date"))) {
        offer.pubDate = m.value(QStringLiteral("pub_date")).toString();
        if (!QDateTime::fromString(offer.pubDate, Qt::ISODateWithMs).isValid()) {
            return fail(QStringLiteral("pub_date is not an RFC 3339 date-time"));
        }
    }
    // An equal or older version is no update, so an answer can never lead to a downgrade.
    if (compare(*offered, *current) <= 0) {
        return std::optional<Offer>();
    }
    QJsonObject entry;
    if (m.contains(QStringLiteral("platforms"))) {
        const QJsonObject platforms = m.value(QStringLiteral("platforms")).toObject();
        // Keys that add the package kind to the target are accepted too.
        for (const QString& key :
             {target, target + QStringLiteral("-app"), target + QStringLiteral("-tar")}) {
            if (platforms.value(key).isObject()) {
                entry = platforms.value(key).toObject();
                break;
            }
        }
        // A platforms value that is not an object, or a matching entry that is an empty object,
        // also ends here, because toObject yields an empty object.
        if (entry.isEmpty()) {
            return fail(QStringLiteral("no package for %1").arg(target));
        }
    } else {
        // Without platforms, the manifest itself carries url and signature for every target.
        entry = m;
    }
    const QString url = entry.value(QStringLiteral("url")).toString();
    const QString signature = entry.value(QStringLiteral("signature")).toString();
    if (url.isEmpty() || signature.isEmpty()) {
        return fail(QStringLiteral("the package has no url or signature"));
    }
    offer.url = QUrl(url);
    if (!isAllowedUpdateUrl(offer.url)) {
        return fail(QStringLiteral("the package address is not HTTPS"));
    }
    // The signature stays the Base64 text from the manifest; only its Latin-1 bytes are kept here.
    offer.signature = signature.toLatin1();
    return std::optional<Offer>(std::move(offer));
}

} // namespace tarvel::update
