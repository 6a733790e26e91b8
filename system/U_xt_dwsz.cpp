/*
 * Lists the 单位设置 table in a filterable grid and runs add, change and delete on its rows. The
 * constructor registers the frame commands and the filter fields. 查询 builds a parameterised where
 * clause from the four filters and runs it through the frame. 新增 and 修改 open the branch editor
 * modally on the stack and hand it CDS_SQL, so the editor can read the current row and reopen the
 * list after saving. 删除 checks for the head office, sub-branches and operators before it removes
 * the row with a log entry.
 */
#include "system/U_xt_dwsz.h"
#include "system/U_xt_dwsznew.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QLineEdit>
#include <QPushButton>

// Points at the open window; the QPointer becomes null once the window is destroyed.
QPointer<TF_xt_dwsz> F_xt_dwsz;

namespace {
const char *const kSelect =
    "select ID, 单位编码, 数字码, 所属省份, 单位级别, 单位名称, 上级单位, 打印名称, 打印电话, 单位地址, 联系人, "
    "公司负责人, 对帐人, 联系电话, 邮编, 传真, 备注, 成立时间, 修改时间, 系统使用 from 单位设置";
}

TF_xt_dwsz::TF_xt_dwsz() : WorkWindow(QStringLiteral("单位设置"))
{
    setObjectName(QStringLiteral("F_xt_dwsz"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("单位设置"));

    frame->addEditCommands({QStringLiteral("bbDanju"), QStringLiteral("新增"), [this] { bbDanjuClick(); }},
                           {QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); }},
                           {QStringLiteral("bbshanchu"), QStringLiteral("删除"), [this] { bbshanchuClick(); }});
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addRefresh();
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("单位资料.xlsx"),
                     QStringLiteral("导出单位资料"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"));
    frame->addExit();
    frame->setRowCommands({QStringLiteral("bbxiugai"), QStringLiteral("bbshanchu"), QStringLiteral("bbshuaxin"),
                           QStringLiteral("bbSaveAs")});
    // Row commands start disabled, because before any query there is no row for them to act on.
    frame->setRowCommandsEnabled(false);

    Edit1 = frame->addText(QStringLiteral("Edit1"), QStringLiteral("单位编码"));
    Edit2 = frame->addText(QStringLiteral("Edit2"), QStringLiteral("单位名称"));
    Edit3 = frame->addText(QStringLiteral("Edit3"), QStringLiteral("打印名称"));
    Edit4 = frame->addText(QStringLiteral("Edit4"), QStringLiteral("数字码"));
    frame->filterBreak();
    // 数字码 is saved in capitals by the editor, so the filter is trimmed and uppercased when editing
    // ends; the query uppercases it again, so a value typed without leaving the field still
    // matches.
    connect(Edit4, &QLineEdit::editingFinished, this, [this] { Edit4->setText(Edit4->text().trimmed().toUpper()); });
    new EnterNavigator({Edit1, Edit2, Edit3, Edit4}, nullptr, this);

    QList<GridColumn> cols;
    for (const char *c : {"单位编码", "数字码", "所属省份", "单位级别", "单位名称", "上级单位", "打印名称", "打印电话",
                          "单位地址", "联系人", "公司负责人", "对帐人", "联系电话", "邮编", "传真", "备注", "成立时间",
                          "修改时间"})
        cols << GridColumn::text(QString::fromUtf8(c));
    // 系统使用 holds 1 or 0 and is shown as a check box.
    cols << GridColumn::check(QStringLiteral("系统使用"));
    MainGrid->setColumns(cols);
    MainGrid->setAlternateColour(QColor(219, 236, 247));
}

bool TF_xt_dwsz::bbchaxClick()
{
    SqlWhere where;
    where.contains(QStringLiteral("单位编码"), Edit1->text().trimmed())
        .contains(QStringLiteral("单位名称"), Edit2->text().trimmed())
        .contains(QStringLiteral("打印名称"), Edit3->text().trimmed())
        .contains(QStringLiteral("数字码"), Edit4->text().trimmed().toUpper());
    // Each filter becomes a contains condition, with its value passed as a parameter. Ordering by
    // 单位编码 puts a parent such as A before its sub-branches A1 and A2.
    return frame->runQuery(QString::fromUtf8(kSelect) + where.text() + QStringLiteral(" ORDER BY 单位编码"),
                           where.params());
}

void TF_xt_dwsz::bbDanjuClick()
{
    // The editor lives on the stack for the modal run, and F_xt_dwsznew tracks it only while it
    // exists.
    TF_xt_dwsznew dlg(this);
    F_xt_dwsznew = &dlg;
    dlg.setMode(QStringLiteral("新增"));
    dlg.listData = CDS_SQL;
    dlg.showModal();
}

void TF_xt_dwsz::bbxiugaiClick()
{
    // 修改 needs a current row; an empty 单位编码 means none is selected.
    if (CDS_SQL->trimmed(QStringLiteral("单位编码")).isEmpty()) {
        Msg::information(QStringLiteral("请先选择单位！"), TitleSystem(), this);
        return;
    }
    TF_xt_dwsznew dlg(this);
    F_xt_dwsznew = &dlg;
    dlg.setMode(QStringLiteral("修改"));
    dlg.listData = CDS_SQL;
    dlg.fillFromList();
    dlg.showModal();
}

void TF_xt_dwsz::bbshanchuClick()
{
    const QString code = CDS_SQL->trimmed(QStringLiteral("单位编码"));
    // A one-character code is the head office, and it is refused before any other check.
    if (code.size() == 1) {
        Msg::information(QStringLiteral("不能删除总公司！"), TitleInfo(), this);
        return;
    }
    if (code.isEmpty())
        return;
    DbConnection &db = SystemDb();
    // Sub-branches carry their parent's code as a prefix. For code A1 the pattern A1% counts A11,
    // A12 and so on, while the second condition leaves out A1 itself. likeEscape keeps any % or _
    // inside the code literal.
    if (db.scalar(QStringLiteral("select count(*) from 单位设置 where 单位编码 LIKE ? ESCAPE '\\' and 单位编码<>?"),
                  {likeEscape(code) + u'%', code}).toInt() > 0) {
        Msg::information(QStringLiteral("该单位还有下级单位，不能删除！"), TitleSystem(), this);
        return;
    }
    if (db.scalar(QStringLiteral("select count(*) from Tab_User where 单位编码=?"), {code}).toInt() > 0) {
        Msg::information(QStringLiteral("该单位还有操作人员，不能删除！"), TitleSystem(), this);
        return;
    }
    if (!Msg::question(QStringLiteral("请确认是否要删除"), TitleSystem(), this, Msg::Icon::Information))
        return;
    // The row is removed through removeLogged, which records 删除单位资料 against the code with this
    // window's title.
    UiServices::removeLogged(*CDS_SQL, code, QStringLiteral("删除单位资料"), QStringLiteral("删除"), windowTitle());
}
