// The balance rule of accountable cash, its words and warnings, and the reading of an uploaded form.
#include "endpoints/money_multipart.h"
#include "rules/accountable_balance.h"

#include <gtest/gtest.h>

namespace demo::accountable {
namespace {

// Issued is issues plus transfers in, 120000.00. Subtracting returns, transfers out, accepted
// claims and write-offs (70000.00) leaves 50000.00 unconfirmed, and removing 12000.00 under review
// leaves 38000.00 not reported. The free balance also takes off 7000.00 in transit out, giving
// 43000.00, while 2000.00 in transit in is not added.
TEST(AccountableBalance, EveryKopeckIsInExactlyOneBasket) {
    Movements m;
    m.issues = 100'000'00;
    m.transfersIn = 20'000'00;
    m.returns = 10'000'00;
    m.transfersOut = 15'000'00;
    m.claimsAccepted = 40'000'00;
    m.writtenOff = 5'000'00;
    m.claimsSubmitted = 12'000'00;
    m.claimsRejected = 3'000'00;
    m.pendingOut = 7'000'00;
    m.pendingIn = 2'000'00;
    const Balance b = balanceOf(m);

    EXPECT_EQ(b.issued, 120'000'00);
    EXPECT_EQ(b.unconfirmedBalance, 50'000'00);
    EXPECT_EQ(b.underReview, 12'000'00);
    EXPECT_EQ(b.notReported, 38'000'00);
    EXPECT_EQ(b.issued,
              b.returned + b.transferredOut + b.confirmed + b.writtenOff + b.underReview + b.notReported);
    // A rejected claim and transfers still in transit move no balance.
    EXPECT_EQ(b.rejected, 3'000'00);
    EXPECT_EQ(b.inTransitOut, 7'000'00);
    EXPECT_EQ(b.inTransitIn, 2'000'00);
    EXPECT_EQ(b.freeBalance(), 43'000'00);
    EXPECT_FALSE(b.companyOwes());
}

// The reversing entry is a negative amount summed into the same total, so the two net to nothing.
TEST(AccountableBalance, AReversedIssueAndItsReversingEntryCancelOut) {
    Movements m;
    m.issues = 30'000'00 + 5'000'00 - 5'000'00;
    EXPECT_EQ(balanceOf(m).unconfirmedBalance, 30'000'00);
}

// 10000.00 received against 12500.00 accepted leaves -2500.00, and the text states the debt as a
// positive sum.
TEST(AccountableBalance, SpendingMoreThanReceivedMeansTheCompanyOwes) {
    Movements m;
    m.issues = 10'000'00;
    m.claimsAccepted = 12'500'00;
    const Balance b = balanceOf(m);
    EXPECT_EQ(b.unconfirmedBalance, -2'500'00);
    EXPECT_TRUE(b.companyOwes());
    EXPECT_NE(explanation(b).indexOf(
                  QStringLiteral("компания должна человеку 2\u00A0500,00\u00A0₽")),
              -1)
        << explanation(b).toStdString();
}

// The delta is the rows' balance minus the ledger figure: 10000.00 - 9000.00 = 1000.00.
TEST(AccountableBalance, TheInvariantComparesTheRowsWithTheRunningLedger) {
    Movements m;
    m.issues = 10'000'00;
    const Balance b = balanceOf(m);
    const Invariant agrees = checkInvariant(b, 10'000'00);
    EXPECT_TRUE(agrees.ok);
    EXPECT_EQ(agrees.delta, 0);
    EXPECT_TRUE(agrees.text.startsWith(QStringLiteral("Сходится")));
    const Invariant differs = checkInvariant(b, 9'000'00);
    EXPECT_FALSE(differs.ok);
    EXPECT_EQ(differs.delta, 1'000'00);
    EXPECT_TRUE(differs.text.startsWith(QStringLiteral("Не сходится на 1\u00A0000,00\u00A0₽")));
}

// Kopecks are shown as roubles with a decimal comma. A no-break space groups thousands and stands
// before ₽, and negatives use U+2212 rather than a hyphen.
TEST(AccountableBalance, FormatsRoublesLikeTheClient) {
    const struct {
        Kopecks kopecks;
        const char16_t* text;
    } cases[] = {
        {0, u"0,00\u00A0₽"},
        {5, u"0,05\u00A0₽"},
        {123456789, u"1\u00A0234\u00A0567,89\u00A0₽"},
        {-1074900, u"\u221210\u00A0749,00\u00A0₽"},
        {100000, u"1\u00A0000,00\u00A0₽"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatRubles(c.kopecks), QString::fromUtf16(c.text)) << c.kopecks;
    }
}

// With no limit there is no issue warning. A sum equal to the limit passes, and one kopeck over
// warns. Only a negative balance after a return warns, and its text carries the amount.
TEST(AccountableBalance, WarningsOnlyWhenTheyApply) {
    EXPECT_FALSE(issueWarning(QStringLiteral("Иванов"), 50'000'00, std::nullopt));
    EXPECT_FALSE(issueWarning(QStringLiteral("Иванов"), 30'000'00, 30'000'00));
    ASSERT_TRUE(issueWarning(QStringLiteral("Иванов"), 30'000'01, 30'000'00));
    EXPECT_FALSE(returnWarning(0));
    ASSERT_TRUE(returnWarning(-500'00));
    EXPECT_NE(returnWarning(-500'00)->indexOf(QStringLiteral("500,00")), -1);
}

// Receipts are taken from the newest back until their sum covers the unreported amount, and the
// age of the last one taken counts. 3000.00 fits in the newest (10 Aug, 10 days). 5000.01 needs 20
// Jul (31 days). Amounts beyond all receipts stop at the oldest (1 Jul, 50 days). Zero or negative
// gives nothing.
TEST(AccountableBalance, OldestUnreportedMoneyIsTheOldestReceiptStillNeeded) {
    const QDate today(2026, 8, 20);
    const std::vector<Receipt> receipts = {
        {QDate(2026, 7, 1), 10'000'00}, {QDate(2026, 7, 20), 10'000'00}, {QDate(2026, 8, 10), 5'000'00}};
    const struct {
        Kopecks notReported;
        std::optional<qint64> days;
    } cases[] = {
        {0, std::nullopt},       // nothing outstanding
        {-100'00, std::nullopt}, // the company owes him
        {3'000'00, 10},          // covered by the newest receipt alone
        {5'000'00, 10},          // exactly the newest receipt
        {5'000'01, 31},          // reaches into the receipt before
        {25'000'00, 50},         // everything
        {40'000'00, 50},         // more than all receipts: the oldest there is
    };
    for (const auto& c : cases) {
        EXPECT_EQ(oldestUnreportedDays(receipts, c.notReported, today), c.days) << c.notReported;
    }
    EXPECT_EQ(oldestUnreportedDays({{today, 100'00}}, 100'00, today), 0);
}

} // namespace
} // namespace demo::accountable

namespace demo {
namespace {

// The file name arrives as UTF-8 bytes and is decoded to Cyrillic. The CRLF just before the next
// delimiter belongs to that delimiter and is stripped. Every other byte of the content stays,
// including a CRLF of its own and a line that only starts like a delimiter.
TEST(Multipart, ReadsTheFileAndTheFieldsOfABrowserForm) {
    const QByteArray body =
        "--XyZ\r\n"
        "Content-Disposition: form-data; name=\"kind\"\r\n\r\n"
        "receipt\r\n"
        "--XyZ\r\n"
        "Content-Disposition: form-data; name=\"file\"; filename=\"\xD1\x87\xD0\xB5\xD0\xBA.png\"\r\n"
        "Content-Type: image/png\r\n\r\n"
        "\x89PNG\r\n\x1A\n--not-a-boundary\r\n\r\n"
        "--XyZ--\r\n";
    const auto parts = parseMultipart("multipart/form-data; boundary=XyZ", body);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 2U);
    EXPECT_EQ(parts->at(0).name, QStringLiteral("kind"));
    EXPECT_FALSE(parts->at(0).fileName);
    EXPECT_EQ(parts->at(0).data, "receipt");
    EXPECT_EQ(parts->at(1).name, QStringLiteral("file"));
    EXPECT_EQ(parts->at(1).fileName, QStringLiteral("чек.png"));
    // The content keeps its line breaks and anything that only looks like a boundary.
    EXPECT_EQ(parts->at(1).data, QByteArray("\x89PNG\r\n\x1A\n--not-a-boundary\r\n"));
    EXPECT_EQ(sniffMimeType(parts->at(1).data), QStringLiteral("image/png"));
}

// The three refusals are a non-form content type, a form with no boundary parameter, and a body
// with no closing delimiter.
TEST(Multipart, RefusesWhatIsNotAForm) {
    EXPECT_FALSE(parseMultipart("application/json", "{}"));
    EXPECT_FALSE(parseMultipart("multipart/form-data", "--x\r\n"));
    EXPECT_FALSE(parseMultipart("multipart/form-data; boundary=x", "--x\r\nContent-Disposition: form-data; "
                                                                   "name=\"a\"\r\n\r\nno closing"));
}

// The type is read from leading bytes only, never from the file name. Formats the sniffer does not
// know, here GIF and HEIC, give no type.
TEST(Multipart, TellsFilesByTheirFirstBytes) {
    EXPECT_EQ(sniffMimeType("\xFF\xD8\xFF\xE0rest"), QStringLiteral("image/jpeg"));
    EXPECT_EQ(sniffMimeType(QByteArrayLiteral("RIFF\x10\0\0\0WEBPVP8 ")), QStringLiteral("image/webp"));
    EXPECT_EQ(sniffMimeType("%PDF-1.7"), QStringLiteral("application/pdf"));
    EXPECT_FALSE(sniffMimeType("GIF89a"));
    EXPECT_FALSE(sniffMimeType(QByteArrayLiteral("\0\0\0\x18"
                                                 "ftypheic")));
}

} // namespace
} // namespace demo
