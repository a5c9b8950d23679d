#pragma once
// How a task ends other than with a result: a failure of a kind with a message, or cancelled.
#include <stdexcept>
#include <string>

namespace engine {

enum class TaskStatus { Running, Succeeded, Faulted, Canceled };

// Argument: a caller passed a bad value (ParamName names it). InvalidOperation: the object is not
// set up for the call. Plain: anything else (network, parsing, ...).
enum class FailureKind { Plain, Argument, InvalidOperation };

class TaskFailure : public std::runtime_error {
public:
    explicit TaskFailure(std::string message, FailureKind kind = FailureKind::Plain,
                         std::string paramName = {})
        : std::runtime_error(std::move(message)), kind_(kind), paramName_(std::move(paramName)) {}
    FailureKind Kind() const { return kind_; }
    const std::string& ParamName() const { return paramName_; }

private:
    FailureKind kind_;
    std::string paramName_;
};

inline TaskFailure ArgumentError(std::string paramName, std::string message) {
    return TaskFailure(std::move(message), FailureKind::Argument, std::move(paramName));
}
inline TaskFailure InvalidOperationError(std::string message) {
    return TaskFailure(std::move(message), FailureKind::InvalidOperation);
}

// Thrown out of `co_await` on a cancelled task, and by ThrowIfCancellationRequested. A coroutine
// that lets it escape ends cancelled rather than failed.
class OperationCanceled : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was canceled."; }
};

} // namespace engine
