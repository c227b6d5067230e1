#pragma once
// The command line of tarvel-demo-server.
#include "result.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <variant>

namespace demo {

struct Options {
    QHostAddress host{QHostAddress::LocalHost};
    quint16 port = 55800; // 0: any free port (the chosen one is printed)
    QString dataDir = QStringLiteral("tarvel-demo-data");
    quint64 seed = 1;
    int scale = 1; // how many times the standard organisation; only for a fresh data directory
    qint64 accessTtlSeconds = 900;
    int pingIntervalSeconds = 30;
    QString webRoot;
    // For tests only: the first stored answer of a repeatable command fails after the command ran, as a full
    // disk or a crash between the two would, so a test can show that the repeat never posts twice.
    bool failFirstAnswerStore = false;
};

struct HelpRequested {
    QString text;
};

// Options, or the help text when asked, or a one-line error for the person at the terminal.
tarvel::Result<std::variant<Options, HelpRequested>> parseOptions(const QStringList& arguments);

} // namespace demo
