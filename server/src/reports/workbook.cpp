#include "reports/workbook.h"

#include "wire/envelope.h"
#include "wire/values.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QUrl>

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <memory>

namespace demo::reports {

namespace {

// libxlsxwriter as Debian builds it formats numbers with snprintf("%.16G"), which follows the numeric locale
// of the thread. Under a Russian locale it would write "1234,56" into the sheet XML and Excel would refuse
// the file, so the writing thread uses the "C" numeric locale while a workbook is written. uselocale() is
// per thread and leaves the rest of the process alone.
class NumericLocaleC {
  public:
    NumericLocaleC() : c_(newlocale(LC_NUMERIC_MASK, "C", locale_t{})) {
        if (c_ != locale_t{}) {
            previous_ = uselocale(c_);
        }
    }
    ~NumericLocaleC() {
        if (c_ != locale_t{}) {
            uselocale(previous_);
            freelocale(c_);
        }
    }
    NumericLocaleC(const NumericLocaleC&) = delete;
    NumericLocaleC& operator=(const NumericLocaleC&) = delete;

  private:
    locale_t c_;
    locale_t previous_ = LC_GLOBAL_LOCALE;
};

// Money reaches libxlsxwriter as a double because that is the only kind of number cell it writes. The
// double is the one nearest to the exact decimal amount (parsed from the decimal text built with integers,
// so no arithmetic happens in floating point), and libxlsxwriter prints it with 16 significant digits. For
// every decimal of at most 16 significant digits the printed text parses back to that same nearest double:
// the decimal itself lies on the 16-digit grid, so the printed grid point is no farther from the double than
// the decimal is, i.e. within half a unit of its last place. Excel therefore reads exactly the number it
// would read from the decimal text. kMaxNumericKopecks keeps a margin below that limit; the test writes
// amounts up to it and checks each one.
std::optional<double> exactNumber(const QString& decimal) {
    const QByteArray latin = decimal.toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    if (error != std::errc() || end != latin.constData() + latin.size()) {
        return std::nullopt;
    }
    return value;
}

int significantDigits(const QString& decimal) {
    int digits = 0;
    bool leading = true;
    for (const QChar ch : decimal) {
        if (!ch.isDigit()) {
            continue;
        }
        if (leading && ch == QLatin1Char('0')) {
            continue;
        }
        leading = false;
        ++digits;
    }
    return digits;
}

int fractionDigits(const QString& decimal) {
    const qsizetype point = decimal.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : static_cast<int>(decimal.size() - point - 1);
}

constexpr int kMaxSignificantDigits = 15;
constexpr std::int64_t kMaxExactInteger = (std::int64_t{1} << 53);
constexpr qsizetype kMaxCellText = 32767; // Excel's limit of one cell
constexpr int kMaxFittedWidth = 60;       // a fitted column never grows wider than this
constexpr int kMinFittedWidth = 8;
constexpr std::uint32_t kMaxDataRows = LXW_ROW_MAX - 3; // title, header and totals lines

struct Style {
    bool bold = false;
    bool headerLine = false; // a border under: the header
    bool totalsLine = false; // a border over: the totals
    double fontSize = 0;     // 0: the default
    QByteArray numberFormat;

    QByteArray key() const {
        return QByteArray::number(int(bold)) + QByteArray::number(int(headerLine)) +
               QByteArray::number(int(totalsLine)) + QByteArray::number(fontSize, 'f', 0) + '|' +
               numberFormat;
    }
};

class Writer {
  public:
    explicit Writer(lxw_workbook* book) : book_(book) {}

    lxw_format* format(const Style& style) {
        const QByteArray key = style.key();
        if (auto found = formats_.constFind(key); found != formats_.cend()) {
            return found.value();
        }
        lxw_format* out = workbook_add_format(book_);
        if (style.bold) {
            format_set_bold(out);
        }
        if (style.headerLine) {
            format_set_bottom(out, LXW_BORDER_THIN);
            format_set_text_wrap(out);
            format_set_align(out, LXW_ALIGN_VERTICAL_TOP);
        }
        if (style.totalsLine) {
            format_set_top(out, LXW_BORDER_THIN);
        }
        if (style.fontSize > 0) {
            format_set_font_size(out, style.fontSize);
        }
        if (!style.numberFormat.isEmpty()) {
            format_set_num_format(out, style.numberFormat.constData());
        }
        formats_.insert(key, out);
        return out;
    }

