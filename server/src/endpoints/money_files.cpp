// Uploaded files: receipt pictures of expense claims, scanned documents, payment proofs. A file is uploaded
// by its own request before the record that refers to it. What a file is, is read from its first bytes, not
// from the name or the type the sender declared. Reading a file needs the access token like every request.
#include "endpoints/accountable_common.h"
#include "endpoints/endpoints.h"
#include "endpoints/money_multipart.h"

#include "auth/crypto.h"
#include "rules/audit.h"
#include "rules/money_file.h"
#include "wire/envelope.h"

#include <QCryptographicHash>
#include <QUrl>

namespace demo {

namespace {

// An upload kind and the permission needed to upload it; mayRead() has separate rules for reading.
struct KindRule {
    const char* kind;
    const char* permission; // who may upload files of this kind
};
// permissionFor() scans this table, so a kind added here can be uploaded at once. Reading it then
// falls to the last branch of mayRead() unless that kind gets its own branch.
const KindRule kKinds[] = {{"receipt", "core.accountable.claim_create"},
                           {"document", "core.employee.edit"},
                           {"payment_proof", "core.payout.mark_fact"}};

// Returns nullptr for any kind not in kKinds, and upload() reports that as an invalid kind field.
const char* permissionFor(const QString& kind) {
    for (const KindRule& rule : kKinds) {
        if (kind == QLatin1String(rule.kind)) {
            return rule.permission;
        }
    }
    return nullptr;
}

// Expects a row in the order of kFileColumns. Both links are built from the id, and deduplicated
// tells the client whether an earlier record was returned.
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

// Every file refusal is a 422 that repeats the message under the given field.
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
    // Keeps what follows the last '/' and then what follows the last '\\', so "C:\\docs\\scan.pdf"
    // becomes "scan.pdf".
    QString base = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    QString out;
    for (const QChar c : base) {
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format) {
            out.append(c);
        }
    }
    // Trimmed after the filtering and cut to 200 characters. The result can be empty, which
    // insertFile() stores as NULL.
    return out.trimmed().left(200);
}

// The file part (the first one with a file name) and the kind of the form.
struct UploadIn {
    // Points into the parts vector, so an UploadIn must not outlive that vector.
    const FormPart* file = nullptr;
    QString kind = QStringLiteral("receipt");
};

UploadIn readUpload(const std::vector<FormPart>& parts) {
    UploadIn in;
    for (const FormPart& part : parts) {
        // Only the first file part named file is taken; any later ones are ignored.
        if (part.name == QLatin1String("file") && part.fileName && in.file == nullptr) {
            in.file = &part;
        } else if (part.name == QLatin1String("kind") && !part.fileName) {
            // A kind field sent twice keeps its last value. With no kind field, the default
            // "receipt" stays.
            in.kind = QString::fromUtf8(part.data).trimmed();
        }
    }
    return in;
}

// The refusal of a file that is not taken (fileProblem() in rules/money_file.h).
std::optional<Response> refuseFile(const FormPart* file, const std::optional<QString>& mime) {
    // With no file part the size passed is 0. The problem is judged only from presence, size and
    // whether a type was recognised.
    switch (fileProblem(file != nullptr, file ? file->data.size() : 0, mime.has_value())) {
    case FileProblem::None:
        return std::nullopt;
    case FileProblem::Missing:
        return badUpload(QStringLiteral("file"), QStringLiteral("Файл не приложен"),
                         QStringLiteral("В форме нет поля file с файлом."));
    case FileProblem::Empty:
        return badUpload(QStringLiteral("file"), QStringLiteral("Файл пустой"),
                         QStringLiteral("В нём нет ни одного байта."));
    case FileProblem::TooLarge:
        return badUpload(QStringLiteral("file"), QStringLiteral("Файл больше 20 МБ"),
                         QStringLiteral("Такой снимок долго грузится и плохо открывается; уменьшите его."));
    case FileProblem::UnknownType:
        return badUpload(
            QStringLiteral("file"), QStringLiteral("Такой файл не принимается"),
            QStringLiteral("Принимаются jpeg, png, webp и pdf. Снимки в формате HEIC сохраните как "
                           "jpeg."));
    }
    return std::nullopt;
}

// The same file uploaded again by the same person (a retry after a broken connection, a second press) is
// the earlier record, not a second copy and not an error.
std::optional<QJsonObject> sameUpload(Call& call, const QString& kind, const QString& digest) {
    // Matches by uploader, kind and the SHA-256 of the content, not by name, and returns the
    // earliest such record.
    QSqlQuery same = call.db().run(kFileColumns + QStringLiteral(" WHERE uploaded_by = :u AND kind = :k AND"
                                                                 " sha256 = :h ORDER BY uploaded_at LIMIT 1"),
                                   {{QStringLiteral(":u"), call.caller->userId},
                                    {QStringLiteral(":k"), kind},
                                    {QStringLiteral(":h"), digest}});
    if (!same.next()) {
        return std::nullopt;
    }
    // Marked deduplicated, and upload() returns it without the 201 status of a newly stored file.
    return fileJson(same, true);
}

