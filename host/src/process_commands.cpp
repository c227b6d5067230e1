#include "process_commands.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTimer>

namespace tarvel {

void registerProcessCommands(CommandTable& table) {
    table.add(QStringLiteral("process|restart"), [](const QJsonObject&, const Reply& reply) {
        // The new program starts only after this one has gone: two processes on one web profile would
        // fight over its storage, and the one left behind would lose what the page wrote last.
        const QStringList args =
            QStringList{QStringLiteral("-c"),
                        QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 0.1; done; "
                                       "shift; exec \"$@\""),
                        QStringLiteral("tarvel-restart"), QString::number(QCoreApplication::applicationPid()),
                        QCoreApplication::applicationFilePath()} +
            QCoreApplication::arguments().mid(1);
        if (!QProcess::startDetached(QStringLiteral("/bin/sh"), args)) {
            reply(fail(QStringLiteral("cannot restart %1").arg(QCoreApplication::applicationFilePath())));
            return;
        }
        reply(QJsonValue());
        // Leave a moment for the answer to reach the page before the window closes.
        QTimer::singleShot(300, qApp, &QCoreApplication::quit);
    });
}

} // namespace tarvel
