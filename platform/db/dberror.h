#pragma once
#include <QString>
#include <stdexcept>

// A database or conversion error. It stops the action that raised it; the
// application's event handler shows it: a refusal and a number taken in an
// information box, anything else in the standard error box.
class DbError : public std::runtime_error {
public:
    // What went wrong, so a window can answer it as its own check would and
    // no server text reaches a clerk.
    enum class Kind {
        Failure,        // anything else: a fault, a bad statement
        NumberTaken,    // a number's or code's unique key met: another workstation has it
        Busy,           // a deadlock, a serialisation failure, SQLite busy
        ConnectionLost, // the server session went away
        Refusal,        // the program's own refusal, signalled by a service
    };
    explicit DbError(const QString &message, Kind kind = Kind::Failure, const QString &serverText = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_serverText(serverText), m_kind(kind) {}
    static DbError refusal(const QString &text) { return DbError(text, Kind::Refusal); }
    QString message() const { return m_message; }
    // The database's own words, kept for whoever administers it: they name
    // the constraint or table a clerk's message leaves out.
    QString serverText() const { return m_serverText.isEmpty() ? m_message : m_serverText; }
    Kind kind() const { return m_kind; }
    bool numberTaken() const { return m_kind == Kind::NumberTaken; }
    // Shown as information: what the program refuses, not a failure.
    bool informs() const { return m_kind == Kind::Refusal || m_kind == Kind::NumberTaken; }
private:
    QString m_message;
    QString m_serverText;
    Kind m_kind;
};

// The text of a unique key met where no window answers it in its own words.
inline QString numberTakenMessage() { return QStringLiteral("该编号已被其他电脑使用，请重新输入！"); }
