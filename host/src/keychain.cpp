/*
 * Runs credential-store jobs that read, write or erase one named secret under the service name,
 * and turns each job's outcome into a SecretResult for the callback. Every method starts its job
 * and returns at once; the callback runs later, when the job's finished signal fires.
 */
#include "keychain.h"

#include <qt6keychain/keychain.h>

namespace tarvel {

namespace {
template <typename Job> Job* prepare(const QString& service, const QString& name) {
    auto* job = new Job(service); // deletes itself after finished()
    job->setAutoDelete(true);
    // Never a plain file: a store failure must reach the caller as an error.
    job->setInsecureFallback(false);
    job->setKey(name);
    return job;
}
} // namespace

void Keychain::read(const QString& name, SecretCallback done) const {
    auto* job = prepare<QKeychain::ReadPasswordJob>(service_, name);
    // The callback is moved into the slot; the raw job pointer stays valid while finished is being
    // delivered.
    QObject::connect(job, &QKeychain::Job::finished, [job, done = std::move(done)](QKeychain::Job*) {
        if (job->error() == QKeychain::NoError) {
            done(std::optional<QString>(job->textData()));
        } else if (job->error() == QKeychain::EntryNotFound) {
            // A missing entry is an empty success on read, not an error.
            done(SecretResult(std::nullopt));
        } else {
            done(fail(job->errorString()));
        }
    });
    job->start();
}

void Keychain::write(const QString& name, const QString& value, SecretCallback done) const {
    auto* job = prepare<QKeychain::WritePasswordJob>(service_, name);
    job->setTextData(value);
    QObject::connect(job, &QKeychain::Job::finished, [job, done = std::move(done)](QKeychain::Job*) {
        if (job->error() == QKeychain::NoError) {
            // Success carries no text, so the page's promise resolves with null.
            done(SecretResult(std::nullopt));
        } else {
            done(fail(job->errorString()));
        }
    });
    job->start();
}

void Keychain::erase(const QString& name, SecretCallback done) const {
    auto* job = prepare<QKeychain::DeletePasswordJob>(service_, name);
    QObject::connect(job, &QKeychain::Job::finished, [job, done = std::move(done)](QKeychain::Job*) {
        // Erasing an absent entry counts as success, so erase can be repeated without error.
        if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound) {
            done(SecretResult(std::nullopt));
        } else {
            done(fail(job->errorString()));
        }
    });
    job->start();
}

} // namespace tarvel
