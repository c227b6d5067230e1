// Expense claims: a report by receipt of what accountable money was spent on, and the finance department's
// decisions on it. Accepting a claim confirms the amount (it leaves the person's unconfirmed balance), may
// create a debt for the person the money or goods were handed to, and may put an advance into that
// person's pay sheet. A reversal of an accepted claim adds a negative reversing claim, annuls the debt and
// cancels the advance, so that the history stays whole.
#include "endpoints/accountable_common.h"
#include "endpoints/creation_audit.h"
#include "endpoints/endpoints.h"

#include "auth/crypto.h"
#include "rules/accountable_claim.h"
#include "rules/audit.h"
#include "wire/envelope.h"
#include "wire/validation.h"
#include "wire/values.h"

#include <QJsonArray>

#include <map>

namespace demo {

namespace {

using namespace accountable;

const QStringList kClaimStatuses = {QStringLiteral("draft"),    QStringLiteral("submitted"),
                                    QStringLiteral("accepted"), QStringLiteral("rejected"),
                                    QStringLiteral("returned"), QStringLiteral("reversed")};

QString statusTitle(const QString& status) {
    static const std::map<QString, QString> titles = {
        {QStringLiteral("draft"), QStringLiteral("черновик")},
        {QStringLiteral("submitted"), QStringLiteral("подана")},
        {QStringLiteral("accepted"), QStringLiteral("принята")},
        {QStringLiteral("rejected"), QStringLiteral("отклонена")},
        {QStringLiteral("returned"), QStringLiteral("возвращена")},
        {QStringLiteral("reversed"), QStringLiteral("сторнирована")}};
    const auto it = titles.find(status);
    return it == titles.end() ? status : it->second;
}

const QString kClaimColumns = QStringLiteral(
    "SELECT c.id, c.person_id, (e.last_name || ' ' || e.first_name || coalesce(' ' || e.middle_name, '')),"
    " c.category_id, cat.code, cat.title, c.legal_entity_id, c.site_id, c.recipient_employee_id,"
    " CASE WHEN re.id IS NULL THEN NULL ELSE"
    "  (re.last_name || ' ' || re.first_name || coalesce(' ' || re.middle_name, '')) END,"
    " c.title, c.amount, c.spent_at, c.status, c.no_receipt, c.submitted_at, c.accepted_at, c.decided_at,"
    " c.decided_by, c.reject_reason, c.supersedes_claim_id, c.reversal_of_id, c.reversal_basis, c.created_at,"
    " c.debt_id, coalesce(d.status = 'annulled', 0), c.debt_repaid, c.advance_linked, c.balance_after"
    " FROM expense_claims c"
    " JOIN accountable_persons p ON p.id = c.person_id JOIN employees e ON e.id = p.employee_id"
    " JOIN expense_categories cat ON cat.id = c.category_id"
    " LEFT JOIN employees re ON re.id = c.recipient_employee_id"
    " LEFT JOIN debts d ON d.id = c.debt_id");

QJsonObject claimJson(const QSqlQuery& q) {
    return {{QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("accountable_person_id"), q.value(1).toString()},
            {QStringLiteral("person_name"), q.value(2).toString()},
            {QStringLiteral("expense_category_id"), q.value(3).toString()},
            {QStringLiteral("category_code"), q.value(4).toString()},
            {QStringLiteral("category_title"), q.value(5).toString()},
            {QStringLiteral("legal_entity_id"), q.value(6).toString()},
            {QStringLiteral("site_id"), textOrNull(q.value(7))},
            {QStringLiteral("recipient_employee_id"), textOrNull(q.value(8))},
            {QStringLiteral("recipient_name"), textOrNull(q.value(9))},
            {QStringLiteral("title"), q.value(10).toString()},
            {QStringLiteral("amount"), q.value(11).toLongLong()},
            {QStringLiteral("spent_at"), textOrNull(q.value(12))},
            {QStringLiteral("status"), q.value(13).toString()},
            {QStringLiteral("no_receipt"), q.value(14).toInt() == 1},
            {QStringLiteral("receipts"), QJsonArray()},
            {QStringLiteral("submitted_at"), momentOrNull(q.value(15))},
            {QStringLiteral("accepted_at"), momentOrNull(q.value(16))},
            {QStringLiteral("decided_at"), momentOrNull(q.value(17))},
            {QStringLiteral("decided_by"), textOrNull(q.value(18))},
            {QStringLiteral("reject_reason"), textOrNull(q.value(19))},
            {QStringLiteral("supersedes_claim_id"), textOrNull(q.value(20))},
            {QStringLiteral("reversal_of_id"), textOrNull(q.value(21))},
            {QStringLiteral("reversal_basis"), textOrNull(q.value(22))},
            {QStringLiteral("created_at"), isoMoment(q.value(23).toLongLong())},
            {QStringLiteral("debt_id"), textOrNull(q.value(24))},
            {QStringLiteral("debt_annulled"), q.value(25).toInt() == 1},
            {QStringLiteral("debt_repaid"), integerOrNull(q.value(26))},
            {QStringLiteral("advance_linked"), q.value(27).toInt() == 1},
            {QStringLiteral("balance_after"), integerOrNull(q.value(28))},
            {QStringLiteral("idempotent_replay"), false}};
}

// Puts the receipts of the claims into their `receipts` lists, in one query.
void attachReceipts(Database& db, std::vector<QJsonObject>& claims) {
    if (claims.empty()) {
        return;
    }
    std::map<QString, QJsonArray> byClaim;
    // Every receipt at once is cheaper than one query per claim, and the list is the whole visible set.
    QStringList marks;
    Binds binds;
    for (std::size_t i = 0; i < claims.size(); ++i) {
        const QString mark = QStringLiteral(":c%1").arg(i);
        marks.append(mark);
        binds.emplace_back(mark, claims[i].value(QStringLiteral("id")).toString());
    }
    // SQLite allows 32766 bound values; the claim lists of one installation stay far below in pages of 500.
    for (qsizetype start = 0; start < marks.size(); start += 500) {
        const QStringList page = marks.mid(start, 500);
        Binds pageBinds(binds.begin() + start, binds.begin() + start + page.size());
        QSqlQuery q =
            db.run(QStringLiteral(
                       "SELECT id, claim_id, file_id, fiscal_fingerprint, fiscal_sum, fiscal_at, uploaded_at"
                       " FROM claim_receipts WHERE claim_id IN (%1) ORDER BY uploaded_at, id")
                       .arg(page.join(QStringLiteral(", "))),
                   pageBinds);
        while (q.next()) {
            const QString fileId = q.value(2).toString();
            byClaim[q.value(1).toString()].append(QJsonObject{
                {QStringLiteral("id"), q.value(0).toString()},
                {QStringLiteral("expense_claim_id"), q.value(1).toString()},
                {QStringLiteral("file_id"), fileId},
                {QStringLiteral("url"), QStringLiteral("/api/v1/files/%1").arg(fileId)},
                {QStringLiteral("thumb_url"), QStringLiteral("/api/v1/files/%1/thumb").arg(fileId)},
                {QStringLiteral("fiscal_fingerprint"), textOrNull(q.value(3))},
                {QStringLiteral("fiscal_sum"), integerOrNull(q.value(4))},
                {QStringLiteral("fiscal_at"), textOrNull(q.value(5))},
                {QStringLiteral("uploaded_at"), isoMoment(q.value(6).toLongLong())}});
        }
    }
    for (QJsonObject& claim : claims) {
        const auto it = byClaim.find(claim.value(QStringLiteral("id")).toString());
        if (it != byClaim.end()) {
            claim.insert(QStringLiteral("receipts"), it->second);
        }
    }
}

std::optional<QJsonObject> oneClaim(Database& db, const QString& id) {
    QSqlQuery q = db.run(kClaimColumns + QStringLiteral(" WHERE c.id = :id"), {{QStringLiteral(":id"), id}});
    if (!q.next()) {
        return std::nullopt;
    }
    std::vector<QJsonObject> one{claimJson(q)};
    q.finish();
    attachReceipts(db, one);
    return one.front();
}

// The claim as this caller may see it.
std::optional<QJsonObject> visibleClaim(Call& call, const QString& id) {
    auto claim = oneClaim(call.db(), id);
    if (!claim || !visiblePerson(call, claim->value(QStringLiteral("accountable_person_id")).toString())) {
        return std::nullopt;
    }
    return claim;
}

Response claims(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.accountable.view")})) {
        return *refusal;
    }
    const Request& request = call.request;
    QStringList where;
    Binds binds;
    QMap<QString, QString> errors;
    const auto equality = [&](const char* param, const char* column) {
        const QString value = request.param(QString::fromLatin1(param));
        if (!value.isNull()) {
            const QString mark = QStringLiteral(":") + QString::fromLatin1(param);
            where.append(QStringLiteral("%1 = %2").arg(QString::fromLatin1(column), mark));
            binds.emplace_back(mark, value);
        }
    };
    equality("person_id", "c.person_id");
    equality("category_id", "c.category_id");
    equality("legal_entity_id", "c.legal_entity_id");
    const QStringList statuses =
        request.query.allQueryItemValues(QStringLiteral("status"), QUrl::FullyDecoded);
    if (!statuses.isEmpty()) {
        QStringList marks;
        for (qsizetype i = 0; i < statuses.size(); ++i) {
            if (!kClaimStatuses.contains(statuses[i])) {
                errors.insert(QStringLiteral("status"), QStringLiteral("Нет такого состояния заявки"));
            }
            const QString mark = QStringLiteral(":s%1").arg(i);
            marks.append(mark);
            binds.emplace_back(mark, statuses[i]);
        }
        where.append(QStringLiteral("c.status IN (%1)").arg(marks.join(QStringLiteral(", "))));
    }
    const auto flag = [&](const char* name) -> bool {
        const QString value = request.param(QString::fromLatin1(name));
        if (value.isNull() || value == QLatin1String("false")) {
            return false;
        }
        if (value != QLatin1String("true")) {
            errors.insert(QString::fromLatin1(name), QStringLiteral("true или false"));
        }
        return value == QLatin1String("true");
    };
    if (flag("no_receipt")) {
        where.append(QStringLiteral("c.no_receipt = 1"));
    }
    if (flag("round_only")) {
        // A multiple of a thousand roubles.
        where.append(QStringLiteral("c.amount % 100000 = 0"));
    }
    if (!flag("with_reversed")) {
        where.append(QStringLiteral("c.status <> 'reversed' AND c.reversal_of_id IS NULL"));
    }
    const QString amountFrom = request.param(QStringLiteral("amount_from"));
    if (!amountFrom.isNull()) {
        bool ok = false;
        const qint64 value = amountFrom.toLongLong(&ok);
        if (!ok || value < 0) {
            errors.insert(QStringLiteral("amount_from"), QStringLiteral("Целое число копеек"));
        }
        where.append(QStringLiteral("c.amount >= :amount_from"));
        binds.emplace_back(QStringLiteral(":amount_from"), value);
    }
    const QString q = request.param(QStringLiteral("q")).trimmed();
    if (!q.isEmpty()) {
        // Lower-cased here: SQLite's own lower() leaves Cyrillic as it is.
        where.append(
            QStringLiteral("(e.search_text LIKE :q ESCAPE '\\' OR c.search_title LIKE :q ESCAPE '\\')"));
        binds.emplace_back(QStringLiteral(":q"), likeContains(q));
    }
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    if (call.caller->scope != Scope::All) {
        where.append(QStringLiteral("p.employee_id = :own_employee"));
        binds.emplace_back(QStringLiteral(":own_employee"), call.caller->employeeId.value_or(QString()));
    }
    const QString condition =
        where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    QSqlQuery rows =
        call.db().run(kClaimColumns + condition + QStringLiteral(" ORDER BY c.created_at DESC, c.id"), binds);
    std::vector<QJsonObject> found;
    while (rows.next()) {
        found.push_back(claimJson(rows));
    }
    rows.finish();
    attachReceipts(call.db(), found);
    QJsonArray items;
    for (const QJsonObject& claim : found) {
        items.append(claim);
    }
    return Response::json(listResponse(items, items.size(), QDateTime::fromMSecsSinceEpoch(call.nowMs)));
}

Response claim(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.accountable.view")})) {
        return *refusal;
    }
    const auto found = visibleClaim(call, call.params.at(0));
    if (!found) {
        return notFound(QStringLiteral("Заявка не найдена"));
    }
    return Response::json(*found);
}

