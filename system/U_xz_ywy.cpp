/*
 * Runs an employee pick list over 员工档案, keyed by 员工号. Its filter bar builds a query from two
 * column choosers, their texts and a branch scope. 选择, or a double click, writes the current
 * employee into the caller fields that targets() maps for the tag held in Edita. Adding and
 * changing hand off to the personnel editor through a command target and are locked when no window
 * has registered that target. Deleting goes through deleteCurrent, which checks for operators and
 * asks first.
 */
#include "system/U_xz_ywy.h"
#include "system/common.h"
#include "shell/commands.h"
#include "platform/db/dataset.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"
#include "platform/ui/uiservices.h"

#include <QComboBox>
#include <QLineEdit>

QPointer<TF_xz_ywy> F_xz_ywy;

namespace {
// The select has no where clause and no ordering; bbchaxClick appends both. It fetches columns the
// grid does not show, such as 专业, 预交安全金 and 毕业院校.
const char *const kEmployeeSelect = "select 员工号,姓名,员工类型,部门名称,职位名称,性别,入司时间,变更时间,学历,专业,"
                            "员工状态,身份证号,预交安全金,单位编码,毕业院校 from 员工档案";
}

// The user editor has two tags, F_xt_xzyhgl and F_xt_xzyhgl.edit2, which write the same two
// fields, 员工号 and 姓名; every other caller gets only the name.
const PickTable &TF_xz_ywy::targets()
{
    const QString name = QStringLiteral("姓名");
    static const PickTable t({
        {QStringLiteral("F_zhidan"), QStringLiteral("F_zhidan"), {{QStringLiteral("yewy"), name}}},
        {QStringLiteral("F_yw_wtd"), QStringLiteral("F_yw_wtd"), {{QStringLiteral("edit12"), name}}},
        {QStringLiteral("F_fx_yjfx"), QStringLiteral("F_fx_yjfx"), {{QStringLiteral("edit1"), name}}},
        {QStringLiteral("F_dj_srrk"), QStringLiteral("F_dj_srrk"), {{QStringLiteral("Edit5"), name}}},
        {QStringLiteral("F_dj_zprz"), QStringLiteral("F_dj_zprz"), {{QStringLiteral("Edit10"), name}}},
        {QStringLiteral("F_xt_xzyhgl"), QStringLiteral("F_xt_xzyhgl"),
         {{QStringLiteral("Edit1"), QStringLiteral("员工号")}, {QStringLiteral("Edit2"), name}}},
        {QStringLiteral("F_xt_xzyhgl.edit2"), QStringLiteral("F_xt_xzyhgl"),
         {{QStringLiteral("Edit1"), QStringLiteral("员工号")}, {QStringLiteral("Edit2"), name}}},
    });
    return t;
}

TF_xz_ywy::TF_xz_ywy(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_xz_ywy"));
    setWindowTitle(QStringLiteral("选择员工"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("员工档案"), QStringLiteral("员工号"));

    frame->addCommand(QStringLiteral("bbSelect"), QStringLiteral("选择"), [this] { bbSelectClick(); });
    frame->addEditCommands({QStringLiteral("bbCopy"), QStringLiteral("添加"), [this] { bbCopyClick(); }},
                           {QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); }},
                           {QStringLiteral("bbDel"), QStringLiteral("删除"), [this] { bbDelClick(); }});
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addRefresh();
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("选择员工.xlsx"),
                     QStringLiteral("导出业务员资料"));
    frame->addExit();
    frame->setRowCommands({QStringLiteral("bbDel"), QStringLiteral("bbxiugai"), QStringLiteral("bbSelect"),
                           QStringLiteral("bbshuaxin"), QStringLiteral("bbSaveAs")},
                          true);
    // These row commands start disabled.
    frame->setRowCommandsEnabled(false);
    frame->setDoubleClickCommand(QStringLiteral("bbSelect"));
    // Adding and changing go through the personnel records' editor.
    const bool editor = Commands::hasTarget(editorTarget());
    frame->setLocked(QStringLiteral("bbCopy"), !editor);
    frame->setLocked(QStringLiteral("bbxiugai"), !editor);

    frame->titleLabel->setText(QStringLiteral("选择员工"));
    Edit2 = frame->addFieldChooser(QStringLiteral("Edit2"),
                                   {{QStringLiteral("姓名"), QStringLiteral("姓名")},
                                    {QStringLiteral("员工号"), QStringLiteral("员工号")},
                                    {QStringLiteral("员工类型"), QStringLiteral("员工类型")}},
                                   QStringLiteral("姓名"));
    Edit3 = frame->addText(QStringLiteral("Edit3"), QString());
    edit4 = frame->addFieldChooser(QStringLiteral("edit4"),
                                   {{QStringLiteral("部门名称"), QStringLiteral("部门名称")},
                                    {QStringLiteral("职位名称"), QStringLiteral("职位名称")}},
                                   QStringLiteral("部门名称"));
    edit5 = frame->addText(QStringLiteral("edit5"), QString());
    edit7 = frame->addBranchScope(QStringLiteral("edit7"), QStringLiteral("Check1"));
    frame->filterBreak();
    // Enter walks the filter controls in this order: chooser, text, chooser, text, then the branch
    // code.
    new EnterNavigator({Edit2->combo, Edit3, edit4->combo, edit5, edit7->code}, Edit2->combo, this);

    MainGrid->setColumns({GridColumn::text(QStringLiteral("员工号")), GridColumn::text(QStringLiteral("姓名")),
                          GridColumn::text(QStringLiteral("员工类型")), GridColumn::text(QStringLiteral("部门名称")),
                          GridColumn::text(QStringLiteral("职位名称")), GridColumn::text(QStringLiteral("性别")),
                          GridColumn::text(QStringLiteral("入司时间")), GridColumn::text(QStringLiteral("变更时间")),
                          GridColumn::text(QStringLiteral("学历")), GridColumn::text(QStringLiteral("员工状态")),
                          GridColumn::text(QStringLiteral("身份证号")).widthOf(160),
                          GridColumn::text(QStringLiteral("单位编码"))});
    resize(900, 520);
}

