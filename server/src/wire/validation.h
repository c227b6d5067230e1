#pragma once
// Reading a JSON body field by field, collecting one Russian message per faulty field, so a form can mark
// every field at once instead of one per attempt.
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace demo {

// A field of an edit body: absent (leave as is), null (clear) or a value. The three differ on the wire.
template <class T> struct Sent {
    bool present = false;
    std::optional<T> value; // present and empty: null was sent

    bool isNull() const { return present && !value.has_value(); }
};

class BodyReader {
  public:
    explicit BodyReader(const QJsonObject& body) : body_(body) {}

    // Text that must be there: trimmed, not empty, at most maxLength characters.
    QString requiredText(const QString& field, qsizetype maxLength, const QString& emptyMessage);
    // Text that may be absent, null or a string (trimmed; an empty string counts as null).
    Sent<QString> text(const QString& field, qsizetype maxLength);
    // A whole number that may be absent or null.
    Sent<qint64> integer(const QString& field, qint64 min, qint64 max);
    // A list of ids for a batch: 1 to max strings, repeats dropped, order kept. A missing, empty or longer
    // list gets emptyMessage or tooManyMessage; anything that is not a string is refused outright, since a
    // batch that silently left an entry out would report success for work it never did.
    QStringList idList(const QString& field, qsizetype max, const QString& emptyMessage,
                       const QString& tooManyMessage);

    void fail(const QString& field, const QString& message);
    bool ok() const { return errors_.isEmpty(); }
    const QMap<QString, QString>& errors() const { return errors_; }

  private:
    const QJsonObject& body_;
    QMap<QString, QString> errors_;
};

} // namespace demo
