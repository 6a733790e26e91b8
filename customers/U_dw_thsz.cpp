#include "customers/U_dw_thsz.h"
#include "customers/U_dw_khrz.h"
#include "customers/U_dw_newth.h"
#include "shell/U_report.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

QPointer<TF_dw_thsz> F_dw_thsz;

namespace {
const char *const kPartnerSelect = "select ID,同行编码,同行名称,同行简称,合作方式,同行类型,付款方式,办公电话,传真,同行地址,所在城市,"
                            "责任人,备注,合作日期,帐户余额,起始日,结束日,系统许可 from 同行";
}

TF_dw_thsz::TF_dw_thsz() : WorkWindow(QStringLiteral("同行资料"))
{
    setObjectName(QStringLiteral("F_dw_thsz"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("同行"));

    frame->addEditCommands({QStringLiteral("bbAdd"), QStringLiteral("新增"), [this] { bbAddClick(); }},
                           {QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); }},
                           {QStringLiteral("bbshanchu"), QStringLiteral("删除"), [this] { bbshanchuClick(); }});
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addRefresh();
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { bbPrintClick(); });
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("同行资料.xlsx"),
                     QStringLiteral("导出同行档案表"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    OffToolBar(frame->addCommand(QStringLiteral("bbRuzhang"), QStringLiteral("入帐"), [this] { bbRuzhangClick(); },
                                 QStringLiteral("修改权限")));
    frame->addExit();

    frame->titleLabel->setText(QStringLiteral("同行资料"));
    Edit1 = frame->addText(QStringLiteral("Edit1"), QStringLiteral("同行名称"));
    Edit2 = frame->addFieldChooser(QStringLiteral("Edit2"),
                                   {{QStringLiteral("同行类型"), QStringLiteral("同行类型")},
                                    {QStringLiteral("付款方式"), QStringLiteral("付款方式")}},
                                   QStringLiteral("同行类型"));
    Edit3 = frame->addChoice(QStringLiteral("Edit3"), QString(), {}, true);
    edit4 = frame->addChoice(QStringLiteral("edit4"), QStringLiteral("合作方式"),
                             {QString(), QStringLiteral("委托方"), QStringLiteral("派送方")});
    edit5 = frame->addBranchScope(QStringLiteral("edit5"), QStringLiteral("Check1"), QStringLiteral("操作单位"));
    frame->filterBreak();
    new EnterNavigator({Edit1, Edit2->combo, Edit3, edit4, edit5->code}, Edit1, this);
    connect(Edit2->combo, &QComboBox::currentIndexChanged, this, [this] { chooserChanged(); });
    chooserChanged();

    QList<GridColumn> cols;
    for (const char *c : {"同行编码", "同行名称", "所在城市", "付款方式", "合作方式", "同行类型", "办公电话", "传真"})
        cols << GridColumn::text(QString::fromUtf8(c)).inBand(QStringLiteral("基本信息"));
    cols << GridColumn::text(QStringLiteral("同行地址"), QStringLiteral("办公地址")).inBand(QStringLiteral("基本信息"));
    for (const char *c : {"责任人", "备注", "合作日期", "起始日", "结束日"})
        cols << GridColumn::text(QString::fromUtf8(c)).inBand(QStringLiteral("基本信息"));
    cols << GridColumn::check(QStringLiteral("系统许可")).inBand(QStringLiteral("基本信息"));
    MainGrid->setColumns(cols);
    MainGrid->setAlternateColour(QColor(219, 236, 247));
    QMenu *menu = MainGrid->popupMenu();
    QAction *first = menu->actions().value(0);
    auto *n1 = new QAction(QStringLiteral("添加同行记录"), menu);
    n1->setObjectName(QStringLiteral("N1"));
    connect(n1, &QAction::triggered, this, [this] { frame->run(QStringLiteral("bbAdd")); });
    auto *n2 = new QAction(QStringLiteral("查看详细信息"), menu);
    n2->setObjectName(QStringLiteral("N2"));
    connect(n2, &QAction::triggered, this, [this] { viewClick(); });
    menu->insertActions(first, {n1, n2});
    menu->insertSeparator(first);
    OffToolBar(frame->addCommand(QStringLiteral("N2"), QStringLiteral("查看详细信息"), [this] { viewClick(); }));
    connect(frame->command(QStringLiteral("N2")), &QAction::changed, n2,
            [this, n2] { n2->setEnabled(frame->isCommandEnabled(QStringLiteral("N2"))); });
    frame->setRowCommands({QStringLiteral("bbxiugai"), QStringLiteral("bbshanchu"), QStringLiteral("bbshuaxin"),
                           QStringLiteral("bbPrint"), QStringLiteral("bbSaveAs"), QStringLiteral("bbRuzhang"),
                           QStringLiteral("N2")},
                          true);
    frame->setRowCommandsEnabled(false);
    frame->setDoubleClickCommand(QStringLiteral("N2"));

    contacts = new ContactsPart(PartyKind::partners(), this, QStringLiteral("F_dw_thsz"),
                                [this] { return CDS_SQL->trimmed(QStringLiteral("同行编码")); },
                                [this] { return CDS_SQL->trimmed(QStringLiteral("同行名称")); });
    CDS_SQL1 = contacts->rows;
    MainGrid1 = contacts->grid;
    MainGrid1->setMaximumHeight(200);
    frame->contentLayout->addWidget(MainGrid1);
    connect(CDS_SQL, &DataSet::currentChanged, this, [this] { followRow(); });
    connect(CDS_SQL, &DataSet::reset, this, [this] { followRow(); });
    F_dw_thsz = this;
}