QString insertFile(Call& call, const UploadIn& in, const QString& mime, const QString& digest) {
    const QString id = crypto::randomUuid();
    // The sender's name is cleaned before it is stored, and an empty result is stored as NULL
    // below.
    const QString name = cleanName(in.file->fileName.value_or(QString()));
    // The content is stored in the row itself, with its digest and size. uploaded_at takes
    // call.nowMs, the same millisecond value isoMoment() formats in fileJson().
    call.db().run(
        QStringLiteral("INSERT INTO files (id, kind, mime_type, size_bytes, original_name, sha256, content,"
                       " uploaded_by, uploaded_at) VALUES (:id, :k, :m, :s, :n, :h, :c, :u, :t)"),
        {{QStringLiteral(":id"), id},
         {QStringLiteral(":k"), in.kind},
         {QStringLiteral(":m"), mime},
         {QStringLiteral(":s"), QVariant::fromValue<qint64>(in.file->data.size())},
         {QStringLiteral(":n"), name.isEmpty() ? QVariant() : QVariant(name)},
         {QStringLiteral(":h"), digest},
         {QStringLiteral(":c"), in.file->data},
         {QStringLiteral(":u"), call.caller->userId},
         {QStringLiteral(":t"), call.nowMs}});
    return id;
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
    const UploadIn in = readUpload(*parts);
    // The kind is checked before the permission, because the permission depends on the kind.
    const char* permission = permissionFor(in.kind);
    if (permission == nullptr) {
        return refusals::invalid(
            {{QStringLiteral("kind"), QStringLiteral("receipt, document или payment_proof")}});
    }
    if (auto refusal = call.require({QString::fromLatin1(permission)})) {
        return *refusal;
    }
    // The type is sniffed from the bytes only when a file part exists. Otherwise refuseFile() gets
    // no recognised type.
    const auto mime = in.file ? sniffMimeType(in.file->data) : std::nullopt;
    if (auto refusal = refuseFile(in.file, mime)) {
        return *refusal;
    }
    // The hex SHA-256 of the whole content, used for the duplicate check and stored with a new
    // row.
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(in.file->data, QCryptographicHash::Sha256).toHex());
    // This check runs before the transaction, so a repeated upload writes nothing.
    if (auto same = sameUpload(call, in.kind, digest)) {
        return Response::json(*same);
    }
    Database& db = call.db();
    // The insert and the read-back share one transaction.
    Transaction tx(db);
    const QString id = insertFile(call, in, *mime, digest);
    QSqlQuery created =
        db.run(kFileColumns + QStringLiteral(" WHERE id = :id"), {{QStringLiteral(":id"), id}});
    // Reads the row back with kFileColumns, so the answer has the same shape as a deduplicated
    // one.
    created.next();
    const QJsonObject out = fileJson(created, false);
    // Finishes the statement before the commit, so no open read remains on the connection when the
    // transaction ends.
    created.finish();
    tx.commit();
    return Response::json(out, 201);
}

bool mayRead(Call& call, const QString& id, const QString& kind, const QString& uploadedBy) {
    const Caller& caller = *call.caller;
    // The uploader may always read his own file, whatever its kind and his permissions.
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
        // With a narrower scope, a receipt can be read only when it is attached to an expense
        // claim of the accountable person tied to the caller's employee id.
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
        // A document can be read only with whole-registry scope and the employee view permission.
        return caller.scope == Scope::All && caller.can(QStringLiteral("core.employee.view"));
    }
    // Any other kind, payment_proof included, needs whole scope and one of the two payout
    // permissions.
    return caller.scope == Scope::All && (caller.can(QStringLiteral("core.payout.edit")) ||
                                          caller.can(QStringLiteral("core.payout.mark_fact")));
}

Response download(Call& call, bool thumbnail) {
    const QString id = call.params.at(0);
    QSqlQuery q = call.db().run(
        QStringLiteral(
            "SELECT kind, mime_type, original_name, uploaded_by, content FROM files WHERE id = :id"),
        {{QStringLiteral(":id"), id}});
    // A missing file and one the caller may not read get the same not-found answer, so the
    // response does not show whether the id exists.
    if (!q.next() || !mayRead(call, id, q.value(0).toString(), q.value(3).toString())) {
        return accountable::notFound(QStringLiteral("Файл не найден"));
    }
    const QByteArray mime = q.value(1).toByteArray();
    // The demo server keeps no reduced copies: a picture is its own thumbnail, and a PDF has none (an empty
    // answer, which the client shows as "a document is attached").
    if (thumbnail && !mime.startsWith("image/")) {
        return Response::noContent();
    }
    // The stored bytes are sent as they are, under the stored mime type.
    Response out{200, q.value(4).toByteArray(), mime, {}};
    // A file stored without a name is offered as "file".
    const QString name = q.value(2).isNull() ? QStringLiteral("file") : q.value(2).toString();
    QString ascii;
    // Builds an ASCII fallback in which anything outside printable ASCII, a quote and a backslash
    // each become '_'. For example, "отчёт.pdf" is sent as "_____.pdf" in filename, while
    // filename* carries the percent-encoded UTF-8 form.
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

// Both GET routes use download(); the second asks for the thumbnail.
void addMoneyFileRoutes(Router& router) {
    router.add("POST", QStringLiteral("/api/v1/files"), Guard::Signed, upload);
    router.add("GET", QStringLiteral("/api/v1/files/{id}"), Guard::Signed,
               [](Call& call) { return download(call, false); });
    router.add("GET", QStringLiteral("/api/v1/files/{id}/thumb"), Guard::Signed,
               [](Call& call) { return download(call, true); });
}

} // namespace demo
