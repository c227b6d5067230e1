// Accountable cash of the demo organisation: about forty accountable people taken from the site seniors, a
// year of issues from the cash desk, hand-overs to the seniors in the field, expense claims with receipt
// pictures and their decisions, returns, a few reversals and hand-overs that wait for the receiver. The
// history is played day by day through the same balance rule the server answers with, so every stored
// "balance after" and every running ledger agrees with what the card recomputes.
#include "rules/accountable_balance.h"
#include "seed/prng.h"
#include "seed/seed.h"
#include "wire/values.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QtEndian>

#include <array>
#include <map>

namespace demo::seed {

namespace {

using accountable::Kopecks;
using accountable::Movements;

// A stream of its own, apart from the numbered ones, so the other parts' data stay as they are.
constexpr std::uint64_t kMoneyStream = 0x6d6f6e6579; // "money"

// One row of expense_categories. kind is "expense" or "transfer"; needsRecipient makes a claim
// pick a non-fired employee as recipient. A non-null debtType sets creates_debt to 1, and an
// accepted claim of that category then opens a debt of that type. linkToAdvance makes an accepted
// claim write a recipient_advances row.
struct CategoryDef {
    const char* code;
    const char* title;
    const char* kind;
    bool needsRecipient;
    // Must be one of the codes in kDebtTypes, because the debt row stores it as its debt_type.
    const char* debtType; // nullptr: creates no debt
    bool linkToAdvance;
    // A claim title is drawn from all four entries, while a debt's description always uses
    // titles[0].
    std::array<const char*, 4> titles; // what such a claim is usually called
};

// Order matters: the claim picker draws indexes 0 to 6 for the ordinary expenses and 7 to 9 for
// the three categories with a recipient. categoryIds is filled in this same order and looked up by
// the same index. Adding or moving an entry therefore shifts those ranges.
const CategoryDef kCategories[] = {
    {"fuel",
     "Топливо",
     "expense",
     false,
     nullptr,
     false,
     {"Бензин АИ-92 для объезда постов", "Дизель для генератора", "Заправка служебной машины",
      "Топливо, поездка на объект"}},
    {"travel",
     "Проезд",
     "expense",
     false,
     nullptr,
     false,
     {"Такси до объекта ночью", "Автобус до вахтового посёлка", "Электричка, замена на посту",
      "Проезд на смену"}},
    {"household",
     "Хозяйственные нужды",
     "expense",
     false,
     nullptr,
     false,
     {"Моющие средства для поста", "Лампы и батарейки", "Замок на калитку",
      "Канцтовары для журнала обходов"}},
    {"repair",
     "Ремонт и обслуживание",
     "expense",
     false,
     nullptr,
     false,
     {"Ремонт рации", "Замена стекла в будке", "Обслуживание обогревателя", "Ремонт шлагбаума"}},
    {"communication",
     "Связь",
     "expense",
     false,
     nullptr,
     false,
     {"Пополнение сим-карты поста", "Мобильный интернет для планшета", "Связь, рация в аренду",
      "Сим-карта для тревожной кнопки"}},
    {"food",
     "Питание на вахте",
     "expense",
     false,
     nullptr,
     false,
     {"Вода питьевая на пост", "Продукты на вахту", "Чай и сахар для поста", "Обеды сменщикам"}},
    {"medicine",
     "Медикаменты",
     "expense",
     false,
     nullptr,
     false,
     {"Аптечка поста", "Средства от клеща", "Перевязочные материалы", "Дезинфекция поста"}},
    {"advance_cash",
     "Аванс сотруднику наличными",
     "transfer",
     true,
     nullptr,
     true,
     {"Аванс охраннику на месте", "Аванс сменщику", "Выдача аванса на вахте", "Аванс по просьбе сотрудника"}},
    {"uniform_bought",
     "Форма, купленная сотруднику",
     "expense",
     true,
     "uniform",
     false,
     {"Берцы сотруднику", "Зимняя куртка сотруднику", "Костюм охранника", "Перчатки и шапка сотруднику"}},
    {"loan",
     "Заём сотруднику",
     "transfer",
     true,
     "loan",
     false,
     {"Заём на билет домой", "Заём на лекарства", "Заём до зарплаты", "Заём на ремонт телефона"}},
};

// Inserted with INSERT OR IGNORE, so a second run leaves existing rows alone. sort_order is the
// number of rows already in the table, so on an empty table these get 0 to 3 in this order.
const std::pair<const char*, const char*> kDebtTypes[] = {{"accountable_balance", "Подотчётный остаток"},
                                                          {"uniform", "Форма"},
                                                          {"loan", "Заём"},
                                                          {"other", "Прочее"}};

// ---- Receipt pictures ----------------------------------------------------------------------------------

quint32 crc32(const QByteArray& data) {
    // Built once, on the first call. Each entry holds the CRC of one byte value, so the main loop
    // can fold a whole byte per step instead of eight bits.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k) {
                // Shifts one bit out to the right and, when that bit was set, xors in the
                // reflected polynomial of the CRC-32 that PNG chunks carry.
                c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    // PNG's CRC-32 starts from all ones and inverts the result at the end. Without either step, no
    // decoder would accept the chunks.
    quint32 crc = 0xFFFFFFFFU;
    for (const char byte : data) {
        // The low byte of the running CRC xored with the input byte selects the table entry, and
        // the remaining bits move down by eight.
        crc = table[(crc ^ static_cast<quint8>(byte)) & 0xFFU] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFU;
}

// PNG stores chunk lengths, CRCs and the IHDR sizes most significant byte first, whatever the host
// order.
QByteArray bigEndian(quint32 value) {
    QByteArray out(4, '\0');
    qToBigEndian(value, out.data());
    return out;
}

// The length counts only the data, not the four type letters. The CRC covers the type plus the
// data but not the length. Example: the empty IEND chunk is 0x00000000, "IEND", then the CRC of
// those four letters, 12 bytes in all.
QByteArray chunk(const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type) + data;
    return bigEndian(static_cast<quint32>(data.size())) + body + bigEndian(crc32(body));
}

// A small grey picture of a till receipt: a header band, lines of "text" and a bold total. Enough for a
// thumbnail in the claims queue; a real receipt would be a photograph.
QByteArray receiptPng(Prng& prng) {
    // One byte per pixel, so each row of 8-bit greyscale is 72 bytes long.
    constexpr int width = 72;
    constexpr int height = 120;
    // Every pixel starts in the light background shade 0xF4, and the drawing below only darkens
    // parts of rows.
    std::vector<QByteArray> rows(height, QByteArray(width, static_cast<char>(0xF4)));
    // Paints pixels from "from" up to, but not including, "to" in row y. It never paints beyond
    // width - 6, which leaves a blank right margin of six pixels. For example, the total's right
    // half, 46 to 66, ends exactly at that margin.
    const auto line = [&](int y, int from, int to, int shade) {
        for (int x = from; x < to && x < width - 6; ++x) {
            rows[static_cast<std::size_t>(y)][x] = static_cast<char>(shade);
        }
    };
    // Rows 8 to 12 form the dark header band across x 14 to 57.
    for (int y = 8; y < 13; ++y) {
        line(y, 14, 58, 0x40);
    }
    // Text lines run from row 20 while y < 98, each 5 to 8 rows apart. A line's left part reaches
    // at most x 49, so it never touches the right part, which starts at x 52. The picture depends
    // on the draws, so each call gives a different receipt.
    int y = 20;
    while (y < height - 22) {
        const int length = prng.intBetween(18, 44);
        line(y, 6, 6 + length, 0x80);
        line(y, 52, 52 + prng.intBetween(8, 14), 0x80);
        y += prng.intBetween(5, 8);
    }
    // Rows 104 to 107 hold the darker "total" in two parts, below the last possible text line.
    for (int t = height - 16; t < height - 12; ++t) {
        line(t, 6, 30, 0x30);
        line(t, 46, 66, 0x30);
    }
    // Each PNG scanline starts with a filter-type byte. With 0 the pixel bytes are stored as they
    // are, giving 120 × 73 = 8760 bytes before compression.
    QByteArray raw;
    for (const QByteArray& row : rows) {
        raw += '\0'; // filter: none
        raw += row;
    }
    // qCompress writes a zlib stream after a four-byte length of its own; PNG wants the bare stream.
    const QByteArray zlib = qCompress(raw, 9).mid(4);
    // The IHDR data must be exactly 13 bytes: width and height of four bytes each, then the five
    // single bytes below.
    QByteArray header = bigEndian(width) + bigEndian(height);
    header += '\x08'; // bit depth
    header += '\x00'; // greyscale
    header += '\x00'; // deflate
    header += '\x00'; // adaptive filtering
    header += '\x00'; // not interlaced
    // Signature, IHDR, one IDAT and an empty IEND, in the order PNG requires. A decoder stops at
    // IEND.
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) +
           chunk("IEND", {});
}

// ---- The history ---------------------------------------------------------------------------------------

struct Holder {
    // Primary key of the accountable_persons row. It is drawn from the stream, so every run with
    // the same seed repeats it.
    QString id;
    QString employeeId;
    // Stays empty when no user row links to the employee. Rows this person creates then carry NULL
    // in created_by.
    QString userId; // the account linked to the employee, when there is one
    // Only primary people get issues from the desk and make returns. Field people get their cash
    // only through hand-overs.
    bool primary = false;
    // An index into the people vector. It is set only after all people exist and always points at
    // a primary person. A primary person keeps the default 0, which is never read.
    std::size_t sponsor = 0; // for a field person: the primary person who hands him cash
    QString entityId;
    // Written to soft_limit, or NULL when unset. The simulation itself never checks it.
    std::optional<Kopecks> softLimit;
    int issueEvery = 14; // days between issues from the desk (primary)
    // Invalid until the first issue, so the first check lets an issue through at once. A reversal
    // makes it invalid again.
    QDate lastIssue;
    // An invalid date means the person never goes silent.
    QDate silentFrom;        // stops reporting from this day (money hangs unreported)
    bool overspends = false; // reports more than he got: the company ends up owing him
    // Running totals of every movement. All balances come from these totals through
    // accountable::balanceOf, so each total must be updated before a "balance after" is read for
    // the row being written.
    Movements m;
};

// A random time between 08:00:00 and 19:59:59 local time on the given day, in milliseconds since
// the epoch. It takes three draws from the stream, so adding or dropping a call here shifts every
// value generated after it.
qint64 momentOf(const QDate& day, Prng& prng) {
    return QDateTime(day, QTime(prng.intBetween(8, 19), prng.intBetween(0, 59), prng.intBetween(0, 59)))
        .toMSecsSinceEpoch();
}

// The unconfirmed balance is the figure stored as balance_after on every issue, return, transfer
// and claim, and as the final ledger_balance.
Kopecks balanceOf(const Holder& h) {
    return accountable::balanceOf(h.m).unconfirmedBalance;
}

// The free balance limits hand-overs, so a primary person never passes on more than this rule
// leaves free.
Kopecks freeOf(const Holder& h) {
    return accountable::balanceOf(h.m).freeBalance();
}

} // namespace

