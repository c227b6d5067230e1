// Accountable cash: the desk of persons with their balances, the period summary, expense categories, issues,
// returns and transfers with their reversals, and the person settings. Expense claims are in
// accountable_claims.cpp, files in money_files.cpp. Every balance comes from rules/accountable_balance.h.
#include "endpoints/accountable_common.h"
#include "endpoints/creation_audit.h"
#include "endpoints/endpoints.h"

#include "auth/crypto.h"
#include "rules/audit.h"
#include "rules/org_figures.h"
#include "wire/envelope.h"
#include "wire/validation.h"
#include "wire/values.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace demo {

namespace {

using namespace accountable;

const QStringList kMethods = {QStringLiteral("cash"), QStringLiteral("transfer")};
const QStringList kTransferStatuses = {QStringLiteral("pending"), QStringLiteral("accepted"),
                                       QStringLiteral("declined"), QStringLiteral("reversed")};
const QString kPermissionView = QStringLiteral("core.accountable.view");

const char* const kMonthTitles[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                    "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

// A yes/no query parameter: absent, "true" or "false"; anything else is a field error.
std::optional<bool> boolParam(const Request& request, const QString& name, QMap<QString, QString>& errors) {
    const QString value = request.param(name);
    if (value.isNull()) {
        return std::nullopt;
    }
    if (value == QLatin1String("true")) {
        return true;
    }
    if (value == QLatin1String("false")) {
        return false;
    }
    errors.insert(name, QStringLiteral("true или false"));
    return std::nullopt;
}

// The condition that keeps the rows of a list to the persons this caller sees (p is the person's alias).
void addPersonScope(const Caller& caller, QStringList& where, Binds& binds) {
    if (caller.scope == Scope::All) {
        return;
    }
    where.append(QStringLiteral("p.employee_id = :own_employee"));
    binds.emplace_back(QStringLiteral(":own_employee"), caller.employeeId.value_or(QString()));
}

QString whereClause(const QStringList& where) {
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
}

QJsonObject listOf(const QJsonArray& items, qint64 nowMs) {
    return listResponse(items, items.size(), QDateTime::fromMSecsSinceEpoch(nowMs));
}

// ---- Persons ----------------------------------------------------------------------------------------------

Response persons(Call& call) {
    if (auto refusal = call.require({kPermissionView})) {
        return *refusal;
    }
    const Request& request = call.request;
    QMap<QString, QString> errors;
    const auto activeOnly = boolParam(request, QStringLiteral("active_only"), errors);
    const QString order = request.param(QStringLiteral("order"));
    if (!order.isNull() && order != QLatin1String("age") && order != QLatin1String("amount")) {
        errors.insert(QStringLiteral("order"), QStringLiteral("age или amount"));
    }
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }

    QStringList where;
    Binds binds;
    // A switched-off person leaves the desk; asking for active_only=false brings him back (history lists).
    if (activeOnly.value_or(true)) {
        where.append(QStringLiteral("p.is_active = 1"));
    }
    const QString entity = request.param(QStringLiteral("legal_entity_id"));
    if (!entity.isNull()) {
        // A person belongs to the legal entities that issued him money and to the entity of his live
        // assignment; his balance stays one figure.
        where.append(QStringLiteral(
            "(EXISTS (SELECT 1 FROM cash_issues i WHERE i.person_id = p.id AND i.legal_entity_id = :le)"
            " OR EXISTS (SELECT 1 FROM assignments a WHERE a.employee_id = p.employee_id"
            " AND a.legal_entity_id = :le AND a.date_from <= :today"
            " AND (a.date_to IS NULL OR a.date_to >= :today)))"));
        binds.emplace_back(QStringLiteral(":le"), entity);
        binds.emplace_back(QStringLiteral(":today"), call.today.toString(Qt::ISODate));
    }
    const QString q = request.param(QStringLiteral("q")).trimmed();
    if (!q.isEmpty()) {
        where.append(QStringLiteral("e.search_text LIKE :q ESCAPE '\\'"));
        binds.emplace_back(QStringLiteral(":q"), likeContains(q));
    }
    addPersonScope(*call.caller, where, binds);

    Database& db = call.db();
    QSqlQuery rows = db.run(QStringLiteral("SELECT p.id, p.employee_id, ") + kEmployeeName +
                                QStringLiteral(", p.level, p.is_active, p.soft_limit, p.ledger_balance"
                                               " FROM accountable_persons p"
                                               " JOIN employees e ON e.id = p.employee_id") +
                                whereClause(where),
                            binds);
    std::vector<Person> found;
    while (rows.next()) {
        Person p;
        p.id = rows.value(0).toString();
        p.employeeId = rows.value(1).toString();
        p.name = rows.value(2).toString();
        p.level = rows.value(3).toString();
        p.active = rows.value(4).toInt() == 1;
        if (!rows.value(5).isNull()) {
            p.softLimit = rows.value(5).toLongLong();
        }
        p.ledger = rows.value(6).toLongLong();
        found.push_back(p);
    }
    rows.finish();

    const auto movements = loadMovements(db);
    const auto receipts = loadReceipts(db);
    struct Row {
        Person person;
        Balance balance;
        std::optional<qint64> days;
    };
    std::vector<Row> out;
    out.reserve(found.size());
    for (const Person& p : found) {
        const auto m = movements.find(p.id);
        const Balance b = balanceOf(m == movements.end() ? Movements{} : m->second);
        const auto r = receipts.find(p.id);
        out.push_back({p, b,
                       oldestUnreportedDays(r == receipts.end() ? std::vector<Receipt>{} : r->second,
                                            b.notReported, call.today)});
    }
    // By age: money forgotten longest first, then the larger balance; nothing outstanding goes last.
    // By amount: the largest balance first. The name settles ties, so the order never jitters.
    const bool byAmount = order == QLatin1String("amount");
    std::sort(out.begin(), out.end(), [byAmount](const Row& a, const Row& b) {
        if (!byAmount && a.days != b.days) {
            if (!a.days || !b.days) {
                return a.days.has_value();
            }
            return *a.days > *b.days;
        }
        if (a.balance.unconfirmedBalance != b.balance.unconfirmedBalance) {
            return a.balance.unconfirmedBalance > b.balance.unconfirmedBalance;
        }
        return a.person.name < b.person.name;
    });
    QJsonArray items;
    for (const Row& row : out) {
        items.append(personJson(row.person, row.balance, row.days));
    }
    return Response::json(listOf(items, call.nowMs));
}

Response person(Call& call) {
    if (auto refusal = call.require({kPermissionView})) {
        return *refusal;
    }
    const auto p = visiblePerson(call, call.params.at(0));
    if (!p) {
        return notFound(QStringLiteral("Подотчётное лицо не найдено"));
    }
    return Response::json(personCardJson(call.db(), *p, call.today));
}

// Threshold and switching accountability on or off. Switching it off with money on hand carries the balance
// over to a personal debt of the employee: the balance is written off the accountable account and the debt
// is kept in the debts register.
Response updatePerson(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.accountable.issue")})) {
        return *refusal;
    }
    const auto found = visiblePerson(call, call.params.at(0));
    if (!found) {
        return notFound(QStringLiteral("Подотчётное лицо не найдено"));
    }
    const Person& p = *found;
    BodyReader body(call.body);
    const Sent<qint64> softLimit = body.integer(QStringLiteral("soft_limit"), 0, kMaxAmount);
    std::optional<bool> active;
    const QJsonValue activeValue = call.body.value(QStringLiteral("is_active"));
    if (!activeValue.isUndefined()) {
        if (!activeValue.isBool()) {
            body.fail(QStringLiteral("is_active"), QStringLiteral("true или false"));
        } else {
            active = activeValue.toBool();
        }
    }
    const Sent<QString> basis = body.text(QStringLiteral("basis"), 1000);
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }

    Database& db = call.db();
    Transaction tx(db);
    const Balance before = loadBalance(db, p.id);
    const bool switchingOff = active.has_value() && !*active && p.active;
    std::optional<Kopecks> carried;
    if (switchingOff && before.unconfirmedBalance != 0) {
        if (before.unconfirmedBalance < 0) {
            // Writing off a negative balance would quietly cancel what the company owes the person.
            return refuse(409,
                          {QStringLiteral("company_owes_person"),
                           QStringLiteral("Компания должна этому человеку — выключить подотчётность "
                                          "сейчас нельзя"),
                           QStringLiteral("Он потратил на %1 больше, чем получил. При выключении этот долг "
                                          "компании перед ним пропал бы без следа.")
                               .arg(formatRubles(-before.unconfirmedBalance)),
                           QStringLiteral("верните ему разницу из кассы или примите его чеки, затем "
                                          "выключайте"),
                           {},
                           {}});
        }
        if (!basis.value || basis.value->size() < 3) {
            return refusals::invalid(
                {{QStringLiteral("basis"),
                  QStringLiteral("Основание обязательно: на человеке %1, они станут его долгом")
                      .arg(formatRubles(before.unconfirmedBalance))}});
        }
        if (auto refusal = call.require({QStringLiteral("core.debt.edit")})) {
            return *refusal;
        }
        carried = before.unconfirmedBalance;
    }

    QJsonObject changes;
    if (softLimit.present) {
        const QJsonValue from = p.softLimit ? QJsonValue(*p.softLimit) : QJsonValue(QJsonValue::Null);
        const QJsonValue to = softLimit.value ? QJsonValue(*softLimit.value) : QJsonValue(QJsonValue::Null);
        if (from != to) {
            db.run(QStringLiteral("UPDATE accountable_persons SET soft_limit = :v WHERE id = :id"),
                   {{QStringLiteral(":v"),
                     softLimit.value ? QVariant::fromValue<qint64>(*softLimit.value) : QVariant()},
                    {QStringLiteral(":id"), p.id}});
            changes.insert(QStringLiteral("soft_limit"),
                           QJsonObject{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}});
        }
    }
    if (active.has_value() && *active != p.active) {
        db.run(QStringLiteral(
                   "UPDATE accountable_persons SET is_active = :a, deactivated_at = :t WHERE id = :id"),
               {{QStringLiteral(":a"), *active ? 1 : 0},
                {QStringLiteral(":t"), *active ? QVariant() : QVariant::fromValue<qint64>(call.nowMs)},
                {QStringLiteral(":id"), p.id}});
        changes.insert(QStringLiteral("is_active"),
                       QJsonObject{{QStringLiteral("from"), p.active}, {QStringLiteral("to"), *active}});
    }
    if (carried) {
        const QString debtId = crypto::randomUuid();
        // The debt is withheld by the legal entity that issued him money last.
        const QVariant entity =
            db.scalar(QStringLiteral("SELECT legal_entity_id FROM cash_issues WHERE person_id = :p"
                                     " ORDER BY issued_at DESC, created_at DESC LIMIT 1"),
                      {{QStringLiteral(":p"), p.id}});
        db.run(
            QStringLiteral(
                "INSERT INTO debts (id, employee_id, legal_entity_id, debt_type, description, initial_amount,"
                " outstanding, status, origin, basis, created_at, created_by)"
                " VALUES (:id, :e, :le, 'accountable_balance', :d, :a, :a, 'active', 'accountable', :b, :t,"
                " :u)"),
            {{QStringLiteral(":id"), debtId},
             {QStringLiteral(":e"), p.employeeId},
             {QStringLiteral(":le"), entity.isValid() ? entity : QVariant()},
             {QStringLiteral(":d"), QStringLiteral("Неподтверждённый подотчётный остаток при выключении")},
             {QStringLiteral(":a"), QVariant::fromValue<qint64>(*carried)},
             {QStringLiteral(":b"), *basis.value},
             {QStringLiteral(":t"), call.nowMs},
             {QStringLiteral(":u"), call.caller->userId}});
        db.run(QStringLiteral("INSERT INTO accountable_write_offs (id, person_id, amount, debt_id, basis,"
                              " created_at, created_by) VALUES (:id, :p, :a, :d, :b, :t, :u)"),
               {{QStringLiteral(":id"), crypto::randomUuid()},
                {QStringLiteral(":p"), p.id},
                {QStringLiteral(":a"), QVariant::fromValue<qint64>(*carried)},
                {QStringLiteral(":d"), debtId},
                {QStringLiteral(":b"), *basis.value},
                {QStringLiteral(":t"), call.nowMs},
                {QStringLiteral(":u"), call.caller->userId}});
        moveLedger(db, p.id, -*carried);
        auditCreation(call, QStringLiteral("debt"), debtId, {{QStringLiteral("initial_amount"), *carried}},
                      *basis.value);
        changes.insert(QStringLiteral("carried_to_debt"),
                       QJsonObject{{QStringLiteral("from"), QJsonValue(QJsonValue::Null)},
                                   {QStringLiteral("to"), *carried}});
    }
    if (!changes.isEmpty()) {
        writeAudit(db,
                   {call.caller->userId, QStringLiteral("accountable_person"), p.id, QStringLiteral("update"),
                    changes, basis.value.value_or(QString())},
                   call.nowMs);
    }
    QJsonObject card = personCardJson(db, p, call.today);
    tx.commit();
    if (switchingOff) {
        card.insert(QStringLiteral("carried_to_debt"),
                    carried ? QJsonValue(*carried) : QJsonValue(QJsonValue::Null));
    }
    return Response::json(card);
}

