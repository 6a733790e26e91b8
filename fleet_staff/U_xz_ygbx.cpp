/*
 * Implements the rewards-and-penalties list and its entry dialog. The list queries 员工表现 either by
 * date range, name, kind and branch or through the find panel. Adding and changing open a modal
 * TF_xz_srygbx, which is given the list through setList and the mode in edita ("新增" or "修改"). The
 * dialog either inserts a row stamped with the operator's branches from FrmQdck, or writes the
 * values into the list's current row; each path logs and commits in one transaction.
 */
#include "fleet_staff/U_xz_ygbx.h"
#include "fleet_staff/fleet.h"
#include "platform/ui/memoedit.h"
#include "shell/U_report.h"
#include "shell/U_Qdck.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

// Both handles point at windows while they exist. The dialog one is pointed at a stack object and
// turns null when that object is destroyed.
QPointer<TF_xz_ygbx> F_xz_ygbx;
QPointer<TF_xz_srygbx> F_xz_srygbx;

TF_xz_ygbx::TF_xz_ygbx() : WorkWindow(QStringLiteral("员工表现"))
{
    setObjectName(QStringLiteral("F_xz_ygbx"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("员工表现"));

    frame->addEditCommands({QStringLiteral("bbTianJia"), QStringLiteral("添加"), [this] { bbTianJiaClick(); }},
                           {QStringLiteral("bbSave"), QStringLiteral("修改"), [this] { bbSaveClick(); }},
                           {QStringLiteral("bbDel"), QStringLiteral("删除"), [this] { bbDelClick(); }});
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addRefresh();
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { bbPrintClick(); });
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("员工表现.xlsx"),
                     QStringLiteral("导出员工表现"));
    frame->addColumnFilterToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addFindToggle(QStringLiteral("bbshanchu"));
    frame->addExit();
    frame->setRowCommands({QStringLiteral("bbSave"), QStringLiteral("bbDel"), QStringLiteral("bbshuaxin"),
                           QStringLiteral("bbPrint")},
                          true);
    frame->setRowCommandsEnabled(false);

    // Produces the branch condition on Filiale1 for the main query.
    edit3 = frame->addBranchScope(QStringLiteral("edit3"), QStringLiteral("Check1"));
    edit1 = frame->addText(QStringLiteral("edit1"), QStringLiteral("姓名"));
    edit2 = frame->addChoice(QStringLiteral("edit2"), QStringLiteral("性质"),
                             {QString(), QStringLiteral("奖励"), QStringLiteral("惩罚")});
    // Sets frame->date1 and frame->date2, which bbchaxClick always applies as an inclusive range.
    frame->addDateRange(QStringLiteral("奖惩日期"));
    frame->filterBreak();
    QList<FieldChoice> find;
    for (const char *c : {"姓名", "奖惩日期", "性质", "奖惩原因", "处理结果"})
        find.append({QString::fromUtf8(c), QString::fromUtf8(c)});
    // A find-panel search runs Buttonz5Click rather than bbchaxClick.
    frame->addFindPanel(find, QStringLiteral("姓名"), true, [this] { Buttonz5Click(); });

    QList<GridColumn> cols;
    for (const char *c : {"姓名", "奖惩日期", "性质", "奖惩原因", "处理结果", "备注"})
        cols << GridColumn::text(QString::fromUtf8(c));
    MainGrid->setColumns(cols);
}

// The date range always applies, and name and kind add a condition only when filled. Newest dates
// come first.
bool TF_xz_ygbx::bbchaxClick()
{
    SqlWhere w;
    w.add(QStringLiteral("奖惩日期 BETWEEN ? and ?"), {frame->date1->text(), frame->date2->text()})
        .contains(QStringLiteral("姓名"), edit1->text().trimmed())
        .contains(QStringLiteral("性质"), edit2->currentText().trimmed())
        .add(edit3->clause(QStringLiteral("Filiale1")));
    return frame->runQuery(QStringLiteral("select * from 员工表现") + w.text() + QStringLiteral(" ORDER BY 奖惩日期 DESC"),
                           w.params());
}

// Uses only the find panel's condition and its own branch scope; the main filter fields are
// ignored here.
bool TF_xz_ygbx::Buttonz5Click()
{
    SqlWhere w;
    w.add(frame->findPanel->condition()).add(frame->findPanel->scope->clause(QStringLiteral("Filiale1")));
    return frame->runQuery(QStringLiteral("select * from 员工表现") + w.text() + QStringLiteral(" ORDER BY 奖惩日期 DESC"),
                           w.params());
}

// The dialog lives on the stack for the duration of the modal call. The global handle lets other
// code reach it meanwhile.
void TF_xz_ygbx::bbTianJiaClick()
{
    TF_xz_srygbx dlg(this);
    F_xz_srygbx = &dlg;
    dlg.edita = QStringLiteral("新增");
    dlg.setList(this);
    dlg.showModal();
}

// Requires a current row. The dialog is filled with the row's trimmed values, and its save writes
// them back to that same row.
void TF_xz_ygbx::bbSaveClick()
{
    if (CDS_SQL->recNo() < 0)
        return;
    TF_xz_srygbx dlg(this);
    F_xz_srygbx = &dlg;
    dlg.edita = QStringLiteral("修改");
    dlg.setList(this);
    dlg.Edit1->setText(CDS_SQL->trimmed(QStringLiteral("姓名")));
    dlg.Edit2->setText(CDS_SQL->trimmed(QStringLiteral("奖惩日期")));
    SetChoice(dlg.edit4, CDS_SQL->trimmed(QStringLiteral("性质")));
    dlg.edit3->setPlainText(CDS_SQL->trimmed(QStringLiteral("奖惩原因")));
    dlg.edit5->setPlainText(CDS_SQL->trimmed(QStringLiteral("处理结果")));
    dlg.edit6->setPlainText(CDS_SQL->trimmed(QStringLiteral("备注")));
    dlg.showModal();
}

