/*
 * Runs the login dialog and the work behind it: it checks an account against Tab_User by its MD5
 * password digest, gathers branch, account-set and workstation details, and records the login.
 * btnOKClick builds the new user context in a LoginContext copy and applies it to the global
 * FrmQdck only after every check has passed. It then updates the MAC table, writes both login
 * tables through RecordLogin, purges old logs and writes an operation log inside one transaction.
 * A DbError anywhere in that sequence puts the previous context back. Run first offers company
 * setup when CompanySetupNeeded reports it, then shows the dialog modally.
 */
#include "shell/U_Login.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/U_zt_gsxx.h"
#include "shell/status.h"
#include "platform/os/md5.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/msg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {
const QString kSystemTitle = QStringLiteral("物流管理系统");
const QString kInfoTitle = QStringLiteral("提示信息");

// What a login puts into the context. It is gathered aside and written only
// once every check has passed, so a refused or failed login (after "切换用户")
// leaves the previous user's context, and so his rights, as they were.
struct LoginContext {
    QString User_Id, User_Name, Dept, Role, diqu, Filiale1, Filiale2, Filiale1ID, Filiale2ID, shuzm, Station, IP,
        DaYin, XiaoShu, gongsmc, gongsjc, MAC, ComputerIP, ComputerName, Sub_Name;

    // Snapshot of the current FrmQdck fields, taken before any query so it can be restored on
    // failure.
    static LoginContext of(const TFrmQdck *q)
    {
        return {q->User_Id,  q->User_Name, q->Dept,       q->Role,       q->diqu,
                q->Filiale1, q->Filiale2,  q->Filiale1ID, q->Filiale2ID, q->shuzm,
                q->Station,  q->IP,        q->DaYin,      q->XiaoShu,    q->gongsmc,
                q->gongsjc,  q->MAC,       q->ComputerIP, q->ComputerName, q->Sub_Name};
    }
    // Writes back every field that of() reads, so of() followed by applyTo leaves the context
    // unchanged.
    void applyTo(TFrmQdck *q) const
    {
        q->User_Id = User_Id;
        q->User_Name = User_Name;
        q->Dept = Dept;
        q->Role = Role;
        q->diqu = diqu;
        q->Filiale1 = Filiale1;
        q->Filiale2 = Filiale2;
        q->Filiale1ID = Filiale1ID;
        q->Filiale2ID = Filiale2ID;
        q->shuzm = shuzm;
        q->Station = Station;
        q->IP = IP;
        q->DaYin = DaYin;
        q->XiaoShu = XiaoShu;
        q->gongsmc = gongsmc;
        q->gongsjc = gongsjc;
        q->MAC = MAC;
        q->ComputerIP = ComputerIP;
        q->ComputerName = ComputerName;
        q->Sub_Name = Sub_Name;
    }
};
} // namespace

// Two upserts, keyed on 员工号 and on MAC. A new key inserts a row with 登陆次数 1. An existing key
// overwrites the listed columns from the incoming row and adds one to the stored count, with NULL
// counted as 0, so a stored 4 becomes 5.
void RecordLogin(DbConnection &db, const LoginStamp &s)
{
    db.exec(db.dialect().upsert(QStringLiteral("登陆日志"),
                                {QStringLiteral("员工号"), QStringLiteral("单位编码"), QStringLiteral("姓名"),
                                 QStringLiteral("单位名称"), QStringLiteral("打印名称"), QStringLiteral("上次登陆时间"),
                                 QStringLiteral("上次登陆日期"), QStringLiteral("登陆次数"), QStringLiteral("岗位")},
                                {QStringLiteral("员工号")},
                                {QStringLiteral("上次登陆时间=excluded.上次登陆时间"),
                                 QStringLiteral("上次登陆日期=excluded.上次登陆日期"),
                                 QStringLiteral("登陆次数=COALESCE(登陆日志.登陆次数,0)+1")}),
            {s.userId, s.branchId, s.userName, s.branch, s.printName, s.now, s.today, 1, s.dept});
    // Every MAC库 column except the key and the count is overwritten from the incoming row, each
    // written as "col=excluded.col".
    QStringList macUpdates;
    for (const char *c : {"IP", "机器名", "员工号", "单位编码", "姓名", "单位名称", "上次登陆时间", "上次登陆日期", "岗位"})
        macUpdates << QStringLiteral("%1=excluded.%1").arg(QString::fromUtf8(c));
    macUpdates << QStringLiteral("登陆次数=COALESCE(MAC库.登陆次数,0)+1");
    db.exec(db.dialect().upsert(QStringLiteral("MAC库"),
                                {QStringLiteral("IP"), QStringLiteral("机器名"), QStringLiteral("员工号"),
                                 QStringLiteral("单位编码"), QStringLiteral("姓名"), QStringLiteral("单位名称"),
                                 QStringLiteral("上次登陆时间"), QStringLiteral("上次登陆日期"), QStringLiteral("岗位"),
                                 QStringLiteral("MAC"), QStringLiteral("登陆次数")},
                                {QStringLiteral("MAC")}, macUpdates),
            {s.ip, s.computer, s.userId, s.branchId, s.userName, s.branch, s.now, s.today, s.dept, s.mac, 1});
}

