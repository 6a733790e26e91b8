/*
 * Runs a pick list over ZL_线路 and returns the chosen route's destination, plus its 线路 for the
 * waybill, to the caller that opened it. pick shows the list through ShowPickList, with Edita as
 * the member for the tag. 选择, or a double click, refuses a stopped route; otherwise it writes the
 * current row into the fields targets() maps for that tag, then closes. Adding and changing go
 * through the TF_sz_srxl editor on this list's data set, and deleting through DeleteRoute. Refresh
 * and search both end in showRows, and the rows can be exported to 选择线路.xlsx.
 */
#include "system/U_xz_xianl.h"
#include "system/U_sz_xlsz.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"

QPointer<TF_xz_xianl> F_xz_xianl;

// There are eight caller tags. Two of them carry a field suffix (F_zhidan.mudz and
// F_xz_thbjmx.edit8), while the second column names the registered caller being written to. Only
// the F_zhidan entry writes two fields.
const PickTable &TF_xz_xianl::targets()
{
    const QString destination = QStringLiteral("到达地");
    static const PickTable t({
        // The waybill takes the class too; every other caller the destination only.
        {QStringLiteral("F_zhidan.mudz"), QStringLiteral("F_zhidan"),
         {{QStringLiteral("xianl"), QStringLiteral("线路")}, {QStringLiteral("mudz"), destination}}},
        {QStringLiteral("F_yw_wtd"), QStringLiteral("F_yw_wtd"), {{QStringLiteral("edit3"), destination}}},
        {QStringLiteral("F_yw_wtdlist"), QStringLiteral("F_yw_wtdlist"), {{QStringLiteral("Edit1"), destination}}},
        {QStringLiteral("F_yw_zdlist"), QStringLiteral("F_yw_zdlist"), {{QStringLiteral("edit3"), destination}}},
        {QStringLiteral("F_yw_fhgz"), QStringLiteral("F_yw_fhgz"), {{QStringLiteral("edit1"), destination}}},
        {QStringLiteral("F_fx_xlfx"), QStringLiteral("F_fx_xlfx"), {{QStringLiteral("edit2"), destination}}},
        {QStringLiteral("F_fx_ydml"), QStringLiteral("F_fx_ydml"), {{QStringLiteral("edit2"), destination}}},
        {QStringLiteral("F_xz_thbjmx.edit8"), QStringLiteral("F_xz_thbjmx"),
         {{QStringLiteral("edit8"), destination}}},
    });
    return t;
}

TF_xz_xianl::TF_xz_xianl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_xz_xianl"));
    setWindowTitle(QStringLiteral("选择线路"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("ZL_线路"));

    frame->addCommand(QStringLiteral("bbSelect"), QStringLiteral("选择"), [this] { bbSelectClick(); });
    frame->addEditCommands({QStringLiteral("bbCopy"), QStringLiteral("添加"), [this] { bbCopyClick(); }},
                           {QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); }},
                           {QStringLiteral("bbDel"), QStringLiteral("删除"), [this] { bbDelClick(); }});
    frame->addCommand(QStringLiteral("bbshuaxin"), QStringLiteral("刷新"), [this] { bbshuaxinClick(); });
    frame->addColumnFilterToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("选择线路.xlsx"),
                     QStringLiteral("导出线路资料"));
    frame->addExit();
    frame->setDoubleClickCommand(QStringLiteral("bbSelect"));

    SetUpRouteGrid(MainGrid, true);
    frame->addFindPanel({{QStringLiteral("线路"), QStringLiteral("线路")},
                         {QStringLiteral("到达地"), QStringLiteral("到达地")},
                         {QStringLiteral("备注"), QStringLiteral("备注")}},
                        QStringLiteral("线路"), false, [this] { Buttonz5Click(); });
    frame->findPanelAsTitle();

    // Every route is loaded before showRows so that the grid's enabled state matches the rows.
    ListAllRoutes(frame);
    showRows();
    resize(760, 520);
    setFixedSize(size());
}

void TF_xz_xianl::pick(const QString &tag, QWidget *parent)
{
    ShowPickList(F_xz_xianl, &TF_xz_xianl::Edita, tag, parent);
}

void TF_xz_xianl::showRows()
{
    MainGrid->setEnabled(!CDS_SQL->isEmpty());
    MainGrid->expandAll();
}

void TF_xz_xianl::reload()
{
    CDS_SQL->reopen();
    showRows();
}

void TF_xz_xianl::showChanged() { RegroupRoutes(MainGrid); }

bool TF_xz_xianl::bbSelectClick()
{
    // With no current row the method returns false and the list stays open.
    if (CDS_SQL->recNo() < 0)
        return false;
    // 停用 is compared after trimming, so a padded " 1" still counts as stopped; any other value,
    // including an empty one, passes. A refused route shows the message and returns false without
    // writing anything.
    if (CDS_SQL->trimmed(QStringLiteral("停用")) == QLatin1String("1")) {
        Msg::information(QStringLiteral("该线路已经停用，请重新选择！"), TitleInfo(), this);
        return false;
    }
    // The tag is trimmed; a tag missing from targets() writes nothing, but the list still closes.
    targets().write(Edita.trimmed(), [this](const QString &c) { return CDS_SQL->value(c); });
    accept();
    return true;
}

// The add button, named bbCopy, opens the route editor in kPickAdd mode on this list's own data
// set.
void TF_xz_xianl::bbCopyClick() { TF_sz_srxl::open(this, TF_sz_srxl::kPickAdd, *CDS_SQL, true); }

void TF_xz_xianl::bbxiugaiClick() { TF_sz_srxl::open(this, TF_sz_srxl::kPickModify, *CDS_SQL, true); }

void TF_xz_xianl::bbDelClick() { DeleteRoute(CDS_SQL, this); }

void TF_xz_xianl::bbshuaxinClick()
{
    // Refresh does not reopen an empty list, while reload() and the search reopen it in every
    // case.
    if (CDS_SQL->isEmpty())
        return;
    CDS_SQL->reopen();
    showRows();
}

void TF_xz_xianl::Buttonz5Click()
{
    // FindRoutes reads the find panel on the frame; showRows follows so that an empty result
    // disables the grid.
    FindRoutes(frame);
    showRows();
}
