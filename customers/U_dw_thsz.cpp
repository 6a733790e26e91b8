/*
 * Builds the partner list by giving TF_dw_partylist one configuration: the partner kind, the
 * select over 同行, the filter fields, the cooperation choices, the export and print texts, the
 * top-up kind and TF_dw_newth's openers for adding, changing and viewing. The constructor then
 * sets the grid columns, all in the band 基本信息, and registers the list in F_dw_thsz.
 */
#include "customers/U_dw_thsz.h"
#include "customers/U_dw_newth.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"

QPointer<TF_dw_thsz> F_dw_thsz;

namespace {
// ID, 同行简称 and 帐户余额 are selected but get no grid column below.
const char *const kPartnerSelect = "select ID,同行编码,同行名称,同行简称,合作方式,同行类型,付款方式,办公电话,传真,同行地址,所在城市,"
                            "责任人,备注,合作日期,帐户余额,起始日,结束日,系统许可 from 同行";

PartyListConfig partnerList()
{
    PartyListConfig c;
    c.kind = &PartyKind::partners();
    c.caption = QStringLiteral("同行资料");
    c.tag = QStringLiteral("F_dw_thsz");
    c.select = QString::fromUtf8(kPartnerSelect);
    c.fields = {{QStringLiteral("同行类型"), QStringLiteral("同行类型")}, {QStringLiteral("付款方式"), QStringLiteral("付款方式")}};
    c.cooperation = {QStringLiteral("委托方"), QStringLiteral("派送方")};
    c.exportFile = QStringLiteral("同行资料.xlsx");
    c.exportRemark = QStringLiteral("导出同行档案表");
    c.printRemark = QStringLiteral("报表名称:同行资料表");
    c.addRow = QStringLiteral("添加同行记录");
    // The same string that TF_dw_rzcz::partners() tests for.
    c.topUp = QStringLiteral("同行入帐");
    c.openAdd = &TF_dw_newth::openAdd;
    c.openChange = &TF_dw_newth::openChange;
    c.openView = &TF_dw_newth::openView;
    return c;
}
} // namespace

TF_dw_thsz::TF_dw_thsz() : TF_dw_partylist(partnerList())
{
    QList<GridColumn> cols;
    for (const char *c : {"同行编码", "同行名称", "所在城市", "付款方式", "合作方式", "同行类型", "办公电话", "传真"})
        cols << GridColumn::text(QString::fromUtf8(c)).inBand(QStringLiteral("基本信息"));
    // The field 同行地址 is shown under the caption 办公地址.
    cols << GridColumn::text(QStringLiteral("同行地址"), QStringLiteral("办公地址")).inBand(QStringLiteral("基本信息"));
    for (const char *c : {"责任人", "备注", "合作日期", "起始日", "结束日"})
        cols << GridColumn::text(QString::fromUtf8(c)).inBand(QStringLiteral("基本信息"));
    // 系统许可 is shown as a check box rather than as text.
    cols << GridColumn::check(QStringLiteral("系统许可")).inBand(QStringLiteral("基本信息"));
    MainGrid->setColumns(cols);
    MainGrid->setAlternateColour(QColor(219, 236, 247));
    F_dw_thsz = this;
}
