#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace zvit {

// Kinds of expected failure. Tests check the code; the message is for the user.
enum class ErrorCode {
    NotFound,     // a file, table, field, entry or record that is not there
    Damaged,      // a file whose contents cannot be what they claim to be
    Unsupported,  // a well-formed file of a kind this program does not read
    Busy,         // opened exclusively elsewhere, or locked
    ReadOnly,     // cannot be written
    DiskFull,     // the disk ran out of space
    Io,           // any other operating-system failure
    Invalid,      // a value or argument the operation refuses
    Conversion,   // a text that should have been a number or a date
    Cancelled,    // the user answered a question of the operation with No
};

struct Error {
    ErrorCode code;
    std::string message;  // UTF-8, complete sentence naming the file or value
};

// Value-or-error for operations that can fail for reasons outside the program.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_v(std::move(value)) {}
    Result(Error error) : m_v(std::move(error)) {}

    bool ok() const { return m_v.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { assert(ok()); return std::get<0>(m_v); }
    const T& value() const& { assert(ok()); return std::get<0>(m_v); }
    T&& value() && { assert(ok()); return std::get<0>(std::move(m_v)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const { assert(!ok()); return std::get<1>(m_v); }

private:
    std::variant<T, Error> m_v;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { assert(m_failed); return m_error; }

private:
    Error m_error{ErrorCode::Io, {}};
    bool m_failed = false;
};

using Status = Result<void>;

inline Error makeError(ErrorCode code, std::string message) { return Error{code, std::move(message)}; }

}  // namespace zvit
