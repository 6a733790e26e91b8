/*
 * Vehicle pick list. pick() shows the shared window with the caller's tag in Edita. bbSelectClick
 * looks that tag up in targets() and copies columns of the current 车辆档案 row into the fields that
 * entry names, then closes. The constructor loads every vehicle of the user's branch and those
 * below it, grouped by 类别 and expanded. The find panel, refresh and the add callback each reload
 * and regroup, while 查询 regroups only when its query succeeds. Add and change go through
 * TF_cl_clda, and delete through DeleteCurrentVehicle.
 */
#include "fleet_staff/U_xz_chel.h"
#include "fleet_staff/U_cl_clda.h"
#include "shell/U_Qdck.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/listframe.h"
#include "platform/ui/picklist.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

QPointer<TF_xz_chel> F_xz_chel;

// Each entry maps a tag to the window it writes into and to a list of field-to-column writes. The
// F_fx_clfx.edit1 and F_fx_clfx.edit3 tags let one window take a plate into two different fields.
// The static table is built on the first call only.
const PickTable &TF_xz_chel::targets()
{
    auto w = [](const char *field, const char *column) {
        return PickWrite{QString::fromUtf8(field), QString::fromUtf8(column)};
    };
    const QString order = QStringLiteral("F_yw_wtd");
    const QString list = QStringLiteral("F_yw_wtdlist");
    static const PickTable t({
        {QStringLiteral("F_yw_wtdcl"), order,
         {w("edit4", "司机"), w("edit6", "车牌号"), w("suosdw", "车属单位"), w("baoxzh", "保险证号"),
          w("edit10", "司机驾驶证"), w("edit11", "司机身份证"), w("edit9", "司机电话"), w("edit5", "司机地址")}},
        {QStringLiteral("F_yw_wtdclxz"), order,
         {w("suosdw", "车属单位"), w("edit6", "车牌号"), w("baoxzh", "保险证号"), w("edit10", "司机驾驶证"),
          w("edit11", "司机身份证"), w("edit7", "司机电话"), w("edit5", "司机地址")}},
        {QStringLiteral("F_yw_wtdlistr"), list, {w("edit2", "司机"), w("edit3", "车牌号")}},
        {QStringLiteral("F_yw_wtdlistc"), list, {w("edit2", "司机"), w("edit3", "车牌号")}},
        {QStringLiteral("F_fx_sjhz"), QStringLiteral("F_fx_sjhz"), {w("edit1", "司机")}},
        {QStringLiteral("F_fx_dcml"), QStringLiteral("F_fx_dcml"), {w("edit1", "司机")}},
        {QStringLiteral("F_fx_yfzl"), QStringLiteral("F_fx_yfzl"), {w("edit1", "司机")}},
        {QStringLiteral("F_fx_clfx.edit1"), QStringLiteral("F_fx_clfx"), {w("edit1", "车牌号")}},
        {QStringLiteral("F_fx_clfx.edit3"), QStringLiteral("F_fx_clfx"), {w("edit3", "车牌号")}},
    });
    return t;
}

TF_xz_chel::TF_xz_chel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_xz_chel"));
    setWindowTitle(QStringLiteral("选择车辆"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("车辆档案"));

    frame->addCommand(QStringLiteral("bbSelect"), QStringLiteral("选择"), [this] { bbSelectClick(); });
    frame->addEditCommands({QStringLiteral("bbAdd"), QStringLiteral("新增"), [this] { bbAddClick(); }},
                           {QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); }},
                           {QStringLiteral("bbshanchu"), QStringLiteral("删除"), [this] { bbshanchuClick(); }});
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addCommand(QStringLiteral("bbshuaxin"), QStringLiteral("刷新"), [this] { bbshuaxinClick(); });
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("选择车辆.xlsx"),
                     QStringLiteral("导出车辆资料"));
    frame->addFindToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit();
    frame->setRowCommands({QStringLiteral("bbxiugai"), QStringLiteral("bbshanchu"), QStringLiteral("bbshuaxin"),
                           QStringLiteral("bbSelect"), QStringLiteral("bbSaveAs")},
                          true);
    // A double click runs 选择.
    frame->setDoubleClickCommand(QStringLiteral("bbSelect"));

    frame->titleLabel->setText(QStringLiteral("选择车辆"));
    // The filter builds its controls into the frame, and bbchaxClick later reads its statement
    // from them.
    filter.build(frame);

    QList<FieldChoice> find;
    for (const char *c : {"车牌号", "编号", "司机姓名", "车辆状态", "车主姓名", "合同号", "车属单位"})
        find.append({QString::fromUtf8(c), QString::fromUtf8(c)});
    // "司机姓名" searches the driver the editor writes.
    find[2].column = QStringLiteral("司机");
    // Searching in the find panel runs Buttonz5Click.
    frame->addFindPanel(find, QStringLiteral("车牌号"), true, [this] { Buttonz5Click(); });
    // The panel's scope starts at every branch, unlike the opening load, which covers the user's
    // branch and those below.
    frame->findPanel->scope->setEveryBranch(true);
    frame->setTitleToggleTarget(frame->findPanel);

    QList<GridColumn> cols;
    cols << GridColumn::text(QStringLiteral("编号")).widthOf(80);
    for (const char *c : {"车牌号", "车型"})
        cols << GridColumn::text(QString::fromUtf8(c));
    cols << GridColumn::number(QStringLiteral("吨位"));
    for (const char *c : {"司机", "车辆名称", "手机"})
        cols << GridColumn::text(QString::fromUtf8(c));
    cols << GridColumn::number(QStringLiteral("吨位"));
    for (const char *c : {"车属单位", "保险证号", "营运证号", "行驶证号", "车辆状态", "合同号", "车主姓名", "车主电话",
                          "司机电话", "司机驾驶证", "司机身份证", "司机地址", "车主身份证", "启用日期"})
        cols << GridColumn::text(QString::fromUtf8(c));
    // 类别 is hidden but stays a column so the grid can group by it.
    cols << GridColumn::text(QStringLiteral("类别")).hide();
    MainGrid->setColumns(cols);
    // Hiding the group panel keeps the grouping by category.
    connect(MainGrid->actShowGroups, &QAction::triggered, this, [this] {
        // This acts only when the panel has just been hidden. It regroups, expands and disables
        // expand and collapse, so the groups stay open.
        if (!MainGrid->groupPanelVisible()) {
            MainGrid->setGroupField(QStringLiteral("类别"));
            MainGrid->expandAll();
            MainGrid->actExpand->setEnabled(false);
            MainGrid->actCollapse->setEnabled(false);
        }
    });

    // The user's branch and every branch below it.
    const QString own = FrmQdck ? FrmQdck->Filiale1ID.trimmed() : QString();
    // true takes in the branches below the own one; with no login window the own code is empty.
    const SqlClause scope = BranchScopeClause(QStringLiteral("单位编码"), own, true);
    frame->runQuery(QStringLiteral("select * from 车辆档案 where ") + scope.text, scope.params, false);
    // An empty first load disables the grid.
    MainGrid->setEnabled(CDS_SQL->recordCount() > 0);
    expand();
    resize(1000, 560);
}

