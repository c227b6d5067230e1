#pragma once
// A rule's word on one field of a request: which field, and the Russian message its owner reads.
#include <QString>

namespace demo {

struct FieldProblem {
    QString field;
    QString message;
};

} // namespace demo
