#pragma once
// The internal door through which any part of the server tells a person something: it writes the notification
// and lets the live channel know, which then tells that person's open clients there is news.
#include "storage/database.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <map>

namespace demo {

struct NotificationDraft {
    QString userId;
    QString typeCode;
    QString typeTitle;
    QString title;
    QString body;     // empty: null
    QString entity;   // empty: null
    QString entityId; // empty: null
    QJsonObject payload;
};

class Notifier : public QObject {
    Q_OBJECT
  public:
    explicit Notifier(Database& db, QObject* parent = nullptr) : QObject(parent), db_(db) {}

    // Writes the notification and returns its delivery number. Call it inside the command's transaction if
    // there is one; the channel is told at once unless announcements are held, and a client that fetches
    // early sees the row after commit.
    qint64 notify(const NotificationDraft& draft, qint64 nowMs);
    // The person's highest delivery number, 0 when he has none.
    qint64 highWater(const QString& userId);

    // While a command runs its announcements wait: a channel must never hear of a notification that a
    // rollback then takes back. release(true) tells each person his highest new number once; release(false)
    // forgets them, since nothing of them was written.
    void hold();
    void release(bool announce);

  signals:
    void delivered(const QString& userId, qint64 highWater);

  private:
    Database& db_;
    bool held_ = false;
    std::map<QString, qint64> pending_; // user → highest delivery number while held
};

} // namespace demo