// ---- Period summary
// ----------------------------------------------------------------------------------------

QJsonObject kpiValue(std::optional<qint64> amount, std::optional<qint64> count) {
    return {{QStringLiteral("state"), QStringLiteral("value")},
            {QStringLiteral("amount"), amount ? QJsonValue(*amount) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("count"), count ? QJsonValue(*count) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("reason"), QJsonValue(QJsonValue::Null)},
            {QStringLiteral("expected_from"), QJsonValue(QJsonValue::Null)}};
}

QJsonObject kpiZero(std::optional<qint64> amount, std::optional<qint64> count, const QString& reason) {
    QJsonObject out = kpiValue(amount, count);
    out.insert(QStringLiteral("state"), QStringLiteral("zero"));
    out.insert(QStringLiteral("reason"), reason);
    return out;
}

QJsonObject kpiUnknown(const QString& reason, const QString& expectedFrom) {
    return {{QStringLiteral("state"), QStringLiteral("unknown")},
            {QStringLiteral("amount"), QJsonValue(QJsonValue::Null)},
            {QStringLiteral("count"), QJsonValue(QJsonValue::Null)},
            {QStringLiteral("reason"), reason},
            {QStringLiteral("expected_from"), expectedFrom}};
}

QJsonObject moneyKpi(qint64 amount, const QString& zeroReason) {
    return amount == 0 ? kpiZero(qint64{0}, std::nullopt, zeroReason) : kpiValue(amount, std::nullopt);
}

