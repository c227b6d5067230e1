/*
 * Turns refusals into JSON error bodies and formats moments and list payloads for the wire.
 * Envelope::toJson always writes code and message and adds the optional keys only when they hold
 * something. refuse pairs that object with an HTTP status, and each refusals function fixes
 * status, code and Russian text for one kind of failure. isoMoment and listResponse give every
 * timestamp and list reply one shape.
 */
#include "wire/envelope.h"

namespace demo {

QJsonObject Envelope::toJson() const {
    QJsonObject out{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
    // Empty optional parts are left out rather than written as empty strings or objects, so a
    // client can test for the key's presence.
    if (!hint.isEmpty()) {
        out.insert(QStringLiteral("hint"), hint);
    }
    if (!nextAction.isEmpty()) {
        out.insert(QStringLiteral("next_action"), nextAction);
    }
    if (!fields.isEmpty()) {
        QJsonObject map;
        // Copies each field name and its message into a nested JSON object; the values stay
        // strings.
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            map.insert(it.key(), it.value());
        }
        out.insert(QStringLiteral("fields"), map);
    }
    if (!details.isEmpty()) {
        out.insert(QStringLiteral("details"), details);
    }
    return out;
}

// Takes the status separately from the envelope, so one code such as not_found can go out under
// whichever status the caller picks.
Response refuse(int status, const Envelope& envelope) {
    return Response::json(envelope.toJson(), status);
}

namespace refusals {

Response badJson(const QString& why) {
    return refuse(400, {QStringLiteral("bad_json"),
                        QStringLiteral("Сервер не смог прочитать запрос"),
                        why,
                        QStringLiteral("обновите страницу и повторите; не помогло — сообщите администратору"),
                        {},
                        {}});
}

Response notFoundPath() {
    return refuse(404, {QStringLiteral("not_found"),
                        QStringLiteral("Такого адреса на сервере нет"),
                        QStringLiteral("Программа обратилась к адресу, которого этот сервер не знает."),
                        QStringLiteral("обновите программу; не помогло — сообщите администратору"),
                        {},
                        {}});
}

Response notFoundRecord(const QString& what) {
    return refuse(404, {QStringLiteral("not_found"),
                        QStringLiteral("%1 не найден").arg(what),
                        QStringLiteral("Запись удалена, недоступна вам или ссылка устарела."),
                        QStringLiteral("обновите список и откройте запись заново"),
                        {},
                        {}});
}

Response methodNotAllowed(const QByteArray& allowed) {
    // The allowed methods appear twice: as readable text in the body and as raw bytes in the
    // header.
    Response out = refuse(405, {QStringLiteral("method_not_allowed"),
                                QStringLiteral("Этот адрес не принимает такой запрос"),
                                QStringLiteral("Допустимо: %1.").arg(QString::fromLatin1(allowed)),
                                QStringLiteral("обновите программу; не помогло — сообщите администратору"),
                                {},
                                {}});
    // HTTP expects a 405 to name the accepted methods in an Allow header.
    out.headers.emplaceBack("Allow", allowed);
    return out;
}

Response unauthorized() {
    return refuse(401, {QStringLiteral("unauthorized"),
                        QStringLiteral("Сессия закончилась"),
                        QStringLiteral("Вход устарел или не выполнен."),
                        QStringLiteral("войдите снова"),
                        {},
                        {}});
}

// Sends 422 with one message per named field and no hint, since the field map carries the detail.
Response invalid(const QMap<QString, QString>& fields) {
    return refuse(422, {QStringLiteral("validation_failed"),
                        QStringLiteral("Проверьте отмеченные поля"),
                        {},
                        QStringLiteral("исправьте поля и отправьте снова"),
                        fields,
                        {}});
}

// The request id goes under details so the client can show it for reporting.
Response internal(const QString& requestId) {
    return refuse(500,
                  {QStringLiteral("internal_error"),
                   QStringLiteral("Сбой на сервере"),
                   QStringLiteral("Запрос не выполнен, ничего не изменено."),
                   QStringLiteral("повторите действие; не помогло — сообщите администратору номер запроса"),
                   {},
                   QJsonObject{{QStringLiteral("request_id"), requestId}}});
}

} // namespace refusals

QString isoMoment(const QDateTime& moment) {
    // Converts to UTC first so every moment comes out in one zone with millisecond precision.
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

QString isoMoment(qint64 msecsSinceEpoch) {
    // Reads the count as UTC epoch milliseconds; for example 1500 ends in second 01 with fraction
    // .500.
    return isoMoment(QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::UTC));
}

// total is written as given, not counted from items.
QJsonObject listResponse(const QJsonArray& items, qint64 total, const QDateTime& generatedAt) {
    return {{QStringLiteral("items"), items},
            {QStringLiteral("total"), total},
            {QStringLiteral("generated_at"), isoMoment(generatedAt)}};
}

} // namespace demo