void TF_xz_chel::expand()
{
    MainGrid->setGroupField(QStringLiteral("类别"));
    MainGrid->expandAll();
}

void TF_xz_chel::pick(const QString &tag, QWidget *parent)
{
    // ShowPickList receives the Edita member, so the tag can be stored on the shared F_xz_chel.
    ShowPickList(F_xz_chel, &TF_xz_chel::Edita, tag, parent);
}

bool TF_xz_chel::bbchaxClick()
{
    const SqlClause s = filter.statement();
    const bool rows = frame->runQuery(s.text, s.params);
    // The grid is regrouped only when runQuery reports true.
    if (rows)
        expand();
    return rows;
}

bool TF_xz_chel::Buttonz5Click()
{
    FindPanel *p = frame->findPanel;
    SqlWhere where;
    where.add(p->condition()).add(p->scope->clause(QStringLiteral("单位编码")));
    // Sorted by 编号, while the opening load has no ORDER BY.
    frame->runQuery(QStringLiteral("select * from 车辆档案") + where.text() + QStringLiteral(" ORDER BY 编号"),
                    where.params(), false);
    // Only these three follow the result; 选择, 输出 and the grid stay as they were.
    const bool rows = CDS_SQL->recordCount() > 0;
    if (!rows)
        Msg::information(QStringLiteral("没有相关数据！"), QStringLiteral("物流管理系统"), this);
    for (const char *c : {"bbxiugai", "bbshanchu", "bbshuaxin"})
        frame->setCommandEnabled(QString::fromUtf8(c), rows);
    // The grid is regrouped even when nothing was found.
    expand();
    return rows;
}

void TF_xz_chel::bbSelectClick()
{
    // Without a current vehicle nothing is written and the list stays open,
    // so the caller keeps its carrier fields.
    if (CDS_SQL->recNo() < 0)
        return;
    // Edita is trimmed before the lookup, so a tag with stray spaces still finds its entry. Every
    // value is read from the current row.
    targets().write(Edita.trimmed(), [this](const QString &c) { return CDS_SQL->value(c); });
    // The list closes only after the write.
    accept();
}

void TF_xz_chel::bbAddClick()
{
    // The callback reopens the query, sets the grid enabled only when rows exist, and regroups.
    TF_cl_clda::openAdd(QStringLiteral("F_xz_clxz"), this, [this] {
        CDS_SQL->reopen();
        MainGrid->setEnabled(CDS_SQL->recordCount() > 0);
        expand();
    });
}

// The editor gets CDS_SQL as the source of the row to change.
void TF_xz_chel::bbxiugaiClick() { TF_cl_clda::openChange(QStringLiteral("F_xz_chel"), CDS_SQL, this); }

void TF_xz_chel::bbshanchuClick() { DeleteCurrentVehicle(frame, this); }

void TF_xz_chel::bbshuaxinClick()
{
    // An empty list is not reopened, so after an empty load or search, refresh does nothing.
    if (CDS_SQL->recordCount() == 0)
        return;
    CDS_SQL->reopen();
    expand();
}