// Requires both a current row and a non-empty ID before asking for confirmation.
void TF_xz_ygbx::bbDelClick()
{
    if (CDS_SQL->recNo() < 0 || CDS_SQL->trimmed(QStringLiteral("ID")).isEmpty())
        return;
    if (!Msg::question(QStringLiteral("请确认是否要删除"), TitleSystem(), this, Msg::Icon::Information))
        return;
    UiServices::removeLogged(*CDS_SQL, QString(), QStringLiteral("删除员工表现"), QStringLiteral("删除"), windowTitle());
}

// Prints exactly what the grid's model holds, including any filtering on the grid.
void TF_xz_ygbx::bbPrintClick()
{
    PrintList(QStringLiteral("员工"), QStringLiteral("员工表现表"), QStringLiteral("报表名称:员工表现表"), windowTitle(),
              CDS_SQL->model());
}

TF_xz_srygbx::TF_xz_srygbx(QWidget *parent) : EntryDialog(QStringLiteral("员工表现——属性"), parent)
{
    setObjectName(QStringLiteral("F_xz_srygbx"));
    // Leaves only the title bar and the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    bbTianJia = addTool(QStringLiteral("bbTianJia"), QStringLiteral("添加"), [this] { bbTianJiaClick(); });
    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("保存"), [this] { bbSaveClick(); });
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });
    Edit1 = addLine(QStringLiteral("Edit1"), QStringLiteral("姓名"), 0, 0);
    Edit2 = addDate(QStringLiteral("Edit2"), QStringLiteral("奖惩日期"), 0, 1);
    edit4 = addChoice(QStringLiteral("edit4"), QStringLiteral("性质"), 1, 0);
    edit4->addItems({QString(), QStringLiteral("奖励"), QStringLiteral("惩罚")});
    // Each memo spans two columns on its own row and is capped at 70 pixels high.
    auto memo = [this](const char *name, const char *label, int row) {
        auto *m = new MemoEdit;
        m->setObjectName(QString::fromUtf8(name));
        m->setMaximumHeight(70);
        place(m, QString::fromUtf8(label), row, 0, 2);
        return m;
    };
    edit3 = memo("edit3", "奖惩原因", 2);
    edit5 = memo("edit5", "处理结果", 3);
    edit6 = memo("edit6", "备注", 4);
    setEnterOrder({Edit1, Edit2, edit4, edit3, edit5, edit6});
    // A new entry defaults to today's date.
    Edit2->setDate(DateEdit::today());
}

// Clears the fields for another entry. The date is left as it is.
void TF_xz_srygbx::bbTianJiaClick()
{
    Edit1->clear();
    edit4->setCurrentIndex(0);
    for (MemoEdit *m : {edit3, edit5, edit6})
        m->clear();
}

// The name is required, and checkInputText can refuse further. The order of values matches both
// the insert's columns and the loop in the change path.
bool TF_xz_srygbx::bbSaveClick()
{
    if (Edit1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("姓名不能为空"), Edit1, TitleInfo());
    if (!checkInputText())
        return false;
    const QVariantList values{Edit1->text().trimmed(), Edit2->text(), edit4->currentText().trimmed(),
                              edit3->toPlainText().trimmed(), edit5->toPlainText().trimmed(),
                              edit6->toPlainText().trimmed()};
    DbConnection &db = FleetDb();
    // Insert path. The branch IDs and names of the operator come from FrmQdck. The row, its log
    // entry and the commit share one transaction.
    if (edita == QStringLiteral("新增")) {
        {
            Transaction tx(db);
            db.exec(QStringLiteral("insert into 员工表现 (姓名,奖惩日期,性质,奖惩原因,处理结果,备注,Filiale1,Filiale1N,"
                                   "Filiale2,Filiale2N) values (?,?,?,?,?,?,?,?,?,?)"),
                    values + QVariantList{FrmQdck->Filiale1ID, FrmQdck->Filiale1, FrmQdck->Filiale2ID, FrmQdck->Filiale2});
            logAction(QString(), QStringLiteral("新增员工表现"), QStringLiteral("新增"));
            tx.commit();
        }
        Msg::information(QStringLiteral("保存成功！"), TitleSystem(), this);
        accept();
        // m_list is null if the list window has gone, and the list is reopened only if it was
        // open. Row commands follow the new record count.
        if (m_list && m_list->CDS_SQL->isOpen()) {
            m_list->CDS_SQL->reopen();
            m_list->frame->setRowCommandsEnabled(m_list->CDS_SQL->recordCount() > 0);
        }
        return true;
    }
    // Change path. It needs the list and a current row in it; otherwise it returns false with no
    // message.
    DataSet *ds = m_list ? m_list->CDS_SQL : nullptr;
    if (!ds || ds->recNo() < 0)
        return false;
    {
        Transaction tx(db);
        // The values go into the current row of the list's data set. On any exception the edit is
        // cancelled and the exception rethrown, so the commit is skipped. The branch columns are
        // not changed.
        ds->edit();
        try {
            int i = 0;
            for (const char *c : {"姓名", "奖惩日期", "性质", "奖惩原因", "处理结果", "备注"})
                ds->setValue(QString::fromUtf8(c), values[i++]);
            ds->post();
            logAction(QString(), QStringLiteral("修改员工表现"), QStringLiteral("修改"));
            tx.commit();
        } catch (...) {
            ds->cancel();
            throw;
        }
    }
    Msg::information(QStringLiteral("修改成功！"), TitleSystem(), this);
    accept();
    return true;
}
