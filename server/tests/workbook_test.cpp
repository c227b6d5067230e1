/*
 * Builds workbooks with buildWorkbook or workbookResponse and reads the bytes back through
 * readXlsx. The checks cover where the title, headers, rows and totals land, and which values
 * reach Excel as numbers with which format and which stay text. They also cover tab names, column
 * widths and the frozen header pane. Further tests check that no temporary file is left behind,
 * that a comma locale does not leak into numbers, that an oversized sheet is refused with a
 * reason, and how the download's name is written in Content-Disposition.
 */
#include "reports/workbook.h"

#include "support/xlsx_reader.h"
#include "wire/values.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdlib>

namespace demo::reports {
namespace {

using testing::readXlsx;
using testing::XlsxBook;

// Fails softly on a build or read error and returns an empty book, so the caller's sheet-count
// assertion is what stops the test.
XlsxBook built(const std::vector<Sheet>& sheets) {
    const Built out = buildWorkbook(sheets);
    EXPECT_TRUE(out.ok()) << out.error.toStdString();
    auto book = readXlsx(out.bytes);
    EXPECT_TRUE(book.has_value()) << "the bytes are not a readable workbook";
    return book.value_or(XlsxBook{});
}

// The number Excel gets from a text, parsed the way a conforming reader parses it.
double parsed(const QString& text) {
    // from_chars ignores the C locale, so the parse reads only a point; text that does not parse
    // leaves 0.
    const QByteArray latin = text.toLatin1();
    double value = 0;
    std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    return value;
}

// The title lands in row 1, the headers in row 2, the rows from row 3 and the totals row after
// them. Money is in kopecks, so 1234567 is written as 12345.67 with a thousands format. Text with
// <, > and & comes back unchanged.
TEST(Workbook, TitleHeadersRowsAndTotalsLandWhereTheyBelong) {
    Sheet sheet{
        QStringLiteral("Долги"),
        QStringLiteral("Реестр долгов 08.2026"),
        {{QStringLiteral("Сотрудник"), 30},
         {QStringLiteral("Долгов"), 0},
         {QStringLiteral("Остаток"), 0},
         {QStringLiteral("Часы"), 0},
         {QStringLiteral("С"), 0}},
        {{Cell::text(QStringLiteral("Иванов <Иван> & сын")), Cell::integer(3), Cell::money(1234567),
          Cell::decimal(QStringLiteral("152.33")), Cell::date(QDate(2026, 8, 31))},
         {Cell::text(QStringLiteral("Петров")), Cell::integer(0), Cell::money(0), Cell::decimal(QString()),
          Cell::date(QDate())}},
        std::vector<Cell>{Cell::text(QStringLiteral("Итого")), Cell::integer(3), Cell::money(1234567)}};
    const XlsxBook book = built({sheet});
    ASSERT_EQ(book.sheets.size(), 1);
    const auto& s = book.sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("Долги"));

    EXPECT_EQ(s.cells.value("A1").value, QStringLiteral("Реестр долгов 08.2026"));
    EXPECT_TRUE(s.cells.value("A1").bold);
    EXPECT_EQ(s.cells.value("A2").value, QStringLiteral("Сотрудник"));
    EXPECT_EQ(s.cells.value("E2").value, QStringLiteral("С"));
    EXPECT_TRUE(s.cells.value("C2").bold);
    EXPECT_EQ(s.frozenAt, QStringLiteral("A3")) << "the headers stay in view";

