// A person's expense claim as he submits it: what it was spent on, how much, when, and the snapshots of the
// receipt (or the word that there is none). Submitting changes no balance: the amount only moves into
// "under review" until the finance department decides (accountable_claim_decisions.cpp).
#include "endpoints/accountable_claims_common.h"
#include "endpoints/creation_audit.h"

#include "auth/crypto.h"
#include "rules/accountable_claim.h"
#include "wire/envelope.h"
#include "wire/validation.h"
#include "wire/values.h"

#include <QJsonArray>

namespace demo::accountable {

namespace {

// What a new claim names, read and checked against the store; nothing when the body is refused.
struct ClaimIn {
    // Filled only when the whole body passed, so every field here has been checked against the
    // store.
    Person person;
    Category category;
    QString legalEntityId;
    QString title;
    Kopecks amount = 0;
    // An absent optional field becomes NULL in the inserted row.
    std::optional<QString> spentAt;
    std::optional<QString> siteId;
    std::optional<QString> recipientId;
    // Receipt file ids with repeats removed; an empty list marks the claim as having no receipt.
    QStringList fileIds;
};

// Whose claim it is: the person named, or the caller himself.
std::optional<Person> claimPerson(Call& call, BodyReader& body) {
    // The person id is optional, up to 100 characters.
    const Sent<QString> personId = body.text(QStringLiteral("accountable_person_id"), 100);
    // With no id given, the caller's own person record is used.
    std::optional<Person> p = personId.value ? visiblePerson(call, *personId.value) : ownPerson(call);
    if (!p) {
        body.fail(QStringLiteral("accountable_person_id"),
                  personId.value ? QStringLiteral("Нет такого подотчётного лица")
                                 : QStringLiteral("Вы не подотчётное лицо: укажите, за кого заявка"));
    } else if (!p->active) {
        body.fail(QStringLiteral("accountable_person_id"),
                  QStringLiteral("Подотчётность человека выключена"));
    }
    return p;
}

std::optional<Category> claimCategory(Database& db, BodyReader& body) {
    const QString categoryId = body.requiredText(QStringLiteral("expense_category_id"), 100,
                                                 QStringLiteral("Выберите категорию расхода"));
    // An empty id returns nothing here; the message is left to requiredText.
    if (categoryId.isEmpty()) {
        return std::nullopt;
    }
    std::optional<Category> category = findCategory(db, categoryId);
    if (!category || !category->active) {
        body.fail(QStringLiteral("expense_category_id"), QStringLiteral("Нет такой действующей категории"));
        return std::nullopt;
    }
    return category;
}

// A recipient is kept only where the category concerns one: otherwise a debt or an advance could land on a
// person the expense has nothing to do with.
std::optional<QString> claimRecipient(Database& db, const std::optional<Category>& category,
                                      BodyReader& body) {
    Sent<QString> recipient = body.text(QStringLiteral("recipient_employee_id"), 100);
    // The recipient is dropped silently, with no error, when the category needs none. If the
    // category is unknown, the recipient is still checked for existence.
    if (category && !category->needsRecipient) {
        recipient = {};
    }
    if (recipient.value && db.scalar(QStringLiteral("SELECT count(*) FROM employees WHERE id = :id"),
                                     {{QStringLiteral(":id"), *recipient.value}})
                                   .toInt() == 0) {
        body.fail(QStringLiteral("recipient_employee_id"), QStringLiteral("Нет такого сотрудника"));
    }
    return recipient.value;
}

// The snapshots of the receipt, each a file of the receipt kind that this caller uploaded himself, repeats
// dropped.
QStringList claimReceipts(Call& call, BodyReader& body) {
    QStringList fileIds;
    const QJsonValue files = call.body.value(QStringLiteral("receipt_file_ids"));
    // Absent and null both mean no files. Whether that is allowed is decided later by
    // receiptProblem.
    if (files.isUndefined() || files.isNull()) {
        return fileIds;
    }
    // The limit of 20 counts ids before repeats are dropped.
    if (!files.isArray() || files.toArray().size() > 20) {
        body.fail(QStringLiteral("receipt_file_ids"), QStringLiteral("Список идентификаторов файлов, до 20"));
        return fileIds;
    }
    for (const QJsonValue& v : files.toArray()) {
        const QString fileId = v.toString();
        // Checking stops at the first id that is not a string or not a receipt file the caller
        // uploaded, so only one such error is reported.
        if (!v.isString() ||
            call.db()
                    .scalar(QStringLiteral("SELECT count(*) FROM files WHERE id = :id AND kind = 'receipt'"
                                           " AND uploaded_by = :u"),
                            {{QStringLiteral(":id"), fileId}, {QStringLiteral(":u"), call.caller->userId}})
                    .toInt() == 0) {
            body.fail(QStringLiteral("receipt_file_ids"),
                      QStringLiteral("Снимок чека не найден: загрузите его заново"));
            break;
        }
        // Repeats are dropped, keeping the first order. For example, ["a","a","b"] becomes
        // ["a","b"].
        if (!fileIds.contains(fileId)) {
            fileIds.append(fileId);
        }
    }
    return fileIds;
}

bool saysNoReceipt(const QJsonObject& json, BodyReader& body) {
    const QJsonValue noReceipt = json.value(QStringLiteral("no_receipt"));
    if (noReceipt.isUndefined() || noReceipt.isNull()) {
        return false;
    }
    // A non-boolean value records a failure; toBool then yields false, and the failure blocks the
    // claim anyway.
    if (!noReceipt.isBool()) {
        body.fail(QStringLiteral("no_receipt"), QStringLiteral("true или false"));
    }
    return noReceipt.toBool();
}

// Reads every field even after failures, so the caller gets all errors at once. It returns a
// ClaimIn only when body has no errors.
std::optional<ClaimIn> readClaimIn(Call& call, BodyReader& body) {
    Database& db = call.db();
    const std::optional<Person> p = claimPerson(call, body);
    const std::optional<Category> category = claimCategory(db, body);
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
    // The amount is in kopecks, from 1 to kMaxAmount; if it is missing and no range error was
    // already recorded, a plain "give the amount" message is added.
    const Sent<qint64> amount = body.integer(QStringLiteral("amount"), 1, kMaxAmount);
    if (!amount.value && !body.errors().contains(QStringLiteral("amount"))) {
        body.fail(QStringLiteral("amount"), QStringLiteral("Укажите сумму в копейках"));
    }
    const Sent<QString> spentAt = body.text(QStringLiteral("spent_at"), 10);
    // spent_at is optional, up to 10 characters, and must pass spendingDateAllowed against today's
    // date.
    if (spentAt.value && !spendingDateAllowed(parseIsoDate(*spentAt.value), call.today)) {
        body.fail(QStringLiteral("spent_at"),
                  QStringLiteral("Дата траты в виде ГГГГ-ММ-ДД, не позже сегодня"));
    }
    const Sent<QString> siteId = body.text(QStringLiteral("site_id"), 100);
    if (siteId.value && db.scalar(QStringLiteral("SELECT count(*) FROM sites WHERE id = :id"),
                                  {{QStringLiteral(":id"), *siteId.value}})
                                .toInt() == 0) {
        body.fail(QStringLiteral("site_id"), QStringLiteral("Нет такого объекта"));
    }
    const std::optional<QString> recipient = claimRecipient(db, category, body);
    const QStringList fileIds = claimReceipts(call, body);
    const bool noReceipt = saysNoReceipt(call.body, body);
    // The receipt rule runs only when everything else passed, so its message never piles onto
    // other errors.
    if (body.ok()) {
        if (const auto problem = receiptProblem(!fileIds.isEmpty(), noReceipt)) {
            body.fail(problem->field, problem->message);
        }
    }
    if (!body.ok()) {
        return std::nullopt;
    }
    // The dereferences rest on each missing person, category or amount having recorded a failure
    // above.
    return ClaimIn{*p,           *category, entity, title, *amount.value, spentAt.value,
                   siteId.value, recipient, fileIds};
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
        // Each receipt link takes the file's uploaded_at through INSERT…SELECT.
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
    // The audited copy leaves out idempotent_replay and the receipts list, and keeps the claim's
    // own fields.
    QJsonObject audited = out;
    audited.remove(QStringLiteral("idempotent_replay"));
    audited.remove(QStringLiteral("receipts"));
    auditCreation(call, QStringLiteral("expense_claim"), id, audited);
    // Holders of the accept permission are notified that a claim is waiting, with the amount,
    // person name and title.
    notifyHolders(
        call, QStringLiteral("core.accountable.claim_accept"), QStringLiteral("expense_claim"),
        QStringLiteral("Отчёт по чеку"), QStringLiteral("Чек на приёмку: %1").arg(formatRubles(t->amount)),
        QStringLiteral("%1 · %2").arg(t->person.name, t->title), QStringLiteral("expense_claim"), id);
    tx.commit();
    // 201 marks the new claim; the body is the claim as read back before commit.
    return Response::json(out, 201);
}

// The outcome of accepting one claim inside a larger transaction: either done, or why it was skipped.

} // namespace

void addClaimSubmissionRoutes(Router& router) {
    // Creating a claim needs a signed call; the claim_create permission is checked in createClaim.
    router.add("POST", QStringLiteral("/api/v1/accountable/claims"), Guard::Signed, createClaim);
}

} // namespace demo::accountable
