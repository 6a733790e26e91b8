/*
 * Builds the contract list window: a filter bar whose values bbchaxClick turns into one
 * parameterised WHERE on 合同, a grid of contract columns, and commands that open TF_sc_tjht modally
 * in add, change or view mode against the current row. The constructor stores the window in
 * F_sc_htgl once everything is built. Deleting goes through deleteCurrent with its own caption.
 */
#include "customers/U_sc_htgl.h"
#include "customers/U_sc_tjht.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/sqlfilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

QPointer<TF_sc_htgl> F_sc_htgl;

namespace {
// Turns UTF-8 pairs into FieldChoice entries in the same order. For example, {"合同生效日期", "生效日期"}
// shows the first text, and the query filters on the second, which is a real column of 合同.
QList<FieldChoice> contractChoices(std::initializer_list<std::pair<const char *, const char *>> list)
{
    QList<FieldChoice> out;
    for (const auto &p : list)
        out.append({QString::fromUtf8(p.first), QString::fromUtf8(p.second)});
    return out;
}
}

// TF_sc_tjht::fillFrom reads its fields by these names from the current row, so a column it needs
// must stay in this list.
QString TF_sc_htgl::listColumns()
{
    return QStringLiteral("ID,合同编号,合同名称,合同类型,客户编码,甲方,甲方委托人,甲方地址,甲方电话,甲方传真,甲方签字日期,"
                          "乙方,乙方委托人,乙方地址,乙方电话,乙方传真,乙方签字日期,合同概述,操作要求,报价,结算方式,签约地点,"
                          "生效日期,结束日期,附件名,附件大小,记录单位,记录人,记录日期,操作人,操作时间,单位编码,单位名称,"
                          "作废标识");
}

TF_sc_htgl::TF_sc_htgl()
    : RecordList({QStringLiteral("合同管理"), QStringLiteral("合同"), QStringLiteral("修改"),
                  QStringLiteral("合同列表.xlsx"), QStringLiteral("导出合同列表")})
{
    setObjectName(QStringLiteral("F_sc_htgl"));
    frame->titleLabel->setText(QStringLiteral("合同管理"));
    Edit1 = frame->addFieldChooser(QStringLiteral("Edit1"), contractChoices({{"合同编号", "合同编号"}, {"客户编码", "客户编码"}}),
                                   QStringLiteral("合同编号"));
    Edit2 = frame->addText(QStringLiteral("Edit2"), QString());
    Edit3 = frame->addText(QStringLiteral("Edit3"), QStringLiteral("甲方"));
    Check1 = new QCheckBox;
    Check1->setObjectName(QStringLiteral("Check1"));
    frame->addFilterWidget(Check1);
    Edit4 = frame->addFieldChooser(QStringLiteral("Edit4"),
                                   contractChoices({{"合同生效日期", "生效日期"},
                                            {"合同结束日期", "结束日期"},
                                            {"甲方签字日期", "甲方签字日期"},
                                            {"记录日期", "记录日期"}}),
                                   QStringLiteral("合同生效日期"));
    frame->addDateRange(QString());
    frame->filterBreak();
    Edit5 = frame->addFieldChooser(QStringLiteral("Edit5"),
                                   contractChoices({{"合同名称", "合同名称"},
                                            {"记录人", "记录人"},
                                            {"甲方委托人", "甲方委托人"},
                                            {"乙方委托人", "乙方委托人"}}),
                                   QStringLiteral("合同名称"));
    Edit6 = frame->addText(QStringLiteral("Edit6"), QString());
    edit7 = frame->addBranchScope(QStringLiteral("edit7"), QStringLiteral("Check2"), QStringLiteral("操作单位"));
    // The empty first entry gives a choice that stands for no contract type.
    QStringList types{QString()};
    types << LookupNames(QStringLiteral("合同类型"));
    Edit8 = frame->addChoice(QStringLiteral("Edit8"), QStringLiteral("合同类型"), types);
    Check3 = new QCheckBox(QStringLiteral("含作废"));
    Check3->setObjectName(QStringLiteral("Check3"));
    frame->addFilterWidget(Check3);
    Edit9 = frame->addChoice(QStringLiteral("Edit9"), QString(),
                             {QString(), QStringLiteral("未过期"), QStringLiteral("已过期")});
    // Index 1 is "未过期", so the list opens limited to contracts whose end date is not before today.
    Edit9->setCurrentIndex(1);
    frame->filterBreak();
    new EnterNavigator({Edit1->combo, Edit2, Edit3, Edit5->combo, Edit6, edit7->code, Edit8, Edit9}, Edit2, this);

    QList<GridColumn> cols;
    // The customer-code column is headed 客户编号 and also carries the 条数 label.
    cols << GridColumn::text(QStringLiteral("客户编码"), QStringLiteral("客户编号")).count(QStringLiteral("条数: 0"));
    for (const char *c : {"合同编号", "合同名称", "甲方", "甲方委托人", "乙方委托人", "甲方签字日期", "乙方签字日期",
                          "生效日期", "结束日期", "记录人", "记录单位", "单位名称"})
        cols << GridColumn::text(QString::fromUtf8(c));
    MainGrid->setColumns(cols);
    // A double click opens the current contract read-only, the same as viewClick.
    connect(MainGrid, &DataGrid::rowDoubleClicked, this, [this] { viewClick(); });
    F_sc_htgl = this;
}

