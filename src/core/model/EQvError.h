#pragma once

#include <QString>
#include <stdexcept>

// A failure the program reports to the user: a rule that refuses a record, a database error,
// a file that cannot be written. The operation that raised it changed nothing.
class EQvError : public std::runtime_error {
public:
    explicit EQvError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& Message() const { return m_message; }

private:
    QString m_message;
};
