/*
 * Reads an .xlsx workbook for tests. unzipEntries() finds the ZIP central directory and returns
 * each entry's uncompressed bytes by name. readXlsx() then parses the workbook relationships,
 * shared strings and styles, and reads each sheet the workbook lists, resolving it from
 * relationship id to part path. Cells keep their raw value text, with shared-string indices
 * replaced by the strings, and take their number format and bold flag through the style index. A
 * damaged archive, an unsupported compression method or a listed sheet whose part is missing
 * yields nullopt.
 */
#include "xlsx_reader.h"

#include <QXmlStreamReader>

#include <zlib.h>

#include <cstdint>

namespace demo::testing {

namespace {

// Reads 1 to 4 bytes little-endian starting at `at`, or returns nullopt when they run past the
// end; bytes 50 4B 05 06, for example, give 0x06054b50.
std::optional<std::uint32_t> le(const QByteArray& data, qsizetype at, int bytes) {
    if (at < 0 || at + bytes > data.size()) {
        return std::nullopt;
    }
    std::uint32_t out = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        out = (out << 8) | static_cast<std::uint8_t>(data[at + i]);
    }
    return out;
}

// Negative window bits select raw deflate with no zlib header, as ZIP stores it; one Z_FINISH call
// works because the output buffer already has the full declared size, and the result counts only
// when the stream ended after exactly `size` bytes.
std::optional<QByteArray> inflateRaw(const QByteArray& compressed, std::uint32_t size) {
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return std::nullopt;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (result != Z_STREAM_END || stream.total_out != size) {
        return std::nullopt;
    }
    return out;
}

QString attribute(const QXmlStreamReader& xml, const char* name) {
    return xml.attributes().value(QLatin1String(name)).toString();
}

// "xl/worksheets/sheet1.xml" from a relationship target relative to "xl/".
QString partPath(const QString& target) {
    // A leading slash means a path from the package root, so only the slash is removed.
    if (target.startsWith(QLatin1Char('/'))) {
        return target.mid(1);
    }
    return QStringLiteral("xl/") + target;
}

// Two parallel lists, both indexed by position in cellXfs, which is the number a cell's s
// attribute holds.
struct Styles {
    QList<QString> formatOfXf; // by cell style index
    QList<bool> boldOfXf;
};

Styles readStyles(const QByteArray& xmlText) {
    // Built-in format ids the writer uses; custom ones (164 and up) are declared in <numFmts>.
    QMap<int, QString> formats{{0, QString()},
                               {1, QStringLiteral("0")},
                               {2, QStringLiteral("0.00")},
                               {3, QStringLiteral("#,##0")},
                               {4, QStringLiteral("#,##0.00")},
                               {14, QStringLiteral("mm-dd-yy")}};
    // Holds one entry per <font> in document order, set to true once a <b> child appears, and is
    // indexed by an xf's fontId.
    QList<bool> fontBold;
    Styles out;
    QXmlStreamReader xml(xmlText);
    // xf elements also occur under cellStyleXfs; the flag keeps only those inside cellXfs, so the
    // list positions match cell style indices.
    bool inCellXfs = false;
    bool inFonts = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("numFmt")) {
                // A declared format adds to or replaces the built-in entry with the same id.
                formats.insert(attribute(xml, "numFmtId").toInt(), attribute(xml, "formatCode"));
            } else if (name == QLatin1String("fonts")) {
                inFonts = true;
            } else if (inFonts && name == QLatin1String("font")) {
                fontBold.append(false);
            } else if (inFonts && name == QLatin1String("b") && !fontBold.isEmpty()) {
                fontBold.last() = true;
            } else if (name == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && name == QLatin1String("xf")) {
                // An unknown format id gives an empty format, and an unknown fontId gives
                // not-bold, through the defaults of value().
                out.formatOfXf.append(formats.value(attribute(xml, "numFmtId").toInt()));
                out.boldOfXf.append(fontBold.value(attribute(xml, "fontId").toInt()));
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            } else if (xml.name() == QLatin1String("fonts")) {
                inFonts = false;
            }
        }
    }
    return out;
}

QStringList readSharedStrings(const QByteArray& xmlText) {
    QStringList out;
    QXmlStreamReader xml(xmlText);
    while (!xml.atEnd()) {
        xml.readNext();
        // Each <si> starts a new entry, and every <t> inside it, including rich-text runs, is
        // appended, so a string split into runs reads back whole; an entry's index is its
        // position.
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            out.append(QString());
        } else if (xml.isStartElement() && xml.name() == QLatin1String("t") && !out.isEmpty()) {
            out.last() += xml.readElementText();
        }
    }
    return out;
}

XlsxSheet readSheet(const QString& name, const QByteArray& xmlText, const QStringList& strings,
                    const Styles& styles) {
    XlsxSheet out;
    out.name = name;
    QXmlStreamReader xml(xmlText);
    QString reference;
    XlsxCell cell;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto element = xml.name();
            if (element == QLatin1String("c")) {
                reference = attribute(xml, "r");
                // The cell is reset at each <c>; a missing t means a number, and a missing s gives
                // style index 0.
                cell = {};
                cell.type = attribute(xml, "t");
                if (cell.type.isEmpty()) {
                    cell.type = QStringLiteral("n");
                }
                const auto xf = attribute(xml, "s").toInt();
                cell.numberFormat = styles.formatOfXf.value(xf);
                cell.bold = styles.boldOfXf.value(xf);
            } else if (element == QLatin1String("v") || element == QLatin1String("t")) {
                const QString text = xml.readElementText();
                // For type "s" the text is an index into the shared strings, e.g. "3" selects the
                // fourth string, and an out-of-range index gives empty; inline <t> text is taken
                // as it stands.
                cell.value = cell.type == QLatin1String("s") ? strings.value(text.toInt()) : text;
            } else if (element == QLatin1String("col")) {
                // The min and max attributes are 1-based and inclusive, and are stored 0-based:
                // min=2, max=4 records the same width text for columns 1, 2 and 3.
                const int first = attribute(xml, "min").toInt() - 1;
                const int last = attribute(xml, "max").toInt() - 1;
                for (int i = first; i <= last; ++i) {
                    out.widths.insert(i, attribute(xml, "width"));
                }
            } else if (element == QLatin1String("pane")) {
                out.frozenAt = attribute(xml, "topLeftCell");
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
            // The cell is stored at its end tag, keyed by its reference such as "B3".
            out.cells.insert(reference, cell);
        }
    }
    return out;
}

} // namespace

