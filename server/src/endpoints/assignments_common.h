#pragma once
// What the assignment endpoints share: the wire form of an assignment and finding one as the caller may see
// it, the tariff as a body gives it, dates of a body, and the version step of a change.
#include "auth/access.h"
#include "http/router.h"
#include "storage/database.h"
#include "wire/validation.h"

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>

namespace demo::assignments {

QJsonValue textOrNull(const QVariant& v);
QJsonValue integerOrNull(const QVariant& v);
QString dmy(const QDate& date);

// The columns assignmentJson reads, from the assignment a with its employee e, post p and site s.
extern const QString kAssignmentColumns;
// One AssignmentOut; the tariff's money fields are left out for a role that may not see pay.
QJsonObject assignmentJson(const QSqlQuery& q, const Caller& caller);
std::optional<QJsonObject> findAssignment(Database& db, const Caller& caller, const QString& id);
Response notFound();
// An assignment as its owner's scope allows, or nothing.
std::optional<QJsonObject> visibleAssignment(const Call& call, const QString& id);

// A tariff as the body gives it, checked for its mode; the hourly rate derived unless typed in the direct
// mode.
struct Tariff {
    QString mode;
    std::optional<qint64> periodAmount;
    std::optional<QString> normHours;
    std::optional<QString> hourlyRate;
    std::optional<qint64> targetAmount;
    std::optional<QString> factHours;
};
const QStringList& rateModes();
// `fallbackMode`: the mode when the body names none (a tariff change keeps the current one).
Tariff readTariff(BodyReader& body, const QJsonObject& raw, const QString& fallbackMode);

// What an assignment carries now: its tariff, and what a transfer takes over with it.
struct StoredTariff {
    Tariff tariff;
    std::optional<qint64> shiftDays;
    QString employeeId;
};
StoredTariff storedTariff(Database& db, const QString& assignmentId);

QVariant orNull(const std::optional<qint64>& v);
QVariant orNull(const std::optional<QString>& v);

// An assignment's last day, nothing while it is open-ended.
std::optional<QDate> assignmentEnd(const QJsonObject& assignment);

std::optional<QDate> readDate(BodyReader& body, const char* field, bool required, const QString& missing);

// Steps the assignment's version when the body names the one it was made against; a stale one is refused.
std::optional<Response> stepVersion(Database& db, const QString& id, const Sent<qint64>& version);

} // namespace demo::assignments
