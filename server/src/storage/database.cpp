#include "storage/database.h"

#include "storage/migrations.h"
#include "storage/readers.h"

#include <QMutex>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>

#include <map>

namespace demo {

namespace {
// Marks the file as ours in SQLite's header, so a foreign database is told apart from an empty one.
constexpr int kApplicationId = 0x54525644; // "TRVD"

QString describe(const QSqlError& error) {
    return error.text();
}

// Another thread waits this long for a lock instead of failing at once (the writer's checkpoint, a reader
// that starts while a commit ends).
const QString kBusyTimeout = QStringLiteral("PRAGMA busy_timeout = 5000");
// The registry reads every employee with his assignment and licence in one go; with SQLite's default 2 MiB
// of page cache a ten-times organisation would be read from the file again on every request.
const QString kCacheSize = QStringLiteral("PRAGMA cache_size = -65536");

// One reading thread's connection and its transaction nesting (the writer's are the Database's own members).
struct Reader {
    QString connection;
    int depth = 0;
    bool poisoned = false;
};

// What a store keeps for its threads: which one writes, and the others' reading connections.
struct Threads {
    Qt::HANDLE writer = nullptr;
    QMutex lock;
    std::map<Qt::HANDLE, Reader> readers; // a node stays where it is while others are added
};

QMutex registryLock;
std::map<const Database*, std::unique_ptr<Threads>>& registry() {
    static std::map<const Database*, std::unique_ptr<Threads>> stores;
    return stores;
}

Threads& threadsOf(const Database* db) {
    QMutexLocker lock(&registryLock);
    return *registry().at(db);
}

// Runs one statement of a reading connection's set-up; these are constants, never input.
void configure(QSqlDatabase& db, const QString& statement) {
    QSqlQuery query(db);
    if (!query.exec(statement)) {
        throw DatabaseError(
            QStringLiteral("%1: %2").arg(statement, describe(query.lastError())).toStdString());
    }
}

// A reading connection of the calling thread. Qt ties a connection to the thread that adds it, so it is
// opened here, on first use, and kept for the thread's next requests.
QString openReader(const QString& writerConnection, const QString& path) {
    const QString connection =
        writerConnection + QStringLiteral("-reader-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    if (!db.open()) {
        const QString why = describe(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        throw DatabaseError(QStringLiteral("reading connection: %1").arg(why).toStdString());
    }
    // A reader that tried to write would be a fault of the code: SQLite refuses it rather than letting a
    // second writer race the first.
    configure(db, QStringLiteral("PRAGMA query_only = ON"));
    configure(db, kBusyTimeout);
    configure(db, kCacheSize);
    return connection;
}
} // namespace

bool sharesReads(const Database& db) {
    return db.path() != QLatin1String(":memory:");
}

bool onWritingThread(const Database& db) {
    return threadsOf(&db).writer == QThread::currentThreadId();
}

namespace {
// The calling thread's reading connection, or nothing on the writing thread.
Reader* readerOf(const Database& db, const QString& writerConnection) {
    Threads& threads = threadsOf(&db);
    const Qt::HANDLE thread = QThread::currentThreadId();
    if (thread == threads.writer) {
        return nullptr;
    }
    if (!sharesReads(db)) {
        throw DatabaseError("the in-memory store is used from the thread that opened it only");
    }
    QMutexLocker lock(&threads.lock);
    Reader& reader = threads.readers[thread];
    if (reader.connection.isEmpty()) {
        reader.connection = openReader(writerConnection, db.path());
    }
    return &reader;
}
} // namespace

int Database::latestSchemaVersion() {
    return migrations().back().version;
}

Database::Database(QString connection, QString path)
    : connection_(std::move(connection)), path_(std::move(path)) {
    auto threads = std::make_unique<Threads>();
    threads->writer = QThread::currentThreadId();
    QMutexLocker lock(&registryLock);
    registry()[this] = std::move(threads);
}

Database::~Database() {
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isOpen()) {
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection_);
    // Reading threads are gone by now (their owner stops them before the store); their connections are
    // only closed here.
    std::unique_ptr<Threads> threads;
    {
        QMutexLocker lock(&registryLock);
        const auto found = registry().find(this);
        threads = std::move(found->second);
        registry().erase(found);
    }
    for (const auto& [thread, reader] : threads->readers) {
        QSqlDatabase::removeDatabase(reader.connection);
    }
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
        self->run(kBusyTimeout);
        self->run(kCacheSize);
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
    const Reader* reader = readerOf(*this, connection_);
    QSqlQuery query(QSqlDatabase::database(reader ? reader->connection : connection_, false));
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
    const Reader* reader = readerOf(*this, connection_);
    QSqlQuery query(QSqlDatabase::database(reader ? reader->connection : connection_, false));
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
// from inside a command's transaction without committing the command early. The writer takes its lock at
// once, so a command never finds another half-way; a reader only fixes its snapshot at its first statement.
void Database::begin() {
    Reader* reader = readerOf(*this, connection_);
    int& depth = reader ? reader->depth : depth_;
    if (depth++ == 0) {
        run(reader ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    }
}

void Database::commit() {
    Reader* reader = readerOf(*this, connection_);
    int& depth = reader ? reader->depth : depth_;
    bool& poisoned = reader ? reader->poisoned : poisoned_;
    if (depth > 1) {
        --depth;
        return;
    }
    depth = 0;
    if (poisoned) {
        poisoned = false;
        run(QStringLiteral("ROLLBACK"));
        throw DatabaseError("a nested part of the transaction failed; nothing was written");
    }
    run(QStringLiteral("COMMIT"));
}

void Database::rollback() {
    Reader* reader = readerOf(*this, connection_);
    int& depth = reader ? reader->depth : depth_;
    bool& poisoned = reader ? reader->poisoned : poisoned_;
    // An inner part cannot be undone alone: it marks the whole transaction, and the outermost commit refuses.
    if (depth > 1) {
        --depth;
        poisoned = true;
        return;
    }
    depth = 0;
    poisoned = false;
    run(QStringLiteral("ROLLBACK"));
}

} // namespace demo