// Every random choice comes from one stream in a fixed call order. The same seed and options
// therefore give the same rows, and any added or removed draw changes everything after it.
void seedMoney(Database& db, World& world, const SeedOptions& options) {
    // A stream of its own, so the draws here don't shift the data that other seeding steps draw.
    Prng prng = Prng(options.seed).stream(kMoneyStream);
    // The history covers 366 days, from this date through today, both included.
    const QDate first = options.today.addDays(-365);

    // Debt types go in first, because categories name them in creates_debt_type.
    for (const auto& [code, title] : kDebtTypes) {
        db.run(QStringLiteral("INSERT OR IGNORE INTO debt_types (code, title, sort_order) VALUES (:c, :t,"
                              " (SELECT count(*) FROM debt_types))"),
               {{QStringLiteral(":c"), QString::fromLatin1(code)},
                {QStringLiteral(":t"), QString::fromUtf8(title)}});
    }
    // Parallel to kCategories by index. Claims look up their category id here with the same index
    // that picks the CategoryDef.
    std::vector<QString> categoryIds;
    {
        int order = 0;
        for (const CategoryDef& c : kCategories) {
            const QString id = prng.uuid();
            categoryIds.push_back(id);
            db.run(
                QStringLiteral(
                    "INSERT INTO expense_categories (id, code, title, kind, needs_recipient, creates_debt,"
                    " creates_debt_type, link_to_advance, sort_order) VALUES (:id, :c, :t, :k, :nr, :cd, :dt,"
                    " :la, :o)"),
                {{QStringLiteral(":id"), id},
                 {QStringLiteral(":c"), QString::fromLatin1(c.code)},
                 {QStringLiteral(":t"), QString::fromUtf8(c.title)},
                 {QStringLiteral(":k"), QString::fromLatin1(c.kind)},
                 {QStringLiteral(":nr"), c.needsRecipient ? 1 : 0},
                 {QStringLiteral(":cd"), c.debtType != nullptr ? 1 : 0},
                 {QStringLiteral(":dt"),
                  c.debtType != nullptr ? QVariant(QString::fromLatin1(c.debtType)) : QVariant()},
                 {QStringLiteral(":la"), c.linkToAdvance ? 1 : 0},
                 {QStringLiteral(":o"), order++}});
        }
    }
    // Debt types and categories are written even without a legal entity. People need an entity to
    // be picked, so nothing else is seeded in that case.
    if (world.legalEntityIds.empty()) {
        return;
    }

    // The accountable people: site seniors who are not fired, the demo senior account's employee first.
    QString financeUser;
    QString financeName;
    {
        // The finance account's id becomes created_by for desk actions and debts, and its display
        // name becomes decided_by on claims. Without such a user both stay empty.
        QSqlQuery q = db.run(QStringLiteral("SELECT id, display_name FROM users WHERE login = 'finance'"));
        if (q.next()) {
            financeUser = q.value(0).toString();
            financeName = q.value(1).toString();
        }
    }
    std::vector<QString> candidates;
    {
        // Field managers of sites whose employee isn't fired, each listed once. The IN test yields
        // 1 for the demo senior account's employee, so sorting it DESC puts him first, and the id
        // keeps the rest in a stable order.
        QSqlQuery q = db.run(QStringLiteral(
            "SELECT DISTINCT s.field_manager_employee_id FROM sites s JOIN employees e ON e.id = "
            "s.field_manager_employee_id"
            " WHERE e.status <> 'fired' ORDER BY (s.field_manager_employee_id IN (SELECT employee_id FROM "
            "users"
            " WHERE login = 'senior' AND employee_id IS NOT NULL)) DESC, s.field_manager_employee_id"));
        while (q.next()) {
            candidates.push_back(q.value(0).toString());
        }
    }
    // At most 40 × scale people, and never more than there are candidates.
    const std::size_t wanted =
        std::min<std::size_t>(candidates.size(), static_cast<std::size_t>(40 * options.scale));
    std::vector<Holder> people;
    for (std::size_t i = 0; i < wanted; ++i) {
        Holder h;
        h.id = prng.uuid();
        h.employeeId = candidates[i];
        // Indexes 1, 4, 7 and so on are primary: about a third of the people. With fewer than two
        // candidates there is no primary, and the function returns at the check below before any
        // person is written.
        h.primary = i % 3 == 1; // the demo senior (index 0) receives his cash in the field
        h.entityId = prng.pick(world.legalEntityIds);
        if (prng.chance(70)) {
            // Amounts here are in kopecks, so each step of 1 000 000 is 10 000 roubles.
            h.softLimit = prng.between(3, 15) * 1'000'000; // 30 000 to 150 000 roubles
        }
        // Drawn for everyone to keep the stream's order the same, but only primary people use it.
        h.issueEvery = prng.intBetween(9, 20);
        if (prng.chance(20)) {
            // Silence starts 16 to 75 days before today. From then on the person files no claims,
            // while cash can still reach him.
            h.silentFrom = options.today.addDays(-prng.between(16, 75));
        }
        // A few spend their own money in the last month before being topped up: the company owes them.
        h.overspends = i % 17 == 5;
        // One lookup per person. When the result is not valid, userId stays empty.
        const QVariant user = db.scalar(QStringLiteral("SELECT id FROM users WHERE employee_id = :e"),
                                        {{QStringLiteral(":e"), h.employeeId}});
        h.userId = user.isValid() ? user.toString() : QString();
        people.push_back(h);
    }
    std::vector<std::size_t> primaries;
    for (std::size_t i = 0; i < people.size(); ++i) {
        if (people[i].primary) {
            primaries.push_back(i);
        }
    }
    // Without a primary person no field person could be funded, so nothing about people is stored.
    if (primaries.empty()) {
        return;
    }
    // Several field people can share one sponsor and then compete for his free balance.
    for (Holder& h : people) {
        if (!h.primary) {
            h.sponsor = prng.pick(primaries);
        }
    }
    // The ledger starts at 0 and gets its final value only after the whole history has been
    // played, at the end of this function.
    QSqlQuery person = db.prepare(QStringLiteral("INSERT INTO accountable_persons (id, employee_id, level, "
                                                 "is_active, soft_limit, ledger_balance, created_at)"
                                                 " VALUES (:id, :e, :l, 1, :s, 0, :t)"));
    for (const Holder& h : people) {
        Database::exec(
            person,
            {{QStringLiteral(":id"), h.id},
             {QStringLiteral(":e"), h.employeeId},
             {QStringLiteral(":l"), h.primary ? QStringLiteral("primary") : QStringLiteral("field")},
             {QStringLiteral(":s"), h.softLimit ? QVariant::fromValue<qint64>(*h.softLimit) : QVariant()},
             {QStringLiteral(":t"), QDateTime(first, QTime(9, 0)).toMSecsSinceEpoch()}});
    }
    // The pool for categories that need a recipient: every employee who isn't fired, not just the
    // accountable people.
    std::vector<QString> recipients;
    for (const EmployeeInfo& e : world.employees) {
        if (e.status != QLatin1String("fired")) {
            recipients.push_back(e.id);
        }
    }

    // Only eight pictures exist. Each claim with a receipt links to one of them at random, so many
    // claims share the same file.
    std::vector<QString> receiptFiles;
    QSqlQuery file =
        db.prepare(QStringLiteral("INSERT INTO files (id, kind, mime_type, size_bytes, original_name, "
                                  "sha256, content, uploaded_by, uploaded_at)"
                                  " VALUES (:id, 'receipt', 'image/png', :s, :n, :h, :c, NULL, :t)"));
    // uploaded_by is NULL and uploaded_at is the seed's "now" for every picture, whatever day the
    // claim that uses it was filed.
    for (int i = 0; i < 8; ++i) {
        const QByteArray png = receiptPng(prng);
        const QString id = prng.uuid();
        receiptFiles.push_back(id);
        Database::exec(
            file, {{QStringLiteral(":id"), id},
                   {QStringLiteral(":s"), QVariant::fromValue<qint64>(png.size())},
                   {QStringLiteral(":n"), QStringLiteral("чек-%1.png").arg(i + 1)},
                   {QStringLiteral(":h"),
                    QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex())},
                   {QStringLiteral(":c"), png},
                   {QStringLiteral(":t"), options.nowMs}});
    }

    // Statements are prepared once and rebound for every row inside the day loop below.
    QSqlQuery issue =
        db.prepare(QStringLiteral("INSERT INTO cash_issues (id, person_id, legal_entity_id, number, amount, "
                                  "method, purpose, status, issued_at,"
                                  " reversal_of_id, reversal_basis, balance_after, created_at, created_by)"
                                  " VALUES (:id, :p, :le, :n, :a, :m, :pu, :s, :d, :r, :rb, :b, :t, :u)"));
    QSqlQuery back =
        db.prepare(QStringLiteral("INSERT INTO cash_returns (id, person_id, amount, method, status, "
                                  "returned_at, balance_after, created_at,"
                                  " created_by) VALUES (:id, :p, :a, :m, 'posted', :d, :b, :t, :u)"));
    QSqlQuery transfer = db.prepare(QStringLiteral(
        "INSERT INTO cash_transfers (id, from_person_id, to_person_id, amount, status, basis, transferred_at,"
        " confirmed_at, confirmed_by, sender_balance_after, receiver_balance_after, created_at, created_by)"
        " VALUES (:id, :f, :to, :a, :s, :basis, :d, :ct, :cb, :sb, :rb, :t, :u)"));
    QSqlQuery claim = db.prepare(QStringLiteral(
        "INSERT INTO expense_claims (id, person_id, category_id, legal_entity_id, site_id, "
        "recipient_employee_id,"
        " title, search_title, amount, spent_at, status, no_receipt, submitted_at, accepted_at, decided_at,"
        " decided_by, reject_reason, reversal_of_id, reversal_basis, debt_id, advance_linked, balance_after,"
        " created_at, created_by)"
        " VALUES (:id, :p, :c, :le, NULL, :r, :ti, :st, :a, :sp, :s, :nr, :sub, :acc, :dec, :by, :rr, :rev, "
        ":revb,"
        " :debt, :adv, :b, :t, :u)"));
    QSqlQuery receipt = db.prepare(QStringLiteral(
        "INSERT INTO claim_receipts (id, claim_id, file_id, uploaded_at) VALUES (:id, :c, :f, :t)"));
    QSqlQuery debt = db.prepare(QStringLiteral("INSERT INTO debts (id, employee_id, legal_entity_id, "
                                               "debt_type, description, initial_amount, outstanding,"
                                               " status, origin, basis, created_at, created_by) VALUES (:id, "
                                               ":e, :le, :ty, :d, :a, :o, :s, 'expense_claim',"
                                               " :b, :t, :u)"));
    QSqlQuery advance =
        db.prepare(QStringLiteral("INSERT INTO recipient_advances (id, claim_id, employee_id, "
                                  "legal_entity_id, amount, year, month, created_at,"
                                  " cancelled_at) VALUES (:id, :c, :e, :le, :a, :y, :m, :t, :x)"));

    // A counter per legal entity. The pre-increment makes each entity's first issue number 1.
    // Reversal rows get no number, so the numbering has no gaps.
    std::map<QString, qint64> numbers; // issue numbers per legal entity
    const QVariant financeUserValue = financeUser.isEmpty() ? QVariant() : QVariant(financeUser);
    // Caps issue reversals at three for the whole history, across all people.
    int reversedIssues = 0;

    // Days run in order and, within a day, people in vector order. A sponsor with a lower index
    // therefore issues before his field people act that day, while one with a higher index is seen
    // with yesterday's balance.
    for (QDate day = first; day <= options.today; day = day.addDays(1)) {
        // 0 on today, 365 on the first day. The "recent" windows below compare against it.
        const qint64 age = day.daysTo(options.today);
        for (std::size_t index = 0; index < people.size(); ++index) {
            Holder& h = people[index];
            // Issues from the cash desk to the primary people, when their balance runs low.
            const bool waitsForTopUp = h.overspends && age <= 30;
            // An issue needs all of these: a primary person who isn't waiting for a top-up; either
            // no issue yet or at least issueEvery days since the last one; a balance under 40 000
            // roubles; and a weekday (dayOfWeek 1 to 5). An issue due on a Saturday therefore
            // waits for Monday.
            if (h.primary && !waitsForTopUp &&
                (!h.lastIssue.isValid() || h.lastIssue.daysTo(day) >= h.issueEvery) &&
                balanceOf(h) < 40'000'00 && day.dayOfWeek() <= 5) {
                // Between 40 000 and 180 000 roubles, in steps of 10 000.
                const Kopecks amount = prng.between(4, 18) * 10'000'00;
                // Added before the row is written, so its balance_after already includes this
                // issue.
                h.m.issues += amount;
                h.lastIssue = day;
                const QString id = prng.uuid();
                const qint64 number = ++numbers[h.entityId];
                Database::exec(issue,
                               {{QStringLiteral(":id"), id},
                                {QStringLiteral(":p"), h.id},
                                {QStringLiteral(":le"), h.entityId},
                                {QStringLiteral(":n"), QString::number(number)},
                                {QStringLiteral(":a"), QVariant::fromValue<qint64>(amount)},
                                {QStringLiteral(":m"),
                                 prng.chance(65) ? QStringLiteral("transfer") : QStringLiteral("cash")},
                                {QStringLiteral(":pu"),
                                 prng.chance(70) ? QVariant(QStringLiteral("Хозяйственные нужды объектов"))
                                                 : QVariant()},
                                {QStringLiteral(":s"), QStringLiteral("posted")},
                                {QStringLiteral(":d"), day.toString(Qt::ISODate)},
                                {QStringLiteral(":r"), QVariant()},
                                {QStringLiteral(":rb"), QVariant()},
                                {QStringLiteral(":b"), QVariant::fromValue<qint64>(balanceOf(h))},
                                {QStringLiteral(":t"), momentOf(day, prng)},
                                {QStringLiteral(":u"), financeUserValue}});
                // Now and then an issue entered to the wrong person is reversed the next day.
                if (reversedIssues < 3 && age > 30 && prng.chance(4)) {
                    // Reversals happen only for issues more than 30 days old, so the next day is
                    // never after today. Clearing lastIssue lets a new issue follow on the next
                    // weekday with a low balance. The original row keeps its balance_after. The
                    // negative row, which points back through reversal_of_id, records the balance
                    // after the subtraction.
                    ++reversedIssues;
                    h.m.issues -= amount;
                    h.lastIssue = QDate();
                    const QString basis =
                        QStringLiteral("Выдача занесена не тому человеку, деньги у кассира");
                    db.run(
                        QStringLiteral(
                            "UPDATE cash_issues SET status = 'reversed', reversal_basis = :b WHERE id = :id"),
                        {{QStringLiteral(":b"), basis}, {QStringLiteral(":id"), id}});
                    Database::exec(issue, {{QStringLiteral(":id"), prng.uuid()},
                                           {QStringLiteral(":p"), h.id},
                                           {QStringLiteral(":le"), h.entityId},
                                           {QStringLiteral(":n"), QVariant()},
                                           {QStringLiteral(":a"), QVariant::fromValue<qint64>(-amount)},
                                           {QStringLiteral(":m"), QStringLiteral("cash")},
                                           {QStringLiteral(":pu"), QVariant()},
                                           {QStringLiteral(":s"), QStringLiteral("posted")},
                                           {QStringLiteral(":d"), day.addDays(1).toString(Qt::ISODate)},
                                           {QStringLiteral(":r"), id},
                                           {QStringLiteral(":rb"), basis},
                                           {QStringLiteral(":b"), QVariant::fromValue<qint64>(balanceOf(h))},
                                           {QStringLiteral(":t"), momentOf(day.addDays(1), prng)},
                                           {QStringLiteral(":u"), financeUserValue}});
                }
            }
            // Hand-overs from a primary person to the seniors in the field.
            if (!h.primary && !waitsForTopUp && accountable::balanceOf(h.m).notReported < 8'000'00 &&
                prng.chance(25)) {
                // A field person gets cash when his unreported amount is under 8 000 roubles and a
                // 25% roll succeeds.
                Holder& from = people[h.sponsor];
                // 5 000 to 25 000 roubles in steps of 5 000, cut to the sponsor's free balance.
                // For example, with a free balance of 7 300 and a draw of 15 000, 7 300 is handed
                // over; with a free balance under 5 000, nothing is.
                const Kopecks amount = std::min<Kopecks>(prng.between(1, 5) * 5'000'00, freeOf(from));
                if (amount >= 5'000'00) {
                    // The last days' hand-overs partly still wait for the receiver.
                    const bool pending = age <= 6 && prng.chance(60);
                    // Pending amounts sit in their own totals on both sides, so the balance rule
                    // can keep them apart from confirmed hand-overs.
                    if (pending) {
                        from.m.pendingOut += amount;
                        h.m.pendingIn += amount;
                    } else {
                        from.m.transfersOut += amount;
                        h.m.transfersIn += amount;
                    }
                    // A confirmed hand-over gets its confirmation one hour (3 600 000 ms) after
                    // this moment. Its created_by is the receiver's account.
                    const qint64 at = momentOf(day, prng);
                    Database::exec(
                        transfer,
                        {{QStringLiteral(":id"), prng.uuid()},
                         {QStringLiteral(":f"), from.id},
                         {QStringLiteral(":to"), h.id},
                         {QStringLiteral(":a"), QVariant::fromValue<qint64>(amount)},
                         {QStringLiteral(":s"),
                          pending ? QStringLiteral("pending") : QStringLiteral("accepted")},
                         {QStringLiteral(":basis"),
                          prng.chance(50) ? QVariant(QStringLiteral("На расходы объекта")) : QVariant()},
                         {QStringLiteral(":d"), day.toString(Qt::ISODate)},
                         {QStringLiteral(":ct"),
                          pending ? QVariant() : QVariant::fromValue<qint64>(at + 3'600'000)},
                         {QStringLiteral(":cb"),
                          pending ? QVariant() : QVariant(QStringLiteral("подтверждено получателем"))},
                         {QStringLiteral(":sb"), QVariant::fromValue<qint64>(balanceOf(from))},
                         {QStringLiteral(":rb"), QVariant::fromValue<qint64>(balanceOf(h))},
                         {QStringLiteral(":t"), at},
                         {QStringLiteral(":u"), h.userId.isEmpty() ? QVariant() : QVariant(h.userId)}});
                }
            }
            // Returns of unspent cash to the desk.
            if (h.primary && balanceOf(h) > 60'000'00 && prng.chance(2)) {
                // Only when the balance exceeds 60 000 roubles, and at most 30 000 (6 × 5 000) is
                // returned, so the balance stays above 30 000 afterwards.
                const Kopecks amount = prng.between(2, 6) * 5'000'00;
                h.m.returns += amount;
                Database::exec(back, {{QStringLiteral(":id"), prng.uuid()},
                                      {QStringLiteral(":p"), h.id},
                                      {QStringLiteral(":a"), QVariant::fromValue<qint64>(amount)},
                                      {QStringLiteral(":m"), QStringLiteral("cash")},
                                      {QStringLiteral(":d"), day.toString(Qt::ISODate)},
                                      {QStringLiteral(":b"), QVariant::fromValue<qint64>(balanceOf(h))},
                                      {QStringLiteral(":t"), momentOf(day, prng)},
                                      {QStringLiteral(":u"), financeUserValue}});
            }
            // Expense claims on what was spent.
            const bool silent = h.silentFrom.isValid() && day >= h.silentFrom;
            // Taken after today's issues, hand-overs and returns, so claims see the cash that
            // arrived the same day.
            const accountable::Balance now = accountable::balanceOf(h.m);
            // No claim when the person is silent, when the 30% (primary) or 35% (field) roll
            // fails, or when under 500 roubles is unreported. Only a person waiting for a top-up
            // is let through with nothing unreported.
            if (silent || !prng.chance(h.primary ? 30 : 35) || (now.notReported < 500'00 && !waitsForTopUp)) {
                continue;
            }
            const CategoryDef* category = &kCategories[0];
            std::size_t categoryIndex = 0;
            // Rolls 1 to 84 pick one of the seven ordinary categories; rolls 85 to 100 pick an
            // advance, a uniform or a loan.
            const int roll = prng.intBetween(1, 100);
            categoryIndex = roll <= 84 ? static_cast<std::size_t>(prng.between(0, 6))
                                       : static_cast<std::size_t>(prng.between(7, 9));
            category = &kCategories[categoryIndex];
            // Normally the unreported amount, but no more than 15 000 roubles and at least 500.
            // For example, 2 300 unreported gives a cap of 2 300, and 42 000 gives 15 000.
            Kopecks cap = std::max<Kopecks>(500'00, std::min<Kopecks>(now.notReported, 15'000'00));
            if (waitsForTopUp) {
                // For those waiting for a top-up the cap is half the unreported amount, but at
                // least 6 000 roubles. Claims can then exceed what is unreported and drive the
                // balance negative.
                cap = std::max<Kopecks>(now.notReported / 2, 6'000'00);
            }
            // At least 300 roubles, at most the cap.
            Kopecks amount = prng.between(300'00, cap);
            if (prng.chance(15)) {
                // Cuts to whole thousands of roubles, then adds one thousand. For example, 2
                // 345.67 roubles (234 567 kopecks) becomes 3 000, and an exact 2 000 becomes 3
                // 000. The result can pass the cap by up to 1 000.
                amount = amount / 100'000 * 100'000 + 100'000; // a round sum, in whole thousands
            }
            const bool recent = age <= 6;
            QString status;
            const int decision = prng.intBetween(1, 100);
            // Recent claims are 70% submitted and 30% accepted. From age 7 to 20, a roll above 95
            // keeps the claim submitted, so "returned" only occurs for claims older than 20 days.
            // Older claims are 90% accepted, 5% rejected and 5% returned.
            if (recent) {
                status = decision <= 70 ? QStringLiteral("submitted") : QStringLiteral("accepted");
            } else if (age <= 20 && decision > 95) {
                status = QStringLiteral("submitted"); // a few wait longer than they should
            } else {
                status = decision <= 90   ? QStringLiteral("accepted")
                         : decision <= 95 ? QStringLiteral("rejected")
                                          : QStringLiteral("returned");
            }
            // Empty for ordinary categories, and the claim then stores NULL as its recipient.
            const QString recipient = category->needsRecipient ? prng.pick(recipients) : QString();
            const QString id = prng.uuid();
            const qint64 submitted = momentOf(day, prng);
            // Decided 0 to 4 days after filing, but never after today.
            const QDate decidedDay = std::min(day.addDays(prng.between(0, 4)), options.today);
            const qint64 decided = momentOf(decidedDay, prng);
            const bool accepted = status == QLatin1String("accepted");
            // A returned claim adds to none of the totals, so its amount has no effect on the
            // balance.
            if (accepted) {
                h.m.claimsAccepted += amount;
            } else if (status == QLatin1String("submitted")) {
                h.m.claimsSubmitted += amount;
            } else if (status == QLatin1String("rejected")) {
                h.m.claimsRejected += amount;
            }
            QVariant debtId;
            if (accepted && category->debtType != nullptr) {
                debtId = prng.uuid();
                // Debts decided more than 40 days before today are marked fully repaid; newer ones
                // stay active with the whole amount outstanding. The debt belongs to the
                // recipient, not to the accountable person.
                const Kopecks repaid = decidedDay.daysTo(options.today) > 40 ? amount : 0;
                Database::exec(debt,
                               {{QStringLiteral(":id"), debtId},
                                {QStringLiteral(":e"), recipient},
                                {QStringLiteral(":le"), h.entityId},
                                {QStringLiteral(":ty"), QString::fromLatin1(category->debtType)},
                                {QStringLiteral(":d"), QString::fromUtf8(category->titles[0])},
                                {QStringLiteral(":a"), QVariant::fromValue<qint64>(amount)},
                                {QStringLiteral(":o"), QVariant::fromValue<qint64>(amount - repaid)},
                                {QStringLiteral(":s"),
                                 repaid == amount ? QStringLiteral("repaid") : QStringLiteral("active")},
                                {QStringLiteral(":b"), QStringLiteral("Принят отчёт по чеку %1").arg(id)},
                                {QStringLiteral(":t"), decided},
                                {QStringLiteral(":u"), financeUserValue}});
            }
            // Only an accepted advance_cash claim, because that is the only category with
            // linkToAdvance.
            const bool advanceLinked = accepted && category->linkToAdvance;
            // The no_receipt column stores the inverse of this flag. A receipt row is written only
            // when it is set.
            const bool withReceipt = prng.chance(85);
            const QString title =
                QString::fromUtf8(category->titles[static_cast<std::size_t>(prng.between(0, 3))]);
            // Only submitted claims lack a decision time and decider. Rejected and returned claims
            // carry both, plus a reason.
            const bool undecided = status == QLatin1String("submitted");
            Database::exec(
                claim,
                {{QStringLiteral(":id"), id},
                 {QStringLiteral(":p"), h.id},
                 {QStringLiteral(":c"), categoryIds[categoryIndex]},
                 {QStringLiteral(":le"), h.entityId},
                 {QStringLiteral(":r"), recipient.isEmpty() ? QVariant() : QVariant(recipient)},
                 {QStringLiteral(":ti"), title},
                 {QStringLiteral(":st"), searchText({title})},
                 {QStringLiteral(":a"), QVariant::fromValue<qint64>(amount)},
                 {QStringLiteral(":sp"),
                  prng.chance(90) ? QVariant(day.addDays(-prng.between(0, 2)).toString(Qt::ISODate))
                                  : QVariant()},
                 {QStringLiteral(":s"), status},
                 {QStringLiteral(":nr"), withReceipt ? 0 : 1},
                 {QStringLiteral(":sub"), submitted},
                 {QStringLiteral(":acc"), accepted ? QVariant::fromValue<qint64>(decided) : QVariant()},
                 {QStringLiteral(":dec"), undecided ? QVariant() : QVariant::fromValue<qint64>(decided)},
                 {QStringLiteral(":by"), undecided ? QVariant() : QVariant(financeName)},
                 {QStringLiteral(":rr"),
                  status == QLatin1String("rejected")
                      ? QVariant(QStringLiteral("Чек не относится к расходам объекта"))
                  : status == QLatin1String("returned")
                      ? QVariant(QStringLiteral("Чек нечитаемый, пришлите снимок заново"))
                      : QVariant()},
                 {QStringLiteral(":rev"), QVariant()},
                 {QStringLiteral(":revb"), QVariant()},
                 {QStringLiteral(":debt"), debtId},
                 {QStringLiteral(":adv"), advanceLinked ? 1 : 0},
                 {QStringLiteral(":b"), QVariant::fromValue<qint64>(balanceOf(h))},
                 {QStringLiteral(":t"), submitted},
                 {QStringLiteral(":u"), h.userId.isEmpty() ? QVariant() : QVariant(h.userId)}});
            // Booked to the year and month of the decision day, not the filing day, and not
            // cancelled.
            if (advanceLinked) {
                Database::exec(advance, {{QStringLiteral(":id"), prng.uuid()},
                                         {QStringLiteral(":c"), id},
                                         {QStringLiteral(":e"), recipient},
                                         {QStringLiteral(":le"), h.entityId},
                                         {QStringLiteral(":a"), QVariant::fromValue<qint64>(amount)},
                                         {QStringLiteral(":y"), decidedDay.year()},
                                         {QStringLiteral(":m"), decidedDay.month()},
                                         {QStringLiteral(":t"), decided},
                                         {QStringLiteral(":x"), QVariant()}});
            }
            if (withReceipt) {
                Database::exec(receipt, {{QStringLiteral(":id"), prng.uuid()},
                                         {QStringLiteral(":c"), id},
                                         {QStringLiteral(":f"), prng.pick(receiptFiles)},
                                         {QStringLiteral(":t"), submitted}});
            }
            // Rarely an accepted claim turns out to be charged to the wrong entity and is reversed.
            if (accepted && category->debtType == nullptr && !category->linkToAdvance && age > 20 &&
                prng.chance(1)) {
                // Reversals hit only accepted claims of ordinary categories (no debt, no advance)
                // older than 20 days, so decidedDay + 1 is never after today. There is no cap. The
                // original row is marked reversed. A new accepted row with the negative amount
                // points back through reversal_of_id, and its balance_after comes after the
                // subtraction.
                h.m.claimsAccepted -= amount;
                const QString basis = QStringLiteral("Расход отнесён не на то юрлицо, подаст заново");
                const qint64 at = momentOf(decidedDay.addDays(1), prng);
                db.run(
                    QStringLiteral(
                        "UPDATE expense_claims SET status = 'reversed', reversal_basis = :b WHERE id = :id"),
                    {{QStringLiteral(":b"), basis}, {QStringLiteral(":id"), id}});
                Database::exec(claim, {{QStringLiteral(":id"), prng.uuid()},
                                       {QStringLiteral(":p"), h.id},
                                       {QStringLiteral(":c"), categoryIds[categoryIndex]},
                                       {QStringLiteral(":le"), h.entityId},
                                       {QStringLiteral(":r"), QVariant()},
                                       {QStringLiteral(":ti"), title},
                                       {QStringLiteral(":st"), searchText({title})},
                                       {QStringLiteral(":a"), QVariant::fromValue<qint64>(-amount)},
                                       {QStringLiteral(":sp"), QVariant()},
                                       {QStringLiteral(":s"), QStringLiteral("accepted")},
                                       {QStringLiteral(":nr"), withReceipt ? 0 : 1},
                                       {QStringLiteral(":sub"), at},
                                       {QStringLiteral(":acc"), at},
                                       {QStringLiteral(":dec"), at},
                                       {QStringLiteral(":by"), financeName},
                                       {QStringLiteral(":rr"), QVariant()},
                                       {QStringLiteral(":rev"), id},
                                       {QStringLiteral(":revb"), basis},
                                       {QStringLiteral(":debt"), QVariant()},
                                       {QStringLiteral(":adv"), 0},
                                       {QStringLiteral(":b"), QVariant::fromValue<qint64>(balanceOf(h))},
                                       {QStringLiteral(":t"), at},
                                       {QStringLiteral(":u"), financeUserValue}});
            }
        }
    }

    // The running ledgers end where the history leaves each balance.
    for (const Holder& h : people) {
        // Each ledger is set to the unconfirmed balance left after the last day, the same figure
        // as the latest balance_after stored for that person.
        db.run(QStringLiteral("UPDATE accountable_persons SET ledger_balance = :b WHERE id = :id"),
               {{QStringLiteral(":b"), QVariant::fromValue<qint64>(balanceOf(h))},
                {QStringLiteral(":id"), h.id}});
    }
}

} // namespace demo::seed