struct Category {
    QString id;
    QString title;
    bool needsRecipient = false;
    bool createsDebt = false;
    QString debtType;
    bool linkToAdvance = false;
    bool active = true;
};

std::optional<Category> findCategory(Database& db, const QString& id) {
    QSqlQuery q = db.run(QStringLiteral("SELECT id, title, needs_recipient, creates_debt, creates_debt_type,"
                                        " link_to_advance, is_active FROM expense_categories WHERE id = :id"),
                         {{QStringLiteral(":id"), id}});
    if (!q.next()) {
        return std::nullopt;
    }
    return Category{q.value(0).toString(),   q.value(1).toString(), q.value(2).toInt() == 1,
                    q.value(3).toInt() == 1, q.value(4).toString(), q.value(5).toInt() == 1,
                    q.value(6).toInt() == 1};
}

// What a new claim names, read and checked against the store; nothing when the body is refused.
struct ClaimIn {
    Person person;
    Category category;
    QString legalEntityId;
    QString title;
    Kopecks amount = 0;
    std::optional<QString> spentAt;
    std::optional<QString> siteId;
    std::optional<QString> recipientId;
    QStringList fileIds;
};

std::optional<ClaimIn> readClaimIn(Call& call, BodyReader& body) {
    Database& db = call.db();
    const Sent<QString> personId = body.text(QStringLiteral("accountable_person_id"), 100);
    std::optional<Person> p = personId.value ? visiblePerson(call, *personId.value) : ownPerson(call);
    if (!p) {
        body.fail(QStringLiteral("accountable_person_id"),
                  personId.value ? QStringLiteral("Нет такого подотчётного лица")
                                 : QStringLiteral("Вы не подотчётное лицо: укажите, за кого заявка"));
    } else if (!p->active) {
        body.fail(QStringLiteral("accountable_person_id"),
                  QStringLiteral("Подотчётность человека выключена"));
    }
    const QString categoryId = body.requiredText(QStringLiteral("expense_category_id"), 100,
                                                 QStringLiteral("Выберите категорию расхода"));
    std::optional<Category> category;
    if (!categoryId.isEmpty()) {
        category = findCategory(db, categoryId);
        if (!category || !category->active) {
            body.fail(QStringLiteral("expense_category_id"),
                      QStringLiteral("Нет такой действующей категории"));
            category.reset();
        }
    }
    const QString entity = body.requiredText(QStringLiteral("legal_entity_id"), 100,
                                             QStringLiteral("Выберите юридическое лицо"));
    if (!entity.isEmpty() &&
        db.scalar(QStringLiteral("SELECT count(*) FROM legal_entities WHERE id = :id AND is_active = 1"),
                  {{QStringLiteral(":id"), entity}})
                .toInt() == 0) {
        body.fail(QStringLiteral("legal_entity_id"), QStringLiteral("Нет такого действующего юрлица"));
    }
    const QString title =
        body.requiredText(QStringLiteral("title"), 300, QStringLiteral("Напишите, за что расход"));
    const Sent<qint64> amount = body.integer(QStringLiteral("amount"), 1, kMaxAmount);
    if (!amount.value && !body.errors().contains(QStringLiteral("amount"))) {
        body.fail(QStringLiteral("amount"), QStringLiteral("Укажите сумму в копейках"));
    }
    const Sent<QString> spentAt = body.text(QStringLiteral("spent_at"), 10);
    if (spentAt.value) {
        const auto date = parseIsoDate(*spentAt.value);
        if (!spendingDateAllowed(date, call.today)) {
            body.fail(QStringLiteral("spent_at"),
                      QStringLiteral("Дата траты в виде ГГГГ-ММ-ДД, не позже сегодня"));
        }
    }
    const Sent<QString> siteId = body.text(QStringLiteral("site_id"), 100);
    if (siteId.value && db.scalar(QStringLiteral("SELECT count(*) FROM sites WHERE id = :id"),
                                  {{QStringLiteral(":id"), *siteId.value}})
                                .toInt() == 0) {
        body.fail(QStringLiteral("site_id"), QStringLiteral("Нет такого объекта"));
    }
    Sent<QString> recipient = body.text(QStringLiteral("recipient_employee_id"), 100);
    // A recipient is kept only where the category concerns one: otherwise a debt or an advance could land
    // on a person the expense has nothing to do with.
    if (category && !category->needsRecipient) {
        recipient = {};
    }
    if (recipient.value && db.scalar(QStringLiteral("SELECT count(*) FROM employees WHERE id = :id"),
                                     {{QStringLiteral(":id"), *recipient.value}})
                                   .toInt() == 0) {
        body.fail(QStringLiteral("recipient_employee_id"), QStringLiteral("Нет такого сотрудника"));
    }
    QStringList fileIds;
    const QJsonValue files = call.body.value(QStringLiteral("receipt_file_ids"));
    if (!files.isUndefined() && !files.isNull()) {
        if (!files.isArray() || files.toArray().size() > 20) {
            body.fail(QStringLiteral("receipt_file_ids"),
                      QStringLiteral("Список идентификаторов файлов, до 20"));
        } else {
            for (const QJsonValue& v : files.toArray()) {
                const QString fileId = v.toString();
                // A receipt is a file of the receipt kind that this caller uploaded himself.
                if (!v.isString() ||
                    db.scalar(QStringLiteral("SELECT count(*) FROM files WHERE id = :id AND kind = 'receipt'"
                                             " AND uploaded_by = :u"),
                              {{QStringLiteral(":id"), fileId}, {QStringLiteral(":u"), call.caller->userId}})
                            .toInt() == 0) {
                    body.fail(QStringLiteral("receipt_file_ids"),
                              QStringLiteral("Снимок чека не найден: загрузите его заново"));
                    break;
                }
                if (!fileIds.contains(fileId)) {
                    fileIds.append(fileId);
                }
            }
        }
    }
    bool noReceipt = false;
    const QJsonValue noReceiptValue = call.body.value(QStringLiteral("no_receipt"));
    if (!noReceiptValue.isUndefined() && !noReceiptValue.isNull()) {
        if (!noReceiptValue.isBool()) {
            body.fail(QStringLiteral("no_receipt"), QStringLiteral("true или false"));
        }
        noReceipt = noReceiptValue.toBool();
    }
    if (body.ok()) {
        if (const auto problem = receiptProblem(!fileIds.isEmpty(), noReceipt)) {
            body.fail(problem->field, problem->message);
        }
    }
    if (!body.ok()) {
        return std::nullopt;
    }
    return ClaimIn{*p,           *category,       entity, title, *amount.value, spentAt.value,
                   siteId.value, recipient.value, fileIds};
}

