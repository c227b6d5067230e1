#pragma once
// Invented names for the demo: people, companies, streets. Any likeness to real persons is chance.
#include "seed/prng.h"

#include <QString>
#include <vector>

namespace demo::seed {

struct PersonName {
    QString last;
    QString first;
    QString middle;
    bool female = false;

    QString full() const { return last + QLatin1Char(' ') + first + QLatin1Char(' ') + middle; }
    QString shortForm() const { return last + QLatin1Char(' ') + first; }
};

PersonName randomPerson(Prng& prng, int femalePercent);

const std::vector<QString>& companyWords();
const std::vector<QString>& industries();
const std::vector<QString>& streets();

} // namespace demo::seed
