/*
 * Lists consultations from 客户咨询 under text, intent, date, branch and reply filters. New
 * consultations are added through TF_kh_tjzx's new dialog and the current one is answered through
 * its reply dialog. The delete uses RecordList::deleteCurrent with the log action 删除咨询.
 */
#include "customers/U_kh_khzx.h"
#include "customers/U_kh_tjzx.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QComboBox>
#include <QLineEdit>

QPointer<TF_kh_khzx> F_kh_khzx;

TF_kh_khzx::TF_kh_khzx()
    : RecordList({QStringLiteral("客户咨询"), QStringLiteral("客户咨询"), QStringLiteral("回复"),
                  QStringLiteral("客户咨询列表.xlsx"), QStringLiteral("导出客户咨询列表")})
{
    setObjectName(QStringLiteral("F_kh_khzx"));
    // A double-click runs bbxiugaiClick, which opens the reply dialog.
    frame->setDoubleClickCommand(QStringLiteral("bbxiugai"));

    Edit1 = frame->addText(QStringLiteral("Edit1"), QStringLiteral("客户名称"));
    hzyx = frame->addChoice(QStringLiteral("hzyx"), QStringLiteral("合作意向"),
                            {QString(), QStringLiteral("很强烈"), QStringLiteral("有意向"), QStringLiteral("无意向")});
    Edit2 = frame->addText(QStringLiteral("Edit2"), QStringLiteral("记录人"));
    Edit3 = frame->addText(QStringLiteral("Edit3"), QStringLiteral("咨询类型"));
    frame->filterBreak();
    frame->addDateRange(QStringLiteral("咨询时间"));
    edit4 = frame->addBranchScope(QStringLiteral("edit4"), QStringLiteral("Check1"), QStringLiteral("操作单位"));
    hffs = frame->addChoice(QStringLiteral("hffs"), QStringLiteral("回复"),
                            {QStringLiteral("全部"), QStringLiteral("已回复"), QStringLiteral("未回复")});
    frame->filterBreak();
    new EnterNavigator({Edit1, hzyx, Edit2, Edit3, frame->date1, frame->date2, edit4->code, hffs}, Edit1, this);

    MainGrid->setColumns({GridColumn::text(QStringLiteral("客户名称")).count(QStringLiteral("条数: 0")),
                          GridColumn::text(QStringLiteral("电话")), GridColumn::text(QStringLiteral("手机")),
                          GridColumn::text(QStringLiteral("联系人"), QStringLiteral("咨询人")),
                          GridColumn::text(QStringLiteral("咨询类型")), GridColumn::text(QStringLiteral("咨询方式")),
                          GridColumn::text(QStringLiteral("合作意向")),
                          GridColumn::text(QStringLiteral("咨询日期"), QStringLiteral("咨询时间")),
                          GridColumn::text(QStringLiteral("记录人")),
                          GridColumn::text(QStringLiteral("回复标识"), QStringLiteral("回复"))});
    F_kh_khzx = this;
}

bool TF_kh_khzx::bbchaxClick()
{
    SqlWhere w;
    w.contains(QStringLiteral("客户名称"), Edit1->text().trimmed())
        .contains(QStringLiteral("合作意向"), hzyx->currentText().trimmed())
        .contains(QStringLiteral("记录人"), Edit2->text().trimmed())
        .contains(QStringLiteral("咨询类型"), Edit3->text().trimmed())
        .add(QStringLiteral("咨询日期 BETWEEN ? and ?"), {frame->date1->text(), frame->date2->text()});
    // 已回复 or 未回复 is matched as a prefix of 回复标识; 全部 adds no condition.
    if (hffs->currentText() != QStringLiteral("全部"))
        w.add(likePrefix(QStringLiteral("回复标识"), hffs->currentText()));
    // The branch-scope clause is applied to 单位编码.
    w.add(edit4->clause(QStringLiteral("单位编码")));
    return frame->runQuery(QStringLiteral("select * from 客户咨询") + w.text() + QStringLiteral(" ORDER BY ID"), w.params());
}

void TF_kh_khzx::bbAddClick() { TF_kh_tjzx::openNew(this); }

void TF_kh_khzx::bbxiugaiClick()
{
    // Without a current row there is nothing to answer.
    if (CDS_SQL->recNo() < 0)
        return;
    TF_kh_tjzx::openReply(this);
}

void TF_kh_khzx::bbshanchuClick() { deleteCurrent(QStringLiteral("删除咨询")); }