// Writes the claim with its receipts and returns its id.
QString insertClaim(Call& call, const ClaimIn& c) {
    Database& db = call.db();
    const QString id = crypto::randomUuid();
    // Submitting changes no balance: the amount only moves into "under review".
    const Kopecks balance = loadBalance(db, c.person.id).unconfirmedBalance;
    db.run(
        QStringLiteral(
            "INSERT INTO expense_claims (id, person_id, category_id, legal_entity_id, site_id,"
            " recipient_employee_id, title, search_title, amount, spent_at, status, no_receipt, submitted_at,"
            " balance_after, created_at, created_by)"
            " VALUES (:id, :p, :c, :le, :s, :r, :ti, :st, :a, :sp, 'submitted', :nr, :t, :b, :t, :u)"),
        {{QStringLiteral(":id"), id},
         {QStringLiteral(":p"), c.person.id},
         {QStringLiteral(":c"), c.category.id},
         {QStringLiteral(":le"), c.legalEntityId},
         {QStringLiteral(":s"), c.siteId ? QVariant(*c.siteId) : QVariant()},
         {QStringLiteral(":r"), c.recipientId ? QVariant(*c.recipientId) : QVariant()},
         {QStringLiteral(":ti"), c.title},
         {QStringLiteral(":st"), searchText({c.title})},
         {QStringLiteral(":a"), QVariant::fromValue<qint64>(c.amount)},
         {QStringLiteral(":sp"), c.spentAt ? QVariant(*c.spentAt) : QVariant()},
         {QStringLiteral(":nr"), c.fileIds.isEmpty() ? 1 : 0},
         {QStringLiteral(":t"), call.nowMs},
         {QStringLiteral(":b"), QVariant::fromValue<qint64>(balance)},
         {QStringLiteral(":u"), call.caller->userId}});
    for (const QString& fileId : c.fileIds) {
        db.run(QStringLiteral("INSERT INTO claim_receipts (id, claim_id, file_id, uploaded_at)"
                              " SELECT :id, :c, id, uploaded_at FROM files WHERE id = :f"),
               {{QStringLiteral(":id"), crypto::randomUuid()},
                {QStringLiteral(":c"), id},
                {QStringLiteral(":f"), fileId}});
    }
    return id;
}

