/*
 * Edits one row of 单位设置 in a modal form, either adding a branch or changing the list's current
 * one. The caller sets the mode and hands over the list's data set; when changing, it also calls
 * fillFromList before showing the form. Picking a parent through the branch picker fills the
 * hidden parent code and the parent name, and picked then seeds a new code with the parent's
 * prefix. Both save buttons validate through checkCommon, write through writeRow into a data set
 * of their own inside a transaction with a log entry, then reopen the list and close.
 */
#include "system/U_xt_dwsznew.h"
#include "system/U_xt_dwxz.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPointer<TF_xt_dwsznew> F_xt_dwsznew;

namespace {
// True only for ASCII letters and digits. A1 passes, while A-1 fails, and so does a full-width
// letter, whose code point is above 127. An empty code passes here; checkCommon refuses it
// earlier.
bool isCodeText(const QString &code)
{
    for (QChar c : code)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    return true;
}
}

QString BranchCodeRuleError(const QString &parentCode, const QString &code)
{
    const QString p = parentCode.trimmed();
    const QString c = code.trimmed();
    // A parent shorter than 1 or longer than 4 characters is not tested, so no refusal comes back.
    if (p.size() < 1 || p.size() > 4)
        return QString();
    // Worked case with parent A1: A12 passes, A123 fails on length and B12 fails on prefix.
    if (c.size() != p.size() + 1)
        return QStringLiteral("本级单位编码和上级单位编码长度不符，本级编码必须比上级编码多一位！");
    if (!c.startsWith(p))
        return QStringLiteral("本级单位编码和上级单位编码不符，本级编码必须比上级编码多一位,且前几位必须等于上级编码！");
    return QString();
}

TF_xt_dwsznew::TF_xt_dwsznew(QWidget *parent) : EntryDialog(QStringLiteral("单位设置"), parent)
{
    setObjectName(QStringLiteral("F_xt_dwsznew"));
    // Registers the dialog under the same tag that the Edit4 picker passes to the branch picker.
    PickCallers::set(QStringLiteral("F_xt_dwsznew"), this);
    Edit1 = addLine(QStringLiteral("Edit1"), QStringLiteral("单位编码："), 0, 0);
    Edit2 = addLine(QStringLiteral("Edit2"), QStringLiteral("数字码："), 0, 1);
    Edit3 = addLine(QStringLiteral("Edit3"), QStringLiteral("所属地区："), 1, 0);
    // The picker writes the chosen code into the hidden Edit21 and the name into Edit4, as listed
    // in TF_xt_dwxz::targets.
    Edit4 = addPickLine(QStringLiteral("Edit4"), QStringLiteral("上级单位："), 1, 1,
                        [this] { TF_xt_dwxz::pick(QStringLiteral("F_xt_dwsznew"), this); });
    Edit8 = addLine(QStringLiteral("Edit8"), QStringLiteral("单位名称："), 2, 0);
    Edit20 = addChoice(QStringLiteral("Edit20"), QStringLiteral("单位级别："), 2, 1);
    Edit5 = addLine(QStringLiteral("Edit5"), QStringLiteral("打印名称："), 3, 0);
    Edit6 = addLine(QStringLiteral("Edit6"), QStringLiteral("打印电话："), 3, 1);
    Edit9 = addLine(QStringLiteral("Edit9"), QStringLiteral("联 系 人："), 4, 0);
    Edit7 = addLine(QStringLiteral("Edit7"), QStringLiteral("传  真："), 4, 1);
    Edit10 = addLine(QStringLiteral("Edit10"), QStringLiteral("公司负责人："), 5, 0);
    Edit11 = addLine(QStringLiteral("Edit11"), QStringLiteral("对帐人："), 5, 1);
    Edit12 = addLine(QStringLiteral("Edit12"), QStringLiteral("电  话："), 6, 0);
    Edit13 = addLine(QStringLiteral("Edit13"), QStringLiteral("邮政编码："), 6, 1);
    Edit14 = addLine(QStringLiteral("Edit14"), QStringLiteral("地      址："), 7, 0, 2);
    Edit17 = addLine(QStringLiteral("Edit17"), QStringLiteral("备    注："), 8, 0, 2);
    Edit18 = addDate(QStringLiteral("Edit18"), QStringLiteral("成立时间："), 9, 0);
    Edit19 = addDate(QStringLiteral("Edit19"), QStringLiteral("修改时间："), 9, 1);
    Edit18->setAllowEmpty(true);
    Edit19->setAllowEmpty(true);
    // Stamped by the save itself: nothing typed there would be kept.
    Edit19->setReadOnly(true);
    check2 = addCheck(QStringLiteral("check2"), QStringLiteral("使用系统"), 10, 0);
    check2->setChecked(true);
    // Holds the picked parent's code. It stays hidden and is read by picked and by the code rule
    // in checkCommon.
    Edit21 = new QLineEdit(this);
    Edit21->setObjectName(QStringLiteral("Edit21"));
    Edit21->hide();
    // Five characters matches the longest code the branch tree shows.
    Edit1->setMaxLength(5);
    Edit13->setMaxLength(6);
    for (QLineEdit *e : {Edit1, Edit3, Edit8, Edit5, Edit9, Edit10, Edit12})
        e->setMinimumWidth(180);
    // The leading empty item lets a branch carry no level; the other items are the 通用资料 rows of 分类
    // 单位级别, in ID order.
    Edit20->addItem(QString());
    for (const auto &row : SystemDb().query(QStringLiteral("select 名称 from 通用资料 where 分类=? ORDER BY ID"),
                                            {QStringLiteral("单位级别")}).rows)
        Edit20->addItem(row.value(0).toString().trimmed());
    for (QLineEdit *e : {Edit1, Edit2})
        connect(e, &QLineEdit::editingFinished, this, [e] { e->setText(e->text().toUpper()); });

    SeSkinButton3 = addButton(QStringLiteral("SeSkinButton3"), QStringLiteral("新 增 (&A)"), [this] { SeSkinButton3Click(); });
    SeSkinButton4 = addButton(QStringLiteral("SeSkinButton4"), QStringLiteral("修 改 (&M)"), [this] { SeSkinButton4Click(); });
    SeSkinButton6 = addButton(QStringLiteral("SeSkinButton6"), QStringLiteral("退 出 (&Q)"), [this] { reject(); });
    setEnterOrder({Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12, Edit13,
                   Edit14, Edit17, Edit18, Edit20},
                  nullptr, false);
    // Enter in the read-only change date moves on to the level choice.
    new EnterNavigator({Edit19}, Edit20, this);
}

