// Fixed catalogues: the permission codes the client knows, the roles with their rights and hidden fields, and
// the small directories (site types, employment types, post regimes). None of this is random.
#include "seed/seed.h"

#include "seed/prng.h"

#include <QStringList>

namespace demo::seed {

namespace {

struct PermissionDef {
    const char* code;
    const char* title;
};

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

QStringList allCodes() {
    QStringList out;
    for (const PermissionDef& p : kPermissions) {
        out.append(QString::fromLatin1(p.code));
    }
    return out;
}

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
    QStringList admin = allCodes();
    // The administrator runs the system; a guard's own payslip is not his.
    admin.removeAll(QStringLiteral("core.payslip.view_own"));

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

struct Catalogue {
    const char* code;
    const char* title;
};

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

const Catalogue kScheduleTypes[] = {
    {"day_12", "Дневной, 12 часов"}, {"round_24", "Сутки через трое"}, {"two_two", "Два через два"},
    {"rotation_15", "Вахта 15/15"},  {"rotation_30", "Вахта 30/30"},   {"five_two", "Пятидневка"},
};

} // namespace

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
    Prng prng = Prng(options.seed).stream(kOrg + 100);
    QSqlQuery siteType = db.prepare(
        QStringLiteral("INSERT INTO site_types (id, code, title, sort_order) VALUES (:id, :c, :t, :o)"));
    int order = 0;
    for (const Catalogue& c : kSiteTypes) {
        const QString id = prng.uuid();
        Database::exec(siteType, {{QStringLiteral(":id"), id},
                                  {QStringLiteral(":c"), QString::fromLatin1(c.code)},
                                  {QStringLiteral(":t"), QString::fromUtf8(c.title)},
                                  {QStringLiteral(":o"), ++order}});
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
        world.scheduleCodes.push_back(QString::fromLatin1(c.code));
    }
}

} // namespace demo::seed