    EXPECT_EQ(s.cells.value("A3").value, QStringLiteral("Иванов <Иван> & сын"));
    EXPECT_EQ(s.cells.value("B3").value, QStringLiteral("3"));
    EXPECT_EQ(s.cells.value("C3").value, QStringLiteral("12345.67"));
    EXPECT_EQ(s.cells.value("C3").type, QStringLiteral("n"));
    EXPECT_EQ(s.cells.value("C3").numberFormat, QStringLiteral("#,##0.00"));
    // A decimal takes its format from its own two places.
    EXPECT_EQ(s.cells.value("D3").value, QStringLiteral("152.33"));
    EXPECT_EQ(s.cells.value("D3").numberFormat, QStringLiteral("0.00"));
    // Excel counts days from 30.12.1899.
    EXPECT_EQ(s.cells.value("E3").value, QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 8, 31))));
    EXPECT_EQ(s.cells.value("E3").numberFormat, QStringLiteral("dd.mm.yyyy"));

    // A zero is written as a zero; absent hours and an unknown date leave the cell empty.
    EXPECT_EQ(s.cells.value("C4").value, QStringLiteral("0"));
    EXPECT_FALSE(s.cells.contains("D4"));
    EXPECT_FALSE(s.cells.contains("E4"));

    EXPECT_EQ(s.cells.value("A5").value, QStringLiteral("Итого"));
    // The whole totals row is bold, and money keeps its format there.
    EXPECT_TRUE(s.cells.value("A5").bold);
    EXPECT_TRUE(s.cells.value("C5").bold);
    EXPECT_EQ(s.cells.value("C5").numberFormat, QStringLiteral("#,##0.00"));
    EXPECT_EQ(s.cells.value("C5").value, QStringLiteral("12345.67"));

    // A given width is written as is, so column A's attribute begins with 30; a width of 0 asks
    // for a fitted column.
    EXPECT_TRUE(s.widths.value(0).startsWith(QStringLiteral("30"))) << s.widths.value(0).toStdString();
    // A fitted column is wide enough for its longest value and never narrower than a few characters.
    EXPECT_GE(s.widths.value(0).toDouble(), 30);
    EXPECT_GE(s.widths.value(2).toDouble(), 9) << "\"12 345,67\" needs nine characters";
    EXPECT_GE(s.widths.value(4).toDouble(), 8);
}

// With no title the headers move to row 1, the first row to row 2 and the frozen pane to A2.
TEST(Workbook, WithoutATitleTheHeadersAreTheFirstLine) {
    const XlsxBook book = built({Sheet{QStringLiteral("Реестр"),
                                       {},
                                       {{QStringLiteral("ФИО"), 0}},
                                       {{Cell::text(QStringLiteral("Сидоров"))}},
                                       {}}});
    ASSERT_EQ(book.sheets.size(), 1);
    EXPECT_EQ(book.sheets[0].cells.value("A1").value, QStringLiteral("ФИО"));
    EXPECT_EQ(book.sheets[0].cells.value("A2").value, QStringLiteral("Сидоров"));
    EXPECT_EQ(book.sheets[0].frozenAt, QStringLiteral("A2"));
}

