/*
 * Entry dialog for one 通用资料 row, used both for lookup categories and for role definitions. editb
 * chooses the mode and edita the category. bbSaveClick sends an add to addRow and each change mode
 * to changeRow, with flags for writing the code and for requiring unique role names. Both run
 * their duplicate checks and the write inside one saveUnderKey transaction, then report and close.
 * An add reopens callerData so the caller's list shows the new row; a change edits the caller's
 * own current row.
 */
#include "system/U_sz_jbzl.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

QPointer<TF_sz_jbzl> F_sz_jbzl;

namespace {
// Roles are stored in 通用资料 under this category, and an add made from 角色选择 is stored under it too.
const QString kRoles = QStringLiteral("角色定义");
}

const QStringList &LookupCategories()
{
    // The match is exact: 结算方式 is accepted, while 角色定义 and 角色选择 are not lookup categories.
    static const QStringList c{
        "付款方式", "运输时限", "发货方式", "包装方式", "货物名称", "附加成本", "附加收入", "行业类型",
        "合同类型", "咨询类型", "部门名称", "职位名称", "客户类型", "报销科目", "结算方式", "车辆类型",
        "加油卡号", "文化程度", "证件类型", "全国省份", "单位级别", "线路分类", "同行类型"};
    return c;
}

bool IsLookupCategory(const QString &category) { return LookupCategories().contains(category); }

TF_sz_jbzl::TF_sz_jbzl(QWidget *parent) : EntryDialog(QStringLiteral("基本设置--属性"), parent)
{
    setObjectName(QStringLiteral("F_sz_jbzl"));
    bbTianJia = addTool(QStringLiteral("bbTianJia"), QStringLiteral("添加"), [this] { bbTianJiaClick(); });
    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("保存"), [this] { bbSaveClick(); });
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });
    Edit1 = addLine(QStringLiteral("Edit1"), QStringLiteral("编    码"), 0, 0);
    Edit2 = addLine(QStringLiteral("Edit2"), QStringLiteral("名    称"), 1, 0);
    Edit3 = addLine(QStringLiteral("Edit3"), QStringLiteral("备    注"), 2, 0);
    Check1 = addCheck(QStringLiteral("Check1"), QStringLiteral("停用"), 3, 0);
    // The box is hidden but still filled and saved, so a change writes back the flag it was filled
    // with.
    Check1->hide();
    // The label of the name field is exposed so a caller can rename it, as the lookup window does
    // for 加油卡号.
    SeSkinLabel1 = labelOf(Edit2);
    SeSkinLabel1->setObjectName(QStringLiteral("SeSkinLabel1"));
    for (QLineEdit *e : {Edit1, Edit2, Edit3})
        e->setMinimumWidth(240);
    setEnterOrder({Edit1, Edit2, Edit3});
    setFixedSize(sizeHint());
}

void TF_sz_jbzl::fillFromCaller()
{
    if (!callerData || callerData->recNo() < 0)
        return;
    Edit1->setText(callerData->trimmed(QStringLiteral("编码")));
    Edit2->setText(callerData->trimmed(QStringLiteral("名称")));
    Edit3->setText(callerData->trimmed(QStringLiteral("备注")));
    Check1->setChecked(callerData->trimmed(QStringLiteral("停用")) == QLatin1String("1"));
}

void TF_sz_jbzl::bbTianJiaClick()
{
    // Switching to an add re-enables the code field that a change had disabled.
    Edit1->setEnabled(true);
    editb = QStringLiteral("新增");
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Check1->setChecked(false);
}

bool TF_sz_jbzl::bbSaveClick()
{
    bool stored = false;
    // An add is stored only for a lookup category, 角色定义 or 角色选择. 修改 writes the code without a name
    // check, 选择角色 writes the code and checks the name, and 修改角色定义 keeps the code and checks the
    // name.
    if (editb == QStringLiteral("新增") && (IsLookupCategory(edita) || edita == kRoles || edita == QStringLiteral("角色选择")))
        stored = addRow();
    else if (editb == QStringLiteral("修改"))
        stored = changeRow(true, false, QStringLiteral("修改基本资料"));
    else if (editb == QStringLiteral("选择角色"))
        stored = changeRow(true, true, QStringLiteral("修改角色"));
    else if (editb == QStringLiteral("修改角色定义"))
        stored = changeRow(false, true, QStringLiteral("修改角色"));
    else
        reject(); // a mode nobody knows stores nothing
    return stored;
}

