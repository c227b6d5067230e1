// Sign-in, renewal, sign-out and "who am I".
#include "endpoints/endpoints.h"

#include "auth/crypto.h"
#include "auth/sessions.h"
#include "rules/audit.h"
#include "storage/database.h"
#include "wire/envelope.h"
#include "wire/validation.h"

#include <QJsonArray>

#include <vector>

namespace demo {

namespace {

// The mobile application's floor; this client ignores it, but the field is part of the answer.
const QString kMinAppVersion = QStringLiteral("1.0.0");

// Builds the answer of both login and refresh from the tokens just issued and the caller loaded
// for that session, so the two answers have one shape.
QJsonObject authResponse(const IssuedTokens& tokens, const Caller& user) {
    return {{QStringLiteral("access_token"), tokens.accessToken},
            {QStringLiteral("refresh_token"), tokens.refreshToken},
            {QStringLiteral("expires_in"), tokens.expiresIn},
            {QStringLiteral("min_app_version"), kMinAppVersion},
            // Every account of this server is a demonstration one.
            {QStringLiteral("demo_banner"), true},
            {QStringLiteral("user"), user.userPayload()}};
}

// Used both when no user has the login and when the passphrase does not match, always with status
// 401 and the same code and texts.
Response wrongCredentials() {
    // Never says which of the two was wrong: that would confirm which logins exist.
    return refuse(401,
                  {QStringLiteral("invalid_credentials"),
                   QStringLiteral("Неверное имя входа или фраза"),
                   QStringLiteral("Проверьте раскладку клавиатуры и Caps Lock: фраза различает регистр."),
                   QStringLiteral("введите имя и фразу заново; забыли фразу — обратитесь к администратору"),
                   {},
                   {}});
}

// One 401 answer for every failed renewal: refresh uses it when renewal is refused or no caller
// loads for the session, and logout uses it when neither token names a session.
Response renewalRefused() {
    return refuse(401, {QStringLiteral("refresh_invalid"),
                        QStringLiteral("Сессия завершена"),
                        QStringLiteral("Ключ продления сессии уже использован, отозван или устарел."),
                        QStringLiteral("войдите заново"),
                        {},
                        {}});
}

// Validates the whole body first, collecting every field error before any database read, then
// looks the login up, checks the passphrase, then the active flag, and only then opens a session.
Response login(Call& call) {
    BodyReader body(call.body);
    const QJsonValue loginValue = call.body.value(QStringLiteral("login"));
    const QJsonValue passwordValue = call.body.value(QStringLiteral("password"));
    // A login or password that is not a JSON string counts as empty and gets the "enter it" error;
    // the login is trimmed but the passphrase is not, so its spaces are part of it.
    const QString login = loginValue.isString() ? loginValue.toString().trimmed() : QString();
    const QString password = passwordValue.isString() ? passwordValue.toString() : QString();
    if (login.isEmpty()) {
        body.fail(QStringLiteral("login"), QStringLiteral("Введите имя входа"));
    }
    if (password.isEmpty()) {
        body.fail(QStringLiteral("password"), QStringLiteral("Введите фразу для входа"));
    }
    const Sent<QString> device = body.text(QStringLiteral("device_kind"), 20);
    static const QStringList kinds = {QStringLiteral("web"), QStringLiteral("desktop"), QStringLiteral("ios"),
                                      QStringLiteral("android")};
    // device_kind is optional: when it is absent the check passes and the session is opened with
    // an empty device string.
    if (device.value && !kinds.contains(*device.value)) {
        body.fail(QStringLiteral("device_kind"), QStringLiteral("Одно из: web, desktop, ios, android"));
    }
    // Measured after trimming, so surrounding spaces do not count towards the 200.
    if (login.size() > 200) {
        body.fail(QStringLiteral("login"), QStringLiteral("Не длиннее 200 знаков"));
    }
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }

