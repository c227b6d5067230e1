// Fixed catalogues: the permission codes the client knows, the roles with their rights and hidden fields, and
// the small directories (site types, employment types, post regimes). None of this is random.
#include "seed/seed.h"

#include "seed/prng.h"

#include <QStringList>

#include <vector>

namespace demo::seed {

namespace {

// Codes are ASCII and read as Latin-1, while titles are Cyrillic and read as UTF-8.
struct PermissionDef {
    const char* code;
    const char* title;
};

// Its order is the insertion order of the permissions table. allCodes and withPrefix build role
// lists from it, so a code added here reaches the administrator, and finance too when it falls
// under one of finance's prefixes.
const PermissionDef kPermissions[] = {
    {"core.accountable.view", "Подотчёт: просмотр"},
    {"core.accountable.issue", "Подотчёт: выдача"},
    {"core.accountable.return", "Подотчёт: возврат"},
    {"core.accountable.transfer", "Подотчёт: передача остатка"},
    {"core.accountable.reverse", "Подотчёт: сторно"},
    {"core.accountable.claim_create", "Авансовые отчёты: подача"},
    {"core.accountable.claim_accept", "Авансовые отчёты: приёмка"},
    {"core.accountable.claim_reject", "Авансовые отчёты: отказ"},
    {"core.employee.view", "Сотрудники: просмотр"},
    {"core.employee.edit", "Сотрудники: изменение"},
    {"core.rate.view", "Тарифы: история"},
    {"core.rate.edit", "Тарифы: изменение"},
    {"core.payout.edit", "Реквизиты выплат: заявки"},
    {"core.payout.mark_fact", "Выплаты: отметка факта"},
    {"core.payout.reverse", "Выплаты: сторно отметки"},
    {"core.payslip.view_own", "Свой расчётный лист"},
    {"core.debt.view", "Долги: просмотр"},
    {"core.debt.edit", "Долги: внесение"},
    {"core.debt.write_off", "Долги: списание"},
    {"core.debt.decide", "Долги: решение при расчёте"},
    {"core.loss.view", "Потери: просмотр"},
    {"core.dictionary.view", "Справочники: просмотр"},
    {"core.dictionary.edit", "Справочники: заказчики, объекты, посты"},
    {"core.dictionary.manage", "Справочники: типы и юрлица"},
    {"core.payroll.view", "Ведомости: просмотр"},
    {"core.payroll.edit", "Ведомости: изменение"},
    {"core.payroll.submit", "Ведомости: отправка на согласование"},
    {"core.payroll.second_approve", "Ведомости: второе согласование"},
    {"core.payroll.approve", "Ведомости: утверждение"},
    {"core.payroll.mark_paid", "Ведомости: отметка выплаты"},
    {"core.payroll.reverse_approval", "Ведомости: возврат в работу"},
    {"core.timesheet.view", "Табель: просмотр"},
    {"core.timesheet.edit", "Табель: изменение"},
    {"core.timesheet.close", "Табель: закрытие периода"},
    {"core.timesheet.reopen", "Табель: переоткрытие периода"},
    {"core.official.view", "Официальный контур: просмотр"},
    {"core.official.edit", "Официальный контур: изменение"},
    {"core.official.reverse_tranche", "Официальный контур: отмена транша"},
    {"core.official.close_period", "Официальный контур: закрытие периода"},
    {"core.official.reopen_period", "Официальный контур: переоткрытие периода"},
    {"core.dashboard.view", "Сводка и дела"},
    {"core.report.view", "Отчёты: просмотр"},
    {"core.report.export", "Отчёты: выгрузка в Excel"},
    {"core.setting.view", "Настройки: просмотр"},
    {"core.setting.edit", "Настройки: изменение"},
    {"core.user.view", "Пользователи: просмотр"},
    {"core.user.manage", "Пользователи: управление"},
    {"core.audit.view", "Журнал действий: весь"},
    {"core.audit.view_own", "Журнал действий: свои действия"},
    {"hiring.candidate.view", "Кандидаты: просмотр"},
    {"hiring.candidate.edit", "Кандидаты: изменение"},
    {"hiring.candidate.manage", "Кандидаты: дубли"},
    {"hiring.candidate.promote", "Кандидаты: приём на работу"},
    {"hiring.blacklist.view", "Чёрный список: просмотр"},
    {"hiring.blacklist.edit", "Чёрный список: внесение"},
    {"hiring.blacklist.manage", "Чёрный список: снятие и удаление"},
    {"hiring.blacklist.check", "Чёрный список: проверка"},
    {"hiring.avito.view", "Площадка: просмотр"},
    {"hiring.avito.manage_accounts", "Площадка: учётные записи"},
    {"hiring.avito.publish", "Площадка: вакансии"},
    {"hiring.assistant.view", "Помощник: переписка"},
    {"hiring.assistant.operate", "Помощник: работа оператора"},
    {"hiring.assistant.configure", "Помощник: настройка"},
};

// scope is "all", "sites" or "own". hiddenFields become role_hidden_fields rows that name fields
// the role does not see.
struct RoleDef {
    const char* code;
    const char* title;
    const char* shortTitle;
    const char* scope;
    QStringList permissions;
    QStringList hiddenFields;
};

// Fields that carry pay (the tariff of an assignment) and personal data.
const QStringList kPayFields = {QStringLiteral("hourly_rate"), QStringLiteral("period_amount"),
                                QStringLiteral("target_amount")};

// Every permission code, in table order: 63 of them.
QStringList allCodes() {
    QStringList out;
    for (const PermissionDef& p : kPermissions) {
        out.append(QString::fromLatin1(p.code));
    }
    return out;
}

// The match is a plain prefix on the code. Callers end the prefix with a dot, so only that group
// matches.
QStringList withPrefix(const QString& prefix) {
    QStringList out;
    for (const PermissionDef& p : kPermissions) {
        if (QString::fromLatin1(p.code).startsWith(prefix)) {
            out.append(QString::fromLatin1(p.code));
        }
    }
    return out;
}

std::vector<RoleDef> roles() {
    // Example: 63 codes minus the own-payslip right leaves the administrator 62.
    QStringList admin = allCodes();
    // The administrator runs the system; a guard's own payslip is not his.
    admin.removeAll(QStringLiteral("core.payslip.view_own"));

    // Five groups: accountable 8, payroll 7, official 5, debt 4 and payout 3, making 27. The 15
    // single codes added next fall outside these groups, giving 42, and removing reopen_period
    // leaves finance 41 rights.
    QStringList finance =
        withPrefix(QStringLiteral("core.accountable.")) + withPrefix(QStringLiteral("core.payroll.")) +
        withPrefix(QStringLiteral("core.official.")) + withPrefix(QStringLiteral("core.debt.")) +
        withPrefix(QStringLiteral("core.payout."));
    finance += {QStringLiteral("core.employee.view"),   QStringLiteral("core.rate.view"),
                QStringLiteral("core.rate.edit"),       QStringLiteral("core.loss.view"),
                QStringLiteral("core.dictionary.view"), QStringLiteral("core.timesheet.view"),
                QStringLiteral("core.timesheet.close"), QStringLiteral("core.dashboard.view"),
                QStringLiteral("core.report.view"),     QStringLiteral("core.report.export"),
                QStringLiteral("core.setting.view"),    QStringLiteral("core.setting.edit"),
                QStringLiteral("core.user.view"),       QStringLiteral("core.audit.view"),
                QStringLiteral("hiring.blacklist.view")};
    // A closed official period is reopened only by the administrator: the finance department closes it.
    finance.removeAll(QStringLiteral("core.official.reopen_period"));

    // List order becomes the roles' sort_order 1 to 9 in seedAccessCatalogue. The codes are the
    // ones kAccountDefs in accounts.cpp gives the demo accounts.
    return {
        {"finance", "Финансовый директор", "Финансы", "all", finance, {}},
        {"admin", "Администратор", "Админ", "all", admin, {}},
        {"accountant",
         "Бухгалтер",
         "Бухгалтер",
         "all",
         {QStringLiteral("core.accountable.view"),
          QStringLiteral("core.accountable.issue"),
          QStringLiteral("core.accountable.return"),
          QStringLiteral("core.accountable.claim_create"),
          QStringLiteral("core.accountable.claim_accept"),
          QStringLiteral("core.accountable.claim_reject"),
          QStringLiteral("core.employee.view"),
          QStringLiteral("core.rate.view"),
          QStringLiteral("core.payout.edit"),
          QStringLiteral("core.payout.mark_fact"),
          QStringLiteral("core.debt.view"),
          QStringLiteral("core.debt.edit"),
          QStringLiteral("core.loss.view"),
          QStringLiteral("core.dictionary.view"),
          QStringLiteral("core.payroll.view"),
          QStringLiteral("core.payroll.edit"),
          QStringLiteral("core.payroll.submit"),
          QStringLiteral("core.timesheet.view"),
          QStringLiteral("core.official.view"),
          QStringLiteral("core.official.edit"),
          QStringLiteral("core.dashboard.view"),
          QStringLiteral("core.report.view"),
          QStringLiteral("core.report.export"),
          QStringLiteral("core.setting.view"),
          QStringLiteral("core.audit.view_own")},
         {}},
        {"timekeeper",
         "Табельщик",
         "Табель",
         "all",
         {QStringLiteral("core.timesheet.view"), QStringLiteral("core.timesheet.edit"),
          QStringLiteral("core.timesheet.close"), QStringLiteral("core.employee.view"),
          QStringLiteral("core.dictionary.view"), QStringLiteral("core.report.export"),
          QStringLiteral("core.audit.view_own")},
         kPayFields + QStringList{QStringLiteral("birth_date")}},
        {"hr",
         "Кадровая служба",
         "Кадры",
         "all",
         {QStringLiteral("core.employee.view"), QStringLiteral("core.employee.edit"),
          QStringLiteral("core.rate.view"), QStringLiteral("core.dictionary.view"),
          QStringLiteral("core.dashboard.view"), QStringLiteral("core.report.view"),
          QStringLiteral("core.report.export"), QStringLiteral("hiring.candidate.view"),
          QStringLiteral("hiring.candidate.edit"), QStringLiteral("hiring.candidate.promote"),
          QStringLiteral("hiring.blacklist.view"), QStringLiteral("hiring.blacklist.check"),
          QStringLiteral("core.audit.view_own")},
         kPayFields},
        {"recruiter",
         "Рекрутер",
         "Найм",
         "all",
         {QStringLiteral("hiring.candidate.view"), QStringLiteral("hiring.candidate.edit"),
          QStringLiteral("hiring.candidate.manage"), QStringLiteral("hiring.blacklist.view"),
          QStringLiteral("hiring.blacklist.edit"), QStringLiteral("hiring.blacklist.check"),
          QStringLiteral("hiring.avito.view"), QStringLiteral("hiring.avito.publish"),
          QStringLiteral("hiring.assistant.view"), QStringLiteral("hiring.assistant.operate"),
          QStringLiteral("core.employee.view"), QStringLiteral("core.dictionary.view"),
          QStringLiteral("core.user.view"), QStringLiteral("core.audit.view_own")},
         kPayFields + QStringList{QStringLiteral("birth_date")}},
        {"deputy",
         "Заместитель по безопасности",
         "Зам по безопасности",
         "all",
         {QStringLiteral("core.employee.view"), QStringLiteral("core.employee.edit"),
          QStringLiteral("core.rate.view"), QStringLiteral("core.dictionary.view"),
          QStringLiteral("core.dictionary.edit"), QStringLiteral("core.timesheet.view"),
          QStringLiteral("core.payroll.view"), QStringLiteral("core.payroll.second_approve"),
          QStringLiteral("core.debt.view"), QStringLiteral("core.dashboard.view"),
          QStringLiteral("core.report.view"), QStringLiteral("core.report.export"),
          QStringLiteral("hiring.candidate.view"), QStringLiteral("hiring.blacklist.view"),
          QStringLiteral("hiring.blacklist.edit"), QStringLiteral("hiring.blacklist.manage"),
          QStringLiteral("hiring.blacklist.check"), QStringLiteral("core.audit.view_own")},
         {}},
        // The settings screen refers to this code for the site scope of a field manager.
        {"field_manager",
         "Старший объекта",
         "Старший",
         "sites",
         {QStringLiteral("core.employee.view"), QStringLiteral("core.dictionary.view"),
          QStringLiteral("core.timesheet.view"), QStringLiteral("core.timesheet.edit"),
          QStringLiteral("core.accountable.view"), QStringLiteral("core.accountable.claim_create"),
          QStringLiteral("core.payslip.view_own"), QStringLiteral("core.audit.view_own")},
         kPayFields + QStringList{QStringLiteral("birth_date")}},
        {"guard", "Охранник", "Охранник", "own", {QStringLiteral("core.payslip.view_own")}, {}},
    };
}

// A directory entry made of a Latin-1 code and a UTF-8 title.
struct Catalogue {
    const char* code;
    const char* title;
};

// The code "oilfield" is what seedCatalogues checks to give a site type the rotation sheet.
const Catalogue kSiteTypes[] = {
    {"retail", "Торговый объект"},      {"warehouse", "Склад"},
    {"office", "Офисный центр"},        {"industrial", "Производство"},
    {"construction", "Стройплощадка"},  {"oilfield", "Промысел"},
    {"education", "Учебное заведение"},
};

const Catalogue kEmploymentTypes[] = {
    {"staff", "Штат"},
    {"contract", "Договор ГПХ"},
    {"self_employed", "Самозанятый"},
};

// Schedule types are stored by code with no generated id; their codes are collected into
// world.scheduleCodes.
const Catalogue kScheduleTypes[] = {
    {"day_12", "Дневной, 12 часов"}, {"round_24", "Сутки через трое"}, {"two_two", "Два через два"},
    {"rotation_15", "Вахта 15/15"},  {"rotation_30", "Вахта 30/30"},   {"five_two", "Пятидневка"},
};

// The money columns of a pay sheet. Captions here are the catalogue's words; a template may print a
// customer's own caption over them. Behaviour: input (typed in the sheet), computed (by the server), foreign
// (comes from another part: timesheet, accountable cash, debts, hiring), locked (comes from the official
// contour and is never edited in the sheet).
struct ColumnDef {
    // The code is how templates name this column in payroll_template_columns.
    const char* code;
    const char* title;
    // kind groups the columns as service, accrual, official_split, deduction or total.
    const char* kind;
    const char* behaviour;
    const char* hint;
    // Only the two locked official columns set a lock reason. Every other entry leaves it nullptr,
    // which is written as NULL.
    const char* lockReason;
    const char* sourceNote;
    // Set only for the input columns that are typed with a basis: the bonus and extras, and fines.
    // It is stored as 1 or 0.
    bool requiresBasis;
    // Example: 300000 kopecks is 3000.00 a month for uniform. 0 is written as NULL.
    std::int64_t scheduleDefault; // kopecks a month; 0: none
};

// Array order becomes sort_order 1 to 23 in payroll_columns. Templates list their own order
// separately.
const ColumnDef kColumns[] = {
    {"hours", "Часы", "service", "foreign", "Факт часов за месяц", nullptr,
     "Из табеля объекта за месяц: правится в табеле.", false, 0},
    {"rate", "Ставка", "service", "computed", "Ставка за час: сумма за период, делённая на норматив", nullptr,
     nullptr, false, 0},
    {"accrued", "Начислено", "accrual", "computed", "Сумма за период × факт часов ÷ норматив", nullptr,
     nullptr, false, 0},
    {"salary_on_sites", "Оклад", "accrual", "input", "Оклад, который платится независимо от часов", nullptr,
     nullptr, false, 0},
    {"bonus", "Премия", "accrual", "input", "Премия за месяц: записывается с основанием", nullptr, nullptr,
     true, 0},
    {"bonus_other", "Прочие начисления", "accrual", "input", "Доплаты, не вошедшие в ставку", nullptr,
     nullptr, true, 0},
    {"night_extra", "Доплата за ночные часы", "accrual", "input", "Доплата за работу ночью сверх ставки",
     nullptr, nullptr, true, 0},
    {"holiday_extra", "Доплата за праздничные дни", "accrual", "input",
     "Доплата за смены в нерабочие праздничные дни", nullptr, nullptr, true, 0},
    {"substitution_extra", "Доплата за подмену", "accrual", "input",
     "Доплата за смену, отработанную вместо другого охранника", nullptr, nullptr, true, 0},
    {"referral_bonus", "Премия за приведённого", "accrual", "foreign", nullptr, nullptr,
     "Из найма: приведённый человеком кандидат отработал испытательный срок.", false, 0},
    {"official_paid", "Официально выплачено", "official_split", "locked",
     "Официальная часть, уже выплаченная в связанном периоде", "Приходит из официального контура выплат",
     "Уже выплачено официально. В бланке объекта колонка подписана «Официально получать», в бланке аппарата "
     "— "
     "«Официально выдано»: это слова заказчика, значение всегда про выплаченное.",
     false, 0},
    {"official_rest", "Остаток официальной части", "official_split", "locked",
     "Официальная часть, которую ещё предстоит выплатить", "Приходит из официального контура выплат",
     "Остаток официальной части к выплате. В бланке объекта колонка подписана «Официально выдано», в бланке "
     "аппарата — «Официально получать».",
     false, 0},
    {"advance", "Аванс", "deduction", "foreign", "Удерживается первым, до прочих удержаний", nullptr,
     "Принятые заявки подотчёта с этим получателем.", false, 0},
    {"uniform", "Спецодежда", "deduction", "foreign", nullptr, nullptr,
     "Долг за выданную спецодежду, по графику удержаний.", false, 300000},
    {"ticket", "Проезд", "deduction", "foreign", nullptr, nullptr,
     "Долг за билеты до места работы, если человек ушёл раньше срока.", false, 0},
    {"training", "Обучение", "deduction", "foreign", nullptr, nullptr,
     "Долг за обучение, по графику удержаний.", false, 200000},
    {"certificate", "Удостоверение", "deduction", "foreign", nullptr, nullptr,
     "Долг за удостоверение охранника, по графику удержаний.", false, 150000},
    {"loan", "Заём", "deduction", "foreign", nullptr, nullptr,
     "Заём, выданный человеку, по графику удержаний.", false, 0},
    {"accountable_balance", "Подотчётный остаток", "deduction", "foreign", nullptr, nullptr,
     "Неотчитанный подотчётный остаток, переведённый в долг при снятии подотчёта.", false, 0},
    {"fine", "Штрафы", "deduction", "input", "Штраф записывается только с основанием", nullptr, nullptr, true,
     0},
    {"debt_other", "Прочие удержания", "deduction", "foreign", nullptr, nullptr,
     "Прочие долги человека по графику удержаний.", false, 0},
    {"total", "Итого к выплате", "total", "computed", "После каскада удержаний: уходит человеку на карту",
     nullptr, nullptr, false, 0},
    {"payout_details", "Реквизиты выплаты", "service", "computed", nullptr, nullptr,
     "Последние четыре цифры карты или телефона из действующего заявления.", false, 0},
};

// An invisible column stays in the template with is_visible 0 rather than being left out.
struct TemplateColumn {
    const char* code;
    const char* titleOverride; // nullptr: the catalogue's caption
    bool visible;
};

// administrative and isDefault are stored as 1 or 0; only site_standard is marked default.
struct TemplateDef {
    const char* code;
    const char* title;
    bool administrative;
    bool isDefault;
    std::vector<TemplateColumn> columns;
};

// In the order of World::payrollTemplateIds.
std::vector<TemplateDef> templateDefs() {
    // The order matters: seedCatalogues takes index 2, the rotation sheet, for oil-field site
    // types. site_standard lists all 23 catalogue columns, with salary_on_sites and referral_bonus
    // hidden.
    return {
        {"site_standard",
         "Объектовая ведомость",
         false,
         true,
         {{"hours", nullptr, true},
          {"rate", nullptr, true},
          {"accrued", nullptr, true},
          {"bonus", nullptr, true},
          {"bonus_other", nullptr, true},
          {"night_extra", nullptr, true},
          {"holiday_extra", nullptr, true},
          {"substitution_extra", nullptr, true},
          {"salary_on_sites", nullptr, false},
          {"referral_bonus", nullptr, false},
          {"official_paid", "Официально получать", true},
          {"official_rest", "Официально выдано", true},
          {"advance", nullptr, true},
          {"uniform", "Форма", true},
          {"ticket", "Билеты", true},
          {"training", nullptr, true},
          {"certificate", nullptr, true},
          {"loan", nullptr, true},
          {"accountable_balance", nullptr, true},
          {"fine", nullptr, true},
          {"debt_other", nullptr, true},
          {"total", nullptr, true},
          {"payout_details", nullptr, true}}},
        {"administrative",
         "Аппарат управления",
         true,
         false,
         {{"salary_on_sites", nullptr, true},
          {"bonus", nullptr, true},
          {"official_paid", "Официально выдано", true},
          {"official_rest", "Официально получать", true},
          {"advance", nullptr, true},
          {"debt_other", nullptr, true},
          {"total", nullptr, true},
          {"payout_details", nullptr, true}}},
        {"rotation",
         "Вахтовая ведомость",
         false,
         false,
         {{"hours", nullptr, true},
          {"rate", nullptr, true},
          {"accrued", nullptr, true},
          {"bonus", "Вахтовая надбавка", true},
          {"official_paid", "Официально получать", true},
          {"official_rest", "Официально выдано", true},
          {"advance", nullptr, true},
          {"uniform", "Форма", true},
          {"ticket", "Проезд до вахты", true},
          {"training", nullptr, true},
          {"certificate", nullptr, true},
          {"fine", nullptr, false},
          {"debt_other", nullptr, true},
          {"total", nullptr, true},
          {"payout_details", nullptr, true}}},
        {"customer_form",
         "Бланк заказчика (торговые центры)",
         false,
         false,
         {{"hours", "Отработано часов", true},
          {"rate", nullptr, false},
          {"accrued", "Сумма по договору", true},
          {"bonus", nullptr, true},
          {"official_paid", "Официально получать", true},
          {"official_rest", "Официально выдано", true},
          {"advance", nullptr, true},
          {"uniform", "Форма", true},
          {"debt_other", nullptr, true},
          {"total", "К выдаче на карту", true},
          {"payout_details", nullptr, true}}},
    };
}

void seedPayrollTemplates(Database& db, World& world, const SeedOptions& options) {
    // A stream of its own, so adding templates left every other generated identifier as it was.
    Prng prng = Prng(options.seed).stream(kOrg + 101);
    QSqlQuery column = db.prepare(QStringLiteral(
        "INSERT INTO payroll_columns (code, title, kind, behaviour, behaviour_hint, lock_reason, source_note,"
        " requires_basis, schedule_default, sort_order) VALUES (:c, :t, :k, :b, :h, :l, :s, :r, :d, :o)"));
    // nullptr becomes a null QVariant, so absent hints, reasons, notes and caption overrides are
    // stored as NULL, not as empty text.
    const auto text = [](const char* value) {
        return value == nullptr ? QVariant() : QVariant(QString::fromUtf8(value));
    };
    int order = 0;
    // order is raised before each insert, so sort_order starts at 1.
    for (const ColumnDef& c : kColumns) {
        Database::exec(column,
                       {{QStringLiteral(":c"), QString::fromLatin1(c.code)},
                        {QStringLiteral(":t"), QString::fromUtf8(c.title)},
                        {QStringLiteral(":k"), QString::fromLatin1(c.kind)},
                        {QStringLiteral(":b"), QString::fromLatin1(c.behaviour)},
                        {QStringLiteral(":h"), text(c.hint)},
                        {QStringLiteral(":l"), text(c.lockReason)},
                        {QStringLiteral(":s"), text(c.sourceNote)},
                        {QStringLiteral(":r"), c.requiresBasis ? 1 : 0},
                        {QStringLiteral(":d"),
                         c.scheduleDefault > 0 ? QVariant::fromValue<qint64>(c.scheduleDefault) : QVariant()},
                        {QStringLiteral(":o"), ++order}});
    }
    QSqlQuery insertTemplate = db.prepare(QStringLiteral(
        "INSERT INTO payroll_templates (id, code, title, is_administrative, is_default, sort_order)"
        " VALUES (:id, :c, :t, :a, :d, :o)"));
    QSqlQuery insertColumn = db.prepare(
        QStringLiteral("INSERT INTO payroll_template_columns (template_id, column_code, position, is_visible,"
                       " title_override) VALUES (:t, :c, :p, :v, :o)"));
    // order is reset, so template sort_order numbers start at 1 again, separately from the
    // columns'.
    order = 0;
    for (const TemplateDef& t : templateDefs()) {
        const QString id = prng.uuid();
        Database::exec(insertTemplate, {{QStringLiteral(":id"), id},
                                        {QStringLiteral(":c"), QString::fromLatin1(t.code)},
                                        {QStringLiteral(":t"), QString::fromUtf8(t.title)},
                                        {QStringLiteral(":a"), t.administrative ? 1 : 0},
                                        {QStringLiteral(":d"), t.isDefault ? 1 : 0},
                                        {QStringLiteral(":o"), ++order}});
        // Positions are 1-based and restart for each template, following the order of its column
        // list.
        int position = 0;
        for (const TemplateColumn& c : t.columns) {
            Database::exec(insertColumn, {{QStringLiteral(":t"), id},
                                          {QStringLiteral(":c"), QString::fromLatin1(c.code)},
                                          {QStringLiteral(":p"), ++position},
                                          {QStringLiteral(":v"), c.visible ? 1 : 0},
                                          {QStringLiteral(":o"), text(c.titleOverride)}});
        }
        // Ids are appended in templateDefs order, so an index into payrollTemplateIds identifies a
        // template.
        world.payrollTemplateIds.push_back(id);
    }
}

} // namespace

// Writes permissions first, then each role with its grants and hidden fields. The role titles that
// seedAccounts reads come from here.
void seedAccessCatalogue(Database& db) {
    QSqlQuery permission =
        db.prepare(QStringLiteral("INSERT INTO permissions (code, title) VALUES (:c, :t)"));
    for (const PermissionDef& p : kPermissions) {
        Database::exec(permission, {{QStringLiteral(":c"), QString::fromLatin1(p.code)},
                                    {QStringLiteral(":t"), QString::fromUtf8(p.title)}});
    }
    QSqlQuery role = db.prepare(QStringLiteral(
        "INSERT INTO roles (code, title, short, scope, sort_order) VALUES (:c, :t, :s, :sc, :o)"));
    QSqlQuery grant = db.prepare(
        QStringLiteral("INSERT INTO role_permissions (role_code, permission_code) VALUES (:r, :p)"));
    QSqlQuery hide =
        db.prepare(QStringLiteral("INSERT INTO role_hidden_fields (role_code, field) VALUES (:r, :f)"));
    int order = 0;
    for (const RoleDef& def : roles()) {
        const QString code = QString::fromLatin1(def.code);
        Database::exec(role, {{QStringLiteral(":c"), code},
                              {QStringLiteral(":t"), QString::fromUtf8(def.title)},
                              {QStringLiteral(":s"), QString::fromUtf8(def.shortTitle)},
                              {QStringLiteral(":sc"), QString::fromLatin1(def.scope)},
                              {QStringLiteral(":o"), ++order}});
        QStringList permissions = def.permissions;
        // A list joined from several sources can name a code twice. Removing duplicates keeps one
        // grant row per role and permission.
        permissions.removeDuplicates();
        for (const QString& p : permissions) {
            Database::exec(grant, {{QStringLiteral(":r"), code}, {QStringLiteral(":p"), p}});
        }
        for (const QString& f : def.hiddenFields) {
            Database::exec(hide, {{QStringLiteral(":r"), code}, {QStringLiteral(":f"), f}});
        }
    }
}

void seedCatalogues(Database& db, World& world, const SeedOptions& options) {
    // Templates go first because the site type loop below reads world.payrollTemplateIds[2].
    seedPayrollTemplates(db, world, options);
    Prng prng = Prng(options.seed).stream(kOrg + 100);
    QSqlQuery siteType =
        db.prepare(QStringLiteral("INSERT INTO site_types (id, code, title, payroll_template_id, sort_order) "
                                  "VALUES (:id, :c, :t, :tpl, :o)"));
    int order = 0;
    for (const Catalogue& c : kSiteTypes) {
        const QString id = prng.uuid();
        // Oil fields are worked in rotations and paid by the rotation sheet; the rest inherit the default.
        const bool rotation = QString::fromLatin1(c.code) == QLatin1String("oilfield");
        Database::exec(siteType, {{QStringLiteral(":id"), id},
                                  {QStringLiteral(":c"), QString::fromLatin1(c.code)},
                                  {QStringLiteral(":t"), QString::fromUtf8(c.title)},
                                  {QStringLiteral(":tpl"),
                                   rotation ? QVariant(world.payrollTemplateIds[2]) : QVariant()},
                                  {QStringLiteral(":o"), ++order}});
        // Ids are kept in kSiteTypes order, so an index into world.siteTypeIds identifies a type;
        // employment types are kept the same way.
        world.siteTypeIds.push_back(id);
    }
    QSqlQuery employmentType = db.prepare(QStringLiteral(
        "INSERT INTO employment_types (id, code, title, sort_order) VALUES (:id, :c, :t, :o)"));
    order = 0;
    for (const Catalogue& c : kEmploymentTypes) {
        const QString id = prng.uuid();
        Database::exec(employmentType, {{QStringLiteral(":id"), id},
                                        {QStringLiteral(":c"), QString::fromLatin1(c.code)},
                                        {QStringLiteral(":t"), QString::fromUtf8(c.title)},
                                        {QStringLiteral(":o"), ++order}});
        world.employmentTypeIds.push_back(id);
    }
    QSqlQuery schedule = db.prepare(
        QStringLiteral("INSERT INTO post_schedule_types (code, title, sort_order) VALUES (:c, :t, :o)"));
    order = 0;
    for (const Catalogue& c : kScheduleTypes) {
        Database::exec(schedule, {{QStringLiteral(":c"), QString::fromLatin1(c.code)},
                                  {QStringLiteral(":t"), QString::fromUtf8(c.title)},
                                  {QStringLiteral(":o"), ++order}});
        // Codes are recorded in kScheduleTypes order for the later seeding of posts.
        world.scheduleCodes.push_back(QString::fromLatin1(c.code));
    }
}

} // namespace demo::seed
