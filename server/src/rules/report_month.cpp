/*
 * Reads the report month from request texts, falling back to today's month, and names a month for
 * headings.
 */
#include "rules/report_month.h"

namespace demo {

namespace {
const char* const kMonthTitles[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                    "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
} // namespace

QString ReportMonth::title() const {
    // Indexes by month - 1, so month must lie from 1 to 12: July gives kMonthTitles[6].
    return QString::fromUtf8(kMonthTitles[month - 1]) + QLatin1Char(' ') + QString::number(year);
}

ReportMonth reportMonth(const QString& yearText, const QString& monthText, const QDate& today,
                        QMap<QString, QString>& errors) {
    ReportMonth out{today.year(), today.month()};
    // Only null texts count as absent. An empty but non-null text is present, fails toInt, and is
    // reported.
    if (!yearText.isNull() && !monthText.isNull()) {
        bool yearOk = false;
        bool monthOk = false;
        const int y = yearText.toInt(&yearOk);
        const int m = monthText.toInt(&monthOk);
        if (!yearOk || y < 2000 || y > 2100) {
            errors.insert(QStringLiteral("year"), QStringLiteral("Год от 2000 до 2100"));
        }
        if (!monthOk || m < 1 || m > 12) {
            errors.insert(QStringLiteral("month"), QStringLiteral("Месяц от 1 до 12"));
        }
        // The parsed pair is kept even when an error was recorded. The errors, not the values,
        // tell the caller whether to use it.
        out = {y, m};
    } else if (yearText.isNull() && !monthText.isNull()) {
        errors.insert(QStringLiteral("year"), QStringLiteral("Месяц передаётся вместе с годом"));
    }
    return out;
}

} // namespace demo
