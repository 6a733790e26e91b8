/*
 * Records one personnel change (人事变更) for an employee whose current data comes from a TF_xz_ygzl
 * editor, via prefill. Read-only lines show the employee as they stand, and choices take the new
 * branch, employee type, department, post and date. edita tracks the name of the branch chosen in
 * edit11. Saving locks the employee's row, writes a history row from the stored values, updates
 * 员工档案 with extra dates or leaving status depending on the change type, and commits only when
 * exactly one employee row changed. Afterwards the new values go back to the editor.
 */
#include "fleet_staff/U_xz_rsbg.h"
#include "fleet_staff/U_xz_ygzl.h"
#include "fleet_staff/fleet.h"
#include "shell/U_Qdck.h"
#include "system/common.h"
#include "platform/db/connection.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

QPointer<TF_xz_rsbg> F_xz_rsbg;

QStringList TF_xz_rsbg::changeTypes()
{
    return {QStringLiteral("修改"), QStringLiteral("转正"), QStringLiteral("调动"), QStringLiteral("晋升"),
            QStringLiteral("降职"), QStringLiteral("辞职"), QStringLiteral("辞退"), QStringLiteral("除名")};
}

// Only these three change types mark the employee as having left.
bool TF_xz_rsbg::isLeaving(const QString &type)
{
    return type == QStringLiteral("辞职") || type == QStringLiteral("辞退") || type == QStringLiteral("除名");
}

TF_xz_rsbg::TF_xz_rsbg(QWidget *parent) : EntryDialog(QStringLiteral("人事变更"), parent)
{
    setObjectName(QStringLiteral("F_xz_rsbg"));
    auto ro = [this](const char *name, const char *label, int row, int col) {
        QLineEdit *e = addLine(QString::fromUtf8(name), QString::fromUtf8(label), row, col);
        e->setReadOnly(true);
        return e;
    };
    edit1 = ro("edit1", "员工号", 0, 0);
    edit2 = ro("edit2", "姓名", 0, 1);
    edit3 = ro("edit3", "单位编码", 1, 0);
    edit4 = ro("edit4", "单位名称", 1, 1);
    edit5 = ro("edit5", "部门名称", 2, 0);
    edit6 = ro("edit6", "职位名称", 2, 1);
    edit7 = ro("edit7", "员工状态", 3, 0);
    edit8 = ro("edit8", "转正时间", 3, 1);
    edit9 = ro("edit9", "离司时间", 4, 0);
    edit10 = addChoice(QStringLiteral("edit10"), QStringLiteral("变更类型"), 5, 0);
    // The empty first item forces a choice; SeSkinButton2Click refuses an empty type.
    edit10->addItems(QStringList{QString()} + changeTypes());
    edit11 = addChoice(QStringLiteral("edit11"), QStringLiteral("新单位"), 5, 1);
    edit12 = addChoice(QStringLiteral("edit12"), QStringLiteral("员工类型"), 6, 0);
    edit12->addItems({QString(), QStringLiteral("普通员工"), QStringLiteral("司机"), QStringLiteral("业务员")});
    edit13 = addChoice(QStringLiteral("edit13"), QStringLiteral("新部门"), 6, 1);
    edit13->addItem(QString());
    edit13->addItems(LookupNames(QStringLiteral("部门名称")));
    edit14 = addChoice(QStringLiteral("edit14"), QStringLiteral("新职位"), 7, 0);
    edit14->addItem(QString());
    edit14->addItems(LookupNames(QStringLiteral("职位名称")));
    edit15 = addDate(QStringLiteral("edit15"), QStringLiteral("变更时间"), 7, 1);
    // The date may be left empty while editing, so the save checks it explicitly.
    edit15->setAllowEmpty(true);
    edit16 = addLine(QStringLiteral("edit16"), QStringLiteral("备注"), 8, 0, 2);
    SeSkinButton2 = addButton(QStringLiteral("SeSkinButton2"), QStringLiteral("保  存"), [this] { SeSkinButton2Click(); });
    SeSkinButton3 = addButton(QStringLiteral("SeSkinButton3"), QStringLiteral("退  出"), [this] { reject(); });
    setEnterOrder({edit10, edit11, edit12, edit13, edit14, edit15, edit16});

    edit15->setDate(DateEdit::today());
    FillBranchChoice(edit11);
    connect(edit11, &QComboBox::currentIndexChanged, this, [this] { edit11Change(); });
    // The choice starts at the logged-in user's branch. edita is set directly afterwards, so it
    // holds that branch's name whether or not the change handler ran.
    SetChoice(edit11, FrmQdck ? FrmQdck->Filiale1ID.trimmed() : QString());
    edita = FrmQdck ? FrmQdck->Filiale1 : QString();
}

void TF_xz_rsbg::edit11Change()
{
    // edita becomes the 单位名称 of the chosen code. When no row matches, the previous name is kept.
    const RowSet rs =
        FleetDb().query(QStringLiteral("select 单位名称 from 单位设置 where 单位编码=?"), {BranchCodeOf(edit11)});
    if (!rs.rows.isEmpty())
        edita = rs.rows.first().value(0).toString().trimmed();
}

