// Accountable cash, the reading side and the person settings: the desk of persons with their balances, the
// period summary and the expense categories. Issues and returns are in accountable_postings.cpp, transfers
// in accountable_transfers.cpp, expense claims in accountable_claims.cpp, files in money_files.cpp. Every
// balance comes from rules/accountable_balance.h.
#include "endpoints/accountable_common.h"
#include "endpoints/creation_audit.h"
#include "endpoints/endpoints.h"
#include "endpoints/timesheets_common.h"

#include "auth/crypto.h"
#include "rules/accountable_desk.h"
#include "rules/accountable_person.h"
#include "rules/audit.h"
#include "rules/org_figures.h"
#include "rules/report_month.h"
#include "wire/envelope.h"
#include "wire/validation.h"
#include "wire/values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <map>

namespace demo {

namespace {

using namespace accountable;

// ---- Persons ----------------------------------------------------------------------------------------------

// The desk's filters as the query string gives them; the errors collect what cannot be read.
struct DeskQuery {
    // These are the defaults when a parameter is absent: only active persons, oldest unreported
    // first, and no entity or text filter.
    bool activeOnly = true;
    DeskOrder order = DeskOrder::Age;
    QString entity;
    QString text;
};

// Each unreadable value is noted in errors while its field keeps the default, so the caller must
// check errors before using the result.
DeskQuery readDeskQuery(const Request& request, QMap<QString, QString>& errors) {
    DeskQuery query;
    // A switched-off person leaves the desk; asking for active_only=false brings him back (history lists).
    query.activeOnly = boolParam(request, QStringLiteral("active_only"), errors).value_or(true);
    const QString order = request.param(QStringLiteral("order"));
    // An absent order (a null string) is allowed. Any value other than age or amount is an error,
    // although the field still falls back to Age below.
    if (!order.isNull() && order != QLatin1String("age") && order != QLatin1String("amount")) {
        errors.insert(QStringLiteral("order"), QStringLiteral("age или amount"));
    }
    query.order = order == QLatin1String("amount") ? DeskOrder::Amount : DeskOrder::Age;
    query.entity = request.param(QStringLiteral("legal_entity_id"));
    // Trimming keeps surrounding spaces out of the LIKE pattern. A text made only of spaces
    // therefore means no text filter.
    query.text = request.param(QStringLiteral("q")).trimmed();
    return query;
}

// Builds one query from the conditions joined by whereClause(), each filter adding its own
// condition and binds. addPersonScope() is applied in every case, so the rows stay within what the
// caller may see.
std::vector<Person> deskPersons(Call& call, const DeskQuery& query) {
    QStringList where;
    Binds binds;
    if (query.activeOnly) {
        where.append(QStringLiteral("p.is_active = 1"));
    }
    addEntityMembership(query.entity, call.today, where, binds);
    if (!query.text.isEmpty()) {
        where.append(QStringLiteral("e.search_text LIKE :q ESCAPE '\\'"));
        binds.emplace_back(QStringLiteral(":q"), likeContains(query.text));
    }
    addPersonScope(*call.caller, where, binds);
    QSqlQuery rows = call.db().run(kPersonColumns + whereClause(where), binds);
    std::vector<Person> found;
    while (rows.next()) {
        found.push_back(readPerson(rows));
    }
    return found;
}

// Persons are loaded by the filters first. Each then gets its balance and the age of its oldest
// unreported receipt, computed in memory, and only then is the list sorted, because the sort keys
// are computed values and not columns.
Response persons(Call& call) {
    if (auto refusal = call.require({kPermissionView})) {
        return *refusal;
    }
    QMap<QString, QString> errors;
    const DeskQuery query = readDeskQuery(call.request, errors);
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    const std::vector<Person> found = deskPersons(call, query);

    Database& db = call.db();
    // Movements and receipts are loaded once for the whole desk rather than per person. A person
    // without an entry is given empty Movements or an empty receipt list.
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
    // The comparison itself is deskBefore()'s. This only supplies each row's days, unconfirmed
    // balance and name, together with the requested order.
    std::sort(out.begin(), out.end(), [&query](const Row& a, const Row& b) {
        return deskBefore({a.days, a.balance.unconfirmedBalance, a.person.name},
                          {b.days, b.balance.unconfirmedBalance, b.person.name}, query.order);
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
    // The id comes from the path. Whenever visiblePerson() returns nothing, the answer is the same
    // 404.
    const auto p = visiblePerson(call, call.params.at(0));
    if (!p) {
        return notFound(QStringLiteral("Подотчётное лицо не найдено"));
    }
    return Response::json(personCardJson(call.db(), *p, call.today));
}

// What a person's settings change asks for.
struct PersonChange {
    // Sent separates a field left out from one that was sent. Sending soft_limit as null clears
    // the threshold, and writeSettings() then stores NULL.
    Sent<qint64> softLimit;
    // Stays empty when is_active was not sent.
    std::optional<bool> active;
    Sent<QString> basis;
};

// Errors are gathered in body rather than returned one by one, so the caller checks body.ok() once
// and every bad field is reported together.
PersonChange readPersonChange(const QJsonObject& json, BodyReader& body) {
    PersonChange change;
    // The threshold must lie between 0 and kMaxAmount.
    change.softLimit = body.integer(QStringLiteral("soft_limit"), 0, kMaxAmount);
    const QJsonValue activeValue = json.value(QStringLiteral("is_active"));
    // An absent is_active is not an error, but a present value that is not a boolean is.
    if (!activeValue.isUndefined()) {
        if (!activeValue.isBool()) {
            body.fail(QStringLiteral("is_active"), QStringLiteral("true или false"));
        } else {
            change.active = activeValue.toBool();
        }
    }
    // The basis is limited to 1000 characters. Whether it is required is decided in updatePerson()
    // by switchOff().
    change.basis = body.text(QStringLiteral("basis"), 1000);
    return change;
}

// Writing off a negative balance would quietly cancel what the company owes the person.
Response companyOwesPerson(const Balance& before) {
    // Answers 409 with a code, a title, an explanation and the next step. The amount shown is the
    // negated balance, so a negative balance appears as a positive sum owed.
    return refuse(409, {QStringLiteral("company_owes_person"),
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

// Writes the new threshold and the switch, and notes each change that really changes something.
void writeSettings(Call& call, const Person& p, const PersonChange& change, QJsonObject& changes) {
    // Runs inside updatePerson()'s transaction. Only fields that really change are written and
    // noted in changes, each as an object with from and to.
    Database& db = call.db();
    const Sent<qint64>& softLimit = change.softLimit;
    if (softLimit.present) {
        // The old and new thresholds are compared as JSON values with null for none. Sending the
        // current value, or null when none is set, therefore writes nothing and leaves no audit
        // entry.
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
    // Acts only when the sent flag differs from the current one. deactivated_at is set to now on
    // switching off and cleared to NULL on switching back on.
    if (change.active.has_value() && *change.active != p.active) {
        const bool active = *change.active;
        db.run(QStringLiteral(
                   "UPDATE accountable_persons SET is_active = :a, deactivated_at = :t WHERE id = :id"),
               {{QStringLiteral(":a"), active ? 1 : 0},
                {QStringLiteral(":t"), active ? QVariant() : QVariant::fromValue<qint64>(call.nowMs)},
                {QStringLiteral(":id"), p.id}});
        changes.insert(QStringLiteral("is_active"),
                       QJsonObject{{QStringLiteral("from"), p.active}, {QStringLiteral("to"), active}});
    }
}

// Carries the balance over to a personal debt: the debt is written to the debts register and the same
// amount off the accountable account.
void carryToDebt(Call& call, const Person& p, Kopecks carried, const QString& basis, QJsonObject& changes) {
    // The debt, the write-off that points to it through debt_id and the ledger move are all
    // written in the caller's transaction, tying the two registers together.
    Database& db = call.db();
    const QString debtId = crypto::randomUuid();
    // The debt is withheld by the legal entity that issued him money last.
    const QVariant entity =
        db.scalar(QStringLiteral("SELECT legal_entity_id FROM cash_issues WHERE person_id = :p"
                                 " ORDER BY issued_at DESC, created_at DESC LIMIT 1"),
                  {{QStringLiteral(":p"), p.id}});
    // Both initial_amount and outstanding start at the carried amount. The legal entity stays NULL
    // when the person was never issued cash.
    db.run(QStringLiteral(
               "INSERT INTO debts (id, employee_id, legal_entity_id, debt_type, description, initial_amount,"
               " outstanding, status, origin, basis, created_at, created_by)"
               " VALUES (:id, :e, :le, 'accountable_balance', :d, :a, :a, 'active', 'accountable', :b, :t,"
               " :u)"),
           {{QStringLiteral(":id"), debtId},
            {QStringLiteral(":e"), p.employeeId},
            {QStringLiteral(":le"), entity.isValid() ? entity : QVariant()},
            {QStringLiteral(":d"), QStringLiteral("Неподтверждённый подотчётный остаток при выключении")},
            {QStringLiteral(":a"), QVariant::fromValue<qint64>(carried)},
            {QStringLiteral(":b"), basis},
            {QStringLiteral(":t"), call.nowMs},
            {QStringLiteral(":u"), call.caller->userId}});
    db.run(QStringLiteral("INSERT INTO accountable_write_offs (id, person_id, amount, debt_id, basis,"
                          " created_at, created_by) VALUES (:id, :p, :a, :d, :b, :t, :u)"),
           {{QStringLiteral(":id"), crypto::randomUuid()},
            {QStringLiteral(":p"), p.id},
            {QStringLiteral(":a"), QVariant::fromValue<qint64>(carried)},
            {QStringLiteral(":d"), debtId},
            {QStringLiteral(":b"), basis},
            {QStringLiteral(":t"), call.nowMs},
            {QStringLiteral(":u"), call.caller->userId}});
    // Moves the person's ledger by minus the carried amount, the same amount the write-off
    // records.
    moveLedger(db, p.id, -carried);
    // The new debt gets its own creation audit, apart from the person's update audit that
    // updatePerson() writes.
    auditCreation(call, QStringLiteral("debt"), debtId, {{QStringLiteral("initial_amount"), carried}}, basis);
    changes.insert(
        QStringLiteral("carried_to_debt"),
        QJsonObject{{QStringLiteral("from"), QJsonValue(QJsonValue::Null)}, {QStringLiteral("to"), carried}});
}

// Threshold and switching accountability on or off. Switching it off with money on hand carries the balance
// over to a personal debt of the employee (switchOff() in rules/accountable_person.h).
Response updatePerson(Call& call) {
    // Needs the issue permission. Carrying a balance to a debt also needs core.debt.edit, which is
    // checked only when that case arises.
    if (auto refusal = call.require({QStringLiteral("core.accountable.issue")})) {
        return *refusal;
    }
    const auto found = visiblePerson(call, call.params.at(0));
    if (!found) {
        return notFound(QStringLiteral("Подотчётное лицо не найдено"));
    }
    const Person& p = *found;
    BodyReader body(call.body);
    const PersonChange change = readPersonChange(call.body, body);
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }

    Database& db = call.db();
    // The balance is read inside the same transaction as the writes, so the amount carried is the
    // one read here.
    Transaction tx(db);
    const Balance before = loadBalance(db, p.id);
    // Only a real switch from on to off counts. Sending false for a person who is already off
    // carries nothing.
    const bool switchingOff = change.active.has_value() && !*change.active && p.active;
    std::optional<Kopecks> carried;
    if (switchingOff) {
        // switchOff() picks the case from the balance and the basis. Every refusal below returns
        // before anything is written, and the transaction is left uncommitted.
        switch (switchOff(before.unconfirmedBalance, change.basis.value)) {
        case SwitchOff::Nothing:
            break;
        case SwitchOff::CompanyOwesPerson:
            return companyOwesPerson(before);
        case SwitchOff::BasisMissing:
            return refusals::invalid(
                {{QStringLiteral("basis"),
                  QStringLiteral("Основание обязательно: на человеке %1, они станут его долгом")
                      .arg(formatRubles(before.unconfirmedBalance))}});
        case SwitchOff::CarryToDebt:
            // Checked only at this point, so a caller without debt rights can still switch off a
            // person with nothing on hand.
            if (auto refusal = call.require({QStringLiteral("core.debt.edit")})) {
                return *refusal;
            }
            carried = before.unconfirmedBalance;
            break;
        }
    }

    QJsonObject changes;
    writeSettings(call, p, change, changes);
    if (carried) {
        // Written after the settings and in the same transaction, adding carried_to_debt to the
        // same changes object.
        carryToDebt(call, p, *carried, *change.basis.value, changes);
    }
    // A request that changed nothing leaves no audit entry. The audit's basis falls back to an
    // empty text when none was sent.
    if (!changes.isEmpty()) {
        writeAudit(db,
                   {call.caller->userId, QStringLiteral("accountable_person"), p.id, QStringLiteral("update"),
                    changes, change.basis.value.value_or(QString())},
                   call.nowMs);
    }
    // The card is built before the commit, inside the transaction, so it shows the state just
    // written.
    QJsonObject card = personCardJson(db, p, call.today);
    tx.commit();
    // carried_to_debt is added only to the answer of a switch-off. It is null when nothing was
    // carried.
    if (switchingOff) {
        card.insert(QStringLiteral("carried_to_debt"),
                    carried ? QJsonValue(*carried) : QJsonValue(QJsonValue::Null));
    }
    return Response::json(card);
}

// ---- Period summary
// ----------------------------------------------------------------------------------------

QJsonObject kpiValue(std::optional<qint64> amount, std::optional<qint64> count) {
    // Every indicator carries the same five keys, with unused ones set to null, so a client can
    // read state first and the rest according to it.
    return {{QStringLiteral("state"), QStringLiteral("value")},
            {QStringLiteral("amount"), amount ? QJsonValue(*amount) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("count"), count ? QJsonValue(*count) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("reason"), QJsonValue(QJsonValue::Null)},
            {QStringLiteral("expected_from"), QJsonValue(QJsonValue::Null)}};
}

// Same keys as a value, with state zero and a reason why the figure is zero.
QJsonObject kpiZero(std::optional<qint64> amount, std::optional<qint64> count, const QString& reason) {
    QJsonObject out = kpiValue(amount, count);
    out.insert(QStringLiteral("state"), QStringLiteral("zero"));
    out.insert(QStringLiteral("reason"), reason);
    return out;
}

// An unknown indicator holds no figures, only why it is missing and from what it would become
// known.
QJsonObject kpiUnknown(const QString& reason, const QString& expectedFrom) {
    return {{QStringLiteral("state"), QStringLiteral("unknown")},
            {QStringLiteral("amount"), QJsonValue(QJsonValue::Null)},
            {QStringLiteral("count"), QJsonValue(QJsonValue::Null)},
            {QStringLiteral("reason"), reason},
            {QStringLiteral("expected_from"), expectedFrom}};
}

// A zero amount becomes a zero state with its reason. For example, 0 gives state zero, amount 0
// and count null, while 1500 gives state value and amount 1500.
QJsonObject moneyKpi(qint64 amount, const QString& zeroReason) {
    return amount == 0 ? kpiZero(qint64{0}, std::nullopt, zeroReason) : kpiValue(amount, std::nullopt);
}

// Works like moneyKpi() but fills count instead of amount.
QJsonObject countKpi(qint64 count, const QString& zeroReason) {
    return count == 0 ? kpiZero(std::nullopt, qint64{0}, zeroReason) : kpiValue(std::nullopt, count);
}

// Unconfirmed money in the field: the positive balances of the active persons this caller sees (of one
// legal entity when `entity` is not null). A negative balance is the company's debt to a person and would
// hide money that is out there.
void addBalanceKpis(Call& call, const QString& entity, QJsonObject& out) {
    // Uses the same entity and scope filters as the desk, but takes active persons only, whatever
    // the query asks.
    Database& db = call.db();
    QStringList where{QStringLiteral("p.is_active = 1")};
    Binds binds;
    addEntityMembership(entity, call.today, where, binds);
    addPersonScope(*call.caller, where, binds);
    QSqlQuery ids =
        db.run(QStringLiteral("SELECT p.id FROM accountable_persons p") + whereClause(where), binds);
    QStringList personIds;
    while (ids.next()) {
        personIds.append(ids.value(0).toString());
    }
    ids.finish();
    // All movements are loaded and matched by id. A person without movements is skipped and counts
    // in neither figure.
    const auto movements = loadMovements(db);
    qint64 unconfirmed = 0;
    qint64 withBalance = 0;
    for (const QString& id : personIds) {
        const auto m = movements.find(id);
        if (m == movements.end()) {
            continue;
        }
        const Balance b = balanceOf(m->second);
        // Only positive balances add up. Persons at 2000, -500 and 0 give a total of 2000 and a
        // count of 1.
        if (b.unconfirmedBalance > 0) {
            unconfirmed += b.unconfirmedBalance;
            ++withBalance;
        }
    }
    out.insert(QStringLiteral("unconfirmed_total"),
               moneyKpi(unconfirmed, QStringLiteral("Ни на ком нет неподтверждённых денег: всё выданное "
                                                    "возвращено или подтверждено чеками")));
    out.insert(QStringLiteral("people_with_balance"),
               countKpi(withBalance, QStringLiteral("Деньги под отчётом ни на ком не висят")));
}

// What the month's pay sheets give (of one legal entity when `entity` is not null), as each sheet was last
// calculated: the payout is the sum of their totals; "to withhold" is what they withhold from debts that are
// active, the same rule the calculation withholds by, so a debt suspended, restructured or handed to
// collectors since a sheet was calculated no longer counts. A debt that a frozen sheet's own withholding
// repaid still counts there. A month without sheets, or without a calculated one, is unknown, not zero.
void addPayrollKpis(Database& db, const QString& entity, const ReportMonth& period, QJsonObject& out) {
    // The month title is lowercased so it can sit inside the reason sentences below.
    const QString month = period.title().toLower();
    Binds binds{{QStringLiteral(":y"), period.year}, {QStringLiteral(":m"), period.month}};
    QString where = QStringLiteral(" WHERE p.year = :y AND p.month = :m");
    if (!entity.isNull()) {
        where += QStringLiteral(" AND p.legal_entity_id = :le");
        binds.emplace_back(QStringLiteral(":le"), entity);
    }
    // A single query counts all sheets and the calculated sheets, and sums the payouts of the
    // calculated ones only. coalesce turns an empty sum into 0.
    QSqlQuery sheets = db.run(QStringLiteral("SELECT count(*), count(p.calculated_at),"
                                             " coalesce(sum(CASE WHEN p.calculated_at IS NOT NULL"
                                             " THEN p.total_payout END), 0) FROM payrolls p") +
                                  where,
                              binds);
    // An aggregate without GROUP BY always returns exactly one row, so the result of next() is not
    // checked.
    sheets.next();
    const qint64 made = sheets.value(0).toLongLong();
    const qint64 calculated = sheets.value(1).toLongLong();
    const qint64 payable = sheets.value(2).toLongLong();
    sheets.finish();
    // Without any calculated sheet both indicators are unknown. expected_from tells apart sheets
    // not yet created from sheets not yet calculated.
    if (calculated == 0) {
        out.insert(QStringLiteral("payable_total"),
                   kpiUnknown(QStringLiteral("Считается по ведомостям периода"),
                              made == 0 ? QStringLiteral("ведомости за %1 ещё не заведены").arg(month)
                                        : QStringLiteral("ведомости за %1 ещё не посчитаны").arg(month)));
        out.insert(QStringLiteral("debts_to_withhold"),
                   kpiUnknown(QStringLiteral("Удержания считаются по посчитанным ведомостям периода"),
                              QStringLiteral("ни одна ведомость за %1 ещё не посчитана").arg(month)));
        return;
    }
    out.insert(QStringLiteral("payable_total"),
               moneyKpi(payable, QStringLiteral("По посчитанным ведомостям периода выплачивать нечего")));

    // Withholdings by debt, then the debts' statuses: a sheet keeps them as a list per person.
    std::map<QString, qint64> byDebt;
    std::map<QString, bool> frozenOnly; // debt → withheld only in frozen sheets
    // Reads only calculated sheets whose withholdings list is not empty. A sheet counts as frozen
    // when its status is approved, paid or closed.
    QSqlQuery people =
        db.run(QStringLiteral("SELECT pe.withholdings, p.status IN ('approved', 'paid', 'closed')"
                              " FROM payroll_employees pe JOIN payrolls p ON p.id = pe.payroll_id") +
                   where + QStringLiteral(" AND p.calculated_at IS NOT NULL AND pe.withholdings != '[]'"),
               binds);
    while (people.next()) {
        const bool frozen = people.value(1).toBool();
        // Text that does not parse as a JSON array gives an empty array and adds nothing.
        const QJsonArray list = QJsonDocument::fromJson(people.value(0).toString().toUtf8()).array();
        for (const QJsonValue& w : list) {
            const QString debt = w.toObject().value(QStringLiteral("debt_id")).toString();
            // Entries without a debt id are skipped.
            if (debt.isEmpty()) {
                continue;
            }
            byDebt[debt] += w.toObject().value(QStringLiteral("amount")).toInteger();
            const auto seen = frozenOnly.find(debt);
            // A debt stays frozen-only while every sheet withholding it is frozen. Once a draft
            // sheet withholds it, the flag turns false and stays false.
            frozenOnly[debt] = frozen && (seen == frozenOnly.end() || seen->second);
        }
    }
    people.finish();
    qint64 toWithhold = 0;
    // Prepared once and executed again for each debt.
    QSqlQuery status = db.prepare(QStringLiteral("SELECT status FROM debts WHERE id = :id"));
    for (const auto& [debt, amount] : byDebt) {
        Database::exec(status, {{QStringLiteral(":id"), debt}});
        // A withholding whose debt row no longer exists is not counted.
        if (!status.next()) {
            continue;
        }
        const QString s = status.value(0).toString();
        // Active debts always count, and a repaid debt counts only when frozenOnly holds. For
        // example, 3000 withheld by an approved sheet from a debt now repaid counts, while the
        // same 3000 from a draft sheet does not.
        if (s == QLatin1String("active") || (s == QLatin1String("repaid") && frozenOnly[debt])) {
            toWithhold += amount;
        }
    }
    status.finish();
    out.insert(QStringLiteral("debts_to_withhold"),
               moneyKpi(toWithhold,
                        QStringLiteral("Посчитанные ведомости периода не удерживают действующих долгов")));
}

// The figures of the finance department: debts, understaffed sites, and what pay sheets and timesheets
// would give.
void addFinanceKpis(Call& call, const QString& entity, const ReportMonth& period, QJsonObject& out) {
    // These figures are not narrowed by the caller's person scope. dashboard() calls this only for
    // callers whose scope is All.
    Database& db = call.db();
    const QString periodTitle = period.title();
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
    out.insert(QStringLiteral("debts_total"), moneyKpi(db.scalar(debtSql, debtBinds).toLongLong(),
                                                       QStringLiteral("Действующих долгов сотрудников нет")));
    // Understaffed sites today, by the directory's own staffing figures.
    const auto staffing = allSiteStaffing(db, call.today);
    qint64 understaffed = 0;
    // With an entity, only that entity's active sites are counted. Without one, every site in the
    // staffing figures is counted.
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
        // A site counts as understaffed when deficit() is above zero.
        if (figures.deficit() > 0 && (entity.isNull() || entitySites.contains(siteId))) {
            ++understaffed;
        }
    }
    out.insert(QStringLiteral("understaffed_sites"),
               countKpi(understaffed, QStringLiteral("Все активные посты закрыты людьми")));
    addPayrollKpis(db, entity, period, out);
    out.insert(QStringLiteral("understaffed_hours"),
               understaffedHoursKpi(db, period.year, period.month, entity, periodTitle));
}

// Balance figures go to every viewer, narrowed by scope. The five finance figures need
// core.dashboard.view and scope All; otherwise each one is unknown, with the reason and the right
// needed, so every caller gets the same keys.
Response dashboard(Call& call) {
    if (auto refusal = call.require({kPermissionView})) {
        return *refusal;
    }
    const Request& request = call.request;
    QMap<QString, QString> errors;
    // reportMonth() gets call.today and the errors map. A year or month it cannot read ends in a
    // validation refusal.
    const ReportMonth period = reportMonth(request.param(QStringLiteral("year")),
                                           request.param(QStringLiteral("month")), call.today, errors);
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    // A missing legal_entity_id gives a null QString, which addPayrollKpis() and addFinanceKpis()
    // treat as no entity filter.
    const QString entity = request.param(QStringLiteral("legal_entity_id"));

    QJsonObject out;
    addBalanceKpis(call, entity, out);
    if (call.caller->can(QStringLiteral("core.dashboard.view")) && call.caller->scope == Scope::All) {
        addFinanceKpis(call, entity, period, out);
    } else {
        const QString reason = QStringLiteral("Эти цифры видит финансовый отдел");
        for (const char* key : {"debts_total", "understaffed_sites", "payable_total", "debts_to_withhold",
                                "understaffed_hours"}) {
            out.insert(QString::fromLatin1(key), kpiUnknown(reason, QStringLiteral("право «Сводка и дела»")));
        }
    }
    // The period is reported as its first and last days in ISO form, plus its title and the moment
    // the answer was generated.
    out.insert(QStringLiteral("period_from"), period.first().toString(Qt::ISODate));
    out.insert(QStringLiteral("period_to"), period.last().toString(Qt::ISODate));
    out.insert(QStringLiteral("period_title"), period.title());
    out.insert(QStringLiteral("generated_at"), isoMoment(call.nowMs));
    return Response::json(out);
}

// ---- Categories
// --------------------------------------------------------------------------------------------

Response categories(Call& call) {
    // Inactive categories are listed too, with is_active false, and the list is ordered by
    // sort_order and then by title.
    if (auto refusal = call.require({kPermissionView})) {
        return *refusal;
    }
    QSqlQuery q = call.db().run(QStringLiteral(
        "SELECT id, code, title, kind, needs_recipient, creates_debt, creates_debt_type, link_to_advance,"
        " sort_order, is_active FROM expense_categories ORDER BY sort_order, title"));
    QJsonArray items;
    while (q.next()) {
        // Integer flag columns become booleans by comparison with 1, so any other value reads as
        // false.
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

} // namespace

// Every route requires a signed-in caller, and each handler then checks its own permissions. The
// same path takes GET for the card and PATCH for the settings.
void addAccountableRoutes(Router& router) {
    router.add("GET", QStringLiteral("/api/v1/accountable/dashboard"), Guard::Signed, dashboard);
    router.add("GET", QStringLiteral("/api/v1/accountable/persons"), Guard::Signed, persons);
    router.add("GET", QStringLiteral("/api/v1/accountable/persons/{id}"), Guard::Signed, person);
    router.add("PATCH", QStringLiteral("/api/v1/accountable/persons/{id}"), Guard::Signed, updatePerson);
    router.add("GET", QStringLiteral("/api/v1/accountable/categories"), Guard::Signed, categories);
}

} // namespace demo
