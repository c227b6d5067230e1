// Uploaded files: receipt pictures of expense claims, scanned documents, payment proofs. A file is uploaded
// by its own request before the record that refers to it. What a file is, is read from its first bytes, not
// from the name or the type the sender declared. Reading a file needs the access token like every request.
#include "endpoints/accountable_common.h"
#include "endpoints/endpoints.h"
#include "endpoints/money_multipart.h"

#include "auth/crypto.h"
#include "rules/audit.h"
#include "wire/envelope.h"

#include <QCryptographicHash>
#include <QUrl>

namespace demo {

namespace {

// A phone photo is a few megabytes and a scanned page in PDF about as much; the client refuses larger ones.
constexpr qsizetype kMaxFileBytes = 20 * 1024 * 1024;

struct KindRule {
    const char* kind;
    const char* permission; // who may upload files of this kind
};
const KindRule kKinds[] = {{"receipt", "core.accountable.claim_create"},
                           {"document", "core.employee.edit"},
                           {"payment_proof", "core.payout.mark_fact"}};

const char* permissionFor(const QString& kind) {
    for (const KindRule& rule : kKinds) {
        if (kind == QLatin1String(rule.kind)) {
            return rule.permission;
        }
    }
    return nullptr;
}

QJsonObject fileJson(const QSqlQuery& q, bool deduplicated) {
    const QString id = q.value(0).toString();
    return {{QStringLiteral("id"), id},
            {QStringLiteral("kind"), q.value(1).toString()},
            {QStringLiteral("mime_type"), accountable::textOrNull(q.value(2))},
            {QStringLiteral("size_bytes"), accountable::integerOrNull(q.value(3))},
            {QStringLiteral("original_name"), accountable::textOrNull(q.value(4))},
            {QStringLiteral("uploaded_at"), isoMoment(q.value(5).toLongLong())},
            {QStringLiteral("url"), QStringLiteral("/api/v1/files/%1").arg(id)},
            {QStringLiteral("thumb_url"), QStringLiteral("/api/v1/files/%1/thumb").arg(id)},
            {QStringLiteral("deduplicated"), deduplicated}};
}

const QString kFileColumns =
    QStringLiteral("SELECT id, kind, mime_type, size_bytes, original_name, uploaded_at FROM files");

Response badUpload(const QString& field, const QString& message, const QString& hint) {
    return refuse(422, {QStringLiteral("validation_failed"),
                        message,
                        hint,
                        QStringLiteral("выберите другой файл и загрузите снова"),
                        {{field, message}},
                        {}});
}

// Only what a browser sends as a plain name: no folders, no control characters, a bounded length.
QString cleanName(const QString& name) {
    QString base = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    QString out;
    for (const QChar c : base) {
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format) {
            out.append(c);
        }
    }
    return out.trimmed().left(200);
}

Response upload(Call& call) {
    const auto parts = parseMultipart(call.request.header("content-type"), call.request.body);
    if (!parts) {
        return refuse(400, {QStringLiteral("bad_multipart"),
                            QStringLiteral("Сервер не смог прочитать отправленный файл"),
                            QStringLiteral("Ожидалась форма multipart/form-data с полями file и kind."),
                            QStringLiteral("повторите загрузку; не помогло — сообщите администратору"),
                            {},
                            {}});
    }
    const FormPart* file = nullptr;
    QString kind = QStringLiteral("receipt");
    for (const FormPart& part : *parts) {
        if (part.name == QLatin1String("file") && part.fileName && file == nullptr) {
            file = &part;
        } else if (part.name == QLatin1String("kind") && !part.fileName) {
            kind = QString::fromUtf8(part.data).trimmed();
        }
    }
    const char* permission = permissionFor(kind);
    if (permission == nullptr) {
        return refusals::invalid(
            {{QStringLiteral("kind"), QStringLiteral("receipt, document или payment_proof")}});
    }
    if (auto refusal = call.require({QString::fromLatin1(permission)})) {
        return *refusal;
    }
    if (file == nullptr) {
        return badUpload(QStringLiteral("file"), QStringLiteral("Файл не приложен"),
                         QStringLiteral("В форме нет поля file с файлом."));
    }
    if (file->data.isEmpty()) {
        return badUpload(QStringLiteral("file"), QStringLiteral("Файл пустой"),
                         QStringLiteral("В нём нет ни одного байта."));
    }
    if (file->data.size() > kMaxFileBytes) {
        return badUpload(QStringLiteral("file"), QStringLiteral("Файл больше 20 МБ"),
                         QStringLiteral("Такой снимок долго грузится и плохо открывается; уменьшите его."));
    }
    const auto mime = sniffMimeType(file->data);
    if (!mime) {
        return badUpload(
            QStringLiteral("file"), QStringLiteral("Такой файл не принимается"),
            QStringLiteral("Принимаются jpeg, png, webp и pdf. Снимки в формате HEIC сохраните как "
                           "jpeg."));
    }
    Database& db = call.db();
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(file->data, QCryptographicHash::Sha256).toHex());
    // The same file uploaded again by the same person (a retry after a broken connection, a second press)
    // is the earlier record, not a second copy and not an error.
    {
        QSqlQuery same =
            db.run(kFileColumns + QStringLiteral(" WHERE uploaded_by = :u AND kind = :k AND sha256 = :h"
                                                 " ORDER BY uploaded_at LIMIT 1"),
                   {{QStringLiteral(":u"), call.caller->userId},
                    {QStringLiteral(":k"), kind},
                    {QStringLiteral(":h"), digest}});
        if (same.next()) {
            return Response::json(fileJson(same, true));
        }
    }
    Transaction tx(db);
    const QString id = crypto::randomUuid();
    const QString name = cleanName(file->fileName.value_or(QString()));
    db.run(
        QStringLiteral("INSERT INTO files (id, kind, mime_type, size_bytes, original_name, sha256, content,"
                       " uploaded_by, uploaded_at) VALUES (:id, :k, :m, :s, :n, :h, :c, :u, :t)"),
        {{QStringLiteral(":id"), id},
         {QStringLiteral(":k"), kind},
         {QStringLiteral(":m"), *mime},
         {QStringLiteral(":s"), QVariant::fromValue<qint64>(file->data.size())},
         {QStringLiteral(":n"), name.isEmpty() ? QVariant() : QVariant(name)},
         {QStringLiteral(":h"), digest},
         {QStringLiteral(":c"), file->data},
         {QStringLiteral(":u"), call.caller->userId},
         {QStringLiteral(":t"), call.nowMs}});
    QSqlQuery created =
        db.run(kFileColumns + QStringLiteral(" WHERE id = :id"), {{QStringLiteral(":id"), id}});
    created.next();
    const QJsonObject out = fileJson(created, false);
    created.finish();
    tx.commit();
    return Response::json(out, 201);
}

