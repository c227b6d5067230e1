#pragma once
// Writes JSON straight into bytes. Large lists (the whole staff registry) are written row by row this way:
// building QJsonObject trees and serialising them costs several times more than the database work.
#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <vector>

namespace demo {

class JsonWriter {
  public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(QLatin1StringView name);

    void string(QStringView text);
    void integer(qint64 number);
    void boolean(bool value);
    void null();
    // Text or null: a null QString (not an empty one) is written as null.
    void textOrNull(const QString& text);
    // A small tree built the usual way (a period's head, totals) inside a large answer written here.
    void value(const QJsonValue& json);

    QByteArray take();

  private:
    void separate();
    QByteArray out_;
    std::vector<bool> first_; // per open container: nothing written in it yet
    bool afterKey_ = false;
};

} // namespace demo