Response createClaim(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.accountable.claim_create")})) {
        return *refusal;
    }
    BodyReader body(call.body);
    const std::optional<ClaimIn> t = readClaimIn(call, body);
    if (!t) {
        return refusals::invalid(body.errors());
    }
    Database& db = call.db();
    Transaction tx(db);
    const QString id = insertClaim(call, *t);
    QJsonObject out = *oneClaim(db, id);
    QJsonObject audited = out;
    audited.remove(QStringLiteral("idempotent_replay"));
    audited.remove(QStringLiteral("receipts"));
    auditCreation(call, QStringLiteral("expense_claim"), id, audited);
    notifyHolders(
        call, QStringLiteral("core.accountable.claim_accept"), QStringLiteral("expense_claim"),
        QStringLiteral("Отчёт по чеку"), QStringLiteral("Чек на приёмку: %1").arg(formatRubles(t->amount)),
        QStringLiteral("%1 · %2").arg(t->person.name, t->title), QStringLiteral("expense_claim"), id);
    tx.commit();
    return Response::json(out, 201);
}

// The outcome of accepting one claim inside a larger transaction: either done, or why it was skipped.
struct Acceptance {
    bool done = false;
    bool debtCreated = false;
    int status = 200;
    QString code;
    QString reason;
};

Acceptance acceptOne(Call& call, const QJsonObject& claim) {
    Database& db = call.db();
    const QString id = claim.value(QStringLiteral("id")).toString();
    const QString status = claim.value(QStringLiteral("status")).toString();
    if (status != QLatin1String("submitted")) {
        return {false, false, 409, QStringLiteral("claim_not_submitted"),
                QStringLiteral("заявка уже %1").arg(statusTitle(status))};
    }
    const auto category = findCategory(db, claim.value(QStringLiteral("expense_category_id")).toString());
    const QString recipient = claim.value(QStringLiteral("recipient_employee_id")).toString();
    if (category->needsRecipient && recipient.isEmpty()) {
        return {false, false, 422, QStringLiteral("recipient_required"),
                QStringLiteral("категория «%1» требует получателя, а он не указан").arg(category->title)};
    }
    const QString personId = claim.value(QStringLiteral("accountable_person_id")).toString();
    const qint64 amount = claim.value(QStringLiteral("amount")).toInteger();
    moveLedger(db, personId, -amount);
    const Kopecks balanceAfter = loadBalance(db, personId).unconfirmedBalance - amount;
    QVariant debtId;
    const QString entity = claim.value(QStringLiteral("legal_entity_id")).toString();
    if (category->createsDebt && !recipient.isEmpty()) {
        debtId = crypto::randomUuid();
        db.run(
            QStringLiteral(
                "INSERT INTO debts (id, employee_id, legal_entity_id, debt_type, description, initial_amount,"
                " outstanding, status, origin, basis, created_at, created_by)"
                " VALUES (:id, :e, :le, :ty, :d, :a, :a, 'active', 'expense_claim', :b, :t, :u)"),
            {{QStringLiteral(":id"), debtId},
             {QStringLiteral(":e"), recipient},
             {QStringLiteral(":le"), entity},
             {QStringLiteral(":ty"),
              category->debtType.isEmpty() ? QStringLiteral("other") : category->debtType},
             {QStringLiteral(":d"), claim.value(QStringLiteral("title")).toString()},
             {QStringLiteral(":a"), QVariant::fromValue<qint64>(amount)},
             {QStringLiteral(":b"), QStringLiteral("Принят отчёт по чеку %1").arg(id)},
             {QStringLiteral(":t"), call.nowMs},
             {QStringLiteral(":u"), call.caller->userId}});
        auditCreation(call, QStringLiteral("debt"), debtId.toString(),
                      {{QStringLiteral("initial_amount"), amount}});
    }
    bool advance = false;
    if (category->linkToAdvance && !recipient.isEmpty()) {
        db.run(QStringLiteral(
                   "INSERT INTO recipient_advances (id, claim_id, employee_id, legal_entity_id, amount,"
                   " year, month, created_at) VALUES (:id, :c, :e, :le, :a, :y, :m, :t)"),
               {{QStringLiteral(":id"), crypto::randomUuid()},
                {QStringLiteral(":c"), id},
                {QStringLiteral(":e"), recipient},
                {QStringLiteral(":le"), entity},
                {QStringLiteral(":a"), QVariant::fromValue<qint64>(amount)},
                {QStringLiteral(":y"), call.today.year()},
                {QStringLiteral(":m"), call.today.month()},
                {QStringLiteral(":t"), call.nowMs}});
        advance = true;
    }
    db.run(QStringLiteral(
               "UPDATE expense_claims SET status = 'accepted', accepted_at = :t, decided_at = :t,"
               " decided_by = :n, debt_id = :d, advance_linked = :adv, balance_after = :b WHERE id = :id"),
           {{QStringLiteral(":t"), call.nowMs},
            {QStringLiteral(":n"), call.caller->displayName},
            {QStringLiteral(":d"), debtId},
            {QStringLiteral(":adv"), advance ? 1 : 0},
            {QStringLiteral(":b"), QVariant::fromValue<qint64>(balanceAfter)},
            {QStringLiteral(":id"), id}});
    writeAudit(db,
               {call.caller->userId,
                QStringLiteral("expense_claim"),
                id,
                QStringLiteral("accept"),
                QJsonObject{{QStringLiteral("status"),
                             QJsonObject{{QStringLiteral("from"), status},
                                         {QStringLiteral("to"), QStringLiteral("accepted")}}}},
                {}},
               call.nowMs);
    const auto p = findPerson(db, personId);
    notifyEmployee(call, p->employeeId, QStringLiteral("expense_claim"), QStringLiteral("Отчёт по чеку"),
                   QStringLiteral("Чек принят: %1").arg(formatRubles(amount)),
                   claim.value(QStringLiteral("title")).toString(), QStringLiteral("expense_claim"), id);
    return {true, !debtId.isNull(), 200, {}, {}};
}

