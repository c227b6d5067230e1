#pragma once
// Workbooks of the reports and exports: a table (or several) in, the bytes of an .xlsx file out, and the HTTP
// answer that hands it to the client under a name that survives Cyrillic.
//
// Usage:
//     reports::Sheet sheet{QStringLiteral("Долги"), QStringLiteral("Реестр долгов 08.2026"),
//                          {{QStringLiteral("Сотрудник"), 32}, {QStringLiteral("Остаток"), 16}}, {}, {}};
//     sheet.rows.push_back({reports::Cell::text(name), reports::Cell::money(outstandingKopecks)});
//     sheet.totals = {reports::Cell::text(QStringLiteral("Итого")), reports::Cell::money(total)};
//     return reports::workbookResponse({sheet}, QStringLiteral("Реестр долгов 08.2026.xlsx"));
#include "wire/message.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace demo::reports {

// One cell, typed by what the value is on the wire: money in kopecks, hours and rates as decimal strings.
struct Cell {
    enum class Kind { Empty, Text, Integer, Money, Decimal, Date };

    Kind kind = Kind::Empty;
    QString textValue;       // Text; Decimal (the decimal string itself)
    std::int64_t number = 0; // Integer; Money (kopecks)
    QDate dateValue;         // Date

    static Cell empty() { return {}; }
    static Cell text(const QString& value) { return {Kind::Text, value, 0, {}}; }
    static Cell integer(std::int64_t value) { return {Kind::Integer, {}, value, {}}; }
    // Shown as roubles with two decimals ("1 234,56" in a Russian Excel).
    static Cell money(std::int64_t kopecks) { return {Kind::Money, {}, kopecks, {}}; }
    // A decimal string as the wire carries it ("152.33", "-0.5"); shown with as many decimals as it has.
    // An empty or null text (hours of a month without a timesheet) is an empty cell, not a zero; other
    // text that is not a decimal string is written as text, so nothing is silently turned into a number.
    static Cell decimal(const QString& value) { return {Kind::Decimal, value, 0, {}}; }
    // Shown as "31.08.2026"; an invalid date is an empty cell.
    static Cell date(const QDate& value) { return {Kind::Date, {}, 0, value}; }
    // Money that may be absent: absent stays an empty cell, never a zero.
    static Cell money(const std::optional<std::int64_t>& kopecks) {
        return kopecks ? money(*kopecks) : empty();
    }
};

struct Column {
    QString header;
    int width = 0; // in characters; 0: fitted to the longest text of the column
};

struct Sheet {
    QString name;  // the tab; cut to Excel's 31 characters, its forbidden characters replaced
    QString title; // a bold line above the headers; empty: none
    std::vector<Column> columns;
    std::vector<std::vector<Cell>> rows;
    std::optional<std::vector<Cell>> totals; // a bold line under the rows, e.g. "Итого" and the sums
};

// The file's bytes, or the reason it could not be built (a Russian text for the envelope's hint).
struct Built {
    QByteArray bytes;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

Built buildWorkbook(const std::vector<Sheet>& sheets);

// Money strictly below this magnitude (10^15 kopecks, ten trillion roubles) is written as a number cell that
// Excel reads back as exactly the amount; larger amounts are written as their decimal text.
inline constexpr std::int64_t kMaxNumericKopecks = 1'000'000'000'000'000;

// "attachment; filename=\"Ukomplektovannost.xlsx\"; filename*=UTF-8''%D0%A3%D0%BA…": the plain name for
// clients that read only it (transliterated, with nothing that could break the header), the exact name in
// the UTF-8 form.
QByteArray contentDisposition(const QString& fileName);

// 200 with the workbook and its name, or 500 with an envelope when the file could not be built.
Response workbookResponse(const std::vector<Sheet>& sheets, const QString& fileName);

inline constexpr const char* kXlsxContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

} // namespace demo::reports
