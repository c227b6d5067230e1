#pragma once
// What the accountable endpoints share: finding a person as the caller may see him, his balance by the one
// rule of rules/accountable_balance.h, the wire forms of persons and balances, the running ledger every
// operation moves, and the notifications of the people concerned.
#include "auth/access.h"
#include "http/router.h"
#include "rules/accountable_balance.h"
#include "storage/database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace demo::accountable {

// SQL for an employee's display name, "Фамилия Имя Отчество", from the alias e.
inline const QString kEmployeeName =
    QStringLiteral("(e.last_name || ' ' || e.first_name || coalesce(' ' || e.middle_name, ''))");

struct Person {
    QString id;
    QString employeeId;
    QString name;
    QString level;
    bool active = true;
    std::optional<Kopecks> softLimit;
    Kopecks ledger = 0;
};

// A person's columns in the order readPerson takes them: p is the person, e his employee.
extern const QString kPersonColumns;
Person readPerson(const QSqlQuery& q);

// The person, whether or not the caller may see him.
std::optional<Person> findPerson(Database& db, const QString& id);
// The person behind an employee, if the employee is accountable.
std::optional<Person> personOfEmployee(Database& db, const QString& employeeId);
// Finance and administrators see every person; anyone else (a site senior, a guard) only himself.
bool sees(const Caller& caller, const Person& person);
// The person as this caller may see him: nothing both when he does not exist and when he is out of sight,
// so that an identifier says nothing about people one may not see.
std::optional<Person> visiblePerson(Call& call, const QString& id);
// The caller's own accountable person.
std::optional<Person> ownPerson(Call& call);

// Every person's movements at once (one query per kind of row), or one person's.
std::map<QString, Movements> loadMovements(Database& db, const QString& onlyPersonId = {});
Balance loadBalance(Database& db, const QString& personId);
// Receipts by person, for the age of unreported money.
std::map<QString, std::vector<Receipt>> loadReceipts(Database& db, const QString& onlyPersonId = {});

// Moves the running balance of a person; called by every operation inside its transaction.
void moveLedger(Database& db, const QString& personId, Kopecks delta);

QJsonObject balanceJson(const Balance& b);
// PersonOut.
QJsonObject personJson(const Person& p, const Balance& b, std::optional<qint64> oldestDays);
// PersonCardOut: PersonOut with the invariant check.
QJsonObject personCardJson(Database& db, const Person& p, const QDate& today);

// A nullable JSON value.
QJsonValue textOrNull(const QVariant& v);
QJsonValue integerOrNull(const QVariant& v);
QJsonValue momentOrNull(const QVariant& msecs);

// Tells every active account linked to the employee (a person with the field application or a site senior
// with this client). No account, no notification.
void notifyEmployee(Call& call, const QString& employeeId, const QString& typeCode, const QString& typeTitle,
                    const QString& title, const QString& body, const QString& entity,
                    const QString& entityId);
// Tells every active account holding the permission, except the caller himself.
void notifyHolders(Call& call, const QString& permission, const QString& typeCode, const QString& typeTitle,
                   const QString& title, const QString& body, const QString& entity, const QString& entityId);

// Refusals of the money section, so that their wording stays one.
Response reversalBasisTooShort(const QString& field);
// The basis of a reversal as the body gives it, or the refusal: missing, or shorter than kMinReversalBasis.
struct ReversalBasis {
    QString text;
    std::optional<Response> refusal;
};
ReversalBasis readReversalBasis(const QJsonObject& json);
// The whole sentence is given, so that it agrees with its noun: "Выдача не найдена".
Response notFound(const QString& message);

// Bounds of an amount in a request: at least one kopeck, at most a billion roubles (far above any cash
// operation, far below where 64-bit sums could overflow).
inline constexpr qint64 kMaxAmount = 100'000'000'000LL;
// A reversal is permanent and must say why in more than one word.
inline constexpr qsizetype kMinReversalBasis = 10;

// Ways of paying an issue or a transfer: cash in hand or a bank transfer.
inline const QStringList kMethods = {QStringLiteral("cash"), QStringLiteral("transfer")};
inline const QString kPermissionView = QStringLiteral("core.accountable.view");

// A yes/no query parameter: absent, "true" or "false"; anything else is a field error.
std::optional<bool> boolParam(const Request& request, const QString& name, QMap<QString, QString>& errors);
// The condition that keeps the rows of a list to the persons this caller sees (p is the person's alias).
void addPersonScope(const Caller& caller, QStringList& where, Binds& binds);
// Keeps the rows to the persons of one legal entity, when `entity` is not null: those it issued money to
// and those on a live assignment of it on `today`. A person's balance stays one figure whichever entity
// lists him.
void addEntityMembership(const QString& entity, const QDate& today, QStringList& where, Binds& binds);
QString whereClause(const QStringList& where);
// A whole list as the list envelope carries it.
QJsonObject listOf(const QJsonArray& items, qint64 nowMs);

} // namespace demo::accountable