Response refusalOf(const Acceptance& a) {
    return refuse(
        a.status,
        {a.code,
         a.status == 409 ? QStringLiteral("Заявку уже не принять") : QStringLiteral("Заявку нельзя принять"),
         a.reason.left(1).toUpper() + a.reason.mid(1) + QLatin1Char('.'),
         a.status == 409 ? QStringLiteral("обновите очередь")
                         : QStringLiteral("верните заявку на доработку с просьбой указать получателя"),
         {},
         {}});
}

Response acceptClaim(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.accountable.claim_accept")})) {
        return *refusal;
    }
    const auto found = visibleClaim(call, call.params.at(0));
    if (!found) {
        return notFound(QStringLiteral("Заявка не найдена"));
    }
    Database& db = call.db();
    Transaction tx(db);
    const Acceptance a = acceptOne(call, *found);
    if (!a.done) {
        return refusalOf(a);
    }
    QJsonObject out = *oneClaim(db, call.params.at(0));
    tx.commit();
    return Response::json(out);
}

// Rejecting and returning for rework need a reason: the person in the field must know what to fix.
Response decideClaim(Call& call, const QString& decision) {
    if (auto refusal = call.require({QStringLiteral("core.accountable.claim_reject")})) {
        return *refusal;
    }
    BodyReader body(call.body);
    const QString reason =
        body.requiredText(QStringLiteral("reason"), 1000, QStringLiteral("Напишите причину"));
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    const auto found = visibleClaim(call, call.params.at(0));
    if (!found) {
        return notFound(QStringLiteral("Заявка не найдена"));
    }
    const QString status = found->value(QStringLiteral("status")).toString();
    if (status != QLatin1String("submitted")) {
        return refusalOf({false, false, 409, QStringLiteral("claim_not_submitted"),
                          QStringLiteral("заявка уже %1").arg(statusTitle(status))});
    }
    Database& db = call.db();
    Transaction tx(db);
    const QString id = call.params.at(0);
    const QString personId = found->value(QStringLiteral("accountable_person_id")).toString();
    db.run(QStringLiteral(
               "UPDATE expense_claims SET status = :s, decided_at = :t, decided_by = :n, reject_reason = :r,"
               " balance_after = :b WHERE id = :id"),
           {{QStringLiteral(":s"), decision},
            {QStringLiteral(":t"), call.nowMs},
            {QStringLiteral(":n"), call.caller->displayName},
            {QStringLiteral(":r"), reason},
            {QStringLiteral(":b"), QVariant::fromValue<qint64>(loadBalance(db, personId).unconfirmedBalance)},
            {QStringLiteral(":id"), id}});
    writeAudit(db,
               {call.caller->userId, QStringLiteral("expense_claim"), id,
                decision == QLatin1String("rejected") ? QStringLiteral("reject") : QStringLiteral("return"),
                QJsonObject{{QStringLiteral("status"), QJsonObject{{QStringLiteral("from"), status},
                                                                   {QStringLiteral("to"), decision}}}},
                reason},
               call.nowMs);
    const auto p = findPerson(db, personId);
    notifyEmployee(call, p->employeeId, QStringLiteral("expense_claim"), QStringLiteral("Отчёт по чеку"),
                   decision == QLatin1String("rejected")
                       ? QStringLiteral("Чек отклонён: %1")
                             .arg(formatRubles(found->value(QStringLiteral("amount")).toInteger()))
                       : QStringLiteral("Чек возвращён на доработку: %1")
                             .arg(formatRubles(found->value(QStringLiteral("amount")).toInteger())),
                   reason, QStringLiteral("expense_claim"), id);
    QJsonObject out = *oneClaim(db, id);
    tx.commit();
    return Response::json(out);
}