void TF_xz_ywy::pick(const QString &tag, QWidget *parent)
{
    ShowPickList(F_xz_ywy, &TF_xz_ywy::Edita, tag, parent);
}

bool TF_xz_ywy::bbchaxClick()
{
    // Each text is matched against the column its chooser currently names, and edit7 adds a 单位编码
    // clause for the chosen branch. The values travel separately in where.params(). Example: with
    // the chooser on 员工号 and the text " 10 ", the trimmed "10" is applied to 员工号. The where text
    // goes between the select and ORDER BY 员工号.
    SqlWhere where;
    where.contains(Edit2->column(), Edit3->text().trimmed())
        .contains(edit4->column(), edit5->text().trimmed())
        .add(edit7->clause(QStringLiteral("单位编码")));
    return frame->runQuery(QString::fromUtf8(kEmployeeSelect) + where.text() + QStringLiteral(" ORDER BY 员工号"),
                           where.params());
}

void TF_xz_ywy::bbSelectClick()
{
    // With no rows nothing is written and the list stays open; otherwise the current row is used.
    if (CDS_SQL->recordCount() == 0)
        return;
    targets().write(Edita.trimmed(), [this](const QString &c) { return CDS_SQL->value(c); });
    accept();
}

void TF_xz_ywy::bbCopyClick() { Commands::runTarget(editorTarget(), QString()); }

void TF_xz_ywy::bbxiugaiClick()
{
    // An empty trimmed 员工号 means there is no current employee, so nothing opens. The list
    // refreshes only when runTarget returns true.
    const QString number = CDS_SQL->trimmed(QStringLiteral("员工号"));
    if (number.isEmpty())
        return;
    if (Commands::runTarget(editorTarget(), number))
        frame->refresh();
}

void TF_xz_ywy::bbDelClick() { deleteCurrent(CDS_SQL, this); }

bool TF_xz_ywy::deleteCurrent(DataSet *rows, QWidget *owner)
{
    const QString number = rows->trimmed(QStringLiteral("员工号"));
    if (number.isEmpty())
        return false;
    // An employee whose 员工号 appears as a Tab_User User_Id is an operator, and is refused before
    // any question is asked.
    if (SystemDb().scalar(QStringLiteral("select count(*) from Tab_User where User_Id=?"), {number}).toInt() > 0) {
        Msg::information(QStringLiteral("该员工是系统操作人员，不能删除！"), TitleSystem(), owner);
        return false;
    }
    // Declining the question returns false and deletes nothing.
    if (!Msg::question(QStringLiteral("请确认是否要删除"), TitleSystem(), owner, Msg::Icon::Information))
        return false;
    // The log uses the owner window's title as its caption, so each list logs under its own name;
    // removeLogged's result is returned.
    return UiServices::removeLogged(*rows, number, QStringLiteral("删除员工档案"), QStringLiteral("删除"),
                                    owner->windowTitle());
}