void TF_xt_dwsznew::setMode(const QString &mode)
{
    const bool adding = mode == QStringLiteral("新增");
    // Adding has no change date to show and must allow a new code. Changing keeps the code fixed,
    // since writeRow only writes it when adding.
    Edit19->setVisible(!adding);
    labelOf(Edit19)->setVisible(!adding);
    SeSkinButton4->setVisible(!adding);
    SeSkinButton3->setVisible(adding);
    Edit1->setEnabled(adding);
    setFixedSize(sizeHint());
}

void TF_xt_dwsznew::fillFromList()
{
    // With no list or no current row, the form is left empty.
    if (!listData || listData->recNo() < 0)
        return;
    fillFields({{Edit1, "单位编码"}, {Edit2, "数字码"}, {Edit3, "所属省份"}, {Edit20, "单位级别"}, {Edit8, "单位名称"},
                {Edit4, "上级单位"}, {Edit5, "打印名称"}, {Edit6, "打印电话"}, {Edit14, "单位地址"}, {Edit9, "联系人"},
                {Edit10, "公司负责人"}, {Edit11, "对帐人"}, {Edit12, "联系电话"}, {Edit13, "邮编"}, {Edit7, "传真"},
                {Edit17, "备注"}},
               *listData);
    Edit18->setText(listData->text(QStringLiteral("成立时间")));
    Edit19->setText(listData->text(QStringLiteral("修改时间")));
    check2->setChecked(listData->value(QStringLiteral("系统使用")).toInt() == 1);
    // Cleared so that, when changing a row, the parent-code rule stays silent until a new parent
    // is picked.
    Edit21->clear();
}

void TF_xt_dwsznew::picked(const QString &)
{
    const QString parent = Edit21->text().trimmed();
    // Seeds only an empty, editable code, which means adding, and only after a parent came back; a
    // typed code is never overwritten.
    if (parent.isEmpty() || !Edit1->text().trimmed().isEmpty() || !Edit1->isEnabled())
        return;
    Edit1->setFocus();
    Edit1->setText(parent);
    // The code may grow by exactly one character: parent A1 fills in A1 and leaves room for one
    // more, as in A12.
    Edit1->setMaxLength(parent.isEmpty() ? 5 : parent.size() + 1);
}

