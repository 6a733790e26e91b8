#pragma once
#include <QString>
#include <stdexcept>

// A database or conversion error. It stops the action that raised it; the
// application's event handler shows its text in the standard error box.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }
private:
    QString m_message;
};