    Database& db = call.db();
    QSqlQuery row = db.run(QStringLiteral("SELECT id, password_hash, is_active FROM users WHERE login = :l"),
                           {{QStringLiteral(":l"), login}});
    if (!row.next()) {
        // The unknown-login path also runs a passphrase call, then ends in the same
        // wrongCredentials answer as a wrong passphrase.
        crypto::verifyAgainstNothing(password);
        return wrongCredentials();
    }
    const QString userId = row.value(0).toString();
    const QString hash = row.value(1).toString();
    const bool active = row.value(2).toInt() == 1;
    // Releases the lookup before the next statements run on the same database.
    row.finish();
    // The passphrase is checked before the active flag, so a disabled account is reported only to
    // someone who gave its passphrase; a failed attempt on a known login is audited under that
    // user's id.
    if (!crypto::verifyPassphrase(hash, password)) {
        writeAudit(db, {userId, QStringLiteral("session"), {}, QStringLiteral("login_failed"), {}, {}},
                   call.nowMs);
        return wrongCredentials();
    }
    if (!active) {
        return refuse(403, {QStringLiteral("account_disabled"),
                            QStringLiteral("Доступ закрыт"),
                            QStringLiteral("Администратор закрыл доступ этой учётной записи."),
                            QStringLiteral("обратитесь к администратору"),
                            {},
                            {}});
    }
    // The login time and the audit line are written in one transaction, after the session is
    // opened so the audit line can carry its id.
    Transaction tx(db);
    const IssuedTokens tokens =
        call.services.sessions.open(userId, device.value.value_or(QString()), call.nowMs);
    db.run(QStringLiteral("UPDATE users SET last_login_at = :t WHERE id = :u"),
           {{QStringLiteral(":t"), call.nowMs}, {QStringLiteral(":u"), userId}});
    writeAudit(db, {userId, QStringLiteral("session"), tokens.sessionId, QStringLiteral("login"), {}, {}},
               call.nowMs);
    tx.commit();
    // The caller is loaded with the new session id after commit, so the user payload in the answer
    // describes the session just opened.
    const auto user = loadCaller(db, userId, tokens.sessionId);
    return Response::json(authResponse(tokens, *user));
}

Response refresh(Call& call) {
    const QJsonValue value = call.body.value(QStringLiteral("refresh_token"));
    // A missing, non-string or empty renewal token is a field error, not a 401, since nothing has
    // been checked against the sessions yet.
    if (!value.isString() || value.toString().isEmpty()) {
        return refusals::invalid(
            {{QStringLiteral("refresh_token"), QStringLiteral("Нужен ключ продления сессии")}});
    }
    Database& db = call.db();
    const Renewal renewal = call.services.sessions.renew(value.toString(), call.nowMs);
    if (!renewal.tokens) {
        // Only a renewal token presented a second time leaves an audit line; other refusals are
        // answered without one.
        if (renewal.refusal == RenewalRefusal::Spent) {
            writeAudit(db,
                       {renewal.userId,
                        QStringLiteral("session"),
                        {},
                        QStringLiteral("refresh_reused"),
                        {},
                        QStringLiteral("повторно предъявлен использованный ключ продления; сессия отозвана")},
                       call.nowMs);
        }
        return renewalRefused();
    }
    // The account may no longer load even though renewal succeeded; that case gets the same
    // refusal as a bad token.
    const auto user = loadCaller(db, renewal.userId, renewal.tokens->sessionId);
    if (!user) {
        return renewalRefused();
    }
    return Response::json(authResponse(*renewal.tokens, *user));
}

// Sign-out is taken on the renewal token alone: the access token has often expired by the time a person
// signs out of a window left open, and refusing then would leave the renewal token alive for its whole life.
// A valid access token sent along ends its own session as well.
Response logout(Call& call) {
    Sessions& sessions = call.services.sessions;
    // Empty when no bearer token is sent or it does not authenticate; logout can still go ahead on
    // the renewal token alone.
    const auto signedIn = sessions.authenticate(bearerToken(call.request), call.nowMs);
    const QJsonValue token = call.body.value(QStringLiteral("refresh_token"));
    std::optional<Authenticated> renewal;
    if (token.isString() && !token.toString().isEmpty()) {
        renewal = sessions.renewable(token.toString(), call.nowMs);
    }
    // Somebody else's renewal token is not the signed-in person's to end.
    if (renewal && signedIn && renewal->userId != signedIn->userId) {
        renewal.reset();
    }
    if (!signedIn && !renewal) {
        return renewalRefused();
    }
    Database& db = call.db();
    Transaction tx(db);
    std::vector<Authenticated> ending;
    // Collects at most two sessions and skips the second when it is the first one again. Example:
    // access and renewal tokens both of session S give one entry S, so S is closed and audited
    // once.
    for (const auto& session : {signedIn, renewal}) {
        if (session && (ending.empty() || ending.front().sessionId != session->sessionId)) {
            ending.push_back(*session);
        }
    }
    for (const Authenticated& session : ending) {
        // Each session found is closed with "logout" as the reason and audited under its own user,
        // inside one transaction.
        sessions.close(session.sessionId, QStringLiteral("logout"), call.nowMs);
        writeAudit(
            db,
            {session.userId, QStringLiteral("session"), session.sessionId, QStringLiteral("logout"), {}, {}},
            call.nowMs);
    }
    tx.commit();
    return Response::noContent();
}

} // namespace

// Login, refresh and logout are public because they carry their own credentials; /me needs a
// signed-in caller and returns that caller's payload.
void addAuthRoutes(Router& router) {
    router.add("POST", QStringLiteral("/api/v1/auth/login"), Guard::Public, login);
    router.add("POST", QStringLiteral("/api/v1/auth/refresh"), Guard::Public, refresh);
    router.add("POST", QStringLiteral("/api/v1/auth/logout"), Guard::Public, logout);
    router.add("GET", QStringLiteral("/api/v1/me"), Guard::Signed,
               [](Call& call) { return Response::json(call.caller->userPayload()); });
}

} // namespace demo