Response reverseClaim(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.accountable.reverse")})) {
        return *refusal;
    }
    BodyReader body(call.body);
    const QString basis =
        body.requiredText(QStringLiteral("basis"), 1000, QStringLiteral("Напишите основание"));
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    if (basis.size() < kMinReversalBasis) {
        return reversalBasisTooShort(QStringLiteral("basis"));
    }
    const QString id = call.params.at(0);
    const auto found = visibleClaim(call, id);
    if (!found) {
        return notFound(QStringLiteral("Заявка не найдена"));
    }
    if (!found->value(QStringLiteral("reversal_of_id")).isNull()) {
        return refuse(409, {QStringLiteral("reversal_not_reversible"),
                            QStringLiteral("Обратную запись отменить нельзя"),
                            QStringLiteral("Эта запись сама отменяет приём другой заявки."),
                            QStringLiteral("если отменили по ошибке, пусть человек подаст заявку заново"),
                            {},
                            {}});
    }
    const QString status = found->value(QStringLiteral("status")).toString();
    if (status != QLatin1String("accepted")) {
        return refuse(409, {status == QLatin1String("reversed") ? QStringLiteral("already_reversed")
                                                                : QStringLiteral("claim_not_accepted"),
                            status == QLatin1String("reversed")
                                ? QStringLiteral("Приём заявки уже отменён")
                                : QStringLiteral("Отменить можно только принятую заявку"),
                            QStringLiteral("Заявка сейчас %1.").arg(statusTitle(status)),
                            QStringLiteral("обновите список"),
                            {},
                            {}});
    }
    Database& db = call.db();
    Transaction tx(db);
    const QString personId = found->value(QStringLiteral("accountable_person_id")).toString();
    const qint64 amount = found->value(QStringLiteral("amount")).toInteger();
    moveLedger(db, personId, amount);
    const Kopecks balanceAfter = loadBalance(db, personId).unconfirmedBalance + amount;
    const QString reversalId = crypto::randomUuid();
    db.run(
        QStringLiteral(
            "INSERT INTO expense_claims (id, person_id, category_id, legal_entity_id, site_id,"
            " recipient_employee_id, title, search_title, amount, spent_at, status, no_receipt, submitted_at,"
            " accepted_at, decided_at, decided_by, reversal_of_id, reversal_basis, balance_after, created_at,"
            " created_by)"
            " SELECT :nid, person_id, category_id, legal_entity_id, site_id, recipient_employee_id, title,"
            " search_title, -amount, spent_at, 'accepted', no_receipt, :t, :t, :t, :n, id, :basis, :b, :t, :u"
            " FROM expense_claims WHERE id = :id"),
        {{QStringLiteral(":nid"), reversalId},
         {QStringLiteral(":t"), call.nowMs},
         {QStringLiteral(":n"), call.caller->displayName},
         {QStringLiteral(":basis"), basis},
         {QStringLiteral(":b"), QVariant::fromValue<qint64>(balanceAfter)},
         {QStringLiteral(":u"), call.caller->userId},
         {QStringLiteral(":id"), id}});
    // The debt the acceptance created is annulled; what was already withheld on it is recorded, since its
    // return to the person is a separate matter.
    QVariant repaid;
    const QString debtId = found->value(QStringLiteral("debt_id")).toString();
    if (!debtId.isEmpty()) {
        repaid = db.scalar(QStringLiteral("SELECT initial_amount - outstanding FROM debts WHERE id = :id"),
                           {{QStringLiteral(":id"), debtId}});
        db.run(QStringLiteral("UPDATE debts SET status = 'annulled', outstanding = 0 WHERE id = :id"),
               {{QStringLiteral(":id"), debtId}});
        writeAudit(db,
                   {call.caller->userId, QStringLiteral("debt"), debtId, QStringLiteral("annul"),
                    QJsonObject{{QStringLiteral("status"),
                                 QJsonObject{{QStringLiteral("from"), QStringLiteral("active")},
                                             {QStringLiteral("to"), QStringLiteral("annulled")}}}},
                    basis},
                   call.nowMs);
    }
    db.run(
        QStringLiteral(
            "UPDATE recipient_advances SET cancelled_at = :t WHERE claim_id = :id AND cancelled_at IS NULL"),
        {{QStringLiteral(":t"), call.nowMs}, {QStringLiteral(":id"), id}});
    db.run(QStringLiteral(
               "UPDATE expense_claims SET status = 'reversed', reversal_basis = :basis, debt_repaid = :r,"
               " balance_after = :b WHERE id = :id"),
           {{QStringLiteral(":basis"), basis},
            {QStringLiteral(":r"), repaid},
            {QStringLiteral(":b"), QVariant::fromValue<qint64>(balanceAfter)},
            {QStringLiteral(":id"), id}});
    writeAudit(db,
               {call.caller->userId, QStringLiteral("expense_claim"), id, QStringLiteral("reverse"),
                QJsonObject{{QStringLiteral("status"),
                             QJsonObject{{QStringLiteral("from"), QStringLiteral("accepted")},
                                         {QStringLiteral("to"), QStringLiteral("reversed")}}},
                            {QStringLiteral("reversed_by_id"),
                             QJsonObject{{QStringLiteral("from"), QJsonValue(QJsonValue::Null)},
                                         {QStringLiteral("to"), reversalId}}}},
                basis},
               call.nowMs);
    const auto p = findPerson(db, personId);
    notifyEmployee(call, p->employeeId, QStringLiteral("expense_claim"), QStringLiteral("Отчёт по чеку"),
                   QStringLiteral("Приём чека на %1 отменён").arg(formatRubles(amount)), basis,
                   QStringLiteral("expense_claim"), id);
    QJsonObject out = *oneClaim(db, id);
    tx.commit();
    return Response::json(out);
}

