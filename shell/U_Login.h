#pragma once
#include <QDialog>

class DbConnection;
class QLineEdit;
class QPushButton;
class QLabel;

// What a login stamps into 登陆日志 (by account) and MAC库 (by workstation).
struct LoginStamp {
    QString userId, branchId, userName, branch, printName, dept;
    QString now, today;
    QString ip, computer, mac;
};
// One upsert each, so simultaneous logins all succeed and all count.
void RecordLogin(DbConnection &db, const LoginStamp &s);

// The login dialog "登陆〖恒途软件〗".
class TFrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLogin(QWidget *parent = nullptr);

    // "登陆(&D)": every step of the login; true when the user is logged in
    // (the dialog then closes).
    bool btnOKClick();
    // The log purge the login runs (the hidden "清除日志").
    void purgeLogs(const QString &userId);

    // "0": the start-up login, closing ends the program; "1": logged in or
    // opened by "切换用户", closing only closes the dialog.
    QString Edit2 = QStringLiteral("0");

    QLabel *picture;
    QLineEdit *edtAliasName;
    QLineEdit *edtPassword;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    // Runs the first-run check, shows the dialog modally and returns true when a
    // user logged in.
    static bool Run(QWidget *parent, const QString &mode);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};
