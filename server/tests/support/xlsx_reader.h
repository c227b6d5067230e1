#pragma once
// Reads back what a test's workbook holds: the zip container (stored and deflated entries, through zlib) and
// the sheets' cells with their number formats. No outside unzip tool is needed.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace demo::testing {

// The entries of a zip archive by name, or nothing when the bytes are not a readable zip.
std::optional<QMap<QString, QByteArray>> unzipEntries(const QByteArray& archive);

struct XlsxCell {
    QString value;        // the text for strings (shared strings resolved); the XML's <v> text for numbers
    QString type;         // "s" (shared string), "n" (number), "inlineStr", "str", "b" as in the file
    QString numberFormat; // the format code of its style ("#,##0.00", "dd.mm.yyyy"); empty for General
    bool bold = false;
};

struct XlsxSheet {
    QString name;
    QMap<QString, XlsxCell> cells; // by reference: "A1", "B12"
    QMap<int, QString> widths;     // column index from 0 → the width attribute as written
    QString frozenAt;              // the top-left cell of the scrolling pane, e.g. "A3"; empty when none
};

struct XlsxBook {
    QList<XlsxSheet> sheets; // in tab order
    const XlsxSheet* sheet(const QString& name) const;
};

std::optional<XlsxBook> readXlsx(const QByteArray& bytes);

} // namespace demo::testing
