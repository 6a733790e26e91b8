/*
 * Lets the logged-in operator change his own password in a modal dialog. The constructor fills the
 * read-only identity fields from FrmQdck when it exists. btnOKClick checks the entries and
 * compares the MD5 digest of the old password with the stored one. It then writes the new digest
 * in a transaction with a log entry. OpenPasswordDialog runs the dialog on the stack.
 */
#include "system/U_xt_editpass.h"
#include "system/common.h"
#include "shell/U_Qdck.h"
#include "platform/db/connection.h"
#include "platform/os/md5.h"
#include "platform/ui/msg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPointer<TF_xt_editpass> F_xt_editpass;

TF_xt_editpass::TF_xt_editpass(QWidget *parent) : EntryDialog(QStringLiteral("更换操作员密码"), parent)
{
    setObjectName(QStringLiteral("F_xt_editpass"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    form->addWidget(Label1, 0, 0, 1, 2);
    Edit1 = addLine(QStringLiteral("Edit1"), QStringLiteral("单位编码："), 1, 0);
    userid = addLine(QStringLiteral("userid"), QStringLiteral("登陆代码："), 2, 0);
    Edit3 = addLine(QStringLiteral("Edit3"), QStringLiteral("人员名称："), 3, 0);
    Edit4 = addLine(QStringLiteral("Edit4"), QStringLiteral("岗位："), 4, 0);
    oldpass = addPassword(QStringLiteral("oldpass"), QStringLiteral("旧密码："), 5, 0);
    pass1 = addPassword(QStringLiteral("pass1"), QStringLiteral("新密码："), 6, 0);
    pass2 = addPassword(QStringLiteral("pass2"), QStringLiteral("确认密码："), 7, 0);
    // The identity fields are shown but not editable, so the change always applies to the user id
    // shown in userid.
    for (QLineEdit *e : {Edit1, userid, Edit3, Edit4})
        e->setEnabled(false);
    oldpass->setMinimumWidth(200);
    btnOK = addButton(QStringLiteral("btnOK"), QStringLiteral("确定(&O)"), [this] { btnOKClick(); });
    btnCancel = addButton(QStringLiteral("btnCancel"), QStringLiteral("取消(&C)"), [this] { reject(); });
    setEnterOrder({oldpass, pass1, pass2}, btnOK, false);
    if (FrmQdck) {
        Label1->setText(QStringLiteral("单位名称：") + FrmQdck->Filiale1);
        Edit1->setText(FrmQdck->Filiale1ID);
        userid->setText(FrmQdck->User_Id);
        Edit3->setText(FrmQdck->User_Name);
        Edit4->setText(FrmQdck->Dept);
    }
    setFixedSize(sizeHint());
}

bool TF_xt_editpass::btnOKClick()
{
    const QString title = TitleInfo();
    if (oldpass->text().trimmed().isEmpty())
        return refuse(QStringLiteral("旧密码不能为空！"), oldpass, title);
    if (pass1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("新密码不能为空！"), pass1, title);
    // Passwords count exactly as typed, blanks included, as the login digests them.
    if (pass1->text() != pass2->text())
        return refuse(QStringLiteral("两次输入密码不一致！"), pass2, title);
    DbConnection &db = SystemDb();
    const QString id = userid->text().trimmed();
    RowSet rs = db.query(QStringLiteral("select Password from Tab_User where User_Id=?"), {id});
    if (rs.rows.isEmpty()) {
        Msg::information(QStringLiteral("修改密码错误,用户参数传递错误！"), title, this);
        return false;
    }
    // The stored value is trimmed before it is compared with the hex digest of the typed old
    // password.
    if (MD5Hex(oldpass->text()) != rs.rows[0].value(0).toString().trimmed())
        return refuse(QStringLiteral("旧密码错误！"), oldpass, title);
    bool changed = false;
    {
        // Written only over the password just checked: one changed at
        // another workstation meanwhile is no longer the old one.
        Transaction tx(db);
        changed = db.exec(QStringLiteral("update Tab_User set Password=? where User_Id=? and TRIM(Password)=?"),
                          {MD5Hex(pass1->text()), id, MD5Hex(oldpass->text())})
            == 1;
        if (changed) {
            logAction(id, QStringLiteral("修改登陆密码"), QStringLiteral("修改"));
            // The commit comes after the log entry and happens only when the password changed.
            tx.commit();
        }
    }
    if (!changed)
        return refuse(QStringLiteral("旧密码错误！"), oldpass, title);
    Msg::information(QStringLiteral("修改密码成功！"), title, this);
    accept();
    return true;
}

void OpenPasswordDialog()
{
    TF_xt_editpass dlg;
    // F_xt_editpass tracks the dialog only while the modal run keeps it alive.
    F_xt_editpass = &dlg;
    dlg.showModal();
}
