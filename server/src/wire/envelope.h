#pragma once
// The one shape of every refusal, and the list shape of every list answer. Texts are Russian: the person
// at the desk reads `message`, `hint` and `next_action` as they are.
#include "wire/message.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

namespace demo {

struct Envelope {
    QString code;
    QString message;
    QString hint;       // empty: left out
    QString nextAction; // empty: left out
    QMap<QString, QString> fields;
    QJsonObject details;

    QJsonObject toJson() const;
};

Response refuse(int status, const Envelope& envelope);

// The refusals that several places give, so their wording stays one.
namespace refusals {
Response badJson(const QString& why);
Response notFoundPath();
Response notFoundRecord(const QString& what);
Response methodNotAllowed(const QByteArray& allowed);
Response unauthorized();
Response invalid(const QMap<QString, QString>& fields);
Response internal(const QString& requestId);
} // namespace refusals

// Moments travel as ISO date-time strings in UTC with milliseconds.
QString isoMoment(const QDateTime& moment);
QString isoMoment(qint64 msecsSinceEpoch);

QJsonObject listResponse(const QJsonArray& items, qint64 total, const QDateTime& generatedAt);

} // namespace demo