// Who may read a file: the person who uploaded it; for a receipt, whoever sees the claim it belongs to; for
// the other kinds, the roles that work with them across the organisation.
bool mayRead(Call& call, const QString& id, const QString& kind, const QString& uploadedBy) {
    const Caller& caller = *call.caller;
    if (uploadedBy == caller.userId) {
        return true;
    }
    if (kind == QLatin1String("receipt")) {
        if (!caller.can(QStringLiteral("core.accountable.view"))) {
            return false;
        }
        if (caller.scope == Scope::All) {
            return true;
        }
        return call.db()
                   .scalar(
                       QStringLiteral(
                           "SELECT count(*) FROM claim_receipts r JOIN expense_claims c ON c.id = r.claim_id"
                           " JOIN accountable_persons p ON p.id = c.person_id"
                           " WHERE r.file_id = :f AND p.employee_id = :e"),
                       {{QStringLiteral(":f"), id},
                        {QStringLiteral(":e"), caller.employeeId.value_or(QString())}})
                   .toInt() > 0;
    }
    if (kind == QLatin1String("document")) {
        return caller.scope == Scope::All && caller.can(QStringLiteral("core.employee.view"));
    }
    return caller.scope == Scope::All && (caller.can(QStringLiteral("core.payout.edit")) ||
                                          caller.can(QStringLiteral("core.payout.mark_fact")));
}

Response download(Call& call, bool thumbnail) {
    const QString id = call.params.at(0);
    QSqlQuery q = call.db().run(
        QStringLiteral(
            "SELECT kind, mime_type, original_name, uploaded_by, content FROM files WHERE id = :id"),
        {{QStringLiteral(":id"), id}});
    if (!q.next() || !mayRead(call, id, q.value(0).toString(), q.value(3).toString())) {
        return accountable::notFound(QStringLiteral("Файл не найден"));
    }
    const QByteArray mime = q.value(1).toByteArray();
    // The demo server keeps no reduced copies: a picture is its own thumbnail, and a PDF has none (an empty
    // answer, which the client shows as "a document is attached").
    if (thumbnail && !mime.startsWith("image/")) {
        return Response::noContent();
    }
    Response out{200, q.value(4).toByteArray(), mime, {}};
    const QString name = q.value(2).isNull() ? QStringLiteral("file") : q.value(2).toString();
    QString ascii;
    for (const QChar c : name) {
        ascii.append(c.unicode() >= 0x20 && c.unicode() < 0x7f && c != QLatin1Char('"') &&
                             c != QLatin1Char('\\')
                         ? c
                         : QLatin1Char('_'));
    }
    out.headers.emplaceBack("Content-Disposition", "inline; filename=\"" + ascii.toLatin1() +
                                                       "\"; filename*=UTF-8''" +
                                                       QUrl::toPercentEncoding(name));
    return out;
}

} // namespace

void addMoneyFileRoutes(Router& router) {
    router.add("POST", QStringLiteral("/api/v1/files"), Guard::Signed, upload);
    router.add("GET", QStringLiteral("/api/v1/files/{id}"), Guard::Signed,
               [](Call& call) { return download(call, false); });
    router.add("GET", QStringLiteral("/api/v1/files/{id}/thumb"), Guard::Signed,
               [](Call& call) { return download(call, true); });
}

} // namespace demo