QJsonObject countKpi(qint64 count, const QString& zeroReason) {
    return count == 0 ? kpiZero(std::nullopt, qint64{0}, zeroReason) : kpiValue(std::nullopt, count);
}

Response dashboard(Call& call) {
    if (auto refusal = call.require({kPermissionView})) {
        return *refusal;
    }
    const Request& request = call.request;
    QMap<QString, QString> errors;
    int year = call.today.year();
    int month = call.today.month();
    const QString yearText = request.param(QStringLiteral("year"));
    const QString monthText = request.param(QStringLiteral("month"));
    // The period travels as a pair; a year alone says nothing about the month and is ignored.
    if (!yearText.isNull() && !monthText.isNull()) {
        bool yearOk = false;
        bool monthOk = false;
        const int y = yearText.toInt(&yearOk);
        const int m = monthText.toInt(&monthOk);
        if (!yearOk || y < 2000 || y > 2100) {
            errors.insert(QStringLiteral("year"), QStringLiteral("Год от 2000 до 2100"));
        }
        if (!monthOk || m < 1 || m > 12) {
            errors.insert(QStringLiteral("month"), QStringLiteral("Месяц от 1 до 12"));
        }
        year = y;
        month = m;
    } else if (yearText.isNull() && !monthText.isNull()) {
        errors.insert(QStringLiteral("year"), QStringLiteral("Месяц передаётся вместе с годом"));
    }
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    const QDate from(year, month, 1);
    const QDate to = from.addMonths(1).addDays(-1);
    const QString periodTitle =
        QString::fromUtf8(kMonthTitles[month - 1]) + QLatin1Char(' ') + QString::number(year);
    const QString entity = request.param(QStringLiteral("legal_entity_id"));
    Database& db = call.db();

    // Unconfirmed money in the field: the positive balances of the active persons this caller sees. A
    // negative balance is the company's debt to a person and would hide money that is out there.
    QStringList where{QStringLiteral("p.is_active = 1")};
    Binds binds;
    if (!entity.isNull()) {
        where.append(QStringLiteral(
            "(EXISTS (SELECT 1 FROM cash_issues i WHERE i.person_id = p.id AND i.legal_entity_id = :le)"
            " OR EXISTS (SELECT 1 FROM assignments a WHERE a.employee_id = p.employee_id"
            " AND a.legal_entity_id = :le AND a.date_from <= :today"
            " AND (a.date_to IS NULL OR a.date_to >= :today)))"));
        binds.emplace_back(QStringLiteral(":le"), entity);
        binds.emplace_back(QStringLiteral(":today"), call.today.toString(Qt::ISODate));
    }
    addPersonScope(*call.caller, where, binds);
    QSqlQuery ids =
        db.run(QStringLiteral("SELECT p.id FROM accountable_persons p") + whereClause(where), binds);
    QStringList personIds;
    while (ids.next()) {
        personIds.append(ids.value(0).toString());
    }
    ids.finish();
    const auto movements = loadMovements(db);
    qint64 unconfirmed = 0;
    qint64 withBalance = 0;
    for (const QString& id : personIds) {
        const auto m = movements.find(id);
        if (m == movements.end()) {
            continue;
        }
        const Balance b = balanceOf(m->second);
        if (b.unconfirmedBalance > 0) {
            unconfirmed += b.unconfirmedBalance;
            ++withBalance;
        }
    }

    QJsonObject out;
    out.insert(QStringLiteral("unconfirmed_total"),
               moneyKpi(unconfirmed, QStringLiteral("Ни на ком нет неподтверждённых денег: всё выданное "
                                                    "возвращено или подтверждено чеками")));
    out.insert(QStringLiteral("people_with_balance"),
               countKpi(withBalance, QStringLiteral("Деньги под отчётом ни на ком не висят")));

    const QString needsRight = QStringLiteral("право «Сводка и дела»");
    if (call.caller->can(QStringLiteral("core.dashboard.view")) && call.caller->scope == Scope::All) {
        Binds debtBinds;
        // In force: what the people registry counts as a debt too (being withheld, rescheduled, paused or
        // handed to collectors), so that the two screens agree.
        QString debtSql =
            QStringLiteral("SELECT coalesce(sum(outstanding), 0) FROM debts WHERE outstanding > 0"
                           " AND status IN ('active', 'restructured', 'suspended', 'external_collection')");
        if (!entity.isNull()) {
            debtSql += QStringLiteral(" AND legal_entity_id = :le");
            debtBinds.emplace_back(QStringLiteral(":le"), entity);
        }
        out.insert(QStringLiteral("debts_total"),
                   moneyKpi(db.scalar(debtSql, debtBinds).toLongLong(),
                            QStringLiteral("Действующих долгов сотрудников нет")));
        // Understaffed sites today, by the directory's own staffing figures.
        const auto staffing = allSiteStaffing(db, call.today);
        qint64 understaffed = 0;
        QSet<QString> entitySites;
        if (!entity.isNull()) {
            QSqlQuery sites =
                db.run(QStringLiteral("SELECT id FROM sites WHERE legal_entity_id = :le AND is_active = 1"),
                       {{QStringLiteral(":le"), entity}});
            while (sites.next()) {
                entitySites.insert(sites.value(0).toString());
            }
        }
        for (const auto& [siteId, figures] : staffing) {
            if (figures.deficit() > 0 && (entity.isNull() || entitySites.contains(siteId))) {
                ++understaffed;
            }
        }
        out.insert(QStringLiteral("understaffed_sites"),
                   countKpi(understaffed, QStringLiteral("Все активные посты закрыты людьми")));
        // Pay sheets and timesheets are not kept by this server yet: the figures built on them are unknown
        // rather than zero.
        out.insert(QStringLiteral("payable_total"),
                   kpiUnknown(QStringLiteral("Считается по ведомостям периода"),
                              QStringLiteral("ведомости за %1 ещё не посчитаны").arg(periodTitle.toLower())));
        out.insert(
            QStringLiteral("debts_to_withhold"),
            kpiUnknown(
                QStringLiteral("Удержания считаются по посчитанным ведомостям периода"),
                QStringLiteral("ни одна ведомость за %1 ещё не посчитана").arg(periodTitle.toLower())));
        out.insert(QStringLiteral("understaffed_hours"),
                   kpiUnknown(QStringLiteral("Недобор в часах считается по табелям месяца"),
                              QStringLiteral("табели за %1 ещё не заполнены").arg(periodTitle.toLower())));
    } else {
        const QString reason = QStringLiteral("Эти цифры видит финансовый отдел");
        for (const char* key : {"debts_total", "understaffed_sites", "payable_total", "debts_to_withhold",
                                "understaffed_hours"}) {
            out.insert(QString::fromLatin1(key), kpiUnknown(reason, needsRight));
        }
    }
    out.insert(QStringLiteral("period_from"), from.toString(Qt::ISODate));
    out.insert(QStringLiteral("period_to"), to.toString(Qt::ISODate));
    out.insert(QStringLiteral("period_title"), periodTitle);
    out.insert(QStringLiteral("generated_at"), isoMoment(call.nowMs));
    return Response::json(out);
}

