#pragma once
// Who is calling and what that person may do and see. Roles map to permission codes and to hidden fields in
// the database; a person's rights are the union of the rights of his roles.
#include "storage/database.h"
#include "wire/message.h"

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace demo {

// How far a person's view of the organisation reaches: everything, the sites assigned to him, or only his own
// records. The widest scope of his roles applies.
enum class Scope { Own = 0, Sites = 1, All = 2 };

struct Caller {
    QString userId;
    QString sessionId;
    QString displayName;
    std::optional<QString> employeeId;
    QStringList roles;       // in the roles' own order
    QStringList permissions; // sorted
    QStringList hiddenFields;
    Scope scope = Scope::Own;
    QStringList siteIds; // for Scope::Sites

    bool can(const QString& code) const { return permissions.contains(code); }
    bool sees(const QString& field) const { return !hiddenFields.contains(field); }
    // Removes the fields this person may not see; the answer then has no such key at all.
    void redact(QJsonObject& record) const;
    QJsonObject userPayload() const;
};

// Loads the caller; nothing when the user does not exist.
std::optional<Caller> loadCaller(Database& db, const QString& userId, const QString& sessionId = {});

// A field is hidden from a person only when every one of his roles hides it: roles add up, and a role that
// may see a field grants it.
QStringList combineHiddenFields(const QList<QStringList>& hiddenPerRole);

// The refusal for a missing permission, naming it; nothing when the caller holds all of them.
std::optional<Response> requirePermissions(Database& db, const Caller& caller, const QStringList& codes);

} // namespace demo
