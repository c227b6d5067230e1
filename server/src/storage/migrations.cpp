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
        {2,
         {
             // Pay-sheet templates. The column catalogue is the system's own list of money columns with their
             // behaviour; a template picks columns from it, orders them by `position` and may give a column
             // the customer's caption (`title_override`, null: the catalogue's caption is inherited). A site
             // uses its own template, else its site type's, else the default one.
             QStringLiteral(
                 "CREATE TABLE payroll_columns (code TEXT PRIMARY KEY, title TEXT NOT NULL,"
                 " kind TEXT NOT NULL CHECK (kind IN"
                 " ('accrual', 'deduction', 'official_split', 'service', 'total')),"
                 " behaviour TEXT NOT NULL CHECK (behaviour IN ('input', 'computed', 'foreign', 'locked')),"
                 " behaviour_hint TEXT, lock_reason TEXT, source_note TEXT,"
                 " requires_basis INTEGER NOT NULL DEFAULT 0, schedule_default INTEGER,"
                 " sort_order INTEGER NOT NULL DEFAULT 0)"),
             QStringLiteral("CREATE TABLE payroll_templates (id TEXT PRIMARY KEY, code TEXT NOT NULL UNIQUE,"
                            " title TEXT NOT NULL, is_administrative INTEGER NOT NULL DEFAULT 0,"
                            " is_default INTEGER NOT NULL DEFAULT 0, is_active INTEGER NOT NULL DEFAULT 1,"
                            " sort_order INTEGER NOT NULL DEFAULT 0, version INTEGER NOT NULL DEFAULT 1)"),
             QStringLiteral(
                 "CREATE TABLE payroll_template_columns ("
                 " template_id TEXT NOT NULL REFERENCES payroll_templates(id),"
                 " column_code TEXT NOT NULL REFERENCES payroll_columns(code), position INTEGER NOT NULL,"
                 " is_visible INTEGER NOT NULL DEFAULT 1, title_override TEXT,"
                 " PRIMARY KEY (template_id, column_code)) WITHOUT ROWID"),
             QStringLiteral("CREATE INDEX sites_own_template ON sites(own_payroll_template_id)"),
             QStringLiteral("CREATE INDEX site_types_template ON site_types(payroll_template_id)"),
         }},
        {3,
         {
             // The tariff history of an assignment. The assignment row carries the latest tariff; each change
             // keeps the whole tariff before and after it and the day it takes effect, so a past period is
             // still computed with the tariff it had.
             QStringLiteral(
                 "CREATE TABLE assignment_rate_changes (id TEXT PRIMARY KEY,"
                 " assignment_id TEXT NOT NULL REFERENCES assignments(id), effective_from TEXT NOT NULL,"
                 " rate_mode TEXT NOT NULL CHECK (rate_mode IN ('by_period', 'direct', 'by_target')),"
                 " period_amount INTEGER, norm_hours TEXT, hourly_rate TEXT, target_amount INTEGER,"
                 " fact_hours_for_target TEXT, old_rate_mode TEXT NOT NULL, old_period_amount INTEGER,"
                 " old_norm_hours TEXT, old_hourly_rate TEXT, old_target_amount INTEGER,"
                 " old_fact_hours_for_target TEXT, changed_at INTEGER NOT NULL, changed_by TEXT,"
                 " basis TEXT)"),
             QStringLiteral("CREATE INDEX assignment_rate_changes_owner"
                            " ON assignment_rate_changes(assignment_id, effective_from)"),
             // The first rotation of a new guard: the ticket there is compensated once.
             QStringLiteral("ALTER TABLE assignments ADD COLUMN is_first_shift INTEGER NOT NULL DEFAULT 0"),
         }},
        {4,
         {
             // Accountable cash. Every operation is a row that is never edited or deleted: a mistake is
             // cancelled by a reversing row (the negative of the cancelled one, reversal_of_id pointing at
             // it), and at most one reversing row may point at a record. ledger_balance is the person's
             // running balance, moved by every operation in the same transaction; the card recomputes the
             // balance from the rows and shows any difference. Dates of cash operations are calendar dates (a
             // legal fact), the moments of decisions are milliseconds.
             QStringLiteral("CREATE TABLE accountable_persons (id TEXT PRIMARY KEY,"
                            " employee_id TEXT NOT NULL UNIQUE REFERENCES employees(id),"
                            " level TEXT NOT NULL, is_active INTEGER NOT NULL DEFAULT 1, soft_limit INTEGER,"
                            " ledger_balance INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL,"
                            " deactivated_at INTEGER)"),
             QStringLiteral(
                 "CREATE TABLE expense_categories (id TEXT PRIMARY KEY, code TEXT NOT NULL UNIQUE,"
                 " title TEXT NOT NULL, kind TEXT NOT NULL CHECK (kind IN ('expense', 'transfer')),"
                 " needs_recipient INTEGER NOT NULL DEFAULT 0, creates_debt INTEGER NOT NULL DEFAULT 0,"
                 " creates_debt_type TEXT, link_to_advance INTEGER NOT NULL DEFAULT 0,"
                 " sort_order INTEGER NOT NULL DEFAULT 0, is_active INTEGER NOT NULL DEFAULT 1)"),
             QStringLiteral(
                 "CREATE TABLE cash_issues (id TEXT PRIMARY KEY,"
                 " person_id TEXT NOT NULL REFERENCES accountable_persons(id),"
                 " legal_entity_id TEXT NOT NULL REFERENCES legal_entities(id), number TEXT,"
                 " amount INTEGER NOT NULL, method TEXT NOT NULL CHECK (method IN ('cash', 'transfer')),"
                 " purpose TEXT, status TEXT NOT NULL CHECK (status IN ('posted', 'reversed')),"
                 " issued_at TEXT NOT NULL, reversal_of_id TEXT REFERENCES cash_issues(id),"
                 " reversal_basis TEXT, balance_after INTEGER, created_at INTEGER NOT NULL,"
                 " created_by TEXT)"),
             QStringLiteral("CREATE INDEX cash_issues_person ON cash_issues(person_id, issued_at)"),
             QStringLiteral("CREATE UNIQUE INDEX cash_issues_reversal ON cash_issues(reversal_of_id)"
                            " WHERE reversal_of_id IS NOT NULL"),
             QStringLiteral(
                 "CREATE TABLE cash_returns (id TEXT PRIMARY KEY,"
                 " person_id TEXT NOT NULL REFERENCES accountable_persons(id),"
                 " amount INTEGER NOT NULL, method TEXT NOT NULL CHECK (method IN ('cash', 'transfer')),"
                 " status TEXT NOT NULL CHECK (status IN ('posted', 'reversed')),"
                 " returned_at TEXT NOT NULL, reversal_of_id TEXT REFERENCES cash_returns(id),"
                 " reversal_basis TEXT, balance_after INTEGER, created_at INTEGER NOT NULL,"
                 " created_by TEXT)"),
             QStringLiteral("CREATE INDEX cash_returns_person ON cash_returns(person_id, returned_at)"),
             QStringLiteral("CREATE UNIQUE INDEX cash_returns_reversal ON cash_returns(reversal_of_id)"
                            " WHERE reversal_of_id IS NOT NULL"),
             QStringLiteral(
                 "CREATE TABLE cash_transfers (id TEXT PRIMARY KEY,"
                 " from_person_id TEXT NOT NULL REFERENCES accountable_persons(id),"
                 " to_person_id TEXT NOT NULL REFERENCES accountable_persons(id),"
                 " amount INTEGER NOT NULL CHECK (amount > 0),"
                 " status TEXT NOT NULL CHECK (status IN ('pending', 'accepted', 'declined', 'reversed')),"
                 " basis TEXT, transferred_at TEXT NOT NULL, confirmed_at INTEGER, confirmed_by TEXT,"
                 " declined_at INTEGER, decline_reason TEXT, sender_balance_after INTEGER,"
                 " receiver_balance_after INTEGER, created_at INTEGER NOT NULL, created_by TEXT,"
                 " CHECK (from_person_id <> to_person_id))"),
             QStringLiteral("CREATE INDEX cash_transfers_from ON cash_transfers(from_person_id, status)"),
             QStringLiteral("CREATE INDEX cash_transfers_to ON cash_transfers(to_person_id, status)"),
             // Uploaded files (receipt pictures, scanned documents, payment proofs). sha256 finds the same
             // file uploaded again by the same person.
             QStringLiteral("CREATE TABLE files (id TEXT PRIMARY KEY,"
                            " kind TEXT NOT NULL CHECK (kind IN ('receipt', 'document', 'payment_proof')),"
                            " mime_type TEXT NOT NULL, size_bytes INTEGER NOT NULL, original_name TEXT,"
                            " sha256 TEXT NOT NULL, content BLOB NOT NULL, uploaded_by TEXT,"
                            " uploaded_at INTEGER NOT NULL)"),
             QStringLiteral("CREATE INDEX files_digest ON files(uploaded_by, kind, sha256)"),
             QStringLiteral(
                 "CREATE TABLE expense_claims (id TEXT PRIMARY KEY,"
                 " person_id TEXT NOT NULL REFERENCES accountable_persons(id),"
                 " category_id TEXT NOT NULL REFERENCES expense_categories(id),"
                 " legal_entity_id TEXT NOT NULL REFERENCES legal_entities(id),"
                 " site_id TEXT REFERENCES sites(id), recipient_employee_id TEXT REFERENCES employees(id),"
                 " title TEXT NOT NULL, search_title TEXT NOT NULL DEFAULT '', amount INTEGER NOT NULL,"
                 " spent_at TEXT, status TEXT NOT NULL CHECK (status IN"
                 " ('draft', 'submitted', 'accepted', 'rejected', 'returned', 'reversed')),"
                 " no_receipt INTEGER NOT NULL DEFAULT 0, submitted_at INTEGER, accepted_at INTEGER,"
                 " decided_at INTEGER, decided_by TEXT, reject_reason TEXT, supersedes_claim_id TEXT,"
                 " reversal_of_id TEXT REFERENCES expense_claims(id), reversal_basis TEXT,"
                 " debt_id TEXT, debt_repaid INTEGER, advance_linked INTEGER NOT NULL DEFAULT 0,"
                 " balance_after INTEGER, created_at INTEGER NOT NULL, created_by TEXT)"),
             QStringLiteral("CREATE INDEX expense_claims_person ON expense_claims(person_id, created_at)"),
             QStringLiteral("CREATE INDEX expense_claims_status ON expense_claims(status, created_at)"),
             QStringLiteral("CREATE UNIQUE INDEX expense_claims_reversal ON expense_claims(reversal_of_id)"
                            " WHERE reversal_of_id IS NOT NULL"),
             QStringLiteral(
                 "CREATE TABLE claim_receipts (id TEXT PRIMARY KEY,"
                 " claim_id TEXT NOT NULL REFERENCES expense_claims(id),"
                 " file_id TEXT NOT NULL REFERENCES files(id), fiscal_fingerprint TEXT, fiscal_sum INTEGER,"
                 " fiscal_at TEXT, uploaded_at INTEGER NOT NULL)"),
             QStringLiteral("CREATE INDEX claim_receipts_claim ON claim_receipts(claim_id)"),
             // The balance taken off a person when his accountability is switched off; it becomes his debt.
             QStringLiteral(
                 "CREATE TABLE accountable_write_offs (id TEXT PRIMARY KEY,"
                 " person_id TEXT NOT NULL REFERENCES accountable_persons(id), amount INTEGER NOT NULL,"
                 " debt_id TEXT, basis TEXT, created_at INTEGER NOT NULL, created_by TEXT)"),
             // Employees' debts, as far as the money section creates them (an accepted claim of a category
             // that creates a debt, a balance carried over on switching accountability off).
             QStringLiteral("CREATE TABLE debt_types (code TEXT PRIMARY KEY, title TEXT NOT NULL,"
                            " sort_order INTEGER NOT NULL DEFAULT 0)"),
             QStringLiteral(
                 "CREATE TABLE debts (id TEXT PRIMARY KEY,"
                 " employee_id TEXT NOT NULL REFERENCES employees(id),"
                 " legal_entity_id TEXT REFERENCES legal_entities(id),"
                 " debt_type TEXT NOT NULL REFERENCES debt_types(code), description TEXT,"
                 " initial_amount INTEGER NOT NULL, outstanding INTEGER NOT NULL, schedule_value INTEGER,"
                 " status TEXT NOT NULL, origin TEXT NOT NULL, basis TEXT, created_at INTEGER NOT NULL,"
                 " created_by TEXT)"),
             QStringLiteral("CREATE INDEX debts_employee ON debts(employee_id, status)"),
             // An advance an accepted claim put into the recipient's pay sheet of that month; the pay sheet
             // takes it from here. cancelled_at: the claim was reversed.
             QStringLiteral(
                 "CREATE TABLE recipient_advances (id TEXT PRIMARY KEY,"
                 " claim_id TEXT NOT NULL REFERENCES expense_claims(id),"
                 " employee_id TEXT NOT NULL REFERENCES employees(id),"
                 " legal_entity_id TEXT NOT NULL REFERENCES legal_entities(id), amount INTEGER NOT NULL,"
                 " year INTEGER NOT NULL, month INTEGER NOT NULL, created_at INTEGER NOT NULL,"
                 " cancelled_at INTEGER)"),
             QStringLiteral("CREATE INDEX recipient_advances_period ON recipient_advances(year, month)"),
         }},
        {5,
         {
             // A site's timesheet for a month: started by its first write, closed so that the pay sheets take
             // its hours, reopened only with a basis. `version` steps with every change of the month, cells
             // included, so a command made against an older picture of the month is refused whole.
             QStringLiteral(
                 "CREATE TABLE timesheet_periods (id TEXT PRIMARY KEY,"
                 " site_id TEXT NOT NULL REFERENCES sites(id), year INTEGER NOT NULL, month INTEGER NOT NULL,"
                 " status TEXT NOT NULL CHECK (status IN ('draft', 'review', 'closed')),"
                 " entry_mode TEXT NOT NULL CHECK (entry_mode IN ('month_total', 'by_shift')),"
                 " closed_at INTEGER, closed_by TEXT, reopened_at INTEGER, reopened_by TEXT,"
                 " reopen_basis TEXT, created_at INTEGER NOT NULL, version INTEGER NOT NULL DEFAULT 1,"
                 " UNIQUE (site_id, year, month))"),
             QStringLiteral("CREATE INDEX timesheet_periods_month ON timesheet_periods(year, month)"),
             // One day of one assignment: the plan a schedule laid out, the hours recorded (null: not yet;
             // "0": recorded that there were none) and the mark. Only `worked` carries hours.
             QStringLiteral(
                 "CREATE TABLE timesheet_cells (period_id TEXT NOT NULL REFERENCES timesheet_periods(id),"
                 " assignment_id TEXT NOT NULL REFERENCES assignments(id), work_date TEXT NOT NULL,"
                 " planned_hours TEXT, hours TEXT,"
                 " mark TEXT NOT NULL CHECK (mark IN ('worked', 'absent', 'sick', 'day_off')),"
                 " CHECK (hours IS NULL OR mark = 'worked'),"
                 " PRIMARY KEY (period_id, assignment_id, work_date)) WITHOUT ROWID"),
             // The month's hours of one assignment when the month is kept as totals.
             QStringLiteral("CREATE TABLE timesheet_month_totals ("
                            " period_id TEXT NOT NULL REFERENCES timesheet_periods(id),"
                            " assignment_id TEXT NOT NULL REFERENCES assignments(id), hours TEXT NOT NULL,"
                            " PRIMARY KEY (period_id, assignment_id)) WITHOUT ROWID"),
         }},
        {6,
         {
             // The official contour: periods from the 15th to the 15th, linked to a pay-sheet month. Its
             // stored settings are text values under a key (the pay-sheet month offset, the weekly columns).
             QStringLiteral("CREATE TABLE official_settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)"),
             QStringLiteral("INSERT INTO official_settings (key, value) VALUES ('payroll_month_offset', '0'),"
                            " ('weekly_columns', '1,2,3,4,5')"),
             QStringLiteral(
                 "CREATE TABLE official_periods (id TEXT PRIMARY KEY, date_from TEXT NOT NULL UNIQUE,"
                 " date_to TEXT NOT NULL, payroll_year INTEGER NOT NULL, payroll_month INTEGER NOT NULL,"
                 " status TEXT NOT NULL CHECK (status IN ('open', 'closed')), closed_at INTEGER,"
                 " closed_by TEXT, reopened_at INTEGER, reopened_by TEXT, reopen_basis TEXT,"
                 " created_at INTEGER NOT NULL, created_by TEXT, version INTEGER NOT NULL DEFAULT 1)"),
             // One row per person and period, plus the rows a closing carried in. Money is kopecks; the writ
             // percent is its decimal text ("70.00"). A carried row zeroed by a reopening keeps the basis.
             QStringLiteral(
                 "CREATE TABLE official_rows (id TEXT PRIMARY KEY,"
                 " period_id TEXT NOT NULL REFERENCES official_periods(id),"
                 " employee_id TEXT NOT NULL REFERENCES employees(id), gross INTEGER NOT NULL,"
                 " writ_percent TEXT, state TEXT NOT NULL CHECK (state IN ('can_pay', 'paid',"
                 " 'check_details', 'via_cashbox', 'check_with_responsible')), note TEXT,"
                 " is_carried_in INTEGER NOT NULL DEFAULT 0,"
                 " carried_from_period_id TEXT REFERENCES official_periods(id),"
                 " carried_from_row_id TEXT REFERENCES official_rows(id), carry_refused_basis TEXT,"
                 " carry_reverted_basis TEXT, created_at INTEGER NOT NULL,"
                 " version INTEGER NOT NULL DEFAULT 1)"),
             QStringLiteral("CREATE UNIQUE INDEX official_rows_own ON official_rows(period_id, employee_id)"
                            " WHERE is_carried_in = 0"),
             QStringLiteral("CREATE INDEX official_rows_employee ON official_rows(employee_id)"),
             QStringLiteral(
                 "CREATE INDEX official_rows_carried_from ON official_rows(carried_from_period_id)"),
             // Payment records of a row: never edited, cancelled by a reversal record (negative amount,
             // reversal_of_id set). paid_at null: entered, not yet paid out.
             QStringLiteral(
                 "CREATE TABLE official_tranches (id TEXT PRIMARY KEY,"
                 " row_id TEXT NOT NULL REFERENCES official_rows(id),"
                 " kind TEXT NOT NULL CHECK (kind IN ('main', 'weekly', 'carry_over')), week_no INTEGER,"
                 " amount INTEGER NOT NULL, paid_at INTEGER,"
                 " reversal_of_id TEXT REFERENCES official_tranches(id), reversal_basis TEXT,"
                 " created_at INTEGER NOT NULL, created_by TEXT, version INTEGER NOT NULL DEFAULT 1)"),
             QStringLiteral("CREATE INDEX official_tranches_row ON official_tranches(row_id)"),
             QStringLiteral(
                 "CREATE UNIQUE INDEX official_tranches_reversal ON official_tranches(reversal_of_id)"
                 " WHERE reversal_of_id IS NOT NULL"),
             // Bailiffs' writ orders: the percent withheld from a person's official part while in force.
             QStringLiteral(
                 "CREATE TABLE official_writ_orders (id TEXT PRIMARY KEY,"
                 " employee_id TEXT NOT NULL REFERENCES employees(id), percent TEXT NOT NULL,"
                 " document_number TEXT, basis TEXT NOT NULL, date_from TEXT NOT NULL, date_to TEXT,"
                 " created_at INTEGER NOT NULL, created_by TEXT)"),
             QStringLiteral(
                 "CREATE INDEX official_writ_orders_employee ON official_writ_orders(employee_id)"),
         }},
        {7,
         {
             // Pay sheets: one per site, legal entity and month, or the administrative sheet of one legal
             // entity and month (no site). The money figures of the header are what the last calculation
             // wrote (frozen from approval on); `config_version` names the rule set that computed them, so a
             // figure can be explained months later. `number` is given once, at approval, counting per legal
             // entity and year. Every step of the life cycle keeps its moment and its author.
             QStringLiteral(
                 "CREATE TABLE payrolls (id TEXT PRIMARY KEY,"
                 " kind TEXT NOT NULL CHECK (kind IN ('site', 'admin')), site_id TEXT REFERENCES sites(id),"
                 " legal_entity_id TEXT NOT NULL REFERENCES legal_entities(id), year INTEGER NOT NULL,"
                 " month INTEGER NOT NULL, template_id TEXT REFERENCES payroll_templates(id),"
                 " status TEXT NOT NULL CHECK (status IN ('draft', 'review', 'approved', 'paid', 'closed')),"
                 " number INTEGER, official_period_id TEXT REFERENCES official_periods(id),"
                 " norm_hours TEXT, fact_hours TEXT, employees_count INTEGER NOT NULL DEFAULT 0,"
                 " rows_count INTEGER NOT NULL DEFAULT 0, excluded_rows INTEGER NOT NULL DEFAULT 0,"
                 " accrued INTEGER NOT NULL DEFAULT 0, total_payout INTEGER NOT NULL DEFAULT 0,"
                 " calculated_at INTEGER, config_version TEXT, frozen_terms TEXT,"
                 " created_at INTEGER NOT NULL, created_by TEXT, prepared_at INTEGER, prepared_by TEXT,"
                 " second_approved_at INTEGER, second_approved_by TEXT, approved_at INTEGER, approved_by "
                 "TEXT,"
                 " paid_at INTEGER, paid_by TEXT, returned_at INTEGER, returned_by TEXT, return_basis TEXT,"
                 " version INTEGER NOT NULL DEFAULT 1,"
                 " CHECK ((kind = 'site') = (site_id IS NOT NULL)))"),
             QStringLiteral("CREATE UNIQUE INDEX payrolls_site_month"
                            " ON payrolls(site_id, legal_entity_id, year, month) WHERE site_id IS NOT NULL"),
             QStringLiteral("CREATE UNIQUE INDEX payrolls_admin_month"
                            " ON payrolls(legal_entity_id, year, month) WHERE kind = 'admin'"),
             QStringLiteral("CREATE UNIQUE INDEX payrolls_number ON payrolls(legal_entity_id, year, number)"
                            " WHERE number IS NOT NULL"),
             QStringLiteral("CREATE INDEX payrolls_month ON payrolls(year, month, legal_entity_id)"),
             // A person's calculation in one sheet. The cascade's figures, the deductions by column
             // (`amounts`, a JSON map code → kopecks), what was withheld from which debt (`withholdings`, a
             // JSON list of {debt_id, column, amount}: approval turns it into repayments), the advance left
             // uncovered (approval turns it into a debt), the flags, review notes and explain steps as JSON
             // lists, and the home-sheet decisions: whether advances and debts of the legal entity are taken
             // here and whether the official part is, with the sheet that takes them otherwise.
             QStringLiteral(
                 "CREATE TABLE payroll_employees (id TEXT PRIMARY KEY,"
                 " payroll_id TEXT NOT NULL REFERENCES payrolls(id),"
                 " employee_id TEXT NOT NULL REFERENCES employees(id),"
                 " accruals_total INTEGER NOT NULL DEFAULT 0, official_paid INTEGER NOT NULL DEFAULT 0,"
                 " official_rest INTEGER NOT NULL DEFAULT 0, no_official_row INTEGER NOT NULL DEFAULT 0,"
                 " unofficial_base INTEGER NOT NULL DEFAULT 0, advance_total INTEGER NOT NULL DEFAULT 0,"
                 " after_advance INTEGER NOT NULL DEFAULT 0, deductions_total INTEGER NOT NULL DEFAULT 0,"
                 " total_payout INTEGER NOT NULL DEFAULT 0, advance_uncovered INTEGER NOT NULL DEFAULT 0,"
                 " flag_zeroed_by_cascade INTEGER NOT NULL DEFAULT 0, amounts TEXT NOT NULL DEFAULT '{}',"
                 " withholdings TEXT NOT NULL DEFAULT '[]', flags TEXT NOT NULL DEFAULT '[]',"
                 " review_notes TEXT NOT NULL DEFAULT '[]', explain TEXT NOT NULL DEFAULT '[]',"
                 " is_entity_home INTEGER NOT NULL DEFAULT 1, entity_home_payroll_id TEXT,"
                 " is_official_home INTEGER NOT NULL DEFAULT 1, official_home_payroll_id TEXT,"
                 " calculated_at INTEGER, created_at INTEGER NOT NULL, version INTEGER NOT NULL DEFAULT 1,"
                 " UNIQUE (payroll_id, employee_id))"),
             QStringLiteral("CREATE INDEX payroll_employees_employee ON payroll_employees(employee_id)"),
             // A tariff row: the tariff of its assignment as it stood on the month's (or the assignment's)
             // first day, copied at creation and independent afterwards (a one-off change keeps its basis);
             // hours set in the sheet (null: read from the timesheet at each calculation); the figures of
             // the last calculation (hours, rate and norm it used, the accrual); an exclusion with its basis.
             // A salary row has no tariff: its amount is `salary_amount`.
             QStringLiteral(
                 "CREATE TABLE payroll_rows (id TEXT PRIMARY KEY,"
                 " payroll_id TEXT NOT NULL REFERENCES payrolls(id),"
                 " payroll_employee_id TEXT NOT NULL REFERENCES payroll_employees(id),"
                 " employee_id TEXT NOT NULL REFERENCES employees(id),"
                 " assignment_id TEXT REFERENCES assignments(id), post_name TEXT,"
                 " row_type TEXT NOT NULL CHECK (row_type IN ('hourly', 'salary')),"
                 " rate_mode TEXT CHECK (rate_mode IN ('by_period', 'direct', 'by_target')),"
                 " period_amount INTEGER, norm_hours TEXT, hourly_rate TEXT, target_amount INTEGER,"
                 " fact_hours_for_target TEXT, rate_change_basis TEXT, salary_amount INTEGER,"
                 " hours_set TEXT, hours_used TEXT, rate TEXT, norm_used TEXT,"
                 " accrued INTEGER NOT NULL DEFAULT 0, accrued_before_penalty INTEGER,"
                 " amounts TEXT NOT NULL DEFAULT '{}', is_excluded INTEGER NOT NULL DEFAULT 0,"
                 " exclusion_basis TEXT, sort_order INTEGER NOT NULL DEFAULT 0,"
                 " created_at INTEGER NOT NULL, version INTEGER NOT NULL DEFAULT 1,"
                 " CHECK (is_excluded = 0 OR exclusion_basis IS NOT NULL))"),
             QStringLiteral(
                 "CREATE INDEX payroll_rows_payroll ON payroll_rows(payroll_id, payroll_employee_id)"),
             QStringLiteral("CREATE INDEX payroll_rows_assignment ON payroll_rows(assignment_id)"),
             // Amounts typed for a person by column (input columns only: bonuses, extras, a fine). They stay
             // in the sheet they were typed in.
             QStringLiteral(
                 "CREATE TABLE payroll_cells ("
                 " payroll_employee_id TEXT NOT NULL REFERENCES payroll_employees(id),"
                 " column_code TEXT NOT NULL REFERENCES payroll_columns(code),"
                 " amount INTEGER NOT NULL CHECK (amount >= 0), basis TEXT, updated_at INTEGER NOT NULL,"
                 " updated_by TEXT, PRIMARY KEY (payroll_employee_id, column_code)) WITHOUT ROWID"),
             // What an approved sheet withheld from a debt. Never edited: a return to work cancels a
             // repayment by a reversing entry (negative amount, reversal_of_id set), at most one per
             // repayment.
             QStringLiteral("CREATE TABLE debt_repayments (id TEXT PRIMARY KEY,"
                            " debt_id TEXT NOT NULL REFERENCES debts(id),"
                            " payroll_id TEXT NOT NULL REFERENCES payrolls(id),"
                            " payroll_employee_id TEXT NOT NULL REFERENCES payroll_employees(id),"
                            " amount INTEGER NOT NULL, reversal_of_id TEXT REFERENCES debt_repayments(id),"
                            " reversal_basis TEXT, created_at INTEGER NOT NULL, created_by TEXT)"),
             QStringLiteral("CREATE INDEX debt_repayments_debt ON debt_repayments(debt_id)"),
             QStringLiteral("CREATE INDEX debt_repayments_payroll ON debt_repayments(payroll_id)"),
             QStringLiteral("CREATE UNIQUE INDEX debt_repayments_reversal ON debt_repayments(reversal_of_id)"
                            " WHERE reversal_of_id IS NOT NULL"),
             // A debt made by approving a sheet (an advance its accruals did not cover) names that sheet, so
             // returning the sheet to work can annul it.
             QStringLiteral("ALTER TABLE debts ADD COLUMN origin_payroll_id TEXT REFERENCES payrolls(id)"),
             QStringLiteral("ALTER TABLE debts ADD COLUMN annulled_at INTEGER"),
             QStringLiteral("INSERT OR IGNORE INTO debt_types (code, title, sort_order)"
                            " VALUES ('advance', 'Неудержанный аванс', 90)"),
             // Where a person wants to be paid: a card or a phone number for fast payments. Only the last
             // four digits are kept; one application per person is current.
             QStringLiteral(
                 "CREATE TABLE payout_applications (id TEXT PRIMARY KEY,"
                 " employee_id TEXT NOT NULL REFERENCES employees(id),"
                 " method TEXT NOT NULL CHECK (method IN ('card', 'sbp')),"
                 " last4 TEXT NOT NULL CHECK (length(last4) = 4 AND last4 NOT GLOB '*[^0-9]*'),"
                 " bank_name TEXT, is_current INTEGER NOT NULL DEFAULT 1, created_at INTEGER NOT NULL,"
                 " created_by TEXT, version INTEGER NOT NULL DEFAULT 1)"),
             QStringLiteral(
                 "CREATE UNIQUE INDEX payout_applications_current ON payout_applications(employee_id)"
                 " WHERE is_current = 1"),
             // Marks that a person's pay was transferred. Never edited: a mistake is reversed by a mark with
             // the negative amount pointing at it.
             QStringLiteral(
                 "CREATE TABLE payout_facts (id TEXT PRIMARY KEY,"
                 " payroll_employee_id TEXT NOT NULL REFERENCES payroll_employees(id),"
                 " employee_id TEXT NOT NULL REFERENCES employees(id), amount INTEGER NOT NULL,"
                 " paid_at TEXT NOT NULL, method_used TEXT, last4 TEXT,"
                 " proof_file_id TEXT REFERENCES files(id), reversal_of_id TEXT REFERENCES payout_facts(id),"
                 " reversal_basis TEXT, created_at INTEGER NOT NULL, created_by TEXT)"),
             QStringLiteral("CREATE INDEX payout_facts_person ON payout_facts(payroll_employee_id)"),
             QStringLiteral("CREATE INDEX payout_facts_employee ON payout_facts(employee_id, paid_at)"),
             QStringLiteral("CREATE UNIQUE INDEX payout_facts_reversal ON payout_facts(reversal_of_id)"
                            " WHERE reversal_of_id IS NOT NULL"),
         }},
        {8,
         {
             // The tariff a pay-sheet row was created with, kept when the row's own tariff is changed for the
             // month (a penalty against the customer), so the row can show what it would have accrued.
             QStringLiteral("ALTER TABLE payroll_rows ADD COLUMN base_rate_mode TEXT"
                            " CHECK (base_rate_mode IN ('by_period', 'direct', 'by_target'))"),
             QStringLiteral("ALTER TABLE payroll_rows ADD COLUMN base_period_amount INTEGER"),
             QStringLiteral("ALTER TABLE payroll_rows ADD COLUMN base_norm_hours TEXT"),
             QStringLiteral("ALTER TABLE payroll_rows ADD COLUMN base_hourly_rate TEXT"),
             QStringLiteral("ALTER TABLE payroll_rows ADD COLUMN base_target_amount INTEGER"),
             QStringLiteral("ALTER TABLE payroll_rows ADD COLUMN base_fact_hours_for_target TEXT"),
         }},
    };
    return list;
}

} // namespace demo
