#pragma once
// The balance of an accountable person: one rule for every figure the money section shows, kept apart from
// the database so that it can be checked by itself.
//
// Every kopeck that reached a person ("issued": posted issues plus accepted transfers in, each reversal
// entered as its own negative row, so a reversed issue and its reversing entry cancel out) is in exactly one
// of these states:
//
//   returned         — brought back to the cash desk (posted returns, net of reversals);
//   transferred_out  — handed to another person who accepted it;
//   confirmed        — spent and proven: accepted claims, net of reversed acceptances;
//   written_off      — taken off the accountable balance by switching the person off (it became his
//                      personal debt);
//   under_review     — spent and reported, the claim not decided yet (submitted claims);
//   not_reported     — still on hand or spent without a report.
//
//   unconfirmed_balance = issued − returned − transferred_out − confirmed − written_off
//   not_reported        = unconfirmed_balance − under_review
//
// A transfer that waits for the receiver is written off from nobody: it changes neither balance, and shows
// as in_transit_out for the sender and in_transit_in for the receiver. A rejected claim changes nothing
// either (it is shown for reference). The free balance, the most a person can hand over, is the unconfirmed
// balance less what is already in transit from him. A negative unconfirmed balance is normal: the person
// spent more than he received and the company owes him.
//
// All amounts are whole kopecks in 64-bit integers; nothing here goes through floating point.
#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace demo::accountable {

// qint64 rather than std::int64_t: the JSON values take it without a cast.
using Kopecks = qint64;

// The sums of one person's rows, by kind. Each is the sum of the rows' signed amounts.
struct Movements {
    Kopecks issues = 0;
    Kopecks transfersIn = 0; // accepted
    Kopecks returns = 0;
    Kopecks transfersOut = 0;   // accepted
    Kopecks claimsAccepted = 0; // accepted, reversals included as negative rows
    Kopecks writtenOff = 0;
    Kopecks claimsSubmitted = 0;
    Kopecks claimsRejected = 0;
    Kopecks pendingOut = 0;
    Kopecks pendingIn = 0;
};

struct Balance {
    Kopecks issued = 0;
    Kopecks returned = 0;
    Kopecks transferredOut = 0;
    Kopecks confirmed = 0;
    Kopecks writtenOff = 0;
    Kopecks underReview = 0;
    Kopecks rejected = 0;
    Kopecks unconfirmedBalance = 0;
    Kopecks notReported = 0;
    Kopecks inTransitOut = 0;
    Kopecks inTransitIn = 0;

    bool companyOwes() const { return unconfirmedBalance < 0; }
    // What may still be handed over: the balance less what is already on its way to someone else.
    Kopecks freeBalance() const { return unconfirmedBalance - inTransitOut; }
};

Balance balanceOf(const Movements& m);

// The balance in words, for a site senior rather than an accountant.
QString explanation(const Balance& b);

// The check shown on the card. `ledger` is the running balance every operation keeps on the person's own
// record; recomputing it from the rows must give the same figure, or a command moved money without
// recording it (or recorded it twice).
struct Invariant {
    bool ok = true;
    Kopecks delta = 0;
    QString text;
};
Invariant checkInvariant(const Balance& b, Kopecks ledger);

// Warnings that go with a posted operation (never refusals).
// An issue that leaves the person above his own highlight threshold.
std::optional<QString> issueWarning(const QString& name, Kopecks balanceAfter,
                                    std::optional<Kopecks> softLimit);
// A return larger than what the person held: the company now owes him.
std::optional<QString> returnWarning(Kopecks balanceAfter);

// The age of the oldest money a person has not reported yet. Reports, returns and hand-overs settle the
// oldest money first, so what is still unreported is the newest receipts: walking the receipts from the
// newest back, the one at which they first cover `notReported` is the oldest unreported one. Nothing when
// nothing is outstanding.
struct Receipt {
    QDate date;
    Kopecks amount = 0; // positive receipts only (issues and accepted transfers in)
};
std::optional<qint64> oldestUnreportedDays(std::vector<Receipt> receipts, Kopecks notReported,
                                           const QDate& today);

// Amounts as a person reads them in the server's own sentences: "1 234 567,89 ₽" with no-break spaces and
// the typographic minus, the same form the client prints.
QString formatRubles(Kopecks kopecks);

} // namespace demo::accountable
