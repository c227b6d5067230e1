#pragma once
// What the employee endpoints share: the registry row with its columns and joins, the caller's part of the
// registry, one employee found as the caller may see him, and the check for people entered twice.
#include "auth/access.h"
#include "http/router.h"
#include "storage/database.h"
#include "wire/json_writer.h"

#include <QHash>
#include <QJsonObject>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>

namespace demo::employees {

inline const QString kView = QStringLiteral("core.employee.view");
inline const QString kEdit = QStringLiteral("core.employee.edit");

// The category of the guard licence in force today (an active licence that has not expired); binds :today.
extern const QString kGuardCategory;

// What a registry row shows beside the card: the live assignment of today (site and region), the category of
// the licence in force and whether he owes.
struct Beside {
    QVariant siteId;
    QVariant siteName;
    QVariant region;
    QVariant guardCategory;
    bool hasDebt = false;
};
// The same for everybody at once, by employee id: three statements for the whole registry instead of three
// per row, for a list that takes every row anyway. Nobody without an assignment, licence or debt is missing
// from the result but the default Beside stands for him.
QHash<QString, Beside> besideForEveryone(Database& db, const QString& today);

// One row per employee with what the registry shows: the live assignment of today (site, region, legal
// entity), the category of the licence in force and whether he owes. Filters apply to these expressions
// directly, so the rows come in the order of the name index and a page stops early.
QString columns();
QString from();
// The row of columns() with only what the card itself holds: the places of the Beside parts are empty, for
// besideForEveryone() to fill. Joins nothing but the employment type.
QString cardColumns();
QString cardFrom();

QString textOrNull(const QVariant& v);
QString today(const Call& call);

// One EmployeeOut, leaving out what this person may not see. A row of cardColumns() takes its Beside parts
// from `beside`.
void writeEmployee(JsonWriter& w, const QSqlQuery& q, const Caller& caller, const Beside* beside = nullptr);

// The part of the registry this person may see, as a condition on the rows above. True when the condition
// looks at today's assignment.
bool addScope(const Caller& caller, QStringList& where, Binds& binds);

enum class Reach { Scope, Anywhere };

// One employee with every field, or nothing when there is none (or, with Reach::Scope, when he lies outside
// the caller's scope).
std::optional<QJsonObject> employeeRecord(const Call& call, const QString& id, Reach reach);
// One employee as this person may see him (every field when `everything`), or nothing outside his scope.
std::optional<QJsonObject> findEmployee(const Call& call, const QString& id, bool everything = false);
// The record a command just changed, as the caller may see it. Not looked up within his scope: a change can
// move the person out of it (a senior fires someone with a past date, so today he has no post at the senior's
// sites), and the answer must still be the record that was changed.
QJsonObject changedEmployee(const Call& call, const QString& id);
Response notFound();

// People who may be the same person as the one being entered: the same telephone or the same passport. One
// hit per person (the passport wins, being the stronger match); only people within the caller's scope, so a
// check does not reveal names he may not see.
QJsonObject duplicateReport(const Call& call, const std::optional<QString>& phone,
                            const std::optional<QString>& passportDigest, const QString& excludeId);

} // namespace demo::employees