// ---- Categories
// --------------------------------------------------------------------------------------------

Response categories(Call& call) {
    if (auto refusal = call.require({kPermissionView})) {
        return *refusal;
    }
    QSqlQuery q = call.db().run(QStringLiteral(
        "SELECT id, code, title, kind, needs_recipient, creates_debt, creates_debt_type, link_to_advance,"
        " sort_order, is_active FROM expense_categories ORDER BY sort_order, title"));
    QJsonArray items;
    while (q.next()) {
        items.append(QJsonObject{{QStringLiteral("id"), q.value(0).toString()},
                                 {QStringLiteral("code"), q.value(1).toString()},
                                 {QStringLiteral("title"), q.value(2).toString()},
                                 {QStringLiteral("kind"), q.value(3).toString()},
                                 {QStringLiteral("needs_recipient"), q.value(4).toInt() == 1},
                                 {QStringLiteral("creates_debt"), q.value(5).toInt() == 1},
                                 {QStringLiteral("creates_debt_type"), textOrNull(q.value(6))},
                                 {QStringLiteral("link_to_advance"), q.value(7).toInt() == 1},
                                 {QStringLiteral("sort_order"), q.value(8).toLongLong()},
                                 {QStringLiteral("is_active"), q.value(9).toInt() == 1}});
    }
    return Response::json(listOf(items, call.nowMs));
}

// ---- Issues and returns
// ------------------------------------------------------------------------------------

// The two kinds of posted cash rows differ only in a few columns; one description serves both.
struct Posting {
    QString table;        // cash_issues / cash_returns
    QString dateColumn;   // issued_at / returned_at
    QString auditEntity;  // cash_issue / cash_return
    QString notFoundText; // "Выдача не найдена"
    bool isIssue = true;
};

const Posting kIssue{QStringLiteral("cash_issues"), QStringLiteral("issued_at"), QStringLiteral("cash_issue"),
                     QStringLiteral("Выдача не найдена"), true};
const Posting kReturn{QStringLiteral("cash_returns"), QStringLiteral("returned_at"),
                      QStringLiteral("cash_return"), QStringLiteral("Возврат не найден"), false};

QString postingColumns(const Posting& kind) {
    return QStringLiteral("SELECT r.id, r.person_id, ") + kEmployeeName +
           QStringLiteral(
               ", r.amount, r.method, r.status, r.%1, r.reversal_of_id, r.reversal_basis, r.created_at,"
               " r.balance_after%2 FROM %3 r JOIN accountable_persons p ON p.id = r.person_id"
               " JOIN employees e ON e.id = p.employee_id")
               .arg(kind.dateColumn,
                    kind.isIssue ? QStringLiteral(", r.legal_entity_id, r.number, r.purpose") : QString(),
                    kind.table);
}

QJsonObject postingJson(const Posting& kind, const QSqlQuery& q) {
    QJsonObject out{{QStringLiteral("id"), q.value(0).toString()},
                    {QStringLiteral("accountable_person_id"), q.value(1).toString()},
                    {QStringLiteral("employee_name"), q.value(2).toString()},
                    {QStringLiteral("amount"), q.value(3).toLongLong()},
                    {QStringLiteral("method"), q.value(4).toString()},
                    {QStringLiteral("status"), q.value(5).toString()},
                    {kind.dateColumn, q.value(6).toString()},
                    {QStringLiteral("reversal_of_id"), textOrNull(q.value(7))},
                    {QStringLiteral("reversal_basis"), textOrNull(q.value(8))},
                    {QStringLiteral("created_at"), isoMoment(q.value(9).toLongLong())},
                    {QStringLiteral("balance_after"), integerOrNull(q.value(10))},
                    {QStringLiteral("warning"), QJsonValue(QJsonValue::Null)},
                    {QStringLiteral("idempotent_replay"), false}};
    if (kind.isIssue) {
        out.insert(QStringLiteral("legal_entity_id"), q.value(11).toString());
        out.insert(QStringLiteral("number"), textOrNull(q.value(12)));
        out.insert(QStringLiteral("purpose"), textOrNull(q.value(13)));
    }
    return out;
}

std::optional<QJsonObject> onePosting(Database& db, const Posting& kind, const QString& id) {
    QSqlQuery q =
        db.run(postingColumns(kind) + QStringLiteral(" WHERE r.id = :id"), {{QStringLiteral(":id"), id}});
    if (!q.next()) {
        return std::nullopt;
    }
    return postingJson(kind, q);
}

Response listPostings(Call& call, const Posting& kind) {
    if (auto refusal = call.require({kPermissionView})) {
        return *refusal;
    }
    QMap<QString, QString> errors;
    const auto withReversed = boolParam(call.request, QStringLiteral("with_reversed"), errors);
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    QStringList where;
    Binds binds;
    const QString personId = call.request.param(QStringLiteral("person_id"));
    if (!personId.isNull()) {
        where.append(QStringLiteral("r.person_id = :person"));
        binds.emplace_back(QStringLiteral(":person"), personId);
    }
    if (!withReversed.value_or(false)) {
        where.append(QStringLiteral("r.status = 'posted' AND r.reversal_of_id IS NULL"));
    }
    addPersonScope(*call.caller, where, binds);
    QSqlQuery q =
        call.db().run(postingColumns(kind) + whereClause(where) +
                          QStringLiteral(" ORDER BY r.%1 DESC, r.created_at DESC, r.id").arg(kind.dateColumn),
                      binds);
    QJsonArray items;
    while (q.next()) {
        items.append(postingJson(kind, q));
    }
    return Response::json(listOf(items, call.nowMs));
}

// Reads the fields an issue and a return share; fills person, amount and method or marks the body.
struct PostingIn {
    std::optional<Person> person;
    qint64 amount = 0;
    QString method;
};

PostingIn readPostingIn(Call& call, BodyReader& body) {
    PostingIn in;
    const QString personId = body.requiredText(QStringLiteral("accountable_person_id"), 100,
                                               QStringLiteral("Выберите подотчётное лицо"));
    if (!personId.isEmpty()) {
        in.person = visiblePerson(call, personId);
        if (!in.person) {
            body.fail(QStringLiteral("accountable_person_id"),
                      QStringLiteral("Нет такого подотчётного лица"));
        }
    }
    const Sent<qint64> amount = body.integer(QStringLiteral("amount"), 1, kMaxAmount);
    if (!amount.value && !body.errors().contains(QStringLiteral("amount"))) {
        body.fail(QStringLiteral("amount"), QStringLiteral("Укажите сумму в копейках"));
    }
    in.amount = amount.value.value_or(0);
    in.method = body.requiredText(QStringLiteral("method"), 20, QStringLiteral("Выберите способ"));
    if (!in.method.isEmpty() && !kMethods.contains(in.method)) {
        body.fail(QStringLiteral("method"), QStringLiteral("cash или transfer"));
    }
    return in;
}

