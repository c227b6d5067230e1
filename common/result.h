#pragma once
// "A value, or a Russian message saying why there is none": the one shape of a step that may fail at the
// boundaries of the window and the demo server. The message is written for the person who will read it.
#include <QString>

#include <utility>
#include <variant>

namespace tarvel {

// The failure side, so that a Result<QString> still tells a value from a message.
struct Failure {
    QString message;
};

inline Failure fail(QString message) {
    return Failure{std::move(message)};
}

template <typename T> class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::move(value)) {}           // NOLINT(google-explicit-constructor)
    Result(Failure failure) : state_(std::move(failure)) {} // NOLINT(google-explicit-constructor)

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    // Only on success.
    const T& value() const& { return std::get<T>(state_); }
    T& value() & { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    // Only on failure.
    const QString& error() const { return std::get<Failure>(state_).message; }

  private:
    std::variant<T, Failure> state_;
};

// A step that gives nothing back but may fail.
struct Done {};
using Status = Result<Done>;

} // namespace tarvel
