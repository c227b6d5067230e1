/*
 * Decides whether a firing day is acceptable, and for each assignment whether it contradicts that
 * day or is closed on it.
 */
#include "rules/people_firing.h"

namespace demo {

FiringDate firingDate(const std::optional<QDate>& firedAt, const std::optional<QDate>& hiredAt,
                      const QDate& today) {
    if (!firedAt) {
        return FiringDate::NotADate;
    }
    if (hiredAt && *firedAt < *hiredAt) {
        return FiringDate::BeforeHire;
    }
    // With today on 1 March and 90 days ahead, any day up to 30 May inclusive is allowed.
    if (*firedAt > today.addDays(kFiringDaysAhead)) {
        return FiringDate::TooFarAhead;
    }
    return FiringDate::Allowed;
}

FiringConflict firingConflict(const QDate& from, const std::optional<QDate>& to, const QDate& firedAt,
                              const QDate& today) {
    if (from > firedAt) {
        return from <= today ? FiringConflict::BeforeBegunStart : FiringConflict::BeforePlannedStart;
    }
    // Only an end already past today can conflict. An end still ahead is simply cut to the firing
    // day, as firingCloses says.
    const bool over = to && *to < today;
    if (over && firedAt < *to) {
        return FiringConflict::BeforeRecordedEnd;
    }
    return FiringConflict::None;
}

bool firingCloses(const std::optional<QDate>& to, const QDate& firedAt) {
    return !(to && *to <= firedAt);
}

} // namespace demo