Response registerIssue(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.accountable.issue")})) {
        return *refusal;
    }
    BodyReader body(call.body);
    PostingIn in = readPostingIn(call, body);
    const QString entity = body.requiredText(QStringLiteral("legal_entity_id"), 100,
                                             QStringLiteral("Выберите юридическое лицо"));
    Database& db = call.db();
    if (!entity.isEmpty() &&
        db.scalar(QStringLiteral("SELECT count(*) FROM legal_entities WHERE id = :id AND is_active = 1"),
                  {{QStringLiteral(":id"), entity}})
                .toInt() == 0) {
        body.fail(QStringLiteral("legal_entity_id"), QStringLiteral("Нет такого действующего юрлица"));
    }
    const Sent<QString> purpose = body.text(QStringLiteral("purpose"), 500);
    if (in.person && !in.person->active) {
        body.fail(QStringLiteral("accountable_person_id"),
                  QStringLiteral("Подотчётность человека выключена: сначала включите её в настройках"));
    }
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    const Person& p = *in.person;

    Transaction tx(db);
    const QString id = crypto::randomUuid();
    const qint64 number =
        db.scalar(QStringLiteral("SELECT count(*) + 1 FROM cash_issues WHERE legal_entity_id = :le"
                                 " AND reversal_of_id IS NULL"),
                  {{QStringLiteral(":le"), entity}})
            .toLongLong();
    moveLedger(db, p.id, in.amount);
    const Kopecks balanceAfter = loadBalance(db, p.id).unconfirmedBalance + in.amount;
    db.run(QStringLiteral("INSERT INTO cash_issues (id, person_id, legal_entity_id, number, amount, method,"
                          " purpose, status, issued_at, balance_after, created_at, created_by)"
                          " VALUES (:id, :p, :le, :n, :a, :m, :pu, 'posted', :d, :b, :t, :u)"),
           {{QStringLiteral(":id"), id},
            {QStringLiteral(":p"), p.id},
            {QStringLiteral(":le"), entity},
            {QStringLiteral(":n"), QString::number(number)},
            {QStringLiteral(":a"), QVariant::fromValue<qint64>(in.amount)},
            {QStringLiteral(":m"), in.method},
            {QStringLiteral(":pu"), purpose.value ? QVariant(*purpose.value) : QVariant()},
            {QStringLiteral(":d"), call.today.toString(Qt::ISODate)},
            {QStringLiteral(":b"), QVariant::fromValue<qint64>(balanceAfter)},
            {QStringLiteral(":t"), call.nowMs},
            {QStringLiteral(":u"), call.caller->userId}});
    QJsonObject out = *onePosting(db, kIssue, id);
    const auto warning = issueWarning(p.name, balanceAfter, p.softLimit);
    out.insert(QStringLiteral("warning"), warning ? QJsonValue(*warning) : QJsonValue(QJsonValue::Null));
    QJsonObject audited = out;
    audited.remove(QStringLiteral("idempotent_replay"));
    audited.remove(QStringLiteral("warning"));
    auditCreation(call, kIssue.auditEntity, id, audited);
    notifyEmployee(call, p.employeeId, QStringLiteral("cash_issue"), QStringLiteral("Выдача под отчёт"),
                   QStringLiteral("Вам выдано под отчёт %1").arg(formatRubles(in.amount)),
                   purpose.value.value_or(QString()), QStringLiteral("cash_issue"), id);
    tx.commit();
    return Response::json(out, 201);
}

Response registerReturn(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.accountable.return")})) {
        return *refusal;
    }
    BodyReader body(call.body);
    PostingIn in = readPostingIn(call, body);
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    const Person& p = *in.person;
    Database& db = call.db();
    Transaction tx(db);
    const QString id = crypto::randomUuid();
    moveLedger(db, p.id, -in.amount);
    // A return larger than the balance is taken: the cash is at the desk, and the company now owes him.
    const Kopecks balanceAfter = loadBalance(db, p.id).unconfirmedBalance - in.amount;
    db.run(QStringLiteral("INSERT INTO cash_returns (id, person_id, amount, method, status, returned_at,"
                          " balance_after, created_at, created_by)"
                          " VALUES (:id, :p, :a, :m, 'posted', :d, :b, :t, :u)"),
           {{QStringLiteral(":id"), id},
            {QStringLiteral(":p"), p.id},
            {QStringLiteral(":a"), QVariant::fromValue<qint64>(in.amount)},
            {QStringLiteral(":m"), in.method},
            {QStringLiteral(":d"), call.today.toString(Qt::ISODate)},
            {QStringLiteral(":b"), QVariant::fromValue<qint64>(balanceAfter)},
            {QStringLiteral(":t"), call.nowMs},
            {QStringLiteral(":u"), call.caller->userId}});
    QJsonObject out = *onePosting(db, kReturn, id);
    const auto warning = returnWarning(balanceAfter);
    out.insert(QStringLiteral("warning"), warning ? QJsonValue(*warning) : QJsonValue(QJsonValue::Null));
    QJsonObject audited = out;
    audited.remove(QStringLiteral("idempotent_replay"));
    audited.remove(QStringLiteral("warning"));
    auditCreation(call, kReturn.auditEntity, id, audited);
    tx.commit();
    return Response::json(out, 201);
}

