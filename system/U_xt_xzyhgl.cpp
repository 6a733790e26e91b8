/*
 * Edits one operator of Tab_User in a modal dialog, which the user list opens after setting edita
 * and listData. Pick lines fill the employee, branch and role fields from their pick lists. The
 * constructor also loads the post choices and presets the branch from the shell window when it
 * exists. button1Click dispatches on edita. An add checks the fields, the branch's 系统使用 flag and
 * the confirmation, then inserts a row through its own DataSet and reopens the list; a change
 * writes into listData's current row. Passwords are stored as the MD5 hex of the text as typed.
 */
#include "system/U_xt_xzyhgl.h"
#include "system/U_xt_dwxz.h"
#include "system/U_xz_xzjs.h"
#include "system/U_xz_ywy.h"
#include "system/common.h"
#include "shell/U_Qdck.h"
#include "platform/db/dataset.h"
#include "platform/os/md5.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

QPointer<TF_xt_xzyhgl> F_xt_xzyhgl;

TF_xt_xzyhgl::TF_xt_xzyhgl(QWidget *parent) : EntryDialog(QStringLiteral("用户管理——属性"), parent)
{
    setObjectName(QStringLiteral("F_xt_xzyhgl"));
    // Registers this dialog under its object name, the same caller name the employee and branch
    // pick lists are given.
    PickCallers::set(QStringLiteral("F_xt_xzyhgl"), this);
    Edit1 = addPickLine(QStringLiteral("Edit1"), QStringLiteral("用户工号"), 0, 0,
                        [this] { TF_xz_ywy::pick(QStringLiteral("F_xt_xzyhgl"), this); });
    Edit2 = addPickLine(QStringLiteral("Edit2"), QStringLiteral("用户姓名"), 0, 1,
                        [this] { TF_xz_ywy::pick(QStringLiteral("F_xt_xzyhgl.edit2"), this); });
    edit3 = addPassword(QStringLiteral("edit3"), QStringLiteral("用户密码"), 1, 0);
    edit4 = addPassword(QStringLiteral("edit4"), QStringLiteral("确认密码"), 1, 1);
    edit5 = addPickLine(QStringLiteral("edit5"), QStringLiteral("所属网点"), 2, 0,
                        [this] { TF_xt_dwxz::pick(QStringLiteral("F_xt_xzyhgl"), this); });
    edit6 = addLine(QStringLiteral("edit6"), QStringLiteral("网点名称"), 2, 1);
    edit6->setReadOnly(true);
    edit7 = addPickLine(QStringLiteral("edit7"), QStringLiteral("用户角色"), 3, 0,
                        [this] { TF_xz_xzjs::pick(QStringLiteral("F_xz_xzjs"), this); });
    edit8 = addChoice(QStringLiteral("edit8"), QStringLiteral("用户职位"), 3, 1);
    // The leading empty entry lets the post stay unset, and currentText then stores an empty 岗位.
    edit8->addItem(QString());
    // Posts come from 通用资料 rows of kind 职位名称 in ID order, each trimmed.
    for (const auto &row : SystemDb().query(QStringLiteral("select 名称 from 通用资料 where 分类=? ORDER BY ID"),
                                            {QStringLiteral("职位名称")}).rows)
        edit8->addItem(row.value(0).toString().trimmed());
    edit9 = addLine(QStringLiteral("edit9"), QStringLiteral("用户备注"), 4, 0, 2);
    check1 = addCheck(QStringLiteral("check1"), QStringLiteral("停用"), 5, 0);
    button1 = addButton(QStringLiteral("button1"), QStringLiteral("确定"), [this] { button1Click(); });
    button2 = addButton(QStringLiteral("button2"), QStringLiteral("取消"), [this] { reject(); });
    for (QLineEdit *e : {Edit1, Edit2, edit3, edit4, edit5, edit6, edit7})
        e->setMinimumWidth(170);
    // When the shell window exists, a new operator defaults to its branch. fillFromList overwrites
    // the branch on a change.
    if (FrmQdck) {
        edit5->setText(FrmQdck->Filiale1ID);
        edit6->setText(FrmQdck->Filiale1);
    }
    setEnterOrder({Edit1, Edit2, edit3, edit4, edit5, edit6, edit7, edit8, edit9});
    // Fixed at the laid-out size, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

void TF_xt_xzyhgl::fillFromList()
{
    // With no list or no current row, the fields stay as the constructor left them.
    if (!listData || listData->recNo() < 0)
        return;
    fillFields({{Edit1, "User_Id"}, {Edit2, "User_Name"}, {edit5, "单位编码"}, {edit6, "单位名称"},
                {edit7, "角色"}, {edit8, "岗位"}, {edit9, "用户备注"}, {check1, "停用标识"}},
               *listData);
    // On a change the password fields start empty, so changeUser keeps the stored digest unless
    // something is typed.
    edit3->clear();
    edit4->clear();
}

bool TF_xt_xzyhgl::button1Click()
{
    if (edita == QStringLiteral("新增"))
        return addUser();
    if (edita == QStringLiteral("修改"))
        return changeUser();
    // Any other mode stores nothing and leaves the dialog open.
    return false;
}

bool TF_xt_xzyhgl::addUser()
{
    const QString id = Edit1->text().trimmed();
    const QString name = Edit2->text().trimmed();
    const QString branch = edit5->text().trimmed();
    if (id.isEmpty())
        return refuse(QStringLiteral("用户工号不能为空！"), Edit1);
    if (name.isEmpty())
        return refuse(QStringLiteral("用户姓名不能为空！"), Edit2);
    if (edit3->text().trimmed().isEmpty())
        return refuse(QStringLiteral("用户密码不能为空！"), edit3);
    if (branch.isEmpty())
        return refuse(QStringLiteral("单位编码不能为空！"), edit5);
    if (edit7->text().trimmed().isEmpty())
        return refuse(QStringLiteral("用户角色不能为空！"), edit7);
    DbConnection &db = SystemDb();
    // A branch whose 系统使用 flag reads 0 may not hold operators, so it is refused before anything is
    // saved.
    if (db.scalar(QStringLiteral("select 系统使用 from 单位设置 where 单位编码=?"), {branch}).toInt() == 0)
        return refuse(QStringLiteral("所选网点没有建立系统操作人员的权限，请重新选择网点！"), edit5);
    // The password is what was typed, blanks included; so is its confirmation.
    if (edit4->text() != edit3->text())
        return refuse(QStringLiteral("两次输入的密码不相同，请重新确认密码！"), edit4);
    // An id another workstation saves at the same instant is found by the
    // check when the save runs again.
    const bool saved = saveUnderKey(db, [&] {
        // The duplicate checks and the insert share one transaction on each run of the save.
        Transaction tx(db);
        // Both the id and the name must be new. A second operator with the same name is refused
        // even under another id, so the message asks for the branch name to tell them apart.
        if (db.scalar(QStringLiteral("select count(*) from Tab_User where User_Id=?"), {id}).toInt() > 0)
            return refuseLater(QStringLiteral("本用户工号已经存在，请输入新的用户工号！"), Edit1);
        if (db.scalar(QStringLiteral("select count(*) from Tab_User where User_Name=?"), {name}).toInt() > 0)
            return refuseLater(QStringLiteral("本员工姓名已经存在，如是同名员工，请用网点名称给予区分！"), Edit2);
        // Opens the data set on the new id alone, which the check just found absent, so the insert
        // posts exactly one row to Tab_User.
        DataSet own(&db);
        own.open(QStringLiteral("select ID from Tab_User where User_Id=?"), {id});
        own.setTable(QStringLiteral("Tab_User"));
        own.insert();
        own.setValue(QStringLiteral("User_Id"), id);
        own.setValue(QStringLiteral("User_Name"), name);
        // Only the MD5 hex digest of the untrimmed text is written, never the typed password
        // itself.
        own.setValue(QStringLiteral("Password"), MD5Hex(edit3->text()));
        own.setValue(QStringLiteral("单位编码"), branch);
        own.setValue(QStringLiteral("单位名称"), edit6->text().trimmed());
        own.setValue(QStringLiteral("角色"), edit7->text().trimmed());
        own.setValue(QStringLiteral("岗位"), edit8->currentText().trimmed());
        own.setValue(QStringLiteral("用户备注"), edit9->text().trimmed());
        // 停用标识 is stored as the text "1" or "0", not as a boolean.
        own.setValue(QStringLiteral("停用标识"), check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        own.post();
        logAction(id, QStringLiteral("新增用户"), QStringLiteral("新增"));
        tx.commit();
        return true;
    });
    // saved is false when the save body returned a refusal. That refusal is reported here, after
    // the save ends, and the dialog stays open.
    if (!saved)
        return showRefusal();
    Msg::information(QStringLiteral("用户保存成功！"), TitleSystem(), this);
    accept();
    // The list reopens after accept so the new operator appears in it.
    if (listData)
        listData->reopen();
    return true;
}

bool TF_xt_xzyhgl::changeUser()
{
    if (Edit1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("用户工号不能为空！"), Edit1);
    if (edit7->text().trimmed().isEmpty())
        return refuse(QStringLiteral("用户角色不能为空！"), edit7);
    if (Edit2->text().trimmed().isEmpty())
        return refuse(QStringLiteral("用户姓名不能为空！"), Edit2);
    // Without a current row there is nothing to change, so false is returned with no message.
    if (!listData || listData->recNo() < 0)
        return false;
    bool newPassword = false;
    // An empty field keeps the old password. Any typed text, blanks included, goes through the
    // checks below.
    if (!edit3->text().isEmpty()) {
        // A password of blanks alone is no password, as on an add.
        if (edit3->text().trimmed().isEmpty())
            return refuse(QStringLiteral("用户密码不能为空！"), edit3);
        // Asks before replacing the stored password. Answering no leaves the dialog open and saves
        // nothing.
        if (!Msg::question(QStringLiteral("本次修改设置了新密码，是否更新系统以前密码？"), TitleSystem(), this, Msg::Icon::Information))
            return false;
        // The confirmation is checked after the question, so a mismatch is reported only once the
        // user has agreed.
        if (edit4->text() != edit3->text())
            return refuse(QStringLiteral("两次输入的密码不相同，请重新确认密码！"), edit4);
        newPassword = true;
    }
    // The operator keeps his login id (User_Id is not written); the log names
    // the employee number the editor shows.
    const QString id = Edit1->text().trimmed();
    // The row update and its log entry fall inside one transaction.
    Transaction tx(SystemDb());
    // The writes go into listData's current row, so the list shows the change without a reopen.
    // User_Id is left untouched.
    listData->edit();
    if (newPassword)
        listData->setValue(QStringLiteral("Password"), MD5Hex(edit3->text()));
    listData->setValue(QStringLiteral("User_Name"), Edit2->text().trimmed());
    listData->setValue(QStringLiteral("单位编码"), edit5->text().trimmed());
    listData->setValue(QStringLiteral("单位名称"), edit6->text().trimmed());
    listData->setValue(QStringLiteral("角色"), edit7->text().trimmed());
    listData->setValue(QStringLiteral("岗位"), edit8->currentText().trimmed());
    listData->setValue(QStringLiteral("用户备注"), edit9->text().trimmed());
    listData->setValue(QStringLiteral("停用标识"), check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    listData->post();
    logAction(id, QStringLiteral("修改用户"), QStringLiteral("修改"));
    tx.commit();
    Msg::information(QStringLiteral("修改成功！"), TitleSystem(), this);
    accept();
    return true;
}