bool TF_xt_dwsznew::checkCommon(bool adding)
{
    // Trimmed and uppercased back into the fields, so the checks and the save see the same text.
    Edit1->setText(Edit1->text().trimmed().toUpper());
    Edit2->setText(Edit2->text().trimmed().toUpper());
    const QString code = Edit1->text();
    if (code.isEmpty())
        return refuse(QStringLiteral("单位编码不能为空！"), Edit1);
    // Codes are counted and compared as single-byte letters and digits.
    if (adding && !isCodeText(code))
        return refuse(QStringLiteral("单位编码只能由字母和数字组成！"), Edit1);
    if (Edit3->text().trimmed().isEmpty())
        return refuse(QStringLiteral("所属地区不能为空！"), Edit3);
    if (Edit8->text().trimmed().isEmpty())
        return refuse(QStringLiteral("单位名称不能为空！"), Edit8);
    // Only an existing one-character code counts as the head office and skips the parent checks;
    // adding always needs a parent.
    const bool headOffice = !adding && code.size() == 1;
    if (!headOffice && Edit4->text().trimmed().isEmpty())
        return refuse(QStringLiteral("上级单位不能为空！"), Edit4);
    if (!headOffice) {
        // Edit21 is empty unless a parent was picked while this dialog was open, and then the rule
        // tests nothing.
        const QString rule = BranchCodeRuleError(Edit21->text(), code);
        if (!rule.isEmpty())
            return refuse(rule, Edit1);
    }
    if (!Edit18->isAcceptable())
        return refuse(DateEdit::formatMessage(), Edit18);
    return true;
}

void TF_xt_dwsznew::writeRow(DataSet &ds, bool adding)
{
    // The code is written only when adding; a change keeps the stored one.
    if (adding)
        ds.setValue(QStringLiteral("单位编码"), Edit1->text().trimmed());
    writeFields({{Edit2, "数字码"}, {Edit3, "所属省份"}, {Edit20, "单位级别"}, {Edit8, "单位名称"}, {Edit4, "上级单位"},
                 {Edit5, "打印名称"}, {Edit6, "打印电话"}, {Edit14, "单位地址"}, {Edit9, "联系人"},
                 {Edit10, "公司负责人"}, {Edit11, "对帐人"}, {Edit12, "联系电话"}, {Edit13, "邮编"}, {Edit7, "传真"},
                 {Edit17, "备注"}},
                ds);
    ds.setValue(QStringLiteral("系统使用"), check2->isChecked() ? 1 : 0);
    // An empty founding date is not written, so changing a row keeps its stored date.
    if (!Edit18->isEmptyDate())
        ds.setValue(QStringLiteral("成立时间"), Edit18->text().trimmed());
    if (!adding)
        ds.setValue(QStringLiteral("修改时间"), ServerClock::today());
}

bool TF_xt_dwsznew::SeSkinButton3Click()
{
    if (!checkCommon(true))
        return false;
    const QString code = Edit1->text();
    DbConnection &db = SystemDb();
    // A code another workstation saves at the same instant is found by the
    // check when the save runs again.
    const bool saved = saveUnderKey(db, [&] {
        Transaction tx(db);
        // The duplicate check sits inside both the transaction and the repeatable save, so each
        // attempt runs it again.
        if (db.scalar(QStringLiteral("select count(*) from 单位设置 where 单位编码=?"), {code}).toInt() > 0)
            return refuseLater(QStringLiteral("本单位编码已经存在，请输入新的单位编码！"), Edit1);
        DataSet own(&db);
        // A data set of its own, opened on this code, keeps the insert off the list's data set;
        // setTable names the table the post writes to.
        own.open(QStringLiteral("select * from 单位设置 where 单位编码=?"), {code});
        own.setTable(QStringLiteral("单位设置"));
        own.insert();
        writeRow(own, true);
        own.post();
        logAction(code, QStringLiteral("新增单位"), QStringLiteral("新增"));
        tx.commit();
        return true;
    });
    // A refusal raised inside the save is shown only after the save has returned.
    if (!saved)
        return showRefusal();
    Msg::information(QStringLiteral("操作成功！"), TitleSystem(), this);
    if (listData)
        listData->reopen();
    accept();
    return true;
}

bool TF_xt_dwsznew::SeSkinButton4Click()
{
    if (!listData || listData->recNo() < 0)
        return false;
    if (!checkCommon(false))
        return false;
    const QString code = Edit1->text();
    DbConnection &db = SystemDb();
    DataSet own(&db);
    // The row is reloaded by the list row's ID rather than edited in the list, so a row deleted
    // meanwhile is caught.
    own.open(QStringLiteral("select * from 单位设置 where ID=?"), {listData->value(QStringLiteral("ID"))});
    if (own.isEmpty())
        return refuse(QStringLiteral("本单位已被删除，请重新查询！"), Edit1);
    own.setTable(QStringLiteral("单位设置"));
    {
        Transaction tx(db);
        own.edit();
        writeRow(own, false);
        own.post();
        logAction(code, QStringLiteral("修改单位"), QStringLiteral("修改"));
        tx.commit();
    }
    Msg::information(QStringLiteral("操作成功！"), TitleSystem(), this);
    listData->reopen();
    accept();
    return true;
}