Response bulkAccept(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.accountable.claim_accept")})) {
        return *refusal;
    }
    BodyReader body(call.body);
    const QString sizeMessage = QStringLiteral("Список заявок, от 1 до 500");
    const QStringList ids = body.idList(QStringLiteral("claim_ids"), 500, sizeMessage, sizeMessage);
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    Database& db = call.db();
    Transaction tx(db);
    qint64 accepted = 0;
    qint64 acceptedAmount = 0;
    qint64 debts = 0;
    QJsonObject skipped;
    for (const QString& id : ids) {
        const auto found = visibleClaim(call, id);
        if (!found) {
            skipped.insert(id, QStringLiteral("заявка не найдена"));
            continue;
        }
        const Acceptance a = acceptOne(call, *found);
        if (!a.done) {
            skipped.insert(
                id,
                QStringLiteral("«%1»: %2").arg(found->value(QStringLiteral("title")).toString(), a.reason));
            continue;
        }
        ++accepted;
        acceptedAmount += found->value(QStringLiteral("amount")).toInteger();
        debts += a.debtCreated ? 1 : 0;
    }
    tx.commit();
    return Response::json(QJsonObject{{QStringLiteral("accepted"), accepted},
                                      {QStringLiteral("accepted_amount"), acceptedAmount},
                                      {QStringLiteral("skipped"), skipped.size()},
                                      {QStringLiteral("skipped_reasons"), skipped},
                                      {QStringLiteral("debts_created"), debts}});
}

} // namespace

void addAccountableClaimRoutes(Router& router) {
    router.add("GET", QStringLiteral("/api/v1/accountable/claims"), Guard::Signed, claims);
    router.add("POST", QStringLiteral("/api/v1/accountable/claims"), Guard::Signed, createClaim);
    router.add("POST", QStringLiteral("/api/v1/accountable/claims/bulk-accept"), Guard::Signed, bulkAccept);
    router.add("GET", QStringLiteral("/api/v1/accountable/claims/{id}"), Guard::Signed, claim);
    router.add("POST", QStringLiteral("/api/v1/accountable/claims/{id}/accept"), Guard::Signed, acceptClaim);
    router.add("POST", QStringLiteral("/api/v1/accountable/claims/{id}/reject"), Guard::Signed,
               [](Call& call) { return decideClaim(call, QStringLiteral("rejected")); });
    router.add("POST", QStringLiteral("/api/v1/accountable/claims/{id}/return"), Guard::Signed,
               [](Call& call) { return decideClaim(call, QStringLiteral("returned")); });
    router.add("POST", QStringLiteral("/api/v1/accountable/claims/{id}/reverse"), Guard::Signed,
               reverseClaim);
}

} // namespace demo
