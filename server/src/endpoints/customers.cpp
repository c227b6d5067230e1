// Customers of the directory: the list with its name search and the creation of a customer.
#include "endpoints/creation_audit.h"
#include "endpoints/endpoints.h"

#include "auth/crypto.h"
#include "storage/database.h"
#include "wire/envelope.h"
#include "wire/validation.h"
#include "wire/values.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace demo {

namespace {

// The order of these columns is the order customerJson reads by index 0 to 8; a change to one
// needs the same change to the other.
const QString kColumns = QStringLiteral(
    "c.id, c.name, c.inn, c.industry, c.region, c.contact_person, c.contact_phone, c.is_active, c.version");

// A NULL column becomes JSON null instead of an empty string.
QJsonValue text(const QVariant& v) {
    return v.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(v.toString());
}

QJsonObject customerJson(const QSqlQuery& q) {
    return {{QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("name"), q.value(1).toString()},
            {QStringLiteral("inn"), text(q.value(2))},
            {QStringLiteral("industry"), text(q.value(3))},
            {QStringLiteral("region"), text(q.value(4))},
            {QStringLiteral("contact_person"), text(q.value(5))},
            {QStringLiteral("contact_phone"), text(q.value(6))},
            {QStringLiteral("is_active"), q.value(7).toInt() == 1},
            {QStringLiteral("version"), q.value(8).toLongLong()}};
}

// Needs dictionary view permission; the WHERE clause is put together from optional parts, each
// with its own bound parameter.
Response list(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.dictionary.view")})) {
        return *refusal;
    }
    QStringList where;
    Binds binds;
    // A blank or missing q after trimming means no name filter.
    const QString q = call.request.param(QStringLiteral("q")).trimmed();
    if (!q.isEmpty()) {
        where.append(QStringLiteral("c.search_text LIKE :q ESCAPE '\\'"));
        // search_text is matched with LIKE, backslash set as the escape character, against the
        // pattern likeContains makes from q.
        binds.emplace_back(QStringLiteral(":q"), likeContains(q));
    }
    // A field manager sees the customers of his own sites only.
    if (call.caller->scope != Scope::All) {
        where.append(QStringLiteral(
            "c.id IN (SELECT s.customer_id FROM sites s JOIN user_sites us ON us.site_id = s.id"
            " WHERE us.user_id = :scope_user)"));
        // A caller without the All scope gets only customers that own at least one site linked to
        // him in user_sites.
        binds.emplace_back(QStringLiteral(":scope_user"), call.caller->userId);
    }
    // Parts are joined with AND; no parts means no WHERE at all and the whole table.
    const QString condition =
        where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // Ordered by name, then id, so customers with the same name keep a fixed order between calls.
    QSqlQuery rows =
        call.db().run(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM customers c") + condition +
                          QStringLiteral(" ORDER BY c.name, c.id"),
                      binds);
    QJsonArray items;
    while (rows.next()) {
        items.append(customerJson(rows));
    }
    // The whole result is returned at once; the total is simply the number of rows sent.
    return Response::json(listResponse(items, items.size(), QDateTime::fromMSecsSinceEpoch(call.nowMs)));
}

Response create(Call& call) {
    // Creation needs the edit permission of the dictionary, not only view.
    if (auto refusal = call.require({QStringLiteral("core.dictionary.edit")})) {
        return *refusal;
    }
    BodyReader body(call.body);
    const QString name =
        body.requiredText(QStringLiteral("name"), 300, QStringLiteral("Введите название заказчика"));
    const Sent<QString> inn = body.text(QStringLiteral("inn"), 12);
    static const QRegularExpression innPattern(QStringLiteral("^([0-9]{10}|[0-9]{12})$"));
    // The INN, when given, is 10 or 12 digits exactly; an 11-digit value, or one with a space
    // inside, is refused.
    if (inn.value && !innPattern.match(*inn.value).hasMatch()) {
        body.fail(QStringLiteral("inn"),
                  QStringLiteral("ИНН — 10 цифр у организации или 12 у предпринимателя"));
    }
    const Sent<QString> industry = body.text(QStringLiteral("industry"), 200);
    const Sent<QString> region = body.text(QStringLiteral("region"), 200);
    const Sent<QString> contactPerson = body.text(QStringLiteral("contact_person"), 200);
    const Sent<QString> contactPhone = body.text(QStringLiteral("contact_phone"), 40);
    std::optional<QString> phone;
    // The phone is optional; a phone that is sent but that normalizePhone turns down is a field
    // error, and an accepted one is stored in normalized form.
    if (contactPhone.value) {
        phone = normalizePhone(*contactPhone.value);
        if (!phone) {
            body.fail(QStringLiteral("contact_phone"),
                      QStringLiteral("Телефон из 11 цифр, например +7 912 345-67-89"));
        }
    }
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    // Absent or null fields go into the table as SQL NULL.
    const auto orNull = [](const Sent<QString>& v) { return v.value ? QVariant(*v.value) : QVariant(); };
    Database& db = call.db();
    Transaction tx(db);
    const QString id = crypto::randomUuid();
    // search_text is built from the name alone, so the list's q search finds customers by name
    // only.
    db.run(QStringLiteral(
               "INSERT INTO customers (id, name, inn, industry, region, contact_person, contact_phone,"
               " search_text, created_at) VALUES (:id, :n, :inn, :ind, :r, :cp, :ph, :st, :t)"),
           {{QStringLiteral(":id"), id},
            {QStringLiteral(":n"), name},
            {QStringLiteral(":inn"), orNull(inn)},
            {QStringLiteral(":ind"), orNull(industry)},
            {QStringLiteral(":r"), orNull(region)},
            {QStringLiteral(":cp"), orNull(contactPerson)},
            {QStringLiteral(":ph"), phone ? QVariant(*phone) : QVariant()},
            {QStringLiteral(":st"), searchText({name})},
            {QStringLiteral(":t"), call.nowMs}});
    // Read back inside the same transaction so the answer and the audit show the row as stored,
    // including is_active and version, which the insert does not set.
    QSqlQuery row =
        db.run(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM customers c WHERE c.id = :id"),
               {{QStringLiteral(":id"), id}});
    // The row was inserted a moment ago in this transaction, so next() lands on it.
    row.next();
    const QJsonObject created = customerJson(row);
    row.finish();
    // Audited before commit, so the customer and its creation line are committed together.
    auditCreation(call, QStringLiteral("customer"), id, created);
    tx.commit();
    return Response::json(created, 201);
}

} // namespace

// Both routes only need a signed-in caller; each handler checks its own permission.
void addCustomerRoutes(Router& router) {
    router.add("GET", QStringLiteral("/api/v1/customers"), Guard::Signed, list);
    router.add("POST", QStringLiteral("/api/v1/customers"), Guard::Signed, create);
}

} // namespace demo
