/*
 * Reads the server's command line into Options, or into the help text, or into one error line for
 * the terminal. Each option's default text is taken from a default-built Options, so the help and
 * the fallback values match the struct. Parsing runs in a fixed order: the help request first,
 * then stray arguments, the host, the four bounded numbers, the seed and the data directory. The
 * first problem found is the only one reported.
 */
#include "options.h"

#include <QCommandLineParser>

namespace demo {

namespace {
// A whole number within bounds, or an error naming the option.
tarvel::Result<qint64> bounded(const QCommandLineParser& cli, const QString& name, qint64 min, qint64 max) {
    // toLongLong fails on an empty value, on non-digits and on overflow. For example, --scale 51
    // passes parsing but fails the bound and yields "--scale должно быть целым числом от 1 до 50".
    bool ok = false;
    const qint64 value = cli.value(name).toLongLong(&ok);
    if (!ok || value < min || value > max) {
        return tarvel::fail(
            QStringLiteral("--%1 должно быть целым числом от %2 до %3").arg(name).arg(min).arg(max));
    }
    return value;
}
} // namespace

tarvel::Result<std::variant<Options, HelpRequested>> parseOptions(const QStringList& arguments) {
    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("Демо-сервер Тарвела: заменяет сервер организации для показа и тестов."));
    // Only the host's default text is written out as a literal here; every other default comes
    // from this instance.
    const Options defaults;
    cli.addOptions({
        {QStringLiteral("host"), QStringLiteral("Адрес, на котором слушать."), QStringLiteral("address"),
         QStringLiteral("127.0.0.1")},
        {QStringLiteral("port"), QStringLiteral("Порт (0 — любой свободный)."), QStringLiteral("port"),
         QString::number(defaults.port)},
        {QStringLiteral("data"),
         QStringLiteral("Каталог данных (создаётся и заполняется при первом запуске)."),
         QStringLiteral("dir"), defaults.dataDir},
        {QStringLiteral("seed"), QStringLiteral("Зерно генератора демо-данных."), QStringLiteral("n"),
         QString::number(defaults.seed)},
        {QStringLiteral("scale"), QStringLiteral("Во сколько раз больше стандартной организации (1–50)."),
         QStringLiteral("n"), QString::number(defaults.scale)},
        {QStringLiteral("access-ttl"), QStringLiteral("Срок жизни токена доступа, секунд."),
         QStringLiteral("seconds"), QString::number(defaults.accessTtlSeconds)},
        {QStringLiteral("ping-interval"), QStringLiteral("Пауза между кадрами ping живого канала, секунд."),
         QStringLiteral("seconds"), QString::number(defaults.pingIntervalSeconds)},
        {QStringLiteral("web"), QStringLiteral("Собранный интерфейс, который отдавать по адресу /."),
         QStringLiteral("dir")},
    });
    // Hidden from --help: a fault for the HTTP tests, never for a person running the server.
    QCommandLineOption failAnswerStore(QStringLiteral("test-fail-answer-store"),
                                       QStringLiteral("Только для тестов: первая запись ответа для повтора "
                                                      "команды падает."));
    // The hidden flag is still parsed normally; it is only left out of the help text.
    failAnswerStore.setFlags(QCommandLineOption::HiddenFromHelp);
    cli.addOption(failAnswerStore);
    const QCommandLineOption help = cli.addHelpOption();
    // parse(), unlike process(), does not exit on an unknown option; its error text comes back to
    // main like any other failure.
    if (!cli.parse(arguments)) {
        return tarvel::fail(cli.errorText());
    }
    // Help is checked before any value, so --help together with a bad --port still prints the help
    // and succeeds.
    if (cli.isSet(help)) {
        return std::variant<Options, HelpRequested>{HelpRequested{cli.helpText()}};
    }
    if (!cli.positionalArguments().isEmpty()) {
        return tarvel::fail(
            QStringLiteral("лишние аргументы: %1").arg(cli.positionalArguments().join(QLatin1Char(' '))));
    }

    Options options;
    // setAddress accepts only a literal IPv4 or IPv6 address, so a host name such as "localhost"
    // is refused here.
    if (!options.host.setAddress(cli.value(QStringLiteral("host")))) {
        return tarvel::fail(
            QStringLiteral("не понимаю адрес --host %1").arg(cli.value(QStringLiteral("host"))));
    }
    // All four are parsed before any is checked, and the loop reports the first failure in the
    // order port, scale, ttl, ping. The ttl bound 7 * 24 * 3600 is 604800 seconds.
    const auto port = bounded(cli, QStringLiteral("port"), 0, 65535);
    const auto scale = bounded(cli, QStringLiteral("scale"), 1, 50);
    const auto ttl = bounded(cli, QStringLiteral("access-ttl"), 1, 7 * 24 * 3600);
    const auto ping = bounded(cli, QStringLiteral("ping-interval"), 1, 3600);
    // The loop walks pointers so the Result values are not copied.
    for (const auto* value : {&port, &scale, &ttl, &ping}) {
        if (!*value) {
            return tarvel::fail(value->error());
        }
    }
    bool seedOk = false;
    // The seed has no bound beyond what toULongLong accepts; text that is not a number, or that
    // overflows, sets seedOk to false.
    options.seed = cli.value(QStringLiteral("seed")).toULongLong(&seedOk);
    if (!seedOk) {
        return tarvel::fail(QStringLiteral("--seed должно быть целым неотрицательным числом"));
    }
    // The bounds above make these narrowing casts exact: a port is at most 65535, a scale at most
    // 50, a ping interval at most 3600.
    options.port = static_cast<quint16>(*port);
    options.scale = static_cast<int>(*scale);
    options.accessTtlSeconds = *ttl;
    options.pingIntervalSeconds = static_cast<int>(*ping);
    options.dataDir = cli.value(QStringLiteral("data"));
    // An explicit --data "" is refused here rather than left for main to turn into a path.
    if (options.dataDir.isEmpty()) {
        return tarvel::fail(QStringLiteral("--data не может быть пустым"));
    }
    // --web has no default, so the value is empty unless it is given, and main then skips the
    // index.html check.
    options.webRoot = cli.value(QStringLiteral("web"));
    options.failFirstAnswerStore = cli.isSet(failAnswerStore);
    return std::variant<Options, HelpRequested>{std::move(options)};
}

} // namespace demo
