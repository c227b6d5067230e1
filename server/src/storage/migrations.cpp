#include "storage/migrations.h"

namespace demo {

// Conventions of the schema: identifiers are opaque text; money is INTEGER kopecks; rates, hours, norms and
// coordinates are TEXT decimal strings (never REAL, so nothing is rounded on the way in or out); calendar
// dates are TEXT "YYYY-MM-DD"; moments are INTEGER milliseconds since the epoch (UTC). Records that the
// client edits carry `version`. Nothing of the organisation is deleted: it is closed with is_active = 0.
const std::vector<Migration>& migrations() {
    static const std::vector<Migration> list = {
        {1,
         {
             // Facts about this installation: seed, scale, when it was generated.
             QStringLiteral("CREATE TABLE install (key TEXT PRIMARY KEY, value TEXT NOT NULL)"),

             // Access: roles map to permission codes and to fields they may not see; both are data.
             QStringLiteral("CREATE TABLE permissions (code TEXT PRIMARY KEY, title TEXT NOT NULL)"),
             QStringLiteral(
                 "CREATE TABLE roles (code TEXT PRIMARY KEY, title TEXT NOT NULL, short TEXT NOT NULL,"
                 " scope TEXT NOT NULL CHECK (scope IN ('all', 'sites', 'own')),"
                 " sort_order INTEGER NOT NULL)"),
             QStringLiteral("CREATE TABLE role_permissions (role_code TEXT NOT NULL REFERENCES roles(code),"
                            " permission_code TEXT NOT NULL REFERENCES permissions(code),"
                            " PRIMARY KEY (role_code, permission_code)) WITHOUT ROWID"),
             QStringLiteral("CREATE TABLE role_hidden_fields (role_code TEXT NOT NULL REFERENCES roles(code),"
                            " field TEXT NOT NULL, PRIMARY KEY (role_code, field)) WITHOUT ROWID"),

             // The organisation.
             QStringLiteral(
                 "CREATE TABLE legal_entities (id TEXT PRIMARY KEY, name TEXT NOT NULL, short_name TEXT,"
                 " inn TEXT, kpp TEXT, ogrn TEXT, address TEXT, bank_details TEXT, signer_name TEXT,"
                 " signer_position TEXT, signer_basis TEXT, is_active INTEGER NOT NULL DEFAULT 1,"
                 " version INTEGER NOT NULL DEFAULT 1)"),
             QStringLiteral(
                 "CREATE TABLE site_types (id TEXT PRIMARY KEY, code TEXT NOT NULL UNIQUE,"
                 " title TEXT NOT NULL, payroll_template_id TEXT, sort_order INTEGER NOT NULL DEFAULT 0,"
                 " is_active INTEGER NOT NULL DEFAULT 1, version INTEGER NOT NULL DEFAULT 1)"),
             QStringLiteral("CREATE TABLE employment_types (id TEXT PRIMARY KEY, code TEXT NOT NULL UNIQUE,"
                            " title TEXT NOT NULL, sort_order INTEGER NOT NULL DEFAULT 0,"
                            " is_active INTEGER NOT NULL DEFAULT 1, version INTEGER NOT NULL DEFAULT 1)"),
             QStringLiteral("CREATE TABLE post_schedule_types (code TEXT PRIMARY KEY, title TEXT NOT NULL,"
                            " sort_order INTEGER NOT NULL DEFAULT 0)"),
             QStringLiteral("CREATE TABLE customers (id TEXT PRIMARY KEY, name TEXT NOT NULL, inn TEXT,"
                            " industry TEXT, region TEXT, contact_person TEXT, contact_phone TEXT,"
                            " is_active INTEGER NOT NULL DEFAULT 1, search_text TEXT NOT NULL,"
                            " created_at INTEGER NOT NULL, version INTEGER NOT NULL DEFAULT 1)"),
             QStringLiteral("CREATE TABLE contracts (id TEXT PRIMARY KEY, number TEXT,"
                            " customer_id TEXT NOT NULL REFERENCES customers(id),"
                            " legal_entity_id TEXT NOT NULL REFERENCES legal_entities(id),"
                            " signed_at TEXT, date_from TEXT, date_to TEXT, status TEXT NOT NULL,"
                            " is_active INTEGER NOT NULL DEFAULT 1, version INTEGER NOT NULL DEFAULT 1)"),
             QStringLiteral("CREATE INDEX contracts_customer ON contracts(customer_id)"),
             // lat/lon null: the site has no zone (a check-in is then accepted anywhere). A polygon, when
             // set, replaces the circle; it is a JSON list of {lat, lon} decimal strings.
             QStringLiteral(
                 "CREATE TABLE sites (id TEXT PRIMARY KEY, name TEXT NOT NULL, city TEXT, region TEXT,"
                 " address TEXT, timezone TEXT NOT NULL DEFAULT 'Europe/Moscow', lat TEXT, lon TEXT,"
                 " geofence_radius_m INTEGER NOT NULL DEFAULT 200, geofence_polygon TEXT,"
                 " patrol_interval_hours INTEGER, field_manager_employee_id TEXT,"
                 " is_active INTEGER NOT NULL DEFAULT 1,"
                 " customer_id TEXT NOT NULL REFERENCES customers(id),"
                 " legal_entity_id TEXT NOT NULL REFERENCES legal_entities(id),"
                 " contract_id TEXT REFERENCES contracts(id), site_type_id TEXT REFERENCES site_types(id),"
                 " own_payroll_template_id TEXT, search_text TEXT NOT NULL,"
                 " version INTEGER NOT NULL DEFAULT 1)"),
             QStringLiteral("CREATE INDEX sites_customer ON sites(customer_id)"),
             QStringLiteral(
                 "CREATE TABLE posts (id TEXT PRIMARY KEY, site_id TEXT NOT NULL REFERENCES sites(id),"
                 " name TEXT NOT NULL, hours_per_day TEXT NOT NULL, required_guard_category INTEGER,"
                 " schedule_type TEXT REFERENCES post_schedule_types(code),"
                 " simultaneous_guards INTEGER NOT NULL DEFAULT 1, is_active INTEGER NOT NULL DEFAULT 1,"
                 " version INTEGER NOT NULL DEFAULT 1)"),
             QStringLiteral("CREATE INDEX posts_site ON posts(site_id)"),
             QStringLiteral("CREATE TABLE norm_overrides (site_id TEXT NOT NULL REFERENCES sites(id),"
                            " year INTEGER NOT NULL, month INTEGER NOT NULL, hours TEXT NOT NULL,"
                            " PRIMARY KEY (site_id, year, month)) WITHOUT ROWID"),

             // People. search_text is the lower-cased name, personnel number and phone: SQLite's own LIKE
             // folds only Latin letters, and the registry is searched in Cyrillic.
             QStringLiteral(
                 "CREATE TABLE employees (id TEXT PRIMARY KEY, last_name TEXT NOT NULL,"
                 " first_name TEXT NOT NULL, middle_name TEXT, personnel_no TEXT, phone_normalized TEXT,"
                 " phone_extra TEXT, city TEXT, status TEXT NOT NULL CHECK (status IN"
                 " ('on_shift', 'between_shifts', 'reserve', 'leave', 'sick', 'fired')),"
                 " hired_at TEXT, fired_at TEXT, employment_type_id TEXT REFERENCES employment_types(id),"
                 " birth_date TEXT, ticket_compensation_used INTEGER NOT NULL DEFAULT 0,"
                 " search_text TEXT NOT NULL, created_at INTEGER NOT NULL,"
                 " version INTEGER NOT NULL DEFAULT 1)"),
             QStringLiteral(
                 "CREATE INDEX employees_name ON employees(last_name, first_name, middle_name, id)"),
             QStringLiteral("CREATE INDEX employees_phone ON employees(phone_normalized)"),
             // Full document numbers never leave the server and are not kept in clear: the last four digits
             // for display and a keyed digest for the duplicate check.
             QStringLiteral(
                 "CREATE TABLE employee_documents (id TEXT PRIMARY KEY,"
                 " employee_id TEXT NOT NULL REFERENCES employees(id),"
                 " doc_type TEXT NOT NULL CHECK (doc_type IN"
                 " ('passport', 'snils', 'inn', 'guard_license', 'medical_check')),"
                 " number_last4 TEXT, number_digest TEXT, issued_by TEXT, issued_at TEXT, expires_at TEXT,"
                 " guard_category INTEGER CHECK (guard_category IS NULL OR guard_category BETWEEN 4 AND 6),"
                 " is_active INTEGER NOT NULL DEFAULT 1)"),
             QStringLiteral(
                 "CREATE INDEX employee_documents_owner ON employee_documents(employee_id, doc_type)"),
             QStringLiteral("CREATE INDEX employee_documents_digest ON employee_documents(number_digest)"),
             QStringLiteral(
                 "CREATE TABLE employee_status_history (id TEXT PRIMARY KEY,"
                 " employee_id TEXT NOT NULL REFERENCES employees(id), status_from TEXT,"
                 " status_to TEXT NOT NULL, changed_at INTEGER NOT NULL, changed_by TEXT, basis TEXT)"),
             QStringLiteral("CREATE INDEX employee_status_history_owner"
                            " ON employee_status_history(employee_id, changed_at)"),
             // A tariff lives on the assignment: by_period (period_amount over norm_hours), direct
             // (hourly_rate typed by a person) or by_target (target_amount for fact_hours_for_target).
             QStringLiteral(
                 "CREATE TABLE assignments (id TEXT PRIMARY KEY,"
                 " employee_id TEXT NOT NULL REFERENCES employees(id),"
                 " post_id TEXT NOT NULL REFERENCES posts(id), site_id TEXT NOT NULL REFERENCES sites(id),"
                 " legal_entity_id TEXT NOT NULL REFERENCES legal_entities(id),"
                 " date_from TEXT NOT NULL, date_to TEXT,"
                 " rate_mode TEXT NOT NULL CHECK (rate_mode IN ('by_period', 'direct', 'by_target')),"
                 " period_amount INTEGER, norm_hours TEXT, hourly_rate TEXT, target_amount INTEGER,"
                 " fact_hours_for_target TEXT, declared_shift_days INTEGER,"
                 " created_at INTEGER NOT NULL, version INTEGER NOT NULL DEFAULT 1)"),
             QStringLiteral("CREATE INDEX assignments_employee ON assignments(employee_id, date_from, id)"),
             QStringLiteral("CREATE INDEX assignments_site ON assignments(site_id, date_from)"),

             // Accounts and sessions. Pass phrases are argon2id strings; tokens are kept only as digests.
             QStringLiteral(
                 "CREATE TABLE users (id TEXT PRIMARY KEY, login TEXT NOT NULL UNIQUE COLLATE NOCASE,"
                 " display_name TEXT NOT NULL, password_hash TEXT,"
                 " employee_id TEXT REFERENCES employees(id), is_active INTEGER NOT NULL DEFAULT 1,"
                 " created_at INTEGER NOT NULL, last_login_at INTEGER, version INTEGER NOT NULL DEFAULT 1)"),
             QStringLiteral("CREATE TABLE user_roles (user_id TEXT NOT NULL REFERENCES users(id),"
                            " role_code TEXT NOT NULL REFERENCES roles(code),"
                            " PRIMARY KEY (user_id, role_code)) WITHOUT ROWID"),
             // The sites open to a field manager.
             QStringLiteral("CREATE TABLE user_sites (user_id TEXT NOT NULL REFERENCES users(id),"
                            " site_id TEXT NOT NULL REFERENCES sites(id),"
                            " PRIMARY KEY (user_id, site_id)) WITHOUT ROWID"),
             // One row per sign-in: the family of every token that sign-in leads to. Revoking it ends them
             // all.
             QStringLiteral(
                 "CREATE TABLE sessions (id TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES users(id),"
                 " device_kind TEXT, created_at INTEGER NOT NULL, revoked_at INTEGER,"
                 " revoked_reason TEXT)"),
             QStringLiteral("CREATE TABLE access_tokens (digest TEXT PRIMARY KEY,"
                            " session_id TEXT NOT NULL REFERENCES sessions(id), expires_at INTEGER NOT NULL)"
                            " WITHOUT ROWID"),
             QStringLiteral("CREATE INDEX access_tokens_session ON access_tokens(session_id)"),
             QStringLiteral("CREATE TABLE refresh_tokens (digest TEXT PRIMARY KEY,"
                            " session_id TEXT NOT NULL REFERENCES sessions(id), expires_at INTEGER NOT NULL,"
                            " spent_at INTEGER) WITHOUT ROWID"),
             QStringLiteral("CREATE INDEX refresh_tokens_session ON refresh_tokens(session_id)"),

             // Commands remembered by their idempotency key; state 'running' until the first answer is
             // stored.
             QStringLiteral("CREATE TABLE idempotency_keys (user_id TEXT NOT NULL, method TEXT NOT NULL,"
                            " path TEXT NOT NULL, key TEXT NOT NULL, fingerprint TEXT NOT NULL,"
                            " state TEXT NOT NULL CHECK (state IN ('running', 'done')), status INTEGER,"
                            " content_type TEXT, body BLOB, created_at INTEGER NOT NULL,"
                            " PRIMARY KEY (user_id, method, path, key)) WITHOUT ROWID"),
             QStringLiteral("CREATE INDEX idempotency_keys_age ON idempotency_keys(created_at)"),

             // Who did what, to which record, with which field changes and on what basis.
             QStringLiteral(
                 "CREATE TABLE audit_log (id INTEGER PRIMARY KEY AUTOINCREMENT, at INTEGER NOT NULL,"
                 " user_id TEXT, entity TEXT NOT NULL, entity_id TEXT, action TEXT NOT NULL,"
                 " changes TEXT NOT NULL DEFAULT '{}', basis TEXT)"),
             QStringLiteral("CREATE INDEX audit_log_entity ON audit_log(entity, entity_id)"),
             QStringLiteral("CREATE INDEX audit_log_user ON audit_log(user_id, at)"),

             // seq is the delivery number: rising per recipient, with gaps (it is shared by all recipients).
             QStringLiteral(
                 "CREATE TABLE notifications (seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                 " id TEXT NOT NULL UNIQUE, user_id TEXT NOT NULL REFERENCES users(id),"
                 " type_code TEXT NOT NULL, type_title TEXT NOT NULL, title TEXT NOT NULL, body TEXT,"
                 " payload TEXT, entity TEXT, entity_id TEXT, created_at INTEGER NOT NULL,"
                 " read_at INTEGER)"),
             QStringLiteral("CREATE INDEX notifications_user ON notifications(user_id, seq)"),
         }},
    };
    return list;
}

} // namespace demo
