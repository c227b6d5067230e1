// The organisation: three legal entities, customers with contracts, guarded sites in real cities with their
// coordinates and zones, and the posts of each site.
#include "rules/org_figures.h"
#include "seed/names.h"
#include "seed/seed.h"
#include "wire/values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace demo::seed {

namespace {

// One row of the weighted city table that pickCity draws from. Coordinates are whole
// micro-degrees, so 55755800 is 55.7558°, and sites() can shift them by integer offsets before
// microDegrees converts them.
struct City {
    const char* name;
    const char* region;
    const char* timezone;
    std::int64_t latMicro; // city centre, micro-degrees
    std::int64_t lonMicro;
    // The weights add up to 58, so Moscow (9) comes up 9 times in 58 and Yakutsk (1) once in 58.
    int weight; // how many sites a city tends to get
};

// Time zones are those the client offers for a site.
const City kCities[] = {
    {"Москва", "Москва", "Europe/Moscow", 55755800, 37617300, 9},
    {"Санкт-Петербург", "Санкт-Петербург", "Europe/Moscow", 59939100, 30315900, 6},
    {"Казань", "Республика Татарстан", "Europe/Moscow", 55796100, 49106400, 3},
    {"Нижний Новгород", "Нижегородская область", "Europe/Moscow", 56326900, 44005900, 3},
    {"Воронеж", "Воронежская область", "Europe/Moscow", 51660800, 39200300, 2},
    {"Ростов-на-Дону", "Ростовская область", "Europe/Moscow", 47222100, 39720300, 2},
    {"Краснодар", "Краснодарский край", "Europe/Moscow", 45035500, 38975300, 2},
    {"Ярославль", "Ярославская область", "Europe/Moscow", 57626600, 39893800, 1},
    {"Калининград", "Калининградская область", "Europe/Kaliningrad", 54710400, 20452200, 2},
    {"Самара", "Самарская область", "Europe/Samara", 53195900, 50100200, 3},
    {"Екатеринбург", "Свердловская область", "Asia/Yekaterinburg", 56838900, 60605700, 4},
    {"Пермь", "Пермский край", "Asia/Yekaterinburg", 58010500, 56250200, 2},
    {"Тюмень", "Тюменская область", "Asia/Yekaterinburg", 57153000, 65534300, 2},
    {"Сургут", "Ханты-Мансийский автономный округ", "Asia/Yekaterinburg", 61254000, 73396000, 3},
    {"Новый Уренгой", "Ямало-Ненецкий автономный округ", "Asia/Yekaterinburg", 66083300, 76633300, 3},
    {"Омск", "Омская область", "Asia/Omsk", 54988900, 73368200, 2},
    {"Томск", "Томская область", "Asia/Tomsk", 56484600, 84947600, 2},
    {"Красноярск", "Красноярский край", "Asia/Krasnoyarsk", 56010600, 92852600, 2},
    {"Иркутск", "Иркутская область", "Asia/Irkutsk", 52289700, 104280600, 2},
    {"Якутск", "Республика Саха (Якутия)", "Asia/Yakutsk", 62027600, 129732200, 1},
    {"Владивосток", "Приморский край", "Asia/Vladivostok", 43115100, 131885500, 2},
};

// "ООО" is listed three times among five entries, so a uniform pick returns it three times in
// five.
const char* const kOrgForms[] = {"ООО", "АО", "ПАО", "ООО", "ООО"};

// Returns exactly count characters, each '0' plus one draw. The first draw's lower bound is 1, so
// the result never starts with zero. A count of 0 returns an empty string.
QString digits(Prng& prng, int count) {
    QString out;
    for (int i = 0; i < count; ++i) {
        out.append(QChar(u'0' + static_cast<char16_t>(prng.between(i == 0 ? 1 : 0, 9))));
    }
    return out;
}

// "79" followed by nine digits gives an 11-character number whose third character is never zero.
QString phone(Prng& prng) {
    return QStringLiteral("79") + digits(prng, 9);
}

// A roulette pick: roll a number in 1..total, then subtract each city's weight in table order
// until the roll reaches zero or below. A roll of 1–9 lands on Moscow, and a roll of 10 leaves 1
// after Moscow and −5 after Saint Petersburg, so Petersburg wins. The total is summed again on
// every call.
const City& pickCity(Prng& prng) {
    int total = 0;
    for (const City& c : kCities) {
        total += c.weight;
    }
    int roll = prng.intBetween(1, total);
    for (const City& c : kCities) {
        roll -= c.weight;
        if (roll <= 0) {
            return c;
        }
    }
    // Reached only if the roll is larger than the sum of the weights.
    return kCities[0];
}

// An empty string becomes a null QVariant, so the column stores NULL rather than ''.
QVariant orNull(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Inserts the three fixed entities with random requisites and a random signer. It appends each id
// to world.legalEntityIds, which customers() and sites() pick from, so it must run before them.
void legalEntities(Database& db, World& world, Prng& prng) {
    struct Entity {
        const char* name;
        const char* shortName;
        const char* address;
    };
    const Entity entities[] = {
        {"Общество с ограниченной ответственностью «Частная охранная организация «Тарвел-Щит»",
         "ООО ЧОО «Тарвел-Щит»", "г. Москва, ул. Складочная, д. 1, стр. 4"},
        {"Общество с ограниченной ответственностью «Частная охранная организация «Бастион-Урал»",
         "ООО ЧОО «Бастион-Урал»", "г. Екатеринбург, ул. Малышева, д. 51, оф. 12"},
        {"Общество с ограниченной ответственностью «Частная охранная организация «Северный рубеж»",
         "ООО ЧОО «Северный рубеж»", "г. Сургут, ул. Университетская, д. 9"},
    };
    // Prepared once and rebound for each entity.
    QSqlQuery insert = db.prepare(QStringLiteral(
        "INSERT INTO legal_entities (id, name, short_name, inn, kpp, ogrn, address, bank_details, "
        "signer_name,"
        " signer_position, signer_basis) VALUES (:id, :n, :sn, :inn, :kpp, :ogrn, :a, :b, :s, :sp, :sb)"));
    for (const Entity& e : entities) {
        const QString id = prng.uuid();
        const PersonName signer = randomPerson(prng, 20);
        const QString bank = QStringLiteral("р/с 40702810%1, ПАО «Банк Развитие», БИК 04%2, к/с 30101810%3")
                                 .arg(digits(prng, 12), digits(prng, 7), digits(prng, 12));
        Database::exec(insert, {{QStringLiteral(":id"), id},
                                {QStringLiteral(":n"), QString::fromUtf8(e.name)},
                                {QStringLiteral(":sn"), QString::fromUtf8(e.shortName)},
                                {QStringLiteral(":inn"), digits(prng, 10)},
                                {QStringLiteral(":kpp"), digits(prng, 9)},
                                {QStringLiteral(":ogrn"), digits(prng, 13)},
                                {QStringLiteral(":a"), QString::fromUtf8(e.address)},
                                {QStringLiteral(":b"), bank},
                                {QStringLiteral(":s"), signer.full()},
                                {QStringLiteral(":sp"), QStringLiteral("Генеральный директор")},
                                {QStringLiteral(":sb"), QStringLiteral("Устав")}});
        // Ids go in table order, so an index into world.legalEntityIds matches the entity order
        // above.
        world.legalEntityIds.push_back(id);
    }
}

// Keeps only a customer's contracts that are in force, each paired with the legal entity on it. A
// site can then take a contract and its entity together, never an expired contract.
struct CustomerInfo {
    QString id;
    QString name;
    std::vector<std::pair<QString, QString>> contracts; // contract id, legal entity id
};

// Creates 18 × scale customers, each with one or two contracts, and returns them for sites().
// Names cycle through companyWords(), and every pass after the first adds a number. With ten
// words, i = 13 gives words[3] with the suffix "-2".
std::vector<CustomerInfo> customers(Database& db, World& world, Prng& prng, const SeedOptions& options) {
    QSqlQuery customer = db.prepare(QStringLiteral(
        "INSERT INTO customers (id, name, inn, industry, region, contact_person, contact_phone, search_text,"
        " created_at) VALUES (:id, :n, :inn, :ind, :r, :cp, :ph, :st, :t)"));
    QSqlQuery contract =
        db.prepare(QStringLiteral("INSERT INTO contracts (id, number, customer_id, legal_entity_id, "
                                  "signed_at, date_from, date_to, status,"
                                  " is_active) VALUES (:id, :no, :c, :le, :s, :f, :to, :st, :a)"));
    const int count = 18 * options.scale;
    std::vector<CustomerInfo> out;
    const auto& words = companyWords();
    for (int i = 0; i < count; ++i) {
        CustomerInfo info;
        info.id = prng.uuid();
        const QString base = words[static_cast<std::size_t>(i) % words.size()];
        const QString suffix = i < static_cast<int>(words.size())
                                   ? QString()
                                   : QStringLiteral("-%1").arg(i / static_cast<int>(words.size()) + 1);
        // Yields e.g. "ООО «Word-2»": the form, then the word and suffix inside guillemets.
        info.name = QStringLiteral("%1 «%2%3»")
                        .arg(QString::fromUtf8(prng.pick(
                                 std::vector<const char*>(std::begin(kOrgForms), std::end(kOrgForms)))),
                             base, suffix);
        // Only the region comes from this city. The customer's sites pick their own cities later.
        const City& city = pickCity(prng);
        const PersonName contact = randomPerson(prng, 40);
        Database::exec(customer,
                       {{QStringLiteral(":id"), info.id},
                        {QStringLiteral(":n"), info.name},
                        {QStringLiteral(":inn"), prng.chance(90) ? QVariant(digits(prng, 10)) : QVariant()},
                        {QStringLiteral(":ind"), prng.pick(industries())},
                        {QStringLiteral(":r"), QString::fromUtf8(city.region)},
                        {QStringLiteral(":cp"), contact.full()},
                        {QStringLiteral(":ph"), phone(prng)},
                        {QStringLiteral(":st"), info.name.toLower()},
                        {QStringLiteral(":t"), options.nowMs}});
        // About 30% of customers get two contracts.
        const int contracts = prng.chance(30) ? 2 : 1;
        for (int c = 0; c < contracts; ++c) {
            const QString contractId = prng.uuid();
            const QString legalEntity = prng.pick(world.legalEntityIds);
            const QDate signedAt = options.today.addDays(-prng.between(30, 1500));
            // An older contract of a customer with two has run out; the other one is in force.
            const bool expired = contracts == 2 && c == 0;
            // An expired contract ended 1–120 days ago. A live one runs 60–900 days from today.
            const QDate dateTo = expired ? options.today.addDays(-prng.between(1, 120))
                                         : options.today.addDays(prng.between(60, 900));
            Database::exec(
                contract,
                {{QStringLiteral(":id"), contractId},
                 {QStringLiteral(":no"),
                  QStringLiteral("%1/%2-О").arg(prng.between(10, 999)).arg(signedAt.year())},
                 {QStringLiteral(":c"), info.id},
                 {QStringLiteral(":le"), legalEntity},
                 {QStringLiteral(":s"), signedAt.toString(Qt::ISODate)},
                 {QStringLiteral(":f"), signedAt.addDays(prng.between(0, 20)).toString(Qt::ISODate)},
                 {QStringLiteral(":to"), dateTo.toString(Qt::ISODate)},
                 {QStringLiteral(":st"), expired ? QStringLiteral("expired") : QStringLiteral("active")},
                 {QStringLiteral(":a"), expired ? 0 : 1}});
            // Every customer keeps at least one contract here: a single contract is never expired,
            // and of two only the first is.
            if (!expired) {
                info.contracts.emplace_back(contractId, legalEntity);
            }
        }
        world.customerIds.push_back(info.id);
        out.push_back(std::move(info));
    }
    return out;
}

// Creates 60 × scale sites with one to three posts each. The first clients.size() sites go one per
// customer in order, so every customer gets a site because 60 × scale exceeds 18 × scale. The
// remaining sites go to random customers. Only active sites are recorded in world.sites.
void sites(Database& db, World& world, Prng& prng, const SeedOptions& options,
           const std::vector<CustomerInfo>& clients) {
    // In the order of the site types.
    static const char* const kinds[] = {
        "Торговый центр", "Склад", "Бизнес-центр", "Завод", "Стройплощадка", "Кустовая площадка", "Лицей"};
    QSqlQuery site = db.prepare(QStringLiteral("INSERT INTO sites (id, name, city, region, address, "
                                               "timezone, lat, lon, geofence_radius_m, geofence_polygon,"
                                               " patrol_interval_hours, is_active, customer_id, "
                                               "legal_entity_id, contract_id, site_type_id, search_text)"
                                               " VALUES (:id, :n, :c, :r, :a, :tz, :lat, :lon, :rad, :poly, "
                                               ":patrol, :act, :cu, :le, :co, :ty, :st)"));
    QSqlQuery post = db.prepare(QStringLiteral(
        "INSERT INTO posts (id, site_id, name, hours_per_day, required_guard_category, schedule_type,"
        " simultaneous_guards, is_active) VALUES (:id, :s, :n, :h, :cat, :sch, :g, :a)"));
    const int count = 60 * options.scale;
    for (int i = 0; i < count; ++i) {
        // Every customer gets a site first; the rest go to customers at random.
        const CustomerInfo& client =
            i < static_cast<int>(clients.size()) ? clients[static_cast<std::size_t>(i)] : prng.pick(clients);
        const City& city = pickCity(prng);
        // One index serves both world.siteTypeIds and kinds, so the word in the site name matches
        // its type row.
        const auto typeIndex = static_cast<std::size_t>(
            prng.between(0, static_cast<std::int64_t>(world.siteTypeIds.size()) - 1));
        SiteInfo info;
        info.id = prng.uuid();
        info.city = QString::fromUtf8(city.name);
        info.region = QString::fromUtf8(city.region);
        QString contractId;
        // About 90% of sites take one of the customer's live contracts together with its legal
        // entity. The rest have no contract (NULL) and a random legal entity.
        if (!client.contracts.empty() && prng.chance(90)) {
            const auto& [contract, legalEntity] = prng.pick(client.contracts);
            contractId = contract;
            info.legalEntityId = legalEntity;
        } else {
            info.legalEntityId = prng.pick(world.legalEntityIds);
        }
        // Drops the form before the first space, so "ООО «Х»" becomes "«Х»". With no space,
        // indexOf gives −1 and mid(0) keeps the whole name.
        const QString shortName = client.name.mid(client.name.indexOf(QLatin1Char(' ')) + 1);
        // Yields e.g. "Склад «Х», Казань".
        const QString name =
            QStringLiteral("%1 %2, %3").arg(QString::fromUtf8(kinds[typeIndex]), shortName, info.city);
        const QString address =
            QStringLiteral("г. %1, %2, д. %3").arg(info.city, prng.pick(streets())).arg(prng.between(1, 180));
        // A few sites have no point yet (a check-in there is taken without comparing the place).
        const bool hasPoint = prng.chance(93);
        // The offset is drawn whether or not the site has a point, so the number of draws per site
        // does not depend on hasPoint. ±60000 micro-degrees is ±0.06° of latitude; the longitude
        // offset is ±0.1°.
        const std::int64_t lat = city.latMicro + prng.between(-60000, 60000);
        const std::int64_t lon = city.lonMicro + prng.between(-100000, 100000);
        QVariant polygon;
        // Only a site with a point can get a polygon, at a 15% chance. Every other site stores
        // NULL.
        if (hasPoint && prng.chance(15)) {
            // A rectangle around the point: a site fenced along its plot rather than by a circle.
            const std::int64_t dLat = prng.between(800, 2500);
            const std::int64_t dLon = prng.between(1200, 4000);
            QJsonArray points;
            // Four corners go in ring order, south-west, south-east, north-east, north-west. The
            // first corner is not repeated at the end.
            for (const auto& [a, b] :
                 std::vector<std::pair<std::int64_t, std::int64_t>>{{lat - dLat, lon - dLon},
                                                                    {lat - dLat, lon + dLon},
                                                                    {lat + dLat, lon + dLon},
                                                                    {lat + dLat, lon - dLon}}) {
                points.append(QJsonObject{{QStringLiteral("lat"), microDegrees(a)},
                                          {QStringLiteral("lon"), microDegrees(b)}});
            }
            // Stored as compact JSON text, an array of {"lat","lon"} objects.
            polygon = QString::fromUtf8(QJsonDocument(points).toJson(QJsonDocument::Compact));
        }
        // An inactive site (about 5%) is still inserted with its posts but is kept out of
        // world.sites.
        const bool active = prng.chance(95);
        Database::exec(
            site,
            {{QStringLiteral(":id"), info.id},
             {QStringLiteral(":n"), name},
             {QStringLiteral(":c"), info.city},
             {QStringLiteral(":r"), info.region},
             {QStringLiteral(":a"), address},
             {QStringLiteral(":tz"), QString::fromLatin1(city.timezone)},
             {QStringLiteral(":lat"), hasPoint ? QVariant(microDegrees(lat)) : QVariant()},
             {QStringLiteral(":lon"), hasPoint ? QVariant(microDegrees(lon)) : QVariant()},
             {QStringLiteral(":rad"), prng.pick(std::vector<int>{100, 150, 200, 200, 200, 300, 500})},
             {QStringLiteral(":poly"), polygon},
             {QStringLiteral(":patrol"), prng.chance(40) ? QVariant(prng.intBetween(2, 4)) : QVariant()},
             {QStringLiteral(":act"), active ? 1 : 0},
             {QStringLiteral(":cu"), client.id},
             {QStringLiteral(":le"), info.legalEntityId},
             {QStringLiteral(":co"), orNull(contractId)},
             {QStringLiteral(":ty"), world.siteTypeIds[typeIndex]},
             {QStringLiteral(":st"), name.toLower()}});
        const int posts = prng.intBetween(1, 3);
        static const char* const postNames[] = {"КПП",       "Центральный вход",  "Пост охраны периметра",
                                                "Склад ГСМ", "Мобильный патруль", "Въездные ворота"};
        for (int p = 0; p < posts; ++p) {
            PostInfo postInfo;
            postInfo.id = prng.uuid();
            // 12 and 24 hours each come up two times in seven, and 8 hours once.
            postInfo.hoursPerDay = prng.pick(std::vector<int>{12, 12, 24, 24, 8});
            // Guards standing at once: one at a gate, several on a perimeter or a rotation camp. Against the
            // people assigned this leaves some sites short and some with a reserve, as a real roster does.
            postInfo.simultaneousGuards = prng.pick(std::vector<int>{1, 2, 2, 3, 4, 5, 6});
            // A 24-hour post is always round_24 and an 8-hour post always five_two. Only a 12-hour
            // post draws from world.scheduleCodes.
            const QString schedule = postInfo.hoursPerDay == 24  ? QStringLiteral("round_24")
                                     : postInfo.hoursPerDay == 8 ? QStringLiteral("five_two")
                                                                 : prng.pick(world.scheduleCodes);
            Database::exec(post, {{QStringLiteral(":id"), postInfo.id},
                                  {QStringLiteral(":s"), info.id},
                                  {QStringLiteral(":n"), QString::fromUtf8(postNames[(p + i) % 6])},
                                  {QStringLiteral(":h"), QString::number(postInfo.hoursPerDay)},
                                  {QStringLiteral(":cat"),
                                   prng.chance(50) ? QVariant(prng.intBetween(4, 6)) : QVariant()},
                                  {QStringLiteral(":sch"), schedule},
                                  {QStringLiteral(":g"), postInfo.simultaneousGuards},
                                  {QStringLiteral(":a"), 1}});
            info.posts.push_back(postInfo);
        }
        if (active) {
            world.sites.push_back(std::move(info));
        }
    }
}

// Pay-sheet templates set on sites themselves, and manual norms: both drawn from a stream of their own, so
// the rest of the organisation stays as it was generated before they were added.
void templatesAndNorms(Database& db, const World& world, const SeedOptions& options) {
    // Seeded from options.seed rather than from the stream seedOrganisation passes along.
    Prng prng = Prng(options.seed).stream(kOrg + 102);
    // Some shopping centres are paid by their customer's own print form.
    std::vector<QString> retail;
    // Ordering by name and then id makes each chance draw fall on the same site every run. The
    // query reads the table, so inactive retail sites are included.
    QSqlQuery rows =
        db.run(QStringLiteral("SELECT s.id FROM sites s JOIN site_types st ON st.id = s.site_type_id"
                              " WHERE st.code = 'retail' ORDER BY s.name, s.id"));
    while (rows.next()) {
        retail.push_back(rows.value(0).toString());
    }
    QSqlQuery own = db.prepare(QStringLiteral("UPDATE sites SET own_payroll_template_id = :t WHERE id = :s"));
    for (const QString& site : retail) {
        // About half the retail sites get template world.payrollTemplateIds[3].
        if (prng.chance(50)) {
            Database::exec(
                own, {{QStringLiteral(":t"), world.payrollTemplateIds[3]}, {QStringLiteral(":s"), site}});
        }
    }
    // A few sites whose books count last month's norm by another number of days (18 × 30 against 18 × 31):
    // the card shows the difference as a reconciliation note, not as an error.
    const QDate previous = options.today.addMonths(-1);
    QSqlQuery override = db.prepare(
        QStringLiteral("INSERT INTO norm_overrides (site_id, year, month, hours) VALUES (:s, :y, :m, :h)"));
    // Only active sites are considered, each with about a 12% chance of an override.
    for (const SiteInfo& site : world.sites) {
        if (!prng.chance(12)) {
            continue;
        }
        const SiteNorm norm = siteNorm(db, site.id, previous.year(), previous.month());
        // Integer division. A 31-day month whose computed norm is 31 × N gives perDay N.
        const std::int64_t perDay = norm.computed / norm.days;
        // A 30-day month is counted as 31 days and any other length as 30. With perDay N, a 31-day
        // month stores N × 30, and February's 28 or 29 days also become 30.
        const int countedDays = norm.days == 30 ? 31 : 30;
        Database::exec(override, {{QStringLiteral(":s"), site.id},
                                  {QStringLiteral(":y"), previous.year()},
                                  {QStringLiteral(":m"), previous.month()},
                                  {QStringLiteral(":h"), hoursText(perDay * countedDays)}});
    }
}

} // namespace

// All three generators share one stream, so their order fixes which draws each one gets;
// reordering them would change every later value. legalEntities fills the ids that customers and
// sites pick from. sites also reads world.siteTypeIds and world.scheduleCodes, and
// templatesAndNorms reads world.payrollTemplateIds, so World must already hold these on entry.
// templatesAndNorms comes last because it reads the inserted site rows and world.sites.
void seedOrganisation(Database& db, World& world, const SeedOptions& options) {
    Prng prng = Prng(options.seed).stream(kOrg);
    legalEntities(db, world, prng);
    const std::vector<CustomerInfo> clients = customers(db, world, prng, options);
    sites(db, world, prng, options, clients);
    templatesAndNorms(db, world, options);
}

} // namespace demo::seed
