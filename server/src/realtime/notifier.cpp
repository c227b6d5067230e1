/*
 * Stores notifications for one person at a time and announces each person's highest delivery
 * number through the delivered signal. notify inserts a row and takes the database's insert id as
 * the delivery number. Outside a hold it emits at once. Between hold() and release() it only
 * records the highest number per person, and release either emits those numbers once each or
 * discards them. highWater reads the same number back from the table.
 */
#include "realtime/notifier.h"

#include "auth/crypto.h"

#include <QJsonDocument>

#include <algorithm>

namespace demo {

qint64 Notifier::notify(const NotificationDraft& draft, qint64 nowMs) {
    // Empty text is stored as NULL, never as an empty string; the payload follows the same rule,
    // with an empty object becoming NULL.
    const auto orNull = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
    QSqlQuery insert = db_.run(
        QStringLiteral(
            "INSERT INTO notifications (id, user_id, type_code, type_title, title, body, payload, entity,"
            " entity_id, created_at) VALUES (:id, :u, :tc, :tt, :ti, :b, :p, :e, :ei, :t)"),
        {{QStringLiteral(":id"), crypto::randomUuid()},
         {QStringLiteral(":u"), draft.userId},
         {QStringLiteral(":tc"), draft.typeCode},
         {QStringLiteral(":tt"), draft.typeTitle},
         {QStringLiteral(":ti"), draft.title},
         {QStringLiteral(":b"), orNull(draft.body)},
         {QStringLiteral(":p"),
          draft.payload.isEmpty()
              ? QVariant()
              : QVariant(QString::fromUtf8(QJsonDocument(draft.payload).toJson(QJsonDocument::Compact)))},
         {QStringLiteral(":e"), orNull(draft.entity)},
         {QStringLiteral(":ei"), orNull(draft.entityId)},
         {QStringLiteral(":t"), nowMs}});
    const qint64 seq = insert.lastInsertId().toLongLong();
    if (held_) {
        // operator[] starts a new person at 0, so max keeps the larger number. Two notifications
        // numbered 41 and 42 for one person leave 42, and he is announced once.
        qint64& highest = pending_[draft.userId];
        highest = std::max(highest, seq);
    } else {
        emit delivered(draft.userId, seq);
    }
    return seq;
}

qint64 Notifier::highWater(const QString& userId) {
    // coalesce turns "no rows" into 0 instead of NULL.
    return db_
        .scalar(QStringLiteral("SELECT coalesce(max(seq), 0) FROM notifications WHERE user_id = :u"),
                {{QStringLiteral(":u"), userId}})
        .toLongLong();
}

void Notifier::hold() {
    held_ = true;
    // Clearing drops anything left over from an earlier hold that was never released.
    pending_.clear();
}

void Notifier::release(bool announce) {
    held_ = false;
    std::map<QString, qint64> due;
    // Swapping first leaves pending_ empty and held_ already false, so a notify made by a slot
    // during these emits is announced directly.
    due.swap(pending_);
    if (announce) {
        for (const auto& [userId, seq] : due) {
            emit delivered(userId, seq);
        }
    }
}

} // namespace demo
