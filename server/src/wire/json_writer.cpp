/*
 * Streams JSON text into one byte buffer as calls arrive: begin and end pairs open and close
 * containers, key() writes a quoted name and a colon, and each value writer appends its value.
 * Every key and value first passes through separate(), which reads a stack holding one flag per
 * open container to decide whether a comma is due, and a flag set by key() so the value after a
 * name gets none. Callers must balance begin and end calls and alternate key and value inside
 * objects; nothing here checks either. take() hands back the finished bytes.
 */
#include "wire/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace demo {

// Right after a key, the value belongs to that key, so the flag is cleared and no comma is
// written. Otherwise the innermost container gets a comma before every entry but its first. At top
// level the stack is empty and nothing is written.
void JsonWriter::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) {
            out_ += ',';
        }
        first_.back() = false;
    }
}

void JsonWriter::beginObject() {
    separate();
    out_ += '{';
    first_.push_back(true);
}

void JsonWriter::endObject() {
    out_ += '}';
    first_.pop_back();
}

void JsonWriter::beginArray() {
    separate();
    out_ += '[';
    first_.push_back(true);
}

void JsonWriter::endArray() {
    out_ += ']';
    first_.pop_back();
}

// The name is copied byte for byte with no escaping, so it has to be plain ASCII with no quote or
// backslash.
void JsonWriter::key(QLatin1StringView name) {
    separate();
    out_ += '"';
    out_ += QByteArrayView(name.data(), name.size());
    out_ += "\":";
    afterKey_ = true;
}

void JsonWriter::string(QStringView text) {
    separate();
    out_ += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += c;
        } else if (byte < 0x20) {
            static constexpr char hex[] = "0123456789abcdef";
            switch (c) {
            case '\n':
                out_ += "\\n";
                break;
            case '\r':
                out_ += "\\r";
                break;
            case '\t':
                out_ += "\\t";
                break;
            default:
                out_ += "\\u00";
                out_ += hex[byte >> 4];
                out_ += hex[byte & 0x0f];
            }
        } else {
            out_ += c;
        }
    }
    out_ += '"';
}

void JsonWriter::integer(qint64 number) {
    separate();
    out_ += QByteArray::number(number);
}

void JsonWriter::boolean(bool value) {
    separate();
    out_ += value ? "true" : "false";
}

void JsonWriter::null() {
    separate();
    out_ += "null";
}

// QString() is written as null, while QString("") is written as "".
void JsonWriter::textOrNull(const QString& text) {
    if (text.isNull()) {
        null();
    } else {
        string(text);
    }
}

void JsonWriter::value(const QJsonValue& json) {
    switch (json.type()) {
    case QJsonValue::Object:
        separate();
        out_ += QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact);
        break;
    case QJsonValue::Array:
        separate();
        out_ += QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact);
        break;
    case QJsonValue::String:
        string(json.toString());
        break;
    case QJsonValue::Bool:
        boolean(json.toBool());
        break;
    // 3.0 gives toInteger() 3, which equals the double, so "3" is written. 2.5 is not whole, so it
    // is written with 17 significant digits, enough to read back the same double.
    case QJsonValue::Double: {
        separate();
        // A whole number is written as one, as the tree's own writer does.
        const double number = json.toDouble();
        const auto whole = json.toInteger();
        out_ += static_cast<double>(whole) == number ? QByteArray::number(whole)
                                                     : QByteArray::number(number, 'g', 17);
        break;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        null();
        break;
    }
}

QByteArray JsonWriter::take() {
    return std::move(out_);
}

} // namespace demo