// Every amount written as a number must reach Excel as exactly the amount: the number Excel parses from
// the sheet is the one it would parse from the exact decimal. Amounts beyond the limit keep their exact
// text instead.
TEST(Workbook, MoneyRoundTripsExactlyUpToTheLimit) {
    // Hand-picked amounts on both sides of zero and just inside kMaxNumericKopecks, the first
    // amount no longer written as a number.
    std::vector<std::int64_t> amounts = {0,
                                         1,
                                         7,
                                         -7,
                                         10,
                                         29,
                                         99,
                                         100,
                                         12345,
                                         -12345,
                                         100000001,
                                         999999999997,
                                         123456789012345,
                                         kMaxNumericKopecks - 1,
                                         -(kMaxNumericKopecks - 1)};
    // Amounts of every length, with the last digits that are hardest to hit (…97, …03) among them.
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    // Magnitudes run 10, 100, … up to kMaxNumericKopecks, a power of ten as the 10000000000000.00
    // below shows, with 400 drawn amounts at each length.
    for (std::int64_t magnitude = 10; magnitude <= kMaxNumericKopecks; magnitude *= 10) {
        for (int i = 0; i < 400; ++i) {
            // A xorshift step from a fixed nonzero start, so every run draws the same amounts.
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            // The modulo keeps each amount below its magnitude, and so inside the numeric limit.
            const auto amount = static_cast<std::int64_t>(state % static_cast<std::uint64_t>(magnitude));
            // Odd draws are negated, so both signs appear at every length.
            amounts.push_back(i % 2 == 0 ? amount : -amount);
        }
        // Adds the amounts ending in …99 and …97 at each length.
        amounts.push_back(magnitude - 1);
        amounts.push_back(magnitude - 3);
    }
    Sheet sheet{QStringLiteral("Суммы"), {}, {{QStringLiteral("Сумма"), 20}}, {}, {}};
    for (const auto amount : amounts) {
        sheet.rows.push_back({Cell::money(amount)});
    }
    const XlsxBook book = built({sheet});
    ASSERT_EQ(book.sheets.size(), 1);
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        // There is no title, so the header is row 1 and amount i sits in row i+2.
        const auto cell = book.sheets[0].cells.value(QStringLiteral("A%1").arg(i + 2));
        const QString exact = scaledToDecimal(amounts[i], 2);
        ASSERT_EQ(cell.type, QStringLiteral("n")) << exact.toStdString();
        // The written text may differ from the exact decimal, but it must parse to the same
        // double.
        EXPECT_EQ(parsed(cell.value), parsed(exact))
            << exact.toStdString() << " written as " << cell.value.toStdString();
    }

    // At the limit itself and at INT64_MIN the amount falls outside the numeric range.
    Sheet huge{QStringLiteral("Суммы"),
               {},
               {{QStringLiteral("Сумма"), 0}},
               {{Cell::money(kMaxNumericKopecks)}, {Cell::money(INT64_MIN)}},
               {}};
    const XlsxBook beyond = built({huge});
    ASSERT_EQ(beyond.sheets.size(), 1);
    EXPECT_EQ(beyond.sheets[0].cells.value("A2").value, QStringLiteral("10000000000000.00"));
    // Beyond the limit the exact text is kept and the cell is not numeric.
    EXPECT_NE(beyond.sheets[0].cells.value("A2").type, QStringLiteral("n"));
    EXPECT_EQ(beyond.sheets[0].cells.value("A3").value, QStringLiteral("-92233720368547758.08"));
}

// A decimal's format takes as many places as its text has: "152.329749" gives 0.000000 and "40"
// gives 0. Some values are written as shared-string text with no format. These are a decimal too
// long for a number cell, an ill-formed one like 1e3, an integer as large as 2^60, digit text and
// a date as early as 1812.
TEST(Workbook, DecimalsIntegersAndTextKeepTheirExactValue) {
    struct Case {
        Cell cell;
        const char* value;
        const char* type;
        const char* format;
    };
    const Case cases[] = {
        {Cell::decimal(QStringLiteral("152.329749")), "152.329749", "n", "0.000000"},
        {Cell::decimal(QStringLiteral("-0.5")), "-0.5", "n", "0.0"},
        {Cell::decimal(QStringLiteral("40")), "40", "n", "0"},
        // Seventeen significant digits do not survive a number cell: the text is kept.
        {Cell::decimal(QStringLiteral("123456789012.123456")), "123456789012.123456", "s", ""},
        {Cell::decimal(QStringLiteral("1e3")), "1e3", "s", ""},
        {Cell::integer(-42), "-42", "n", ""},
        {Cell::integer(std::int64_t{1} << 60), "1152921504606846976", "s", ""},
        {Cell::text(QStringLiteral("0012")), "0012", "s", ""},
        {Cell::date(QDate(1812, 9, 7)), "07.09.1812", "s", ""},
    };
    Sheet sheet{QStringLiteral("Значения"), {}, {{QStringLiteral("Значение"), 0}}, {}, {}};
    for (const auto& c : cases) {
        sheet.rows.push_back({c.cell});
    }
    const XlsxBook book = built({sheet});
    ASSERT_EQ(book.sheets.size(), 1);
    // Case i sits in row i+2, since the header takes row 1.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto cell = book.sheets[0].cells.value(QStringLiteral("A%1").arg(i + 2));
        EXPECT_EQ(cell.value, QString::fromLatin1(cases[i].value)) << cases[i].value;
        EXPECT_EQ(cell.type, QString::fromLatin1(cases[i].type)) << cases[i].value;
        EXPECT_EQ(cell.numberFormat, QString::fromLatin1(cases[i].format)) << cases[i].value;
    }
}

