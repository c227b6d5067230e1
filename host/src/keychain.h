#pragma once
// Small secrets of the interface in the operating system's credential store of the current user,
// one entry per name, all under the bundle identifier as service name.
#include "result.h"

#include <QString>

#include <functional>
#include <optional>

namespace tarvel {

// The stored text (read only: nullopt when there is no entry), or the store's description of its failure.
using SecretResult = Result<std::optional<QString>>;

using SecretCallback = std::function<void(SecretResult)>;

class Keychain {
  public:
    explicit Keychain(QString service) : service_(std::move(service)) {}
    void read(const QString& name, SecretCallback done) const;
    void write(const QString& name, const QString& value, SecretCallback done) const;
    // A missing entry is not an error.
    void erase(const QString& name, SecretCallback done) const;

  private:
    QString service_;
};

} // namespace tarvel
