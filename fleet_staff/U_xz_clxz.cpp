/*
 * Two small pick lists, one for vehicles (TF_xz_clxz) and one for drivers (TF_xz_sij), sharing one
 * tool-bar builder and one branch scope. Each opens with the rows of the user's branch and those
 * below it. pick() shows the shared window with the caller's tag. 选择 writes columns of the current
 * row into the fields that the tag's targets() entry names, then closes. The vehicle list groups
 * by 类别 and logs opening and closing; the driver list does neither.
 */
#include "fleet_staff/U_xz_clxz.h"
#include "shell/U_Qdck.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/listframe.h"
#include "platform/ui/picklist.h"
#include "platform/ui/uiservices.h"

QPointer<TF_xz_clxz> F_xz_clxz;
QPointer<TF_xz_sij> F_xz_sij;

namespace {

SqlClause ownBranches()
{
    // true takes in the branches below. With no login window the branch code is empty, and the
    // code is passed untrimmed.
    return BranchScopeClause(QStringLiteral("单位编码"), FrmQdck ? FrmQdck->Filiale1ID : QString(), true);
}

// The tool bar of both lists: only 选择, 刷新 and 退出 act; the rest are there
// and do nothing.
void addCommands(ListFrame *frame, const QStringList &inert, std::function<void()> select,
                 std::function<void()> refresh)
{
    frame->addCommand(QStringLiteral("bbSelect"), QStringLiteral("选择"), std::move(select));
    // Each inert command uses its caption as its name and has an empty action.
    for (const QString &c : inert)
        frame->addCommand(c, c, [] {});
    frame->addCommand(QStringLiteral("bbshuaxin"), QStringLiteral("刷新"), std::move(refresh));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"));
    frame->addExit();
    // A double click runs 选择.
    frame->setDoubleClickCommand(QStringLiteral("bbSelect"));
    frame->titlePanel->hide();
}

} // namespace

const PickTable &TF_xz_clxz::targets()
{
    // Each tag writes 车牌号 into one field of the window with the same name as the tag.
    auto plate = [](const char *tag, const char *field) {
        return PickTarget{QString::fromUtf8(tag), QString::fromUtf8(tag),
                          {{QString::fromUtf8(field), QStringLiteral("车牌号")}}};
    };
    static const PickTable t({plate("F_yw_wtd", "edit6"), plate("F_cw_thfk", "edit2"), plate("F_cw_pltf", "edit2"),
                              plate("F_cw_plds", "edit2")});
    return t;
}

