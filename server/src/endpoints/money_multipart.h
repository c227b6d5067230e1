#pragma once
// Reading a multipart/form-data body (a file upload). Only what a browser's FormData sends: parts with a
// Content-Disposition of form-data, a name, an optional file name and an optional content type.
#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace demo {

struct FormPart {
    QString name;
    std::optional<QString> fileName; // present for a file part
    QByteArray contentType;          // as declared by the sender; never trusted for what the bytes are
    QByteArray data;
};

// The parts of the body, or nothing when the content type is not multipart/form-data with a boundary or
// the body does not follow it.
std::optional<std::vector<FormPart>> parseMultipart(const QByteArray& contentType, const QByteArray& body);

// What a file's first bytes say it is: "image/jpeg", "image/png", "image/webp", "application/pdf", or
// nothing for anything else.
std::optional<QString> sniffMimeType(const QByteArray& bytes);

} // namespace demo
