#pragma once
// The month a summary is asked for: "?year=&month=" of a request, or the current month.
#include <QDate>
#include <QMap>
#include <QString>

namespace demo {

struct ReportMonth {
    int year = 0;
    int month = 0;

    QDate first() const { return QDate(year, month, 1); }
    QDate last() const { return first().addMonths(1).addDays(-1); }
    // "Июль 2026", as a heading shows it.
    QString title() const;
};

// Both texts null: the month of today. The period travels as a pair; a year alone says nothing about the
// month and is ignored, a month alone is refused. Faults go to `errors` by field; the result is then not
// to be used.
ReportMonth reportMonth(const QString& yearText, const QString& monthText, const QDate& today,
                        QMap<QString, QString>& errors);

} // namespace demo
