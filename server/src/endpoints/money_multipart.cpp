/*
 * Splits a multipart/form-data request body into its parts, and separately names a file's kind
 * from its leading bytes. parseMultipart takes the boundary from the Content-Type through
 * headerParameter. It walks the body from one delimiter to the next, reads each part's headers
 * (again through headerParameter for the name and file name) and copies the bytes up to the CRLF
 * before the next delimiter. Any break in that shape refuses the whole body rather than returning
 * some of its parts. sniffMimeType never looks at any declared type, only at the bytes.
 */
#include "endpoints/money_multipart.h"

#include <QUrl>

namespace demo {

namespace {

// The value of a parameter in a header such as `form-data; name="file"; filename="чек.jpg"`; quoted
// values may hold ";" and escaped quotes.
std::optional<QByteArray> headerParameter(const QByteArray& header, const QByteArray& name) {
    // Only the search runs on the lowercased copy, so parameter names match in any case while
    // values are cut from the original and keep their case; ASCII lowercasing keeps the length, so
    // positions carry over between the two.
    const QByteArray lower = header.toLower();
    qsizetype at = 0;
    while ((at = lower.indexOf(name + '=', at)) >= 0) {
        // A match counts only at the start of the header or after ';', space or tab, so looking
        // for "name" skips the "name=" inside "filename=", whose preceding byte is 'e'.
        const bool startsParameter =
            at == 0 || lower.at(at - 1) == ';' || lower.at(at - 1) == ' ' || lower.at(at - 1) == '\t';
        qsizetype pos = at + name.size() + 1;
        if (!startsParameter) {
            at = pos;
            continue;
        }
        // Quoted value: a backslash takes the next byte literally, the closing quote ends it, and
        // a header that runs out before the closing quote gives nothing.
        if (pos < header.size() && header.at(pos) == '"') {
            QByteArray value;
            for (++pos; pos < header.size(); ++pos) {
                const char c = header.at(pos);
                if (c == '\\' && pos + 1 < header.size()) {
                    value += header.at(++pos);
                } else if (c == '"') {
                    return value;
                } else {
                    value += c;
                }
            }
            return std::nullopt;
        }
        // An unquoted value runs to the next ';' or to the end and is trimmed, e.g. `boundary=abc
        // ; x=1` gives "abc".
        const qsizetype end = header.indexOf(';', pos);
        return header.mid(pos, end < 0 ? -1 : end - pos).trimmed();
    }
    return std::nullopt;
}

} // namespace

std::optional<std::vector<FormPart>> parseMultipart(const QByteArray& contentType, const QByteArray& body) {
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data")) {
        return std::nullopt;
    }
    const auto boundary = headerParameter(contentType, "boundary");
    // An empty or overlong boundary is refused outright, before any search through the body.
    if (!boundary || boundary->isEmpty() || boundary->size() > 200) {
        return std::nullopt;
    }
    const QByteArray delimiter = "--" + *boundary;
    // Anything before the first delimiter is skipped as preamble.
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0) {
        return std::nullopt;
    }
    std::vector<FormPart> parts;
    while (true) {
        pos += delimiter.size();
        // After a delimiter, "--" ends the body and returns the parts gathered so far, possibly
        // none; anything other than CRLF there refuses the body.
        if (body.mid(pos, 2) == "--") {
            return parts; // the closing delimiter
        }
        if (body.mid(pos, 2) != "\r\n") {
            return std::nullopt;
        }
        pos += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        if (headersEnd < 0) {
            return std::nullopt;
        }
        FormPart part;
        bool isFormData = false;
        // Lines are split on LF and trimmed, which also drops the CR; a line without a colon is
        // ignored.
        for (const QByteArray& line : body.mid(pos, headersEnd - pos).split('\n')) {
            const QByteArray header = line.trimmed();
            const qsizetype colon = header.indexOf(':');
            if (colon < 0) {
                continue;
            }
            const QByteArray name = header.left(colon).trimmed().toLower();
            const QByteArray value = header.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                isFormData = value.toLower().startsWith("form-data");
                part.name = QString::fromUtf8(headerParameter(value, "name").value_or(QByteArray()));
                // The extended filename* form wins: the text after "''" (past the charset and
                // language) is percent-decoded; the plain filename is read only when that gave
                // nothing.
                if (const auto extended = headerParameter(value, "filename*")) {
                    const qsizetype quote = extended->indexOf("''");
                    if (quote >= 0) {
                        part.fileName = QUrl::fromPercentEncoding(extended->mid(quote + 2));
                    }
                }
                if (!part.fileName) {
                    if (const auto plain = headerParameter(value, "filename")) {
                        part.fileName = QString::fromUtf8(*plain);
                    }
                }
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        // The data ends at the CRLF before the next delimiter; a part whose Content-Disposition is
        // not form-data, or one with no delimiter after it, refuses the whole body.
        const qsizetype dataStart = headersEnd + 4;
        const qsizetype next = body.indexOf("\r\n" + delimiter, dataStart);
        if (next < 0 || !isFormData) {
            return std::nullopt;
        }
        part.data = body.mid(dataStart, next - dataStart);
        parts.push_back(std::move(part));
        // pos lands on the delimiter itself, which the loop's first step then skips.
        pos = next + 2;
    }
}

std::optional<QString> sniffMimeType(const QByteArray& bytes) {
    // Each check compares fixed leading signature bytes; input shorter than a signature simply
    // fails that check.
    if (bytes.startsWith("\xFF\xD8\xFF")) {
        return QStringLiteral("image/jpeg");
    }
    if (bytes.startsWith("\x89PNG\r\n\x1A\n")) {
        return QStringLiteral("image/png");
    }
    // The size check keeps the comparison at offset 8 within the bytes.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") {
        return QStringLiteral("image/webp");
    }
    if (bytes.startsWith("%PDF-")) {
        return QStringLiteral("application/pdf");
    }
    return std::nullopt;
}

} // namespace demo