// Tab names are made valid and unique. A colon becomes a space, and a name differing from an
// earlier one only in case gets " (2)". A long name is cut to 31 characters and trimmed. Both the
// empty name and '[*]' fall back to the generic name with the sheet's 1-based position.
TEST(Workbook, SeveralSheetsGetValidUniqueTabNames) {
    const QString longName = QStringLiteral("Люди, которые уволились с непогашенным долгом");
    std::vector<Sheet> sheets;
    for (const QString& name : {QStringLiteral("Итоги: по типам"), QStringLiteral("Лист"),
                                QStringLiteral("лист"), longName, QString(), QStringLiteral("'[*]'")}) {
        sheets.push_back(Sheet{name, {}, {{QStringLiteral("Колонка"), 0}}, {{Cell::text(name)}}, {}});
    }
    const XlsxBook book = built(sheets);
    ASSERT_EQ(book.sheets.size(), 6);
    QStringList names;
    for (const auto& s : book.sheets) {
        names.append(s.name);
    }
    EXPECT_EQ(names[0], QStringLiteral("Итоги  по типам"));
    EXPECT_EQ(names[1], QStringLiteral("Лист"));
    EXPECT_EQ(names[2], QStringLiteral("лист (2)"));
    EXPECT_EQ(names[3], longName.left(31).trimmed());
    EXPECT_EQ(names[4], QStringLiteral("Лист 5"));
    EXPECT_EQ(names[5], QStringLiteral("Лист 6"));
    // Each sheet holds its own rows.
    EXPECT_EQ(book.sheets[3].cells.value("A2").value, longName);
}

// An empty list still yields a book with one sheet.
TEST(Workbook, NoSheetsStillMakesAnOpenableFile) {
    const XlsxBook book = built({});
    EXPECT_EQ(book.sheets.size(), 1);
}

// Points TMPDIR at a fresh scratch directory while building and checks that it is empty
// afterwards. Any temporary file the builder makes there must therefore be gone.
TEST(Workbook, LeavesNoFileBehind) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(scratch.path()));
    const Built out = buildWorkbook({Sheet{QStringLiteral("А"), {}, {{QStringLiteral("Б"), 0}}, {}, {}}});
    // The environment is restored before the checks, so a failure cannot leave TMPDIR pointing at
    // the scratch directory.
    if (previous.isNull()) {
        qunsetenv("TMPDIR");
    } else {
        qputenv("TMPDIR", previous);
    }
    EXPECT_TRUE(out.ok());
    // An xlsx is a zip, whose bytes start with PK.
    EXPECT_TRUE(out.bytes.startsWith("PK"));
    EXPECT_TRUE(QDir(scratch.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// Under a locale that writes a decimal comma the sheet must still carry points. The test needs such a
// locale installed; machines without one skip it.
TEST(Workbook, NumbersUseAPointUnderACommaLocale) {
    // The returned string is copied, because the next setlocale call may overwrite the buffer it
    // points to.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string restore = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") == nullptr) {
        GTEST_SKIP() << "no ru_RU.UTF-8 locale on this machine";
    }
    const Built out = buildWorkbook(
        {Sheet{QStringLiteral("Суммы"), {}, {{QStringLiteral("Сумма"), 0}}, {{Cell::money(12345)}}, {}}});
    // The locale is restored before the assertions, so a failure does not leave the comma locale
    // for later tests.
    std::setlocale(LC_NUMERIC, restore.c_str());
    ASSERT_TRUE(out.ok());
    const auto book = readXlsx(out.bytes);
    ASSERT_TRUE(book.has_value());
    // 12345 kopecks reads back as 123.45, with a point.
    EXPECT_EQ(book->sheets[0].cells.value("A2").value, QStringLiteral("123.45"));
}

// An oversized sheet comes back as an error in Built whose message speaks of what Excel holds.
// workbookResponse turns the same refusal into a 500 JSON answer with code export_failed instead
// of a file.
TEST(Workbook, TooManyRowsIsRefusedWithAReason) {
    Sheet sheet{QStringLiteral("Много"), {}, {{QStringLiteral("Колонка"), 0}}, {}, {}};
    // Default cells; only the row count matters here.
    sheet.rows.resize(1'048'574);
    const Built out = buildWorkbook({sheet});
    EXPECT_FALSE(out.ok());
    EXPECT_TRUE(out.error.contains(QStringLiteral("Excel вмещает"))) << out.error.toStdString();

    const Response answer = workbookResponse({sheet}, QStringLiteral("Много.xlsx"));
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(answer.contentType, QByteArray("application/json"));
    EXPECT_TRUE(answer.body.contains("\"code\":\"export_failed\""));
}

// A good build answers 200 with the xlsx content type. Its Content-Disposition carries a
// transliterated ASCII filename and a percent-encoded UTF-8 filename* holding the full name.
TEST(WorkbookAnswer, CarriesTheFileAndBothFormsOfItsName) {
    const Response answer = workbookResponse(
        {Sheet{QStringLiteral("Укомплектованность"), {}, {{QStringLiteral("Объект"), 0}}, {}, {}}},
        QStringLiteral("Укомплектованность.xlsx"));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, QByteArray(kXlsxContentType));
    EXPECT_TRUE(answer.body.startsWith("PK"));
    QByteArray disposition;
    // The last header named exactly Content-Disposition wins.
    for (const auto& [name, value] : answer.headers) {
        if (name == "Content-Disposition") {
            disposition = value;
        }
    }
    EXPECT_EQ(disposition,
              QByteArray("attachment; filename=\"Ukomplektovannost.xlsx\"; "
                         "filename*=UTF-8''%D0%A3%D0%BA%D0%BE%D0%BC%D0%BF%D0%BB%D0%B5%D0%BA%D1%82"
                         "%D0%BE%D0%B2%D0%B0%D0%BD%D0%BD%D0%BE%D1%81%D1%82%D1%8C.xlsx"));
}