// A reversal adds the negative of the record with a reference to it and marks the record reversed. Neither
// can be reversed again: the record is no longer posted, and a reversing entry is never a target.
Response reversePosting(Call& call, const Posting& kind) {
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
    Database& db = call.db();
    const QString id = call.params.at(0);
    const auto record = onePosting(db, kind, id);
    if (!record) {
        return notFound(kind.notFoundText);
    }
    const auto p = visiblePerson(call, record->value(QStringLiteral("accountable_person_id")).toString());
    if (!p) {
        return notFound(kind.notFoundText);
    }
    if (!record->value(QStringLiteral("reversal_of_id")).isNull()) {
        return refuse(409,
                      {QStringLiteral("reversal_not_reversible"),
                       QStringLiteral("Обратную запись отменить нельзя"),
                       QStringLiteral("Эта запись сама отменяет другую; отмена отмены в денежной истории "
                                      "не делается."),
                       QStringLiteral("если отменили по ошибке, оформите операцию заново"),
                       {},
                       {}});
    }
    if (record->value(QStringLiteral("status")).toString() != QLatin1String("posted")) {
        return refuse(409, {QStringLiteral("already_reversed"),
                            QStringLiteral("Запись уже отменена"),
                            QStringLiteral("У неё есть обратная запись; второй раз её не отменяют."),
                            QStringLiteral("обновите список"),
                            {},
                            {}});
    }
    const qint64 amount = record->value(QStringLiteral("amount")).toInteger();
    Transaction tx(db);
    const QString reversalId = crypto::randomUuid();
    // An issue reversed lowers the balance, a return reversed raises it again.
    const Kopecks delta = kind.isIssue ? -amount : amount;
    moveLedger(db, p->id, delta);
    const Kopecks balanceAfter = loadBalance(db, p->id).unconfirmedBalance + delta;
    const QVariant balance = QVariant::fromValue<qint64>(balanceAfter);
    if (kind.isIssue) {
        db.run(
            QStringLiteral(
                "INSERT INTO cash_issues (id, person_id, legal_entity_id, number, amount, method, purpose,"
                " status, issued_at, reversal_of_id, reversal_basis, balance_after, created_at, created_by)"
                " SELECT :nid, person_id, legal_entity_id, NULL, -amount, method, purpose, 'posted', :d, id,"
                " :basis, :b, :t, :u FROM cash_issues WHERE id = :id"),
            {{QStringLiteral(":nid"), reversalId},
             {QStringLiteral(":d"), call.today.toString(Qt::ISODate)},
             {QStringLiteral(":basis"), basis},
             {QStringLiteral(":b"), balance},
             {QStringLiteral(":t"), call.nowMs},
             {QStringLiteral(":u"), call.caller->userId},
             {QStringLiteral(":id"), id}});
    } else {
        db.run(QStringLiteral("INSERT INTO cash_returns (id, person_id, amount, method, status, returned_at, "
                              "reversal_of_id,"
                              " reversal_basis, balance_after, created_at, created_by)"
                              " SELECT :nid, person_id, -amount, method, 'posted', :d, id, :basis, :b, :t, :u"
                              " FROM cash_returns WHERE id = :id"),
               {{QStringLiteral(":nid"), reversalId},
                {QStringLiteral(":d"), call.today.toString(Qt::ISODate)},
                {QStringLiteral(":basis"), basis},
                {QStringLiteral(":b"), balance},
                {QStringLiteral(":t"), call.nowMs},
                {QStringLiteral(":u"), call.caller->userId},
                {QStringLiteral(":id"), id}});
    }
    db.run(QStringLiteral("UPDATE %1 SET status = 'reversed', reversal_basis = :basis WHERE id = :id")
               .arg(kind.table),
           {{QStringLiteral(":basis"), basis}, {QStringLiteral(":id"), id}});
    writeAudit(db,
               {call.caller->userId, kind.auditEntity, id, QStringLiteral("reverse"),
                QJsonObject{{QStringLiteral("status"),
                             QJsonObject{{QStringLiteral("from"), QStringLiteral("posted")},
                                         {QStringLiteral("to"), QStringLiteral("reversed")}}},
                            {QStringLiteral("reversed_by_id"),
                             QJsonObject{{QStringLiteral("from"), QJsonValue(QJsonValue::Null)},
                                         {QStringLiteral("to"), reversalId}}}},
                basis},
               call.nowMs);
    // The answer is the cancelled record as it now stands, with the balance the reversal left.
    QJsonObject out = *onePosting(db, kind, id);
    out.insert(QStringLiteral("balance_after"), balanceAfter);
    if (kind.isIssue) {
        notifyEmployee(call, p->employeeId, QStringLiteral("cash_issue"), QStringLiteral("Выдача под отчёт"),
                       QStringLiteral("Выдача %1 отменена").arg(formatRubles(amount)), basis,
                       QStringLiteral("cash_issue"), id);
    }
    tx.commit();
    return Response::json(out);
}

// ---- Transfers
// ---------------------------------------------------------------------------------------------

const QString kTransferColumns =
    QStringLiteral("SELECT t.id, t.from_person_id, ") +
    QStringLiteral("(fe.last_name || ' ' || fe.first_name || "
                   "coalesce(' ' || fe.middle_name, ''))") +
    QStringLiteral(
        ", t.to_person_id, (te.last_name || ' ' || te.first_name || coalesce(' ' || te.middle_name, ''))"
        ", t.amount, t.status, t.basis, t.transferred_at, t.confirmed_at, t.confirmed_by, t.declined_at,"
        " t.decline_reason, t.created_at, t.sender_balance_after, t.receiver_balance_after"
        " FROM cash_transfers t"
        " JOIN accountable_persons fp ON fp.id = t.from_person_id"
        " JOIN employees fe ON fe.id = fp.employee_id"
        " JOIN accountable_persons tp ON tp.id = t.to_person_id"
        " JOIN employees te ON te.id = tp.employee_id");

QJsonObject transferJson(const QSqlQuery& q) {
    return {{QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("from_person_id"), q.value(1).toString()},
            {QStringLiteral("from_employee_name"), q.value(2).toString()},
            {QStringLiteral("to_person_id"), q.value(3).toString()},
            {QStringLiteral("to_employee_name"), q.value(4).toString()},
            {QStringLiteral("amount"), q.value(5).toLongLong()},
            {QStringLiteral("status"), q.value(6).toString()},
            {QStringLiteral("basis"), textOrNull(q.value(7))},
            {QStringLiteral("transferred_at"), q.value(8).toString()},
            {QStringLiteral("confirmed_at"), momentOrNull(q.value(9))},
            {QStringLiteral("confirmed_by"), textOrNull(q.value(10))},
            {QStringLiteral("declined_at"), momentOrNull(q.value(11))},
            {QStringLiteral("decline_reason"), textOrNull(q.value(12))},
            {QStringLiteral("created_at"), isoMoment(q.value(13).toLongLong())},
            {QStringLiteral("sender_balance_after"), integerOrNull(q.value(14))},
            {QStringLiteral("receiver_balance_after"), integerOrNull(q.value(15))},
            {QStringLiteral("idempotent_replay"), false}};
}

std::optional<QJsonObject> oneTransfer(Database& db, const QString& id) {
    QSqlQuery q =
        db.run(kTransferColumns + QStringLiteral(" WHERE t.id = :id"), {{QStringLiteral(":id"), id}});
    if (!q.next()) {
        return std::nullopt;
    }
    return transferJson(q);
}

Response transfers(Call& call) {
    if (auto refusal = call.require({kPermissionView})) {
        return *refusal;
    }
    QStringList where;
    Binds binds;
    const QString personId = call.request.param(QStringLiteral("person_id"));
    if (!personId.isNull()) {
        where.append(QStringLiteral("(t.from_person_id = :person OR t.to_person_id = :person)"));
        binds.emplace_back(QStringLiteral(":person"), personId);
    }
    const QStringList statuses =
        call.request.query.allQueryItemValues(QStringLiteral("status"), QUrl::FullyDecoded);
    if (!statuses.isEmpty()) {
        QStringList marks;
        for (qsizetype i = 0; i < statuses.size(); ++i) {
            if (!kTransferStatuses.contains(statuses[i])) {
                return refusals::invalid(
                    {{QStringLiteral("status"), QStringLiteral("Нет такого состояния передачи")}});
            }
            const QString mark = QStringLiteral(":s%1").arg(i);
            marks.append(mark);
            binds.emplace_back(mark, statuses[i]);
        }
        where.append(QStringLiteral("t.status IN (%1)").arg(marks.join(QStringLiteral(", "))));
    }
    if (call.caller->scope != Scope::All) {
        where.append(QStringLiteral("(fp.employee_id = :own_employee OR tp.employee_id = :own_employee)"));
        binds.emplace_back(QStringLiteral(":own_employee"), call.caller->employeeId.value_or(QString()));
    }
    QSqlQuery q =
        call.db().run(kTransferColumns + whereClause(where) +
                          QStringLiteral(" ORDER BY t.transferred_at DESC, t.created_at DESC, t.id"),
                      binds);
    QJsonArray items;
    while (q.next()) {
        items.append(transferJson(q));
    }
    return Response::json(listOf(items, call.nowMs));
}