    // Writes one cell; the first failure is kept and later writes are skipped.
    void cell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const Cell& value, bool totals) {
        if (error_ != LXW_NO_ERROR) {
            return;
        }
        Style style;
        style.bold = totals;
        style.totalsLine = totals;
        switch (value.kind) {
        case Cell::Kind::Empty:
            // Written only when it carries the totals' border; otherwise nothing is stored.
            if (totals) {
                keep(worksheet_write_blank(sheet, row, col, format(style)));
            }
            return;
        case Cell::Kind::Text:
            text(sheet, row, col, value.textValue, style);
            return;
        case Cell::Kind::Integer:
            if (value.number > -kMaxExactInteger && value.number < kMaxExactInteger) {
                keep(worksheet_write_number(sheet, row, col, static_cast<double>(value.number),
                                            format(style)));
            } else {
                text(sheet, row, col, QString::number(value.number), style);
            }
            return;
        case Cell::Kind::Money: {
            const QString decimal = scaledToDecimal(value.number, 2);
            style.numberFormat = "#,##0.00";
            number(sheet, row, col, decimal,
                   value.number > -kMaxNumericKopecks && value.number < kMaxNumericKopecks, style);
            return;
        }
        case Cell::Kind::Decimal: {
            const QString& decimal = value.textValue;
            if (decimal.isEmpty()) {
                if (totals) {
                    keep(worksheet_write_blank(sheet, row, col, format(style)));
                }
                return;
            }
            if (!isDecimalString(decimal)) {
                text(sheet, row, col, decimal, style);
                return;
            }
            const int places = fractionDigits(decimal);
            style.numberFormat = places > 0 ? "0." + QByteArray(places, '0') : "0";
            number(sheet, row, col, decimal, significantDigits(decimal) <= kMaxSignificantDigits, style);
            return;
        }
        case Cell::Kind::Date: {
            const QDate& d = value.dateValue;
            if (!d.isValid()) {
                return;
            }
            if (d.year() < 1900 || d.year() > 9999) {
                text(sheet, row, col, d.toString(QStringLiteral("dd.MM.yyyy")), style);
                return;
            }
            lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
            style.numberFormat = "dd.mm.yyyy";
            keep(worksheet_write_datetime(sheet, row, col, &when, format(style)));
            return;
        }
        }
    }

    void text(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QString& value, const Style& style) {
        if (error_ != LXW_NO_ERROR) {
            return;
        }
        const QByteArray utf8 = value.left(kMaxCellText).toUtf8();
        keep(worksheet_write_string(sheet, row, col, utf8.constData(), format(style)));
    }

    lxw_error error() const { return error_; }
    void keep(lxw_error error) {
        if (error_ == LXW_NO_ERROR) {
            error_ = error;
        }
    }

  private:
    // A number cell when the decimal round-trips exactly (see exactNumber), else its exact text.
    void number(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QString& decimal, bool withinLimit,
                Style style) {
        if (withinLimit) {
            if (const auto exact = exactNumber(decimal)) {
                keep(worksheet_write_number(sheet, row, col, *exact, format(style)));
                return;
            }
        }
        style.numberFormat.clear();
        text(sheet, row, col, decimal, style);
    }

    lxw_workbook* book_;
    QHash<QByteArray, lxw_format*> formats_;
    lxw_error error_ = LXW_NO_ERROR;
};

// What a cell shows, in characters, for fitting the column to it.
int shownLength(const Cell& cell) {
    switch (cell.kind) {
    case Cell::Kind::Empty:
        return 0;
    case Cell::Kind::Text: {
        int longest = 0;
        for (const QString& line : cell.textValue.split(QLatin1Char('\n'))) {
            longest = std::max(longest, static_cast<int>(line.size()));
        }
        return longest;
    }
    case Cell::Kind::Integer:
        return static_cast<int>(QString::number(cell.number).size());
    case Cell::Kind::Money: {
        // Digits, the point, two decimals and a separator for each group of thousands.
        const auto digits = static_cast<int>(scaledToDecimal(cell.number, 2).size());
        return digits + (digits - 3) / 3;
    }
    case Cell::Kind::Decimal:
        return static_cast<int>(cell.textValue.size());
    case Cell::Kind::Date:
        return 10;
    }
    return 0;
}

// Excel's rules for a tab: at most 31 characters, none of []:*?/\, not starting or ending with an
// apostrophe, unique within the book regardless of case.
QString sheetName(const QString& wanted, int index, QStringList& taken) {
    QString name;
    for (const char32_t ch : wanted.toUcs4()) {
        const bool forbidden = ch == U'[' || ch == U']' || ch == U':' || ch == U'*' || ch == U'?' ||
                               ch == U'/' || ch == U'\\' || ch < 0x20;
        name += forbidden ? QStringLiteral(" ") : QString::fromUcs4(&ch, 1);
    }
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\''))) {
        name = (name.startsWith(QLatin1Char('\'')) ? name.mid(1) : name.chopped(1)).trimmed();
    }
    auto cut = [](const QString& text, qsizetype limit) {
        const QList<uint> points = text.toUcs4();
        if (points.size() <= limit) {
            return text;
        }
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), limit).trimmed();
    };
    name = cut(name, LXW_SHEETNAME_MAX);
    if (name.isEmpty()) {
        name = QStringLiteral("Лист %1").arg(index + 1);
    }
    QString unique = name;
    for (int n = 2; taken.contains(unique, Qt::CaseInsensitive); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        unique = cut(name, LXW_SHEETNAME_MAX - suffix.size()) + suffix;
    }
    taken.append(unique);
    return unique;
}

