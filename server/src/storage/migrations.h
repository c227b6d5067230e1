#pragma once
// Versioned schema: migration N takes a database from version N-1 to N. Released migrations are never
// edited; a change of schema is a new migration appended at the end.
#include <QString>
#include <QStringList>
#include <vector>

namespace demo {

struct Migration {
    int version;
    QStringList statements;
};

const std::vector<Migration>& migrations();

} // namespace demo