bool TF_sz_jbzl::addRow()
{
    // An add from 角色选择 is stored as 角色定义 and logged as 新增角色定义.
    const QString category = edita == QStringLiteral("角色选择") ? kRoles : edita;
    const QString code = Edit1->text().trimmed();
    const QString name = Edit2->text().trimmed();
    // An empty code is refused before the transaction; an empty name is not checked.
    if (code.isEmpty())
        return refuse(QStringLiteral("编号不能为空"), Edit1, TitleInfo());
    DbConnection &db = SystemDb();
    // The checks and the insert together; a code another workstation saved
    // at the same instant meets the key, and the checks run again find it.
    const bool stored = saveUnderKey(db, [&] {
        Transaction tx(db);
        // Codes are unique only within a category. For example, code 01 can exist under both 部门名称
        // and 职位名称.
        if (db.scalar(QStringLiteral("select count(*) from 通用资料 where 分类=? and 编码=?"), {category, code}).toInt() > 0)
            return refuseLater(QStringLiteral("该编码重复！"), Edit1, TitleInfo());
        // Only role names must be unique; two lookup rows may share a name.
        if (category == kRoles
            && db.scalar(QStringLiteral("select count(*) from 通用资料 where 分类=? and 名称=?"), {category, name}).toInt() > 0)
            return refuseLater(QStringLiteral("该角色名称重复！"), Edit2, TitleInfo());
        // A data set of its own, opened on the key that was just found free, gives the insert a
        // place to go. setTable makes post write to 通用资料.
        DataSet own(&db);
        own.open(QStringLiteral("select * from 通用资料 where 分类=? and 编码=?"), {category, code});
        own.setTable(QStringLiteral("通用资料"));
        own.insert();
        own.setValue(QStringLiteral("分类"), category);
        own.setValue(QStringLiteral("编码"), code);
        own.setValue(QStringLiteral("名称"), name);
        own.setValue(QStringLiteral("备注"), Edit3->text().trimmed());
        own.setValue(QStringLiteral("停用"), Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        own.post();
        // For example, category 部门名称 logs the remark 新增部门名称.
        logAction(code, edita == QStringLiteral("角色选择") ? QStringLiteral("新增角色定义") : QStringLiteral("新增") + category,
                  QStringLiteral("新增"));
        tx.commit();
        return true;
    });
    if (!stored)
        return showRefusal();
    Msg::information(QStringLiteral("保存成功"), TitleInfo(), this);
    // The caller's list is reopened only after commit, so it shows the stored row.
    if (callerData)
        callerData->reopen();
    accept();
    return true;
}

bool TF_sz_jbzl::changeRow(bool writeCode, bool role, const QString &remark)
{
    // A change edits the caller's current row, so without one the dialog closes and stores
    // nothing.
    if (!callerData || callerData->recNo() < 0) {
        reject();
        return false;
    }
    const QString code = Edit1->text().trimmed();
    const QString name = Edit2->text().trimmed();
    // An empty code is refused with a message only in 选择角色. The other change modes return false
    // without a message and the dialog stays open.
    if (code.isEmpty()) {
        // The code of a lookup row cannot be edited here; a role's code can.
        if (writeCode && role)
            return refuse(QStringLiteral("编号不能为空"), Edit1, TitleInfo());
        return false;
    }
    DbConnection &db = SystemDb();
    const QVariant id = callerData->value(QStringLiteral("ID"));
    // The category comes from the row, not from edita, which the lookup window leaves unset for a
    // change.
    const QString category = callerData->trimmed(QStringLiteral("分类"));
    // A code another workstation saved at the same instant meets the key;
    // the checks run again find it.
    const bool stored = saveUnderKey(db, [&] {
        Transaction tx(db);
        // ID<> leaves out the row itself, so keeping its own code or name is not a duplicate.
        if (writeCode
            && db.scalar(QStringLiteral("select count(*) from 通用资料 where 分类=? and 编码=? and ID<>?"), {category, code, id}).toInt() > 0)
            return refuseLater(QStringLiteral("该编码重复！"), Edit1, TitleInfo());
        if (role
            && db.scalar(QStringLiteral("select count(*) from 通用资料 where 分类=? and 名称=? and ID<>?"), {category, name, id}).toInt() > 0)
            return refuseLater(QStringLiteral("该角色名称重复！"), Edit2, TitleInfo());
        // Where the code is not written, the log names the row's own code.
        const QString logCode = writeCode ? code : callerData->trimmed(QStringLiteral("编码"));
        callerData->edit();
        if (writeCode)
            callerData->setValue(QStringLiteral("编码"), code);
        callerData->setValue(QStringLiteral("名称"), name);
        callerData->setValue(QStringLiteral("备注"), Edit3->text().trimmed());
        callerData->setValue(QStringLiteral("停用"), Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        // postChange writes the row and logs it with the mode's remark, both before commit.
        postChange(callerData, logCode, remark);
        tx.commit();
        return true;
    });
    if (!stored)
        return showRefusal();
    Msg::information(QStringLiteral("修改成功"), TitleInfo(), this);
    // No reload is needed: the caller's own row was edited and posted.
    accept();
    return true;
}