std::optional<QMap<QString, QByteArray>> unzipEntries(const QByteArray& archive) {
    // The end-of-central-directory record sits in the last 22 bytes plus an optional comment.
    qsizetype end = -1;
    // Scanning backwards from the last place the record could start finds the occurrence nearest
    // the end first; an archive shorter than 22 bytes never enters the loop and yields nullopt.
    for (qsizetype at = archive.size() - 22; at >= 0 && at >= archive.size() - 22 - 65535; --at) {
        if (le(archive, at, 4) == 0x06054b50u) {
            end = at;
            break;
        }
    }
    if (end < 0) {
        return std::nullopt;
    }
    // The record holds the total entry count at offset 10 and the central directory's offset at
    // offset 16.
    const auto count = le(archive, end + 10, 2);
    const auto directory = le(archive, end + 16, 4);
    if (!count || !directory) {
        return std::nullopt;
    }
    QMap<QString, QByteArray> out;
    qsizetype at = static_cast<qsizetype>(*directory);
    // Central directory headers are read one after another: 46 fixed bytes, then the name, extra
    // and comment fields.
    for (std::uint32_t i = 0; i < *count; ++i) {
        if (le(archive, at, 4) != 0x02014b50u) {
            return std::nullopt;
        }
        const auto method = le(archive, at + 10, 2);
        const auto packed = le(archive, at + 20, 4);
        const auto size = le(archive, at + 24, 4);
        const auto nameLength = le(archive, at + 28, 2);
        const auto extraLength = le(archive, at + 30, 2);
        const auto commentLength = le(archive, at + 32, 2);
        const auto local = le(archive, at + 42, 4);
        // Here `!` tests whether each read succeeded, not whether its value is zero, so
        // zero-length fields are accepted.
        if (!method || !packed || !size || !nameLength || !extraLength || !commentLength || !local) {
            return std::nullopt;
        }
        const QString name = QString::fromUtf8(archive.mid(at + 46, *nameLength));
        const auto localAt = static_cast<qsizetype>(*local);
        // The data offset comes from the local header, because its name and extra lengths may
        // differ from those in the central directory; the data starts 30 bytes plus those lengths
        // in.
        const auto localName = le(archive, localAt + 26, 2);
        const auto localExtra = le(archive, localAt + 28, 2);
        if (le(archive, localAt, 4) != 0x04034b50u || !localName || !localExtra) {
            return std::nullopt;
        }
        const QByteArray data = archive.mid(localAt + 30 + *localName + *localExtra, *packed);
        // Method 0 is stored and method 8 is deflate; any other method rejects the whole archive.
        if (*method == 0) {
            out.insert(name, data);
        } else if (*method == 8) {
            const auto inflated = inflateRaw(data, *size);
            if (!inflated) {
                return std::nullopt;
            }
            out.insert(name, *inflated);
        } else {
            return std::nullopt;
        }
        at += 46 + *nameLength + *extraLength + *commentLength;
    }
    return out;
}

// Returns the first sheet with that name, or nullptr; the pointer refers into this book's list.
const XlsxSheet* XlsxBook::sheet(const QString& name) const {
    for (const auto& s : sheets) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

std::optional<XlsxBook> readXlsx(const QByteArray& bytes) {
    const auto entries = unzipEntries(bytes);
    // Only workbook.xml is required; a missing relationships, sharedStrings or styles part reads
    // as empty bytes and yields empty results.
    if (!entries || !entries->contains(QStringLiteral("xl/workbook.xml"))) {
        return std::nullopt;
    }
    QMap<QString, QString> targets;
    {
        QXmlStreamReader xml(entries->value(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                targets.insert(attribute(xml, "Id"), partPath(attribute(xml, "Target")));
            }
        }
    }
    const QStringList strings = readSharedStrings(entries->value(QStringLiteral("xl/sharedStrings.xml")));
    const Styles styles = readStyles(entries->value(QStringLiteral("xl/styles.xml")));
    XlsxBook book;
    QXmlStreamReader xml(entries->value(QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
            QString id;
            // The sheet's relationship attribute is namespaced (r:id), and matching on the local
            // name "id" finds it whatever its prefix.
            for (const auto& a : xml.attributes()) {
                if (a.name() == QLatin1String("id")) {
                    id = a.value().toString();
                }
            }
            const QString part = targets.value(id);
            // An unknown id resolves to an empty path, which is never an entry, so the whole read
            // fails.
            if (!entries->contains(part)) {
                return std::nullopt;
            }
            // Sheets are kept in workbook order.
            book.sheets.append(readSheet(attribute(xml, "name"), entries->value(part), strings, styles));
        }
    }
    return book;
}

} // namespace demo::testing
