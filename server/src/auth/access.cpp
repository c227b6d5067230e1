/*
 * Builds a Caller from the database and checks permissions against it. loadCaller reads the user
 * row, then each role in sort_order, taking the widest scope and each role's hidden fields, then
 * the distinct permissions of all roles, and the site list only for Scope::Sites.
 * combineHiddenFields keeps a field hidden only when every role hides it. redact and userPayload
 * then work from the filled Caller, and requirePermissions turns any missing codes into a 403
 * refusal.
 */
#include "auth/access.h"

#include "wire/envelope.h"

#include <QJsonArray>

#include <algorithm>

namespace demo {

// Removing a key the record lacks does nothing, so the hidden list may name fields this record
// does not have.
void Caller::redact(QJsonObject& record) const {
    for (const QString& field : hiddenFields) {
        record.remove(field);
    }
}

// employee_id is written as null when absent, so the key is always present.
QJsonObject Caller::userPayload() const {
    return {
        {QStringLiteral("id"), userId},
        {QStringLiteral("display_name"), displayName},
        {QStringLiteral("employee_id"), employeeId ? QJsonValue(*employeeId) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("roles"), QJsonArray::fromStringList(roles)},
        {QStringLiteral("permissions"), QJsonArray::fromStringList(permissions)},
        {QStringLiteral("hidden_fields"), QJsonArray::fromStringList(hiddenFields)}};
}

// No roles means nothing is hidden. Example: roles hiding {salary, phone} and {phone} give
// {phone}.
QStringList combineHiddenFields(const QList<QStringList>& hiddenPerRole) {
    if (hiddenPerRole.isEmpty()) {
        return {};
    }
    // Starts from the first role's list and drops each field that some role does not hide;
    // checking the first list against itself removes nothing.
    QStringList out = hiddenPerRole.front();
    for (const QStringList& hidden : hiddenPerRole) {
        out.erase(
            std::remove_if(out.begin(), out.end(), [&](const QString& f) { return !hidden.contains(f); }),
            out.end());
    }
    // Duplicates can come only from the first role's list; sorting gives a stable order.
    out.removeDuplicates();
    out.sort();
    return out;
}

// Only a missing user row yields nothing; a user with no roles still loads, with Scope::Own, no
// permissions and no hidden fields.
std::optional<Caller> loadCaller(Database& db, const QString& userId, const QString& sessionId) {
    QSqlQuery user = db.run(QStringLiteral("SELECT display_name, employee_id FROM users WHERE id = :u"),
                            {{QStringLiteral(":u"), userId}});
    if (!user.next()) {
        return std::nullopt;
    }
    Caller caller;
    caller.userId = userId;
    caller.sessionId = sessionId;
    caller.displayName = user.value(0).toString();
    if (!user.value(1).isNull()) {
        caller.employeeId = user.value(1).toString();
    }

    QList<QStringList> hiddenPerRole;
    QSqlQuery roles = db.run(
        QStringLiteral("SELECT r.code, r.scope FROM user_roles ur JOIN roles r ON r.code = ur.role_code"
                       " WHERE ur.user_id = :u ORDER BY r.sort_order"),
        {{QStringLiteral(":u"), userId}});
    while (roles.next()) {
        const QString code = roles.value(0).toString();
        const QString scope = roles.value(1).toString();
        caller.roles.append(code);
        // Any scope text other than "all" or "sites" counts as Own.
        const Scope roleScope = scope == QLatin1String("all")     ? Scope::All
                                : scope == QLatin1String("sites") ? Scope::Sites
                                                                  : Scope::Own;
        // Scoped enums compare by their values, Own < Sites < All, so max keeps the widest scope
        // seen.
        caller.scope = std::max(caller.scope, roleScope);
        QStringList hidden;
        QSqlQuery fields = db.run(QStringLiteral("SELECT field FROM role_hidden_fields WHERE role_code = :r"),
                                  {{QStringLiteral(":r"), code}});
        while (fields.next()) {
            hidden.append(fields.value(0).toString());
        }
        hiddenPerRole.append(hidden);
    }
    caller.hiddenFields = combineHiddenFields(hiddenPerRole);

    // DISTINCT drops a code granted by several roles, and ORDER BY keeps the list sorted.
    QSqlQuery permissions = db.run(QStringLiteral("SELECT DISTINCT rp.permission_code FROM user_roles ur"
                                                  " JOIN role_permissions rp ON rp.role_code = ur.role_code"
                                                  " WHERE ur.user_id = :u ORDER BY rp.permission_code"),
                                   {{QStringLiteral(":u"), userId}});
    while (permissions.next()) {
        caller.permissions.append(permissions.value(0).toString());
    }
    // Site ids are loaded only for Sites.
    if (caller.scope == Scope::Sites) {
        QSqlQuery sites =
            db.run(QStringLiteral("SELECT site_id FROM user_sites WHERE user_id = :u ORDER BY site_id"),
                   {{QStringLiteral(":u"), userId}});
        while (sites.next()) {
            caller.siteIds.append(sites.value(0).toString());
        }
    }
    return caller;
}

// Missing codes keep the order in which they were requested.
std::optional<Response> requirePermissions(Database& db, const Caller& caller, const QStringList& codes) {
    QStringList missing;
    for (const QString& code : codes) {
        if (!caller.can(code)) {
            missing.append(code);
        }
    }
    if (missing.isEmpty()) {
        return std::nullopt;
    }
    QStringList titles;
    for (const QString& code : missing) {
        const QVariant title = db.scalar(QStringLiteral("SELECT title FROM permissions WHERE code = :c"),
                                         {{QStringLiteral(":c"), code}});
        // A code with no permissions row is shown by its code alone, e.g. «x» (x).
        titles.append(QStringLiteral("«%1» (%2)").arg(title.isValid() ? title.toString() : code, code));
    }
    // The missing codes also travel as a JSON list under "missing".
    return refuse(403, {QStringLiteral("forbidden"),
                        QStringLiteral("Вашей роли это не разрешено"),
                        QStringLiteral("Не хватает права %1.").arg(titles.join(QStringLiteral(", "))),
                        QStringLiteral("попросите администратора расширить права и войдите заново"),
                        {},
                        QJsonObject{{QStringLiteral("missing"), QJsonArray::fromStringList(missing)}}});
}

} // namespace demo
