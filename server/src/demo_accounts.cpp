/*
 * Writes the demo accounts' sign-in phrases into a text file in the data directory: a comment
 * header followed by one tab-separated line per account. A single open() call both refuses an
 * existing file and sets mode 0600, and the text is then written in full and flushed to disk.
 */
#include "demo_accounts.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace demo {

QString demoAccountsPath(const QString& dataDir) {
    return QDir(dataDir).absoluteFilePath(QStringLiteral("demo-accounts.txt"));
}

tarvel::Status writeDemoAccounts(const QString& path, const std::vector<seed::DemoAccount>& accounts) {
    QByteArray text;
    text +=
        "# Демо-сервер Тарвела: учётные записи, по одной на роль.\n"
        "# Записано один раз при первом запуске. Сервер хранит только хэши фраз (argon2id) и восстановить\n"
        "# их не может: для новых фраз запустите сервер с новым пустым каталогом --data.\n"
        "# Поля через табуляцию: имя входа, фраза для входа, роль, как человек показывается.\n";
    for (const seed::DemoAccount& account : accounts) {
        text += account.login.toUtf8() + '\t' + account.passphrase.toUtf8() + '\t' +
                account.roleTitle.toUtf8() + '\t' + account.displayName.toUtf8() + '\n';
    }
    // Created with owner-only access from the first byte; O_EXCL never overwrites phrases already handed out.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return tarvel::fail(
            QStringLiteral("не записать %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    qsizetype written = 0;
    // write() may take fewer bytes than asked, so the loop resumes from where the last call
    // stopped until the whole text is out.
    while (written < text.size()) {
        const auto n = ::write(fd, text.constData() + written, static_cast<size_t>(text.size() - written));
        if (n < 0) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            ::unlink(native.constData());
            return tarvel::fail(QStringLiteral("не записать %1: %2").arg(path, why));
        }
        written += n;
    }
    // The fsync makes the phrases durable before success is reported, because the server keeps
    // only their hashes.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        return tarvel::fail(
            QStringLiteral("не записать %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    return tarvel::Done{};
}

} // namespace demo