bool TF_sc_htgl::bbchaxClick()
{
    SqlWhere w;
    w.contains(Edit1->column(), Edit2->text().trimmed())
        .contains(QStringLiteral("甲方"), Edit3->text().trimmed())
        .contains(Edit5->column(), Edit6->text().trimmed())
        .contains(QStringLiteral("合同类型"), Edit8->currentText().trimmed());
    // The date range applies only while Check1 is checked, and it uses the column chosen in Edit4,
    // e.g. "生效日期 BETWEEN ? and ?" bound to the two range edits.
    if (Check1->isChecked())
        w.add(Edit4->column() + QStringLiteral(" BETWEEN ? and ?"), {frame->date1->text(), frame->date2->text()});
    // Restricts rows to the branch scope chosen in edit7, matched on 单位编码.
    w.add(edit7->clause(QStringLiteral("单位编码")));
    // Unless 含作废 is checked, voided contracts are left out.
    if (!Check3->isChecked())
        w.equals(QStringLiteral("作废标识"), QStringLiteral("否"));
    // A contract ending today counts both as running and as ended.
    const QString today = DateEdit::today().toString(QStringLiteral("yyyy-MM-dd"));
    if (Edit9->currentText() == QStringLiteral("未过期"))
        w.add(QStringLiteral("结束日期 >= ?"), {today});
    else if (Edit9->currentText() == QStringLiteral("已过期"))
        w.add(QStringLiteral("结束日期 <= ?"), {today});
    // The parameters are bound in the order the conditions were added above, which matches the
    // order of the placeholders in w.text().
    return frame->runQuery(QStringLiteral("select %1 from 合同").arg(listColumns()) + w.text()
                               + QStringLiteral(" ORDER BY ID"),
                           w.params());
}

void TF_sc_htgl::bbAddClick()
{
    // The dialog lives on the stack, and showModal returns only after it closes.
    TF_sc_tjht dlg(TF_sc_tjht::New, this, this);
    dlg.showModal();
}

void TF_sc_htgl::bbxiugaiClick()
{
    // Without a current row there is nothing to change.
    if (CDS_SQL->recNo() < 0)
        return;
    TF_sc_tjht dlg(TF_sc_tjht::Change, this, this);
    dlg.fillFrom(*CDS_SQL);
    dlg.showModal();
}

void TF_sc_htgl::viewClick()
{
    // The view opens only when the list is open and has a current row.
    if (!CDS_SQL->isOpen() || CDS_SQL->recNo() < 0)
        return;
    TF_sc_tjht dlg(TF_sc_tjht::View, this, this);
    dlg.fillFrom(*CDS_SQL);
    dlg.showModal();
}

void TF_sc_htgl::bbshanchuClick() { deleteCurrent(QStringLiteral("删除合同")); }