QString libraryFailure(lxw_error error) {
    return QStringLiteral("Книга не записалась: %1").arg(QString::fromUtf8(lxw_strerror(error)));
}

// Empty when the sheet is written, else why not.
QString writeSheet(lxw_workbook* book, Writer& writer, const Sheet& sheet, const QString& name) {
    if (sheet.rows.size() > kMaxDataRows) {
        return QStringLiteral("В листе «%1» %2 строк, а Excel вмещает не больше %3")
            .arg(name)
            .arg(sheet.rows.size())
            .arg(kMaxDataRows);
    }
    const QByteArray utf8Name = name.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(book, utf8Name.constData());
    if (ws == nullptr) {
        return QStringLiteral("Лист «%1» не добавился в книгу").arg(name);
    }
    lxw_row_t row = 0;
    if (!sheet.title.isEmpty()) {
        Style title;
        title.bold = true;
        title.fontSize = 13;
        writer.text(ws, row, 0, sheet.title, title);
        ++row;
    }
    const lxw_row_t headerRow = row;
    Style header;
    header.bold = true;
    header.headerLine = true;
    for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
        writer.text(ws, row, static_cast<lxw_col_t>(c), sheet.columns[c].header, header);
    }
    ++row;
    for (const auto& cells : sheet.rows) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            writer.cell(ws, row, static_cast<lxw_col_t>(c), cells[c], false);
        }
        ++row;
    }
    if (sheet.totals) {
        const std::size_t width = std::max(sheet.totals->size(), sheet.columns.size());
        for (std::size_t c = 0; c < width; ++c) {
            writer.cell(ws, row, static_cast<lxw_col_t>(c),
                        c < sheet.totals->size() ? (*sheet.totals)[c] : Cell{}, true);
        }
    }
    for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
        int width = sheet.columns[c].width;
        if (width <= 0) {
            int longest = 0;
            for (const QString& word : sheet.columns[c].header.split(QLatin1Char(' '))) {
                longest = std::max(longest, static_cast<int>(word.size()));
            }
            for (const auto& cells : sheet.rows) {
                if (c < cells.size()) {
                    longest = std::max(longest, shownLength(cells[c]));
                }
            }
            if (sheet.totals && c < sheet.totals->size()) {
                longest = std::max(longest, shownLength((*sheet.totals)[c]));
            }
            width = std::clamp(longest + 2, kMinFittedWidth, kMaxFittedWidth);
        }
        writer.keep(worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                         static_cast<double>(width), nullptr));
    }
    // The headers stay in view while the rows scroll.
    worksheet_freeze_panes(ws, headerRow + 1, 0);
    return writer.error() == LXW_NO_ERROR ? QString() : libraryFailure(writer.error());
}

} // namespace

