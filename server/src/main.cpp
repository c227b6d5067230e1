// The demo server: a stand-in for the organisation's server, run by newcomers, demos and tests.
#include "static_site.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QTcpServer>

#include <cstdio>

namespace {
[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "tarvel-demo-server: %s\n", message.toLocal8Bit().constData());
    std::exit(1);
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvel-demo-server"));

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Демо-сервер Тарвела"));
    cli.addHelpOption();
    cli.addOptions({
        {QStringLiteral("host"), QStringLiteral("Address to listen on."), QStringLiteral("address"),
         QStringLiteral("127.0.0.1")},
        {QStringLiteral("port"), QStringLiteral("Port to listen on."), QStringLiteral("port"), QStringLiteral("55800")},
        {QStringLiteral("data"), QStringLiteral("Data directory."), QStringLiteral("dir"),
         QStringLiteral("tarvel-demo-data")},
        {QStringLiteral("web"), QStringLiteral("Built interface to serve at /."), QStringLiteral("dir")},
    });
    cli.process(app);

    QHostAddress address;
    if (!address.setAddress(cli.value(QStringLiteral("host")))) {
        fail(QStringLiteral("не понимаю адрес %1").arg(cli.value(QStringLiteral("host"))));
    }
    bool portOk = false;
    const uint port = cli.value(QStringLiteral("port")).toUInt(&portOk);
    if (!portOk || port == 0 || port > 65535) {
        fail(QStringLiteral("порт должен быть числом от 1 до 65535"));
    }
    const QString data = cli.value(QStringLiteral("data"));
    if (!QDir().mkpath(data) || !QFileInfo(data).isWritable()) {
        fail(QStringLiteral("нет доступа на запись к каталогу данных %1").arg(data));
    }
    const QString web = cli.value(QStringLiteral("web"));
    if (!web.isEmpty() && !QFileInfo::exists(web + QStringLiteral("/index.html"))) {
        fail(QStringLiteral("в %1 нет index.html: соберите интерфейс").arg(web));
    }

    QHttpServer server;
    server.route(QStringLiteral("/api/v1/health"), QHttpServerRequest::Method::Get,
                 [] { return QHttpServerResponse(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}}); });
    server.setMissingHandler([web](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        const QString path = request.url().path();
        if (!web.isEmpty() && request.method() == QHttpServerRequest::Method::Get &&
            !path.startsWith(QLatin1String("/api/"))) {
            if (auto file = demo::resolveStatic(web, path)) {
                responder.write(file->body, file->mimeType);
                return;
            }
        }
        responder.write(QJsonDocument(QJsonObject{{QStringLiteral("code"), QStringLiteral("not_found")},
                                                  {QStringLiteral("message"), QStringLiteral("Такого адреса нет")}}),
                        QHttpServerResponder::StatusCode::NotFound);
    });
    const auto bound = server.listen(address, quint16(port));
    if (bound == 0) {
        fail(QStringLiteral("порт %1 на %2 занят или недоступен").arg(port).arg(address.toString()));
    }
    std::printf("tarvel-demo-server: http://%s:%u/\n", address.toString().toUtf8().constData(), uint(bound));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
