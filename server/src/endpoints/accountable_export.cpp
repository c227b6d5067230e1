// The reconciliation act of accountable cash as a workbook: without a person, the general list of every
// person's baskets with room for signatures; with a person, his own operations in date order with the
// running balance, the total and the signature lines.
#include "endpoints/accountable_common.h"
#include "endpoints/endpoints.h"

#include "reports/workbook.h"
#include "wire/envelope.h"

#include <algorithm>
#include <functional>

namespace demo {

namespace {

using namespace accountable;
using reports::Cell;

QString levelTitle(const QString& level) {
    if (level == QLatin1String("primary")) {
        return QStringLiteral("от кассы");
    }
    if (level == QLatin1String("field")) {
        return QStringLiteral("в поле");
    }
    return level;
}

QString entityName(Database& db, const QString& id) {
    const QVariant name =
        db.scalar(QStringLiteral("SELECT coalesce(short_name, name) FROM legal_entities WHERE id = :id"),
                  {{QStringLiteral(":id"), id}});
    return name.isValid() ? name.toString() : QString();
}

QString day(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

Response generalAct(Call& call, const QString& entity) {
    Database& db = call.db();
    QString sql =
        QStringLiteral("SELECT p.id, ") + kEmployeeName +
        QStringLiteral(", p.level FROM accountable_persons p JOIN employees e ON e.id = p.employee_id"
                       " WHERE p.is_active = 1");
    Binds binds;
    if (!entity.isNull()) {
        sql += QStringLiteral(
            " AND (EXISTS (SELECT 1 FROM cash_issues i WHERE i.person_id = p.id AND i.legal_entity_id = :le)"
            " OR EXISTS (SELECT 1 FROM assignments a WHERE a.employee_id = p.employee_id"
            " AND a.legal_entity_id = :le AND a.date_from <= :today"
            " AND (a.date_to IS NULL OR a.date_to >= :today)))");
        binds.emplace_back(QStringLiteral(":le"), entity);
        binds.emplace_back(QStringLiteral(":today"), call.today.toString(Qt::ISODate));
    }
    sql += QStringLiteral(" ORDER BY e.last_name, e.first_name, e.middle_name, p.id");
    const auto movements = loadMovements(db);
    reports::Sheet sheet;
    sheet.name = QStringLiteral("Сверка");
    sheet.title = QStringLiteral("Сверка подотчётных сумм на %1").arg(day(call.today));
    if (!entity.isNull()) {
        sheet.title += QStringLiteral(" · %1").arg(entityName(db, entity));
    }
    sheet.columns = {
        {QStringLiteral("Подотчётное лицо"), 34}, {QStringLiteral("Уровень"), 10},
        {QStringLiteral("Получено"), 15},         {QStringLiteral("Возвращено"), 15},
        {QStringLiteral("Передано"), 15},         {QStringLiteral("Подтверждено чеками"), 15},
        {QStringLiteral("Списано в долг"), 15},   {QStringLiteral("На рассмотрении"), 15},
        {QStringLiteral("Не отчитано"), 15},      {QStringLiteral("Неподтверждённый остаток"), 17},
        {QStringLiteral("Подпись"), 20}};
    Balance total;
    QSqlQuery q = db.run(sql, binds);
    while (q.next()) {
        const auto m = movements.find(q.value(0).toString());
        const Balance b = balanceOf(m == movements.end() ? Movements{} : m->second);
        total.issued += b.issued;
        total.returned += b.returned;
        total.transferredOut += b.transferredOut;
        total.confirmed += b.confirmed;
        total.writtenOff += b.writtenOff;
        total.underReview += b.underReview;
        total.notReported += b.notReported;
        total.unconfirmedBalance += b.unconfirmedBalance;
        sheet.rows.push_back({Cell::text(q.value(1).toString()),
                              Cell::text(levelTitle(q.value(2).toString())), Cell::money(b.issued),
                              Cell::money(b.returned), Cell::money(b.transferredOut),
                              Cell::money(b.confirmed), Cell::money(b.writtenOff), Cell::money(b.underReview),
                              Cell::money(b.notReported), Cell::money(b.unconfirmedBalance), Cell::empty()});
    }
    sheet.totals = std::vector<Cell>{Cell::text(QStringLiteral("Итого")),
                                     Cell::empty(),
                                     Cell::money(total.issued),
                                     Cell::money(total.returned),
                                     Cell::money(total.transferredOut),
                                     Cell::money(total.confirmed),
                                     Cell::money(total.writtenOff),
                                     Cell::money(total.underReview),
                                     Cell::money(total.notReported),
                                     Cell::money(total.unconfirmedBalance),
                                     Cell::empty()};
    return reports::workbookResponse({sheet},
                                     QStringLiteral("Сверка подотчёта %1.xlsx").arg(day(call.today)));
}

struct Operation {
    QDate date;
    qint64 order = 0; // the moment it was entered, to keep one day's operations in their order
    QString what;
    qint64 received = 0; // raises the balance
    qint64 settled = 0;  // lowers it
};

Response personAct(Call& call, const Person& p) {
    Database& db = call.db();
    std::vector<Operation> ops;
    const auto add = [&](const QString& sql, const std::function<Operation(const QSqlQuery&)>& read) {
        QSqlQuery q = db.run(sql, {{QStringLiteral(":p"), p.id}});
        while (q.next()) {
            ops.push_back(read(q));
        }
    };
    const auto signedAmount = [](qint64 amount, bool raises) {
        Operation op;
        if ((amount >= 0) == raises) {
            op.received = raises ? amount : -amount;
        } else {
            op.settled = raises ? -amount : amount;
        }
        return op;
    };
    add(QStringLiteral("SELECT issued_at, created_at, amount, number, purpose, reversal_of_id, reversal_basis"
                       " FROM cash_issues WHERE person_id = :p"),
        [&](const QSqlQuery& q) {
            Operation op = signedAmount(q.value(2).toLongLong(), true);
            op.date = QDate::fromString(q.value(0).toString(), Qt::ISODate);
            op.order = q.value(1).toLongLong();
            op.what = q.value(5).isNull()
                          ? QStringLiteral("Выдача под отчёт") +
                                (q.value(3).isNull() ? QString()
                                                     : QStringLiteral(" №%1").arg(q.value(3).toString())) +
                                (q.value(4).isNull() ? QString()
                                                     : QStringLiteral(": %1").arg(q.value(4).toString()))
                          : QStringLiteral("Сторно выдачи: %1").arg(q.value(6).toString());
            return op;
        });
    add(QStringLiteral(
            "SELECT returned_at, created_at, amount, reversal_of_id, reversal_basis FROM cash_returns"
            " WHERE person_id = :p"),
        [&](const QSqlQuery& q) {
            Operation op = signedAmount(q.value(2).toLongLong(), false);
            op.date = QDate::fromString(q.value(0).toString(), Qt::ISODate);
            op.order = q.value(1).toLongLong();
            op.what = q.value(3).isNull() ? QStringLiteral("Возврат в кассу")
                                          : QStringLiteral("Сторно возврата: %1").arg(q.value(4).toString());
            return op;
        });
    const QString otherName =
        QStringLiteral("(oe.last_name || ' ' || oe.first_name || coalesce(' ' || oe.middle_name, ''))");
    add(QStringLiteral("SELECT t.transferred_at, t.created_at, t.amount, %1 FROM cash_transfers t"
                       " JOIN accountable_persons o ON o.id = t.from_person_id JOIN employees oe ON oe.id = "
                       "o.employee_id"
                       " WHERE t.to_person_id = :p AND t.status = 'accepted'")
            .arg(otherName),
        [&](const QSqlQuery& q) {
            Operation op = signedAmount(q.value(2).toLongLong(), true);
            op.date = QDate::fromString(q.value(0).toString(), Qt::ISODate);
            op.order = q.value(1).toLongLong();
            op.what = QStringLiteral("Передача от %1").arg(q.value(3).toString());
            return op;
        });
    add(QStringLiteral(
            "SELECT t.transferred_at, t.created_at, t.amount, %1 FROM cash_transfers t"
            " JOIN accountable_persons o ON o.id = t.to_person_id JOIN employees oe ON oe.id = o.employee_id"
            " WHERE t.from_person_id = :p AND t.status = 'accepted'")
            .arg(otherName),
        [&](const QSqlQuery& q) {
            Operation op = signedAmount(q.value(2).toLongLong(), false);
            op.date = QDate::fromString(q.value(0).toString(), Qt::ISODate);
            op.order = q.value(1).toLongLong();
            op.what = QStringLiteral("Передача %1").arg(q.value(3).toString());
            return op;
        });
    add(QStringLiteral(
            "SELECT c.accepted_at, c.amount, cat.title, c.title, c.reversal_of_id, c.reversal_basis"
            " FROM expense_claims c JOIN expense_categories cat ON cat.id = c.category_id"
            " WHERE c.person_id = :p AND c.accepted_at IS NOT NULL"),
        [&](const QSqlQuery& q) {
            Operation op = signedAmount(q.value(1).toLongLong(), false);
            op.date = QDateTime::fromMSecsSinceEpoch(q.value(0).toLongLong()).date();
            op.order = q.value(0).toLongLong();
            op.what =
                q.value(4).isNull()
                    ? QStringLiteral("Принят чек: %1 · %2").arg(q.value(2).toString(), q.value(3).toString())
                    : QStringLiteral("Сторно приёма чека: %1").arg(q.value(5).toString());
            return op;
        });
    add(QStringLiteral("SELECT created_at, amount, basis FROM accountable_write_offs WHERE person_id = :p"),
        [&](const QSqlQuery& q) {
            Operation op = signedAmount(q.value(1).toLongLong(), false);
            op.date = QDateTime::fromMSecsSinceEpoch(q.value(0).toLongLong()).date();
            op.order = q.value(0).toLongLong();
            op.what = QStringLiteral("Остаток переведён в личный долг: %1").arg(q.value(2).toString());
            return op;
        });
    std::stable_sort(ops.begin(), ops.end(), [](const Operation& a, const Operation& b) {
        return a.date != b.date ? a.date < b.date : a.order < b.order;
    });

    const Balance b = loadBalance(db, p.id);
    reports::Sheet sheet;
    sheet.name = QStringLiteral("Акт сверки");
    sheet.title = QStringLiteral("Акт сверки подотчётных сумм: %1 на %2").arg(p.name, day(call.today));
    sheet.columns = {{QStringLiteral("Дата"), 12},
                     {QStringLiteral("Операция"), 60},
                     {QStringLiteral("Получено"), 15},
                     {QStringLiteral("Израсходовано, возвращено, передано"), 18},
                     {QStringLiteral("Остаток"), 15}};
    qint64 running = 0;
    qint64 received = 0;
    qint64 settled = 0;
    for (const Operation& op : ops) {
        running += op.received - op.settled;
        received += op.received;
        settled += op.settled;
        sheet.rows.push_back({Cell::date(op.date), Cell::text(op.what),
                              op.received != 0 ? Cell::money(op.received) : Cell::empty(),
                              op.settled != 0 ? Cell::money(op.settled) : Cell::empty(),
                              Cell::money(running)});
    }
    sheet.totals =
        std::vector<Cell>{Cell::empty(), Cell::text(QStringLiteral("Итого, неподтверждённый остаток")),
                          Cell::money(received), Cell::money(settled), Cell::money(running)};
    // The figures a signer checks against his own: what is awaiting acceptance and what is not reported.
    reports::Sheet summary;
    summary.name = QStringLiteral("Итог и подписи");
    summary.title = sheet.title;
    summary.columns = {{QStringLiteral("Показатель"), 40}, {QStringLiteral("Сумма"), 18}};
    summary.rows = {
        {Cell::text(QStringLiteral("Неподтверждённый остаток")), Cell::money(b.unconfirmedBalance)},
        {Cell::text(QStringLiteral("из него на рассмотрении")), Cell::money(b.underReview)},
        {Cell::text(QStringLiteral("из него не отчитано")), Cell::money(b.notReported)},
        {Cell::text(QStringLiteral("Передаётся другим, не подтверждено получателем")),
         Cell::money(b.inTransitOut)},
        {Cell::empty(), Cell::empty()},
        {Cell::text(QStringLiteral("Подотчётное лицо: %1").arg(p.name)),
         Cell::text(QStringLiteral("______________"))},
        {Cell::text(QStringLiteral("Финансовый отдел")), Cell::text(QStringLiteral("______________"))},
    };
    return reports::workbookResponse({sheet, summary},
                                     QStringLiteral("Акт сверки %1 %2.xlsx").arg(p.name, day(call.today)));
}

Response exportReconciliation(Call& call) {
    if (auto refusal =
            call.require({QStringLiteral("core.accountable.view"), QStringLiteral("core.report.export")})) {
        return *refusal;
    }
    const QString personId = call.request.param(QStringLiteral("accountable_person_id"));
    if (!personId.isNull()) {
        const auto p = visiblePerson(call, personId);
        if (!p) {
            return notFound(QStringLiteral("Подотчётное лицо не найдено"));
        }
        return personAct(call, *p);
    }
    // Someone who sees only himself gets his own act rather than a list of one.
    if (call.caller->scope != Scope::All) {
        const auto own = ownPerson(call);
        if (!own) {
            return notFound(QStringLiteral("Подотчётное лицо не найдено"));
        }
        return personAct(call, *own);
    }
    return generalAct(call, call.request.param(QStringLiteral("legal_entity_id")));
}

} // namespace

void addAccountableExportRoutes(Router& router) {
    router.add("GET", QStringLiteral("/api/v1/reports/accountable/export"), Guard::Signed,
               exportReconciliation);
}

} // namespace demo