TFrmLogin::TFrmLogin(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("登陆〖恒途软件〗"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(448, 302);

    picture = new QLabel(this);
    picture->setGeometry(0, 0, 448, 302);
    picture->setScaledContents(true);
    QPixmap pm;
    // The background picture is optional: without DM, or when the file fails to load, the label
    // stays empty.
    if (DM && pm.load(DM->path(QStringLiteral("login.jpg"))))
        picture->setPixmap(pm);

    auto label = [this](const QString &text, int y) {
        auto *l = new QLabel(text, this);
        l->setGeometry(110, y, 70, 24);
        l->setStyleSheet(QStringLiteral("color: #1d2b4f; font-weight: bold; background: transparent;"));
    };
    label(QStringLiteral("用户名："), 170);
    label(QStringLiteral("密  码："), 202);
    edtAliasName = new QLineEdit(this);
    edtAliasName->setGeometry(180, 170, 160, 24);
    edtPassword = new QLineEdit(this);
    edtPassword->setGeometry(180, 202, 160, 24);
    edtPassword->setEchoMode(QLineEdit::Password);
    btnOK = new QPushButton(QStringLiteral("登陆(&D)"), this);
    btnOK->setGeometry(150, 240, 80, 28);
    btnCancel = new QPushButton(QStringLiteral("取消(&N)"), this);
    btnCancel->setGeometry(250, 240, 80, 28);
    auto *notice = new QLabel(QStringLiteral("请输入用户名和密码后登陆"), this);
    notice->setGeometry(110, 276, 300, 20);
    notice->setStyleSheet(QStringLiteral("color: #444; background: transparent;"));
    setTabOrder(edtAliasName, edtPassword);
    setTabOrder(edtPassword, btnOK);
    setTabOrder(btnOK, btnCancel);
    // Down and Right move the focus onto the buttons, so Enter presses the focused one.
    btnOK->setAutoDefault(true);
    btnCancel->setAutoDefault(true);

    // Key presses in both edits go through eventFilter first, for Enter and arrow navigation.
    edtAliasName->installEventFilter(this);
    edtPassword->installEventFilter(this);
    // The dialog closes only when the whole login succeeded; on any refusal or error it stays open
    // for another try.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (btnOKClick())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Moves focus on Enter and arrow keys. In the user name field, Enter or Down goes to the password.
// In the password field, Enter clicks OK, Up goes back, and Down or Right goes to OK. Returning
// true swallows the key; all other keys and non-key events pass on through false.
bool TFrmLogin::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(e)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (o == edtAliasName && (enter || key == Qt::Key_Down)) {
        edtPassword->setFocus();
        return true;
    }
    if (o == edtPassword) {
        if (enter) {
            btnOK->click();
            return true;
        }
        if (key == Qt::Key_Up) {
            edtAliasName->setFocus();
            return true;
        }
        if (key == Qt::Key_Down || key == Qt::Key_Right) {
            btnOK->setFocus();
            return true;
        }
    }
    return false;
}

bool TFrmLogin::btnOKClick()
{
    // The client formats every date itself, so the desktop's date format is never checked or changed.
    if (edtAliasName->text().trimmed().isEmpty()) {
        Msg::information(QStringLiteral("用户名不能为空！"), kSystemTitle, this);
        edtAliasName->setFocus();
        return false;
    }
    if (edtPassword->text().trimmed().isEmpty()) {
        Msg::information(QStringLiteral("密码不能为空！"), kSystemTitle, this);
        edtPassword->setFocus();
        return false;
    }
    const QString identifier = edtAliasName->text();
    // Only the MD5 hex digest of the password is compared, and both values are bound as query
    // parameters.
    const QString digest = MD5Hex(edtPassword->text());
    DbConnection &db = DM->ADOAccess;
    TFrmQdck *q = FrmQdck;
    // previous is restored in the catch block; next starts as a copy, so fields the login never
    // sets keep their old values.
    const LoginContext previous = LoginContext::of(q);
    LoginContext next = previous;
    try {
        RowSet user = db.query(QStringLiteral("select * from Tab_User where User_Id=? and Password=?"),
                               {identifier, digest});
        if (user.rows.isEmpty()) {
            Msg::information(QStringLiteral("用户名和密码不正确，请重新输入！"), kInfoTitle, this);
            return false;
        }
        // Reads a trimmed column of the first user row; a missing column gives an empty string.
        auto u = [&](const char *col) {
            int c = user.column(QString::fromUtf8(col));
            return c < 0 ? QString() : user.rows[0][c].toString().trimmed();
        };
        if (u("停用标识") == QLatin1String("1")) {
            Msg::information(QStringLiteral("注意：该帐号已被停用，请与系统管理员联系！"), kInfoTitle, this);
            return false;
        }
        // The branch query may return no rows; b then yields empty strings, so Filiale2,
        // Filiale2ID, shuzm, diqu and Sub_Name become empty.
        RowSet branch = db.query(QStringLiteral("select * from 单位设置 where 单位编码=?"), {u("单位编码")});
        auto b = [&](const char *col) {
            int c = branch.column(QString::fromUtf8(col));
            return c < 0 || branch.rows.isEmpty() ? QString() : branch.rows[0][c].toString().trimmed();
        };
        next.User_Id = u("User_Id");
        next.User_Name = u("User_Name");
        next.Dept = u("岗位");
        next.Role = u("角色");
        next.diqu = b("所属省份");
        next.Filiale1 = u("单位名称");
        next.Filiale2 = b("单位名称");
        next.Filiale1ID = u("单位编码");
        next.Filiale2ID = b("单位编码");
        next.shuzm = b("数字码");
        // The login record shows the branch's print name; empty without a branch row.
        next.Sub_Name = b("打印名称");
        next.Station = GetLocalComputerName();
        next.IP = GetLocalIP();

        // Only the first row by ID is read, using the dialect's limit clause; an empty table gives
        // an empty footer.
        RowSet footer = db.query(QStringLiteral("select 报表页脚 from 报表页脚 order by ID") + db.dialect().limit(1));
        next.DaYin = footer.rows.isEmpty() ? QString() : footer.rows[0][0].toString();
        RowSet settings = db.query(QStringLiteral("select 小数点 from 系统设置 order by ID") + db.dialect().limit(1));
        // A NULL 小数点 also gives an empty string.
        next.XiaoShu = settings.rows.isEmpty() || settings.rows[0][0].isNull() ? QString()
                                                                                : settings.rows[0][0].toString();

        // The machine's clock is left alone: every time stamp adds the server's offset.
        QVariant serverTime = db.scalar(db.dialect().serverTimeSelect());
        // Tries the format with milliseconds first, then the first 19 characters without them; if
        // neither parses, ServerClock is not updated.
        QDateTime st = QDateTime::fromString(serverTime.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (!st.isValid())
            st = QDateTime::fromString(serverTime.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (st.isValid())
            ServerClock::setServerTime(st);

        // The newest account-set row supplies the company names and the MAC switch.
        RowSet account = db.query(QStringLiteral("select * from 帐套信息 ORDER BY ID DESC") + db.dialect().limit(1));
        auto a = [&](const char *col) {
            int c = account.column(QString::fromUtf8(col));
            return c < 0 || account.rows.isEmpty() ? QString() : account.rows[0][c].toString().trimmed();
        };
        next.gongsmc = a("公司全称");
        next.gongsjc = a("公司简称");

        const QString now = ServerClock::timestamp();
        const QString today = ServerClock::today();
        const QString computer = GetLocalComputerName();
        const QString ip = GetLocalIP();
        const QString address = ReadFirstAdapter().address;

        // When the account set's MAC column is "Y", the first adapter's address must be listed in
        // the MAC table; an empty address is refused as well.
        if (a("MAC") == QLatin1String("Y")) {
            RowSet allowed = db.query(QStringLiteral("select ID from MAC where MAC地址=?"), {address});
            if (address.isEmpty() || allowed.rows.isEmpty()) {
                Msg::information(QStringLiteral("注意：当前计算机没有使用该系统的权利，请与系统管理员联系！"),
                                 kSystemTitle, this);
                return false;
            }
        }

        // Every check has passed: from here the context is the new user's,
        // put back below if writing the login fails.
        next.applyTo(q);

        // From here to commit, all writes share one transaction; a DbError before commit skips
        // commit and goes to the catch block.
        Transaction tx(db);
        if (a("MAC") == QLatin1String("Y"))
            db.exec(QStringLiteral("update MAC set 上次登陆时间=?, 机器名称=?, IP地址=?, "
                                   "登陆次数=COALESCE(登陆次数,0)+1 where MAC地址=?"),
                    {now, computer, ip, address});

        // Set directly on q after applyTo; previous also holds these fields, so a failure restores
        // them too.
        q->MAC = address;
        q->ComputerIP = ip;
        q->ComputerName = computer;

        // Built from q, which now holds the new user's values.
        RecordLogin(db, {identifier, q->Filiale1ID, q->User_Name, q->Filiale1, q->Sub_Name, q->Dept, now, today, ip,
                         computer, address});

        // The purge and the log entry run inside the transaction, so a DbError in either also
        // reaches the catch before commit.
        purgeLogs(identifier.trimmed());
        F_report->log(QString(), QStringLiteral("登陆系统"), QStringLiteral("登陆"), windowTitle());
        tx.commit();

        // The status panels are filled only after a successful commit.
        StatusPanels::set(0, q->gongsjc);
        StatusPanels::set(2, q->Filiale1);
        StatusPanels::set(4, q->User_Name);
        StatusPanels::set(6, today);
        StatusPanels::set(10, QStringLiteral("诚信经营 · 货通天下"));
        StatusPanels::set(11, QStringLiteral("技术支持：恒途软件"));
    } catch (const DbError &e) {
        previous.applyTo(q);
        Msg::failure(e, this);
        return false;
    }
    // Set only on success, outside the try block; the mail poll starts only for a completed login.
    Edit2 = QStringLiteral("1");
    q->startMailPoll();
    return true;
}

// Reads the log limits from the newest account-set row; with no row, both limits are 0.
void TFrmLogin::purgeLogs(const QString &userId)
{
    DbConnection &db = DM->ADOAccess;
    RowSet account = db.query(QStringLiteral("select 日志最大条数, 日志删除天数 from 帐套信息 ORDER BY ID DESC") +
                              db.dialect().limit(1));
    const int maxRows = account.rows.isEmpty() ? 0 : account.rows[0][0].toString().trimmed().toInt();
    const int days = account.rows.isEmpty() ? 0 : account.rows[0][1].toString().trimmed().toInt();
    const QDate today = ServerClock::now().date();
    const int count = db.scalar(QStringLiteral("select count(*) from 操作日志 where 用户ID=?"), {userId}).toInt();
    // Old entries are deleted only when the user's log count exceeds 日志最大条数. For example, with a
    // limit of 1000, a count of 1200 and 日志删除天数 of 30, rows dated 30 or more days back are
    // removed.
    if (maxRows < count)
        db.exec(QStringLiteral("delete from 操作日志 where 用户ID=? and 操作日期<=?"),
                {userId, today.addDays(-days).toString(QStringLiteral("yyyy-MM-dd"))});
    // Independent of the limits, every call deletes internal mails sent 91 or more days before
    // today.
    db.exec(QStringLiteral("delete from 站内邮件 where 发送日期<=?"),
            {today.addDays(-91).toString(QStringLiteral("yyyy-MM-dd"))});
}

// Setup errors are shown but do not stop the login dialog from opening.
bool TFrmLogin::Run(QWidget *parent, const QString &mode)
{
    try {
        if (CompanySetupNeeded()) {
            TF_zt_gsxx setup(parent);
            Modal::exec(&setup);
        }
    } catch (const DbError &e) {
        Msg::failure(e, parent);
    }
    TFrmLogin login(parent);
    login.Edit2 = mode;
    return Modal::exec(&login) == QDialog::Accepted;
}
