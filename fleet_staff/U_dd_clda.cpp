/*
 * Builds the older vehicle editor on top of TF_cl_clda's pages. It unlocks the number field,
 * refills the category list and adds a branch chooser. It moves the owner fields onto a page of
 * their own and appends a page of mileage fields and a trip grid. The base class drives the save
 * and the fill, and this subclass answers through three overrides: allowed() gates the save on the
 * login's rights flag for the current mode, extraValues() adds 当前里程 to what is written, and
 * fillExtra() loads the two mileage fields from the row. Edit10Choice feeds Edit10 the bare branch
 * code, never its label.
 */
#include "fleet_staff/U_dd_clda.h"
#include "fleet_staff/fleet.h"
#include "shell/U_Qdck.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/msg.h"
#include "platform/ui/sqlfilter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

QPointer<TF_dd_clda> F_dd_clda;

TF_dd_clda::TF_dd_clda(QWidget *parent) : TF_cl_clda(parent)
{
    setObjectName(QStringLiteral("F_dd_clda"));
    addTool(QStringLiteral("bbPrint"), QStringLiteral("打印"), [] {});
    addTool(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), [] {});
    // The number is typed here.
    bianh->clear();
    bianh->setEnabled(true);
    bianh->setReadOnly(false);
    // Categories from the lookup list "车辆类别".
    Edit5->clear();
    // An empty first item lets the category stay unset.
    Edit5->addItem(QString());
    // Each name is trimmed, and ORDER BY ID keeps the lookup list's own order.
    for (const auto &r : FleetDb()
                             .query(QStringLiteral("select 名称 from 通用资料 where 分类=? ORDER BY ID"),
                                    {QStringLiteral("车辆类别")})
                             .rows)
        Edit5->addItem(r.value(0).toString().trimmed());
    // 所属单位: the user's branch and those below it, the code kept.
    Edit10Choice = new ComboEdit;
    Edit10Choice->setObjectName(QStringLiteral("Edit10Choice"));
    // Without a login window the prefix is empty, so the pattern becomes just % and the LIKE
    // matches every branch code.
    const QString own = FrmQdck ? FrmQdck->Filiale1ID.trimmed() : QString();
    // The own code is escaped for LIKE with backslash as the escape character, so it matches
    // literally as a prefix: own 01 gives 01%, which matches 01, 0101 and 0102 but not 1001.
    for (const auto &r : FleetDb()
                             .query(QStringLiteral("select 单位编码, 单位名称 from 单位设置 where 单位编码 LIKE ? "
                                                   "ESCAPE '\\' ORDER BY 单位编码"),
                                    {likeEscape(own) + u'%'})
                             .rows)
        Edit10Choice->addItem(r.value(0).toString().trimmed() + QStringLiteral("     ") + r.value(1).toString().trimmed(),
                              r.value(0).toString().trimmed());
    // findData gives -1 when the own code is not in the list, leaving nothing selected. This runs
    // before the connect, so the first selection does not write Edit10.
    Edit10Choice->setCurrentIndex(Edit10Choice->findData(own));
    // Each later change copies only the code from the item data into Edit10.
    connect(Edit10Choice, &QComboBox::currentIndexChanged, this,
            [this] { Edit10->setText(Edit10Choice->currentData().toString()); });
    // The static_cast needs page1's layout to be a QGridLayout; the label and chooser go to row 5,
    // columns 0 and 1.
    static_cast<QGridLayout *>(page1->layout())->addWidget(new QLabel(QStringLiteral("所属单位")), 5, 0);
    static_cast<QGridLayout *>(page1->layout())->addWidget(Edit10Choice, 5, 1);

    // The owner page apart from the driver page.
    auto *owner = new QWidget;
    auto *og = new QGridLayout(owner);
    int row = 0;
    // Adding each field to this layout reparents it onto the owner page, taking it off the page
    // that held it.
    for (auto [label, field] : QList<QPair<const char *, QWidget *>>{
             {"车主姓名", edit11}, {"车主电话", edit12}, {"车主身份证", edit13}, {"车主地址", diz}}) {
        og->addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
        og->addWidget(field, row++, 1);
    }
    // A stretch on the row after the last field keeps the four rows packed at the top.
    og->setRowStretch(row, 1);
    // Inserting at index 1 pushes the former second tab to index 2, which the next line renames.
    pages->insertTab(1, owner, QStringLiteral("车主信息"));
    pages->setTabText(2, QStringLiteral("司机信息"));

    auto *trips = new QWidget;
    auto *tl = new QGridLayout(trips);
    // A number the save can refuse: "12,3" is no mileage.
    edit28 = new AmountEdit(0);
    edit28->setObjectName(QStringLiteral("edit28"));
    edit29 = new QLineEdit;
    edit29->setObjectName(QStringLiteral("edit29"));
    edit29->setEnabled(false);
    tl->addWidget(new QLabel(QStringLiteral("车辆当前里程")), 0, 0);
    tl->addWidget(edit28, 0, 1);
    tl->addWidget(new QLabel(QStringLiteral("累计运行里程")), 0, 2);
    tl->addWidget(edit29, 0, 3);
    // tripData reads FleetDb and is owned by this window; no query is set on it here.
    tripData = new DataSet(&FleetDb(), this);
    tripGrid = new DataGrid(trips);
    tripGrid->setObjectName(QStringLiteral("tripGrid"));
    tripGrid->setDataSet(tripData);
    QList<GridColumn> cols;
    for (const char *c : {"委托单号", "委托日期", "发车类型", "始发地", "发车网点", "发车日期", "目的地", "目的网点",
                          "到达日期", "运行里程", "核销标志", "本车收入", "本车支出", "本车毛利", "运费总额", "运输天数",
                          "总票数", "总数量", "总重量"})
        cols << GridColumn::text(QString::fromUtf8(c));
    tripGrid->setColumns(cols);
    // The label and the grid each span all four columns, in rows 1 and 2.
    tl->addWidget(new QLabel(QStringLiteral("车辆运行清单")), 1, 0, 1, 4);
    tl->addWidget(tripGrid, 2, 0, 1, 4);
    pages->addTab(trips, QStringLiteral("行使信息"));
}

// The rights flag depends on the mode: 新增 reads QX_XZQX and any other mode reads QX_XGQX. Only the
// exact string 1 passes. Without a login window the flag is empty, so the user gets the message
// and false.
bool TF_dd_clda::allowed()
{
    const bool add = edita == QStringLiteral("新增");
    const QString flag = FrmQdck ? (add ? FrmQdck->QX_XZQX : FrmQdck->QX_XGQX) : QString();
    if (flag == QStringLiteral("1"))
        return true;
    Msg::information(QStringLiteral("当前用户没有此项操作权限！"), TitleInfo(), this);
    return false;
}

// The one extra value is written under 当前里程, taken from the amount field.
QList<QPair<QString, QVariant>> TF_dd_clda::extraValues() const
{
    return {{QStringLiteral("当前里程"), edit28->value()}};
}

void TF_dd_clda::fillExtra(const DataSet &ds)
{
    // The pick list's change reads the mileage from 车辆里程.
    const QString current = editc == QStringLiteral("F_xz_clxzxg") ? QStringLiteral("车辆里程")
                                                                   : QStringLiteral("当前里程");
    // A null column clears the field instead of showing 0, so an unknown mileage stays blank.
    if (ds.value(current).isNull())
        edit28->clearValue();
    else
        edit28->setValue(ds.number(current));
    // 累计里程 is shown as trimmed text only; extraValues does not return it.
    edit29->setText(ds.trimmed(QStringLiteral("累计里程")));
}