void TF_dw_thsz::followRow()
{
    const bool row = CDS_SQL->isOpen() && CDS_SQL->recNo() >= 0;
    if (row)
        contacts->load(CDS_SQL->trimmed(QStringLiteral("同行编码")));
    else
        contacts->close();
    contacts->setCommandsOn(row);
    MainGrid1->setEnabled(row);
}

void TF_dw_thsz::chooserChanged()
{
    Edit3->clear();
    Edit3->addItems(QStringList{QString()} + LookupNames(Edit2->caption()));
    Edit3->setEditText(QString());
}

bool TF_dw_thsz::bbchaxClick()
{
    SqlWhere where;
    where.contains(QStringLiteral("同行名称"), Edit1->text().trimmed())
        .contains(QStringLiteral("合作方式"), edit4->currentText().trimmed())
        .contains(Edit2->column(), Edit3->currentText().trimmed())
        .add(edit5->clause(QStringLiteral("操作单位")));
    return frame->runQuery(QString::fromUtf8(kPartnerSelect) + where.text() + QStringLiteral(" ORDER BY 同行编码"),
                           where.params());
}

void TF_dw_thsz::bbAddClick() { TF_dw_newth::openAdd(this); }

void TF_dw_thsz::bbxiugaiClick()
{
    const QString code = CDS_SQL->trimmed(QStringLiteral("同行编码"));
    if (CDS_SQL->recNo() < 0 || code.isEmpty())
        return;
    TF_dw_newth::openChange(code, QStringLiteral("F_dw_thsz"), this, this);
}

void TF_dw_thsz::viewClick()
{
    if (CDS_SQL->recNo() < 0)
        return;
    TF_dw_newth::openView(CDS_SQL->trimmed(QStringLiteral("同行编码")), this);
}

void TF_dw_thsz::bbshanchuClick() { DeleteCurrentParty(PartyKind::partners(), frame, CDS_SQL, this); }

void TF_dw_thsz::bbRuzhangClick()
{
    if (CDS_SQL->recNo() < 0)
        return;
    TopUpParty p{CDS_SQL->trimmed(QStringLiteral("同行编码")), CDS_SQL->trimmed(QStringLiteral("同行名称")),
                 CDS_SQL->trimmed(QStringLiteral("同行简称"))};
    TF_dw_khrz::open(QStringLiteral("同行入帐"), p, this, this);
}

void TF_dw_thsz::bbPrintClick()
{
    PrintList(QStringLiteral("基本资料"), QStringLiteral("同行资料"), QStringLiteral("报表名称:同行资料表"), windowTitle(),
              CDS_SQL->model());
}

void TF_dw_thsz::partySaved(const QString &code) { ReopenKeeping(CDS_SQL, QStringLiteral("同行编码"), code); }

void TF_dw_thsz::balanceChanged(const QString &)
{
    if (CDS_SQL->recNo() >= 0)
        ReopenKeeping(CDS_SQL, QStringLiteral("同行编码"), CDS_SQL->trimmed(QStringLiteral("同行编码")));
}