Built buildWorkbook(const std::vector<Sheet>& sheets) {
    // libxlsxwriter writes to a named file only (no memory target in this version): the file and the
    // library's own scratch files go to a private temporary directory that is removed on every path out.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        return {{}, QStringLiteral("Нет места для временного файла: %1").arg(dir.errorString())};
    }
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("book.xlsx")));
    QByteArray scratch = QFile::encodeName(dir.path());
    lxw_workbook_options options{};
    options.tmpdir = scratch.data();

    const NumericLocaleC numericLocale;
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    if (book == nullptr) {
        return {{}, QStringLiteral("Библиотека книг Excel не открыла файл")};
    }
    Writer writer(book);
    QString failure;
    QStringList taken;
    const std::vector<Sheet> fallback{Sheet{}};
    // A workbook needs one sheet at least; an empty report is still a valid (empty) file.
    const std::vector<Sheet>& all = sheets.empty() ? fallback : sheets;
    for (std::size_t i = 0; i < all.size() && failure.isEmpty(); ++i) {
        failure = writeSheet(book, writer, all[i], sheetName(all[i].name, static_cast<int>(i), taken));
    }
    // workbook_close writes the file and frees the book in every case, so it runs before any return.
    const lxw_error closed = workbook_close(book);
    if (failure.isEmpty() && closed != LXW_NO_ERROR) {
        failure = libraryFailure(closed);
    }
    if (!failure.isEmpty()) {
        return {{}, failure};
    }
    QFile file(dir.filePath(QStringLiteral("book.xlsx")));
    if (!file.open(QIODevice::ReadOnly)) {
        return {{}, QStringLiteral("Записанная книга не читается: %1").arg(file.errorString())};
    }
    return {file.readAll(), {}};
}

namespace {

QString transliterated(const QString& name) {
    static const QHash<QChar, QString> latin = [] {
        const QString from = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
        const QStringList to = {QStringLiteral("a"),    QStringLiteral("b"),
                                QStringLiteral("v"),    QStringLiteral("g"),
                                QStringLiteral("d"),    QStringLiteral("e"),
                                QStringLiteral("e"),    QStringLiteral("zh"),
                                QStringLiteral("z"),    QStringLiteral("i"),
                                QStringLiteral("y"),    QStringLiteral("k"),
                                QStringLiteral("l"),    QStringLiteral("m"),
                                QStringLiteral("n"),    QStringLiteral("o"),
                                QStringLiteral("p"),    QStringLiteral("r"),
                                QStringLiteral("s"),    QStringLiteral("t"),
                                QStringLiteral("u"),    QStringLiteral("f"),
                                QStringLiteral("kh"),   QStringLiteral("ts"),
                                QStringLiteral("ch"),   QStringLiteral("sh"),
                                QStringLiteral("shch"), QString(),
                                QStringLiteral("y"),    QString(),
                                QStringLiteral("e"),    QStringLiteral("yu"),
                                QStringLiteral("ya")};
        QHash<QChar, QString> out;
        for (qsizetype i = 0; i < from.size(); ++i) {
            out.insert(from[i], to[i]);
        }
        return out;
    }();
    QString out;
    for (const QChar ch : name) {
        const QChar lower = ch.toLower();
        if (const auto found = latin.constFind(lower); found != latin.cend()) {
            QString part = found.value();
            if (ch != lower && !part.isEmpty()) {
                part[0] = part[0].toUpper();
            }
            out += part;
            continue;
        }
        const char16_t code = ch.unicode();
        // Quotes, backslashes and semicolons would end the parameter early; "%" invites a client to decode
        // it; slashes look like a path; the rest of the printable ASCII range is safe as it is.
        const bool plain = code >= 0x20 && code < 0x7f && code != u'"' && code != u'\\' && code != u';' &&
                           code != u'%' && code != u'/';
        out += plain ? ch : QLatin1Char('_');
    }
    return out.trimmed();
}

} // namespace

QByteArray contentDisposition(const QString& fileName) {
    QString plain = transliterated(fileName);
    if (plain.isEmpty() || plain.startsWith(QLatin1Char('.'))) {
        plain = QStringLiteral("file") + plain;
    }
    // RFC 5987 allows only its attr-chars unencoded; Qt leaves letters, digits and "-._~" as they are.
    const QByteArray encoded = QUrl::toPercentEncoding(fileName);
    return "attachment; filename=\"" + plain.toLatin1() + "\"; filename*=UTF-8''" + encoded;
}

Response workbookResponse(const std::vector<Sheet>& sheets, const QString& fileName) {
    const Built built = buildWorkbook(sheets);
    if (!built.ok()) {
        return refuse(500, {QStringLiteral("export_failed"),
                            QStringLiteral("сервер не смог собрать файл"),
                            built.error,
                            QStringLiteral("повторите выгрузку; не поможет — сообщите администратору"),
                            {},
                            {}});
    }
    Response out{200, built.bytes, kXlsxContentType, {}};
    out.headers.emplaceBack("Content-Disposition", contentDisposition(fileName));
    return out;
}

} // namespace demo::reports
