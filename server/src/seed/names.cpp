/*
 * Supplies invented Russian-style people, company, industry and street names for the demo seed.
 * Each word list is written as one space-separated UTF-8 string, split once on first use and then
 * kept for the life of the program as a function-local static. randomPerson draws a gender from
 * the caller's percent and picks a surname from the male forms, feminizing it for women. It then
 * picks a first name from the list for that gender and a patronymic in the matching form.
 */
#include "seed/names.h"

#include <QStringList>

namespace demo::seed {

namespace {

// Splits only on single spaces and drops empty pieces, then turns every underscore into a space,
// so one list entry can hold several words: "ул._Ленина" becomes "ул. Ленина".
std::vector<QString> split(const char* words) {
    std::vector<QString> out;
    for (const QString& w : QString::fromUtf8(words).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        out.push_back(QString(w).replace(QLatin1Char('_'), QLatin1Char(' ')));
    }
    return out;
}

// Male forms; the female form is derived (Иванов → Иванова, Белый → Белая), and names without gender keep
// theirs.
const std::vector<QString>& surnames() {
    // Built on the first call only; later calls return the same vector, so the reference stays
    // valid for the rest of the program.
    static const auto list = split(
        "Алексеев Андреев Баранов Белов Беляев Борисов Быков Васильев Виноградов Волков Воробьёв Гаврилов "
        "Герасимов Голубев Горбунов Григорьев Гусев Давыдов Денисов Дмитриев Егоров Ершов Жуков Журавлёв "
        "Зайцев "
        "Захаров Зуев Иванов Ильин Калинин Карпов Киселёв Ковалёв Козлов Колесников Комаров Коновалов "
        "Копылов "
        "Королёв Крылов Кудрявцев Кузнецов Кузьмин Лазарев Лебедев Макаров Максимов Медведев Мельников "
        "Миронов "
        "Михайлов Морозов Назаров Никитин Николаев Новиков Орлов Осипов Павлов Панов Петров Поляков "
        "Пономарёв "
        "Попов Романов Рябов Савельев Семёнов Сергеев Сидоров Смирнов Соболев Соколов Соловьёв Сорокин "
        "Степанов "
        "Тарасов Тимофеев Титов Тихонов Федоров Фомин Фролов Чернов Шарапов Шестаков Щербаков Яковлев "
        "Бондаренко Коваленко Шевчук Ткаченко Савченко Белый Красовский Полянский Левицкий");
    return list;
}

const std::vector<QString>& maleNames() {
    static const auto list = split(
        "Александр Алексей Андрей Антон Артём Борис Вадим Валерий Василий Виктор Виталий Владимир Владислав "
        "Геннадий Георгий Григорий Денис Дмитрий Евгений Егор Иван Игорь Илья Кирилл Константин Леонид "
        "Максим "
        "Михаил Никита Николай Олег Павел Пётр Роман Руслан Сергей Станислав Степан Тимур Фёдор Юрий "
        "Ярослав");
    return list;
}

const std::vector<QString>& femaleNames() {
    static const auto list = split(
        "Александра Алина Анастасия Анна Валентина Валерия Вера Виктория Галина Дарья Евгения Екатерина "
        "Елена "
        "Жанна Ирина Кристина Ксения Лариса Любовь Людмила Марина Мария Наталья Нина Оксана Ольга Полина "
        "Светлана Татьяна Юлия");
    return list;
}

// Fathers' names with both patronymic forms.
struct Patronymic {
    const char* male;
    const char* female;
};
// Both forms sit in one entry, so a single index draw gives a woman the female form of the same
// father's name a man would get.
const Patronymic kPatronymics[] = {
    {"Александрович", "Александровна"},
    {"Алексеевич", "Алексеевна"},
    {"Андреевич", "Андреевна"},
    {"Борисович", "Борисовна"},
    {"Васильевич", "Васильевна"},
    {"Викторович", "Викторовна"},
    {"Владимирович", "Владимировна"},
    {"Геннадьевич", "Геннадьевна"},
    {"Дмитриевич", "Дмитриевна"},
    {"Евгеньевич", "Евгеньевна"},
    {"Иванович", "Ивановна"},
    {"Игоревич", "Игоревна"},
    {"Константинович", "Константиновна"},
    {"Михайлович", "Михайловна"},
    {"Николаевич", "Николаевна"},
    {"Олегович", "Олеговна"},
    {"Павлович", "Павловна"},
    {"Петрович", "Петровна"},
    {"Романович", "Романовна"},
    {"Сергеевич", "Сергеевна"},
    {"Юрьевич", "Юрьевна"},
    {"Фёдорович", "Фёдоровна"},
    {"Анатольевич", "Анатольевна"},
    {"Валерьевич", "Валерьевна"},
};

// Surnames ending in "ский" or "ый" lose their last two letters and take "ая": Полянский →
// Полянская, Белый → Белая.
QString feminine(const QString& surname) {
    if (surname.endsWith(QStringLiteral("ский"))) {
        return surname.left(surname.size() - 2) + QStringLiteral("ая");
    }
    if (surname.endsWith(QStringLiteral("ый"))) {
        return surname.left(surname.size() - 2) + QStringLiteral("ая");
    }
    // Surnames ending in ов, ев, ёв, ин or ын take a trailing "а": Королёв → Королёва, Никитин →
    // Никитина.
    for (const char* ending : {"ов", "ев", "ёв", "ин", "ын"}) {
        if (surname.endsWith(QString::fromUtf8(ending))) {
            return surname + QStringLiteral("а");
        }
    }
    // Any other ending stays as it is, so Бондаренко and Шевчук are the same for both genders.
    return surname;
}

} // namespace

// Draws from prng in a fixed order: gender, surname, first name, patronymic index. Reordering
// these calls changes every name produced from the same seed.
PersonName randomPerson(Prng& prng, int femalePercent) {
    PersonName name;
    name.female = prng.chance(femalePercent);
    const QString& surname = prng.pick(surnames());
    name.last = name.female ? feminine(surname) : surname;
    name.first = name.female ? prng.pick(femaleNames()) : prng.pick(maleNames());
    // The upper bound is derived from the table's own size, 24 entries giving 23, so adding a
    // patronymic needs no other change here.
    const auto index =
        static_cast<std::size_t>(prng.between(0, static_cast<std::int64_t>(std::size(kPatronymics)) - 1));
    name.middle = QString::fromUtf8(name.female ? kPatronymics[index].female : kPatronymics[index].male);
    return name;
}

// Underscores join multi-word names ("Северный_терминал" → "Северный терминал"). Hyphens and "№"
// are not separators, so they stay inside their entry.
const std::vector<QString>& companyWords() {
    static const auto list = split(
        "Северный_терминал Волга-Логистик Уралхимснаб Сибирская_нива Балтийский_порт Меридиан ТрансАльянс "
        "Полярная_звезда Каскад Гранит-Строй Вектор Горизонт Промресурс Агрокомплекс_Заречье "
        "Технопарк_Восход "
        "Региональная_сеть_Универсам Медцентр_Здоровье Лицей_Перспектива НефтеСервис_Ямал "
        "Газовый_промысел_Тайга "
        "Бизнес-центр_Пушкинский Торговый_дом_Омега Металлург-Сервис Речной_вокзал Энергосбыт_Прикамья "
        "Фармацевтический_склад_Альфа Автокомбинат_№3 Хлебозавод_Колос Мебельная_фабрика_Берёзка "
        "Логистический_парк_Восток Строительный_трест_Зодчий Торговый_центр_Галактика");
    return list;
}

const std::vector<QString>& industries() {
    static const auto list = split(
        "Розничная_торговля Логистика_и_склады Нефтегазовая_отрасль Строительство Производство Образование "
        "Здравоохранение Офисная_недвижимость Энергетика Транспорт");
    return list;
}

// Each street keeps its abbreviated prefix (ул., пр., ш.) joined to the name by the
// underscore-to-space rule.
const std::vector<QString>& streets() {
    static const auto list =
        split("ул._Ленина ул._Советская ул._Мира ул._Гагарина ул._Пушкина пр._Победы ул._Заводская "
              "ул._Промышленная "
              "ул._Садовая ул._Лесная ул._Набережная ш._Северное ул._Транспортная ул._Строителей ул._Кирова "
              "пр._Космонавтов ул._Индустриальная ул._Складская ул._Октябрьская ул._Молодёжная");
    return list;
}

} // namespace demo::seed