bool isOwn(const Caller& caller, const Person& person) {
    return caller.employeeId && *caller.employeeId == person.employeeId;
}

// A transfer is entered by the finance department for both sides (confirmed at once: it enters a hand-over
// that already happened) or by the sender himself from his own balance (it then waits for the receiver).
// Nobody confirms for the receiver a transfer out of his own pocket, whatever his rights: the receiver's word
// that the money arrived is the only evidence the hand-over has.
Response startTransfer(Call& call) {
    const QString right = QStringLiteral("core.accountable.transfer");
    // Without the right one may only hand over one's own money.
    if (!call.caller->can(right)) {
        const auto own = ownPerson(call);
        const QJsonValue from = call.body.value(QStringLiteral("from_person_id"));
        if (!own || (from.isString() && !from.toString().trimmed().isEmpty() &&
                     from.toString().trimmed() != own->id)) {
            return *call.require({right});
        }
    }
    BodyReader body(call.body);
    const Sent<QString> fromId = body.text(QStringLiteral("from_person_id"), 100);
    const QString toId = body.requiredText(QStringLiteral("to_person_id"), 100,
                                           QStringLiteral("Выберите, кому передают деньги"));
    const Sent<qint64> amount = body.integer(QStringLiteral("amount"), 1, kMaxAmount);
    if (!amount.value && !body.errors().contains(QStringLiteral("amount"))) {
        body.fail(QStringLiteral("amount"), QStringLiteral("Укажите сумму в копейках"));
    }
    const Sent<QString> basis = body.text(QStringLiteral("basis"), 500);
    bool confirmNow = false;
    const QJsonValue confirmValue = call.body.value(QStringLiteral("confirm_immediately"));
    if (!confirmValue.isUndefined() && !confirmValue.isNull()) {
        if (!confirmValue.isBool()) {
            body.fail(QStringLiteral("confirm_immediately"), QStringLiteral("true или false"));
        }
        confirmNow = confirmValue.toBool();
    }
    std::optional<Person> sender;
    if (fromId.value) {
        sender = visiblePerson(call, *fromId.value);
        if (!sender) {
            body.fail(QStringLiteral("from_person_id"), QStringLiteral("Нет такого подотчётного лица"));
        }
    } else {
        sender = ownPerson(call);
        if (!sender) {
            body.fail(QStringLiteral("from_person_id"), QStringLiteral("Укажите, от кого передают деньги"));
        }
    }
    // The receiver is looked up whatever the caller's scope: a senior hands his cash to a colleague he does
    // not otherwise see.
    std::optional<Person> receiver;
    if (!toId.isEmpty()) {
        receiver = findPerson(call.db(), toId);
        if (!receiver) {
            body.fail(QStringLiteral("to_person_id"), QStringLiteral("Нет такого подотчётного лица"));
        } else if (!receiver->active) {
            body.fail(QStringLiteral("to_person_id"), QStringLiteral("Подотчётность получателя выключена"));
        } else if (sender && receiver->id == sender->id) {
            body.fail(QStringLiteral("to_person_id"), QStringLiteral("Передать деньги самому себе нельзя"));
        }
    }
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    const bool ownMoney = isOwn(*call.caller, *sender);
    if (!ownMoney) {
        if (auto refusal = call.require({right})) {
            return *refusal;
        }
    }
    if (confirmNow) {
        if (auto refusal = call.require({right})) {
            return *refusal;
        }
        if (ownMoney) {
            return refuse(403,
                          {QStringLiteral("self_confirmation"),
                           QStringLiteral("Подтвердить получение за получателя нельзя"),
                           QStringLiteral("Вы передаёте деньги со своего остатка, а получение подтверждает "
                                          "тот, кто их взял."),
                           QStringLiteral("отправьте передачу без подтверждения — получатель подтвердит её "
                                          "сам, либо попросите оформить её финансовый отдел"),
                           {},
                           {}});
        }
    }

    Database& db = call.db();
    Transaction tx(db);
    const Balance senderBefore = loadBalance(db, sender->id);
    if (*amount.value > senderBefore.freeBalance()) {
        const Kopecks free = std::max<Kopecks>(0, senderBefore.freeBalance());
        QString hint = QStringLiteral("На %1 сейчас %2")
                           .arg(sender->name, formatRubles(senderBefore.unconfirmedBalance));
        if (senderBefore.inTransitOut > 0) {
            hint += QStringLiteral(", из них %1 уже в пути к другим")
                        .arg(formatRubles(senderBefore.inTransitOut));
        }
        hint +=
            QStringLiteral(": передать можно не больше %1. Иначе сумма уйдёт в минус у одного и задвоится у "
                           "другого.")
                .arg(formatRubles(free));
        return refuse(422, {QStringLiteral("amount_above_free_balance"),
                            QStringLiteral("Сумма больше свободного остатка"),
                            hint,
                            QStringLiteral("уменьшите сумму"),
                            {{QStringLiteral("amount"),
                              QStringLiteral("Не больше свободного остатка %1").arg(formatRubles(free))}},
                            QJsonObject{{QStringLiteral("free_balance"), free}}});
    }
    const QString id = crypto::randomUuid();
    const Balance receiverBefore = loadBalance(db, receiver->id);
    Kopecks senderAfter = senderBefore.unconfirmedBalance;
    Kopecks receiverAfter = receiverBefore.unconfirmedBalance;
    if (confirmNow) {
        senderAfter -= *amount.value;
        receiverAfter += *amount.value;
        moveLedger(db, sender->id, -*amount.value);
        moveLedger(db, receiver->id, *amount.value);
    }
    db.run(QStringLiteral("INSERT INTO cash_transfers (id, from_person_id, to_person_id, amount, status, "
                          "basis, transferred_at,"
                          " confirmed_at, confirmed_by, sender_balance_after, receiver_balance_after, "
                          "created_at, created_by)"
                          " VALUES (:id, :f, :to, :a, :s, :basis, :d, :ct, :cb, :sb, :rb, :t, :u)"),
           {{QStringLiteral(":id"), id},
            {QStringLiteral(":f"), sender->id},
            {QStringLiteral(":to"), receiver->id},
            {QStringLiteral(":a"), QVariant::fromValue<qint64>(*amount.value)},
            {QStringLiteral(":s"), confirmNow ? QStringLiteral("accepted") : QStringLiteral("pending")},
            {QStringLiteral(":basis"), basis.value ? QVariant(*basis.value) : QVariant()},
            {QStringLiteral(":d"), call.today.toString(Qt::ISODate)},
            {QStringLiteral(":ct"), confirmNow ? QVariant::fromValue<qint64>(call.nowMs) : QVariant()},
            {QStringLiteral(":cb"), confirmNow ? QVariant(call.caller->displayName) : QVariant()},
            {QStringLiteral(":sb"), QVariant::fromValue<qint64>(senderAfter)},
            {QStringLiteral(":rb"), QVariant::fromValue<qint64>(receiverAfter)},
            {QStringLiteral(":t"), call.nowMs},
            {QStringLiteral(":u"), call.caller->userId}});
    QJsonObject out = *oneTransfer(db, id);
    QJsonObject audited = out;
    audited.remove(QStringLiteral("idempotent_replay"));
    auditCreation(call, QStringLiteral("cash_transfer"), id, audited, basis.value.value_or(QString()));
    const QString money = formatRubles(*amount.value);
    notifyEmployee(
        call, receiver->employeeId, QStringLiteral("cash_transfer"), QStringLiteral("Передача подотчёта"),
        confirmNow ? QStringLiteral("%1 передал(а) вам %2 под отчёт").arg(sender->name, money)
                   : QStringLiteral("%1 передаёт вам %2 — подтвердите получение").arg(sender->name, money),
        basis.value.value_or(QString()), QStringLiteral("cash_transfer"), id);
    tx.commit();
    return Response::json(out, 201);
}

