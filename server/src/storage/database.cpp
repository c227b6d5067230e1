#include "storage/database.h"

#include "storage/migrations.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

namespace demo {

namespace {
// Marks the file as ours in SQLite's header, so a foreign database is told apart from an empty one.
constexpr int kApplicationId = 0x54525644; // "TRVD"

QString describe(const QSqlError& error) {
    return error.text();
}
} // namespace

int Database::latestSchemaVersion() {
    return migrations().back().version;
}

Database::Database(QString connection, QString path)
    : connection_(std::move(connection)), path_(std::move(path)) {}

Database::~Database() {
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isOpen()) {
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection_);
}

tarvel::Result<std::unique_ptr<Database>> Database::open(const QString& path) {
    const QString connection = QStringLiteral("tarvel-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            const QString why = describe(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            return tarvel::fail(QStringLiteral("не открывается база %1: %2").arg(path, why));
        }
    }
    std::unique_ptr<Database> self(new Database(connection, path));
    try {
        self->run(QStringLiteral("PRAGMA foreign_keys = ON"));
        self->run(QStringLiteral("PRAGMA busy_timeout = 5000"));
        // The registry reads every employee with his assignment and licence in one go; with SQLite's default
        // 2 MiB of page cache a ten-times organisation would be read from the file again on every request.
        self->run(QStringLiteral("PRAGMA cache_size = -65536"));
        if (path != QLatin1String(":memory:")) {
            self->run(QStringLiteral("PRAGMA journal_mode = WAL"));
            self->run(QStringLiteral("PRAGMA synchronous = NORMAL"));
        }
        const int applicationId = self->scalar(QStringLiteral("PRAGMA application_id")).toInt();
        const int version = self->schemaVersion();
        const int tables = self->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt();
        const bool empty = applicationId == 0 && version == 0 && tables == 0;
        if (!empty && applicationId != kApplicationId) {
            return tarvel::fail(
                QStringLiteral("%1 — не база демо-сервера Тарвела: укажите другой каталог --data").arg(path));
        }
        if (version > latestSchemaVersion()) {
            return tarvel::fail(
                QStringLiteral("база %1 другой версии схемы (%2), этот сервер знает версии до %3: "
                               "обновите сервер или укажите другой каталог --data")
                    .arg(path)
                    .arg(version)
                    .arg(latestSchemaVersion()));
        }
        for (const Migration& migration : migrations()) {
            if (migration.version <= version) {
                continue;
            }
            Transaction tx(*self);
            for (const QString& statement : migration.statements) {
                self->run(statement);
            }
            // PRAGMA takes no bound values; these are our own constants, not input.
            self->run(QStringLiteral("PRAGMA user_version = %1").arg(migration.version));
            self->run(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
            tx.commit();
        }
    } catch (const DatabaseError& error) {
        return tarvel::fail(
            QStringLiteral("база %1 не готова: %2").arg(path, QString::fromUtf8(error.what())));
    }
    return self;
}

int Database::schemaVersion() {
    return scalar(QStringLiteral("PRAGMA user_version")).toInt();
}

QSqlQuery Database::run(const QString& sql, const Binds& binds) {
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        throw DatabaseError(
            QStringLiteral("prepare: %1 [%2]").arg(describe(query.lastError()), sql).toStdString());
    }
    for (const auto& [name, value] : binds) {
        query.bindValue(name, value);
    }
    if (!query.exec()) {
        throw DatabaseError(
            QStringLiteral("exec: %1 [%2]").arg(describe(query.lastError()), sql).toStdString());
    }
    return query;
}

QSqlQuery Database::prepare(const QString& sql) {
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        throw DatabaseError(
            QStringLiteral("prepare: %1 [%2]").arg(describe(query.lastError()), sql).toStdString());
    }
    return query;
}

void Database::exec(QSqlQuery& query, const Binds& binds) {
    for (const auto& [name, value] : binds) {
        query.bindValue(name, value);
    }
    if (!query.exec()) {
        throw DatabaseError(QStringLiteral("exec: %1 [%2]")
                                .arg(describe(query.lastError()), query.lastQuery())
                                .toStdString());
    }
}

QVariant Database::scalar(const QString& sql, const Binds& binds) {
    QSqlQuery query = run(sql, binds);
    if (!query.next()) {
        return {};
    }
    return query.value(0);
}

int Database::changes() {
    return scalar(QStringLiteral("SELECT changes()")).toInt();
}

// Nested begin() calls join the outer transaction: a helper that opens its own transaction can be called
// from inside a command's transaction without committing the command early.
void Database::begin() {
    if (depth_++ == 0) {
        run(QStringLiteral("BEGIN IMMEDIATE"));
    }
}

void Database::commit() {
    if (depth_ > 1) {
        --depth_;
        return;
    }
    depth_ = 0;
    if (poisoned_) {
        poisoned_ = false;
        run(QStringLiteral("ROLLBACK"));
        throw DatabaseError("a nested part of the transaction failed; nothing was written");
    }
    run(QStringLiteral("COMMIT"));
}

void Database::rollback() {
    // An inner part cannot be undone alone: it marks the whole transaction, and the outermost commit refuses.
    if (depth_ > 1) {
        --depth_;
        poisoned_ = true;
        return;
    }
    depth_ = 0;
    poisoned_ = false;
    run(QStringLiteral("ROLLBACK"));
}

} // namespace demo