// Must run before the save so that edit1 holds the employee number and m_editor is set. Without
// it, edit1 is empty and the save finds no employee.
void TF_xz_rsbg::prefill(TF_xz_ygzl *editor)
{
    m_editor = editor;
    auto t = [](const QWidget *w) { return fieldText(w).trimmed(); };
    edit1->setText(t(editor->Edit8));
    edit2->setText(t(editor->Edit9));
    edit3->setText(BranchCodeOf(editor->Edit1));
    edit4->setText(t(editor->Edit2));
    edit5->setText(t(editor->Edit3));
    edit6->setText(t(editor->Edit4));
    edit7->setText(t(editor->Edit5));
    edit8->setText(t(editor->edit32));
    edit9->setText(t(editor->Edit6));
    SetChoice(edit11, BranchCodeOf(editor->Edit1));
    // Assigned after SetChoice so that the editor's shown branch name wins over any name the
    // change handler looked up.
    edita = t(editor->Edit2);
    SetChoice(edit12, t(editor->Edit10));
    SetChoice(edit13, t(editor->Edit3));
    SetChoice(edit14, t(editor->Edit4));
    editb = t(editor->Edit10);
}

bool TF_xz_rsbg::SeSkinButton2Click()
{
    // Checked in form order; the first empty value is refused and its control is named with the
    // message.
    const QString type = fieldText(edit10).trimmed();
    if (type.isEmpty())
        return refuse(QStringLiteral("变更类型不能为空！"), edit10);
    const QString branch = BranchCodeOf(edit11);
    if (branch.isEmpty())
        return refuse(QStringLiteral("新单位不能为空！"), edit11);
    const QString employeeType = fieldText(edit12).trimmed();
    if (employeeType.isEmpty())
        return refuse(QStringLiteral("员工类型不能为空！"), edit12);
    const QString department = fieldText(edit13).trimmed();
    if (department.isEmpty())
        return refuse(QStringLiteral("新部门不能为空！"), edit13);
    const QString post = fieldText(edit14).trimmed();
    if (post.isEmpty())
        return refuse(QStringLiteral("新职位不能为空！"), edit14);
    const QString date = edit15->text().trimmed();
    if (date.isEmpty())
        return refuse(QStringLiteral("变更日期不能为空！"), edit15);
    if (!checkInputText())
        return false;
    const QString number = edit1->text().trimmed();
    DbConnection &db = FleetDb();
    bool applied = false;
    {
        Transaction tx(db);
        // The employee's row taken first: what the change records as before
        // is the row as it stands now, also after a change committed at
        // another workstation since this dialog opened.
        const RowSet before =
            db.takeRows(QStringLiteral("员工档案"), QStringLiteral("员工号=?"), {number}) == 1
                ? db.query(QStringLiteral("select 单位名称, 单位编码, 部门名称, 职位名称, 员工类型 from 员工档案 "
                                          "where 员工号=?"),
                           {number})
                : RowSet();
        if (!before.rows.isEmpty()) {
            // The index follows the select list: 0 单位名称, 1 单位编码, 2 部门名称, 3 职位名称, 4 员工类型.
            const auto was = [&before](int i) { return before.rows.first().value(i).toString().trimmed(); };
            db.exec(QStringLiteral("insert into 人事变更 (员工号,姓名,变更类型,原单位,原单位编码,原部门,原职位,原员工类型,"
                                   "新单位,新单位编码,新部门,新职位,新员工类型,变更时间,备注) "
                                   "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                    {number, edit2->text().trimmed(), type, was(0), was(1), was(2), was(3), was(4), edita.trimmed(),
                     branch, department, post, employeeType, date, edit16->text().trimmed()});
            QString sql =
                QStringLiteral("update 员工档案 set 单位编码=?, 单位名称=?, 员工类型=?, 部门名称=?, 职位名称=?, 变更时间=?");
            QVariantList bound{branch, edita.trimmed(), employeeType, department, post, date};
            // For example, 转正 also sets 转正时间 to the change date, while 辞职 sets 离司时间 and sets both
            // 工作状态 and 员工状态 to 离职. Any other type updates only the six base columns.
            if (type == QStringLiteral("转正")) {
                sql += QStringLiteral(", 转正时间=?");
                bound << date;
            } else if (isLeaving(type)) {
                sql += QStringLiteral(", 离司时间=?, 工作状态=?, 员工状态=?");
                bound << date << QStringLiteral("离职") << QStringLiteral("离职");
            }
            // The number is bound last to match the trailing where clause, after any extra columns
            // that were added.
            bound << number;
            // Exactly the employee's own row, never a new one.
            applied = db.exec(sql + QStringLiteral(" where 员工号=?"), bound) == 1;
        }
        if (applied) {
            logAction(number, QStringLiteral("新增人事变更"), QStringLiteral("新增"));
            tx.commit();
        }
    }
    // Both a missing employee and an update that changed no row end here, with nothing committed.
    if (!applied)
        return refuse(QStringLiteral("本员工号不存在，请检查！"), nullptr);
    Msg::information(QStringLiteral("人事变更保存成功！"), TitleSystem(), this);
    accept();
    // The editor may have closed meanwhile; m_editor is a QPointer, so it is only told of the
    // change when it still exists.
    if (m_editor)
        m_editor->applyChange({type, branch, edita.trimmed(), employeeType, department, post, date});
    return true;
}
