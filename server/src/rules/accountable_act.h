#pragma once
// The reconciliation act of one accountable person: every operation in one of two columns, "received" or
// "spent, returned, handed over", in the order it happened, with the balance after each.
#include "rules/accountable_balance.h"

#include <QDate>
#include <QString>

#include <vector>

namespace demo::accountable {

struct ActEntry {
    QDate date;
    qint64 order = 0; // the moment it was entered, to keep one day's operations in their order
    QString what;
    Kopecks received = 0; // raises the balance
    Kopecks settled = 0;  // lowers it
};

// The column of an amount as it is stored: `raises` for the kinds that bring money to the person (an issue,
// a transfer to him). A reversal is stored as the negative of its record, and a signer reads it as a
// positive figure in the other column: a reversed issue is money settled, not a negative receipt.
ActEntry actColumns(Kopecks amount, bool raises);

struct ActLine {
    ActEntry entry;
    Kopecks balance = 0; // after this operation
};

struct Act {
    std::vector<ActLine> lines;
    Kopecks received = 0;
    Kopecks settled = 0;
    Kopecks balance = 0;
};

// The operations by day and, within a day, by the moment they were entered; operations entered at the same
// moment keep the order they were given in.
Act reconciliationAct(std::vector<ActEntry> entries);

} // namespace demo::accountable