// Cyrillic is transliterated in the plain name. Other characters outside the kept ASCII, such as
// quotes, semicolons, slashes, percent, backslash, guillemets and the Roman numerals, become _,
// and an empty stem becomes file. In every case the extended form has no ; or " and decodes back
// to the whole name.
TEST(WorkbookAnswer, NamesSurviveQuotesSemicolonsAndOtherScripts) {
    struct Case {
        const char* name;
        const char* plain;
    };
    const Case cases[] = {
        {"Сводка 08.2026.xlsx", "Svodka 08.2026.xlsx"},
        {"Реестр выплат 08.2026.xlsx", "Reestr vyplat 08.2026.xlsx"},
        {"Официальный контур «Август 2026».xlsx", "Ofitsialnyy kontur _Avgust 2026_.xlsx"},
        {"a\"b;c\\d%e/f.xlsx", "a_b_c_d_e_f.xlsx"},
        {"Щука ЁЖ.xlsx", "Shchuka EZh.xlsx"},
        {"ⅩⅠ.xlsx", "__.xlsx"},
        {".xlsx", "file.xlsx"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const QByteArray header = contentDisposition(name);
        // 10 is the length of filename=", so plainAt is the first character of the plain name.
        const qsizetype plainAt = header.indexOf("filename=\"") + 10;
        const QByteArray plain = header.mid(plainAt, header.indexOf('"', plainAt) - plainAt);
        EXPECT_EQ(plain, QByteArray(c.plain)) << c.name;
        // 17 is the length of filename*=UTF-8'', so extendedAt is where the encoded name begins.
        const qsizetype extendedAt = header.indexOf("filename*=UTF-8''") + 17;
        // Takes everything to the end, since filename* is the last parameter in the header.
        const QByteArray extended = header.mid(extendedAt);
        EXPECT_FALSE(extended.contains(';')) << c.name;
        EXPECT_FALSE(extended.contains('"')) << c.name;
        EXPECT_EQ(QUrl::fromPercentEncoding(extended), name) << c.name;
    }
}

} // namespace
} // namespace demo::reports