// The receiver's answer to a transfer that waits for him (the field application asks these). The receiver
// himself answers, or the finance department for him when it is not the sender's own money.
Response answerTransfer(Call& call, bool confirm) {
    const QString id = call.params.at(0);
    Database& db = call.db();
    const auto transfer = oneTransfer(db, id);
    if (!transfer) {
        return notFound(QStringLiteral("Передача не найдена"));
    }
    const auto sender = findPerson(db, transfer->value(QStringLiteral("from_person_id")).toString());
    const auto receiver = findPerson(db, transfer->value(QStringLiteral("to_person_id")).toString());
    const bool isReceiver = isOwn(*call.caller, *receiver);
    if (!isReceiver && !sees(*call.caller, *receiver) && !sees(*call.caller, *sender)) {
        return notFound(QStringLiteral("Передача не найдена"));
    }
    if (!isReceiver) {
        if (auto refusal = call.require({QStringLiteral("core.accountable.transfer")})) {
            return *refusal;
        }
        if (isOwn(*call.caller, *sender)) {
            return refuse(
                403, {QStringLiteral("self_confirmation"),
                      QStringLiteral("Ответить за получателя нельзя"),
                      QStringLiteral("Это передача с вашего остатка; получение подтверждает тот, кто взял "
                                     "деньги."),
                      QStringLiteral("попросите получателя подтвердить передачу"),
                      {},
                      {}});
        }
    }
    BodyReader body(call.body);
    const Sent<QString> reason = body.text(QStringLiteral("reason"), 500);
    if (!confirm && !reason.value) {
        body.fail(QStringLiteral("reason"), QStringLiteral("Напишите, почему передача отклонена"));
    }
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    if (transfer->value(QStringLiteral("status")).toString() != QLatin1String("pending")) {
        return refuse(409, {QStringLiteral("transfer_not_pending"),
                            QStringLiteral("Передача уже не ждёт ответа"),
                            QStringLiteral("Её уже подтвердили или отклонили."),
                            QStringLiteral("обновите список"),
                            {},
                            {}});
    }
    const qint64 amount = transfer->value(QStringLiteral("amount")).toInteger();
    Transaction tx(db);
    if (confirm) {
        moveLedger(db, sender->id, -amount);
        moveLedger(db, receiver->id, amount);
        const Kopecks senderAfter = loadBalance(db, sender->id).unconfirmedBalance - amount;
        const Kopecks receiverAfter = loadBalance(db, receiver->id).unconfirmedBalance + amount;
        db.run(QStringLiteral(
                   "UPDATE cash_transfers SET status = 'accepted', confirmed_at = :t, confirmed_by = :n,"
                   " sender_balance_after = :sb, receiver_balance_after = :rb WHERE id = :id"),
               {{QStringLiteral(":t"), call.nowMs},
                {QStringLiteral(":n"), call.caller->displayName},
                {QStringLiteral(":sb"), QVariant::fromValue<qint64>(senderAfter)},
                {QStringLiteral(":rb"), QVariant::fromValue<qint64>(receiverAfter)},
                {QStringLiteral(":id"), id}});
    } else {
        db.run(QStringLiteral(
                   "UPDATE cash_transfers SET status = 'declined', declined_at = :t, decline_reason = :r"
                   " WHERE id = :id"),
               {{QStringLiteral(":t"), call.nowMs},
                {QStringLiteral(":r"), *reason.value},
                {QStringLiteral(":id"), id}});
    }
    const QString status = confirm ? QStringLiteral("accepted") : QStringLiteral("declined");
    writeAudit(db,
               {call.caller->userId, QStringLiteral("cash_transfer"), id,
                confirm ? QStringLiteral("confirm") : QStringLiteral("decline"),
                QJsonObject{{QStringLiteral("status"),
                             QJsonObject{{QStringLiteral("from"), QStringLiteral("pending")},
                                         {QStringLiteral("to"), status}}}},
                reason.value.value_or(QString())},
               call.nowMs);
    notifyEmployee(
        call, sender->employeeId, QStringLiteral("cash_transfer"), QStringLiteral("Передача подотчёта"),
        confirm ? QStringLiteral("%1 подтвердил(а) получение %2").arg(receiver->name, formatRubles(amount))
                : QStringLiteral("%1 отклонил(а) передачу %2").arg(receiver->name, formatRubles(amount)),
        reason.value.value_or(QString()), QStringLiteral("cash_transfer"), id);
    QJsonObject out = *oneTransfer(db, id);
    tx.commit();
    return Response::json(out);
}

} // namespace

void addAccountableRoutes(Router& router) {
    router.add("GET", QStringLiteral("/api/v1/accountable/dashboard"), Guard::Signed, dashboard);
    router.add("GET", QStringLiteral("/api/v1/accountable/persons"), Guard::Signed, persons);
    router.add("GET", QStringLiteral("/api/v1/accountable/persons/{id}"), Guard::Signed, person);
    router.add("PATCH", QStringLiteral("/api/v1/accountable/persons/{id}"), Guard::Signed, updatePerson);
    router.add("GET", QStringLiteral("/api/v1/accountable/categories"), Guard::Signed, categories);
    router.add("GET", QStringLiteral("/api/v1/accountable/issues"), Guard::Signed,
               [](Call& call) { return listPostings(call, kIssue); });
    router.add("POST", QStringLiteral("/api/v1/accountable/issues"), Guard::Signed, registerIssue);
    router.add("POST", QStringLiteral("/api/v1/accountable/issues/{id}/reverse"), Guard::Signed,
               [](Call& call) { return reversePosting(call, kIssue); });
    router.add("GET", QStringLiteral("/api/v1/accountable/returns"), Guard::Signed,
               [](Call& call) { return listPostings(call, kReturn); });
    router.add("POST", QStringLiteral("/api/v1/accountable/returns"), Guard::Signed, registerReturn);
    router.add("POST", QStringLiteral("/api/v1/accountable/returns/{id}/reverse"), Guard::Signed,
               [](Call& call) { return reversePosting(call, kReturn); });
    router.add("GET", QStringLiteral("/api/v1/accountable/transfers"), Guard::Signed, transfers);
    router.add("POST", QStringLiteral("/api/v1/accountable/transfers"), Guard::Signed, startTransfer);
    router.add("POST", QStringLiteral("/api/v1/accountable/transfers/{id}/confirm"), Guard::Signed,
               [](Call& call) { return answerTransfer(call, true); });
    router.add("POST", QStringLiteral("/api/v1/accountable/transfers/{id}/decline"), Guard::Signed,
               [](Call& call) { return answerTransfer(call, false); });
}

} // namespace demo