TF_xz_clxz::TF_xz_clxz(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_xz_clxz"));
    setWindowTitle(QStringLiteral("车辆资料"));
    setUpFrame(this);
    addCommands(frame, {QStringLiteral("新增"), QStringLiteral("修改"), QStringLiteral("删除")},
                [this] { bbSelectClick(); }, [this] { bbshuaxinClick(); });
    QList<GridColumn> cols;
    for (const char *c : {"编号", "车牌号", "司机"})
        cols << GridColumn::text(QString::fromUtf8(c));
    // The column 车主姓名 is shown under the caption 车主.
    cols << GridColumn::text(QStringLiteral("车主姓名"), QStringLiteral("车主"));
    for (const char *c : {"车型", "品牌", "手机", "单位编码", "年审", "当前调度令", "出车时间"})
        cols << GridColumn::text(QString::fromUtf8(c));
    for (const char *c : {"累计里程", "当前里程"})
        cols << GridColumn::number(QString::fromUtf8(c));
    for (const char *c : {"车辆名称", "发动机", "发动机号", "底盘号", "车架号"})
        cols << GridColumn::text(QString::fromUtf8(c));
    for (const char *c : {"吨位", "耗油标准", "折旧费"})
        cols << GridColumn::number(QString::fromUtf8(c));
    for (const char *c : {"行驶证号", "营运证号", "启用日期", "报废日期", "备注"})
        cols << GridColumn::text(QString::fromUtf8(c));
    cols << GridColumn::number(QStringLiteral("车辆保证金"));
    for (const char *c : {"合同号", "司机姓名", "车主电话", "司机电话", "车主身份证", "司机身份证", "司机地址", "司机驾驶证"})
        cols << GridColumn::text(QString::fromUtf8(c));
    // 类别 stays hidden so the grid can group by it.
    cols << GridColumn::text(QStringLiteral("类别")).hide();
    MainGrid->setColumns(cols);
    const SqlClause scope = ownBranches();
    // Ordering by 类别 brings the rows in group order.
    frame->runQuery(QStringLiteral("select * from 车辆档案 where ") + scope.text + QStringLiteral(" ORDER BY 类别"),
                    scope.params, false);
    MainGrid->setGroupField(QStringLiteral("类别"));
    MainGrid->expandAll();
    // Opening is logged once, when the window is built; closing is logged in done on each close.
    UiServices::log(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"), windowTitle());
    resize(900, 520);
}

// accept and reject both end in done, and closing the window rejects, so every way out is logged.
void TF_xz_clxz::done(int r)
{
    UiServices::log(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出"), windowTitle());
    QDialog::done(r);
}

void TF_xz_clxz::pick(const QString &tag, QWidget *parent)
{
    ShowPickList(F_xz_clxz, &TF_xz_clxz::Edita, tag, parent);
}

void TF_xz_clxz::bbSelectClick()
{
    // Nothing chosen: nothing written, the list stays open.
    if (CDS_SQL->recNo() < 0)
        return;
    // The tag is trimmed before the lookup, and the values come from the current row.
    targets().write(Edita.trimmed(), [this](const QString &c) { return CDS_SQL->value(c); });
    accept();
}

void TF_xz_clxz::bbshuaxinClick()
{
    CDS_SQL->reopen();
    // Reopening resets the rows, so the grouping and expansion are set again.
    MainGrid->setGroupField(QStringLiteral("类别"));
    MainGrid->expandAll();
}

const PickTable &TF_xz_sij::targets()
{
    // One tag only: F_yw_wtdcl writes 司机姓名, 车牌号码 and 所属单位 into F_yw_wtd's edit4, edit6 and suosdw.
    static const PickTable t({{QStringLiteral("F_yw_wtdcl"), QStringLiteral("F_yw_wtd"),
                               {{QStringLiteral("edit4"), QStringLiteral("司机姓名")},
                                {QStringLiteral("edit6"), QStringLiteral("车牌号码")},
                                {QStringLiteral("suosdw"), QStringLiteral("所属单位")}}}});
    return t;
}

TF_xz_sij::TF_xz_sij(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_xz_sij"));
    setWindowTitle(QStringLiteral("选择司机"));
    setUpFrame(this);
    addCommands(frame,
                {QStringLiteral("新增"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("查询"),
                 QStringLiteral("打印"), QStringLiteral("输出")},
                [this] { bbSelectClick(); }, [this] { bbshuaxinClick(); });
    QList<GridColumn> cols;
    for (const char *c : {"编号", "司机姓名", "类别", "所属单位", "单位地址", "单位电话", "出生日期"})
        cols << GridColumn::text(QString::fromUtf8(c));
    cols << GridColumn::check(QStringLiteral("生日提醒"), QString(), QStringLiteral("True"));
    for (const char *c : {"家庭住址", "住宅电话", "手机号码", "身份证号", "驾驶证号", "车牌号码", "其他证件", "籍贯", "备注"})
        cols << GridColumn::text(QString::fromUtf8(c));
    cols << GridColumn::check(QStringLiteral("停用"));
    MainGrid->setColumns(cols);
    const SqlClause scope = ownBranches();
    // Ordered by ID, with no grouping.
    frame->runQuery(QStringLiteral("select * from 司机档案 where ") + scope.text + QStringLiteral(" ORDER BY ID"),
                    scope.params, false);
    resize(900, 520);
}

void TF_xz_sij::pick(const QString &tag, QWidget *parent)
{
    ShowPickList(F_xz_sij, &TF_xz_sij::Edita, tag, parent);
}

void TF_xz_sij::bbSelectClick()
{
    // As in the vehicle list, with no current row nothing is written and the list stays open.
    if (CDS_SQL->recNo() < 0)
        return;
    targets().write(Edita.trimmed(), [this](const QString &c) { return CDS_SQL->value(c); });
    accept();
}

// Refresh only reopens, because this list has no grouping to restore.
void TF_xz_sij::bbshuaxinClick() { CDS_SQL->reopen(); }
