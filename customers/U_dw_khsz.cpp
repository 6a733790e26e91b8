/*
 * A list window for parties, here customers, driven by a PartyListConfig. The config names the
 * table, filter fields, captions and the openers for add, change and view. TF_dw_partylist builds
 * the commands and filters and runs the query. It keeps a contacts part following the current row,
 * and after a save or a top-up it reopens through ReopenKeeping. TF_dw_khsz supplies the customer
 * config and its grid columns.
 */
#include "customers/U_dw_khsz.h"
#include "customers/U_dw_khrz.h"
#include "customers/U_dw_newkh.h"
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

QPointer<TF_dw_khsz> F_dw_khsz;

namespace {
// The select has no condition; bbchaxClick adds the where clause and ORDER BY.
const char *const kCustomerSelect = "select ID,客户编码,所在城市,客户名称,客户简称,付款方式,电话,传真,合作方式,企业性质,行业类型,"
                            "客户类型,市场人员,帐户余额,信用额度,起始日,结束日,系统许可,项目客户,启用信用度,合作日期 from 客户";

PartyListConfig customerList()
{
    PartyListConfig c;
    c.kind = &PartyKind::customers();
    c.caption = QStringLiteral("客户资料");
    c.tag = QStringLiteral("F_dw_khsz");
    c.select = QString::fromUtf8(kCustomerSelect);
    for (const char *f : {"客户类型", "行业类型", "企业性质", "付款方式", "客户简称", "所在城市"})
        c.fields.append({QString::fromUtf8(f), QString::fromUtf8(f)});
    c.cooperation = {QStringLiteral("委托人"), QStringLiteral("收货人")};
    c.exportFile = QStringLiteral("客户资料.xlsx");
    c.exportRemark = QStringLiteral("导出客户档案表");
    c.printRemark = QStringLiteral("报表名称:客户资料表");
    c.addRow = QStringLiteral("添加客户记录");
    c.topUp = QStringLiteral("客户入帐");
    c.openAdd = &TF_dw_newkh::openAdd;
    c.openChange = &TF_dw_newkh::openChange;
    c.openView = &TF_dw_newkh::openView;
    c.valuesOf = [](const QString &field) {
        // Short names and cities are typed, not chosen.
        if (field == QStringLiteral("客户简称") || field == QStringLiteral("所在城市"))
            return QStringList();
        // Every list except short names and cities starts with an empty entry, so the value filter
        // can be left blank.
        if (field == QStringLiteral("企业性质"))
            return QStringList{QString(), QStringLiteral("民营"), QStringLiteral("国营"), QStringLiteral("外资"),
                               QStringLiteral("合资"), QStringLiteral("其他")};
        return QStringList{QString()} + LookupNames(field);
    };
    return c;
}
} // namespace

// Remembers the row position, reopens, and looks for the code. If the code is gone (deleted or no
// longer matching), the old position is kept, clamped to the last row: position 7 with 5 rows
// moves to row 4. Nothing moves when there was no current row or no rows remain.
void ReopenKeeping(DataSet *rows, const QString &codeColumn, const QString &code)
{
    const int at = rows->recNo();
    rows->reopen();
    if (!rows->locate(codeColumn, code) && at >= 0 && rows->recordCount() > 0)
        rows->moveTo(qMin(at, rows->recordCount() - 1));
}

TF_dw_partylist::TF_dw_partylist(const PartyListConfig &config) : WorkWindow(config.caption), m_config(config)
{
    setObjectName(config.tag);
    setUpFrame(this);
    CDS_SQL->setTable(config.kind->table);

    frame->addEditCommands({QStringLiteral("bbAdd"), QStringLiteral("新增"), [this] { bbAddClick(); }},
                           {QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); }},
                           {QStringLiteral("bbshanchu"), QStringLiteral("删除"), [this] { bbshanchuClick(); }});
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addRefresh();
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { bbPrintClick(); });
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), config.exportFile, config.exportRemark);
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    // On the tool bar but never shown.
    OffToolBar(frame->addCommand(QStringLiteral("bbRuzhang"), QStringLiteral("入帐"), [this] { bbRuzhangClick(); },
                                 QStringLiteral("修改权限")));
    frame->addExit();

    frame->titleLabel->setText(config.caption);
    Edit1 = frame->addText(QStringLiteral("Edit1"), config.kind->nameColumn);
    Edit2 = frame->addFieldChooser(QStringLiteral("Edit2"), config.fields, config.fields.first().caption);
    // Its items are filled by chooserChanged from the field chosen in Edit2.
    Edit3 = frame->addChoice(QStringLiteral("Edit3"), QString(), {}, true);
    edit4 = frame->addChoice(QStringLiteral("edit4"), QStringLiteral("合作方式"), QStringList{QString()} + config.cooperation);
    edit5 = frame->addBranchScope(QStringLiteral("edit5"), QStringLiteral("Check1"), QStringLiteral("操作单位"));
    frame->filterBreak();
    new EnterNavigator({Edit1, Edit2->combo, Edit3, edit4, edit5->code}, Edit1, this);
    connect(Edit2->combo, &QComboBox::currentIndexChanged, this, [this] { chooserChanged(); });
    // Called once here so Edit3 holds the first field's values before any change.
    chooserChanged();

    QMenu *menu = MainGrid->popupMenu();
    QAction *first = menu->actions().value(0);
    auto *n1 = new QAction(config.addRow, menu);
    n1->setObjectName(QStringLiteral("N1"));
    connect(n1, &QAction::triggered, this, [this] { frame->run(QStringLiteral("bbAdd")); });
    auto *n2 = new QAction(QStringLiteral("查看详细信息"), menu);
    n2->setObjectName(QStringLiteral("N2"));
    connect(n2, &QAction::triggered, this, [this] { viewClick(); });
    // Both items go before the menu's first existing action, followed by a separator. If the menu
    // is empty, first is null and Qt appends them.
    menu->insertActions(first, {n1, n2});
    menu->insertSeparator(first);
    OffToolBar(frame->addCommand(QStringLiteral("N2"), QStringLiteral("查看详细信息"), [this] { viewClick(); }));
    // The menu item follows the enabled state of the hidden N2 command, which the row commands
    // switch.
    connect(frame->command(QStringLiteral("N2")), &QAction::changed, n2,
            [this, n2] { n2->setEnabled(frame->isCommandEnabled(QStringLiteral("N2"))); });
    frame->setRowCommands({QStringLiteral("bbxiugai"), QStringLiteral("bbshanchu"), QStringLiteral("bbshuaxin"),
                           QStringLiteral("bbPrint"), QStringLiteral("bbSaveAs"), QStringLiteral("bbRuzhang"),
                           QStringLiteral("N2")},
                          true);
    frame->setRowCommandsEnabled(false);
    frame->setDoubleClickCommand(QStringLiteral("N2"));

    const QString code = config.kind->codeColumn, name = config.kind->nameColumn;
    // The lambdas read the code and name of the current row at the moment they are called.
    contacts = new ContactsPart(*config.kind, this, config.tag, [this, code] { return CDS_SQL->trimmed(code); },
                                [this, name] { return CDS_SQL->trimmed(name); });
    CDS_SQL1 = contacts->rows;
    MainGrid1 = contacts->grid;
    MainGrid1->setMaximumHeight(200);
    frame->contentLayout->addWidget(MainGrid1);
    // The contacts follow the current row however it changes. New rows come
    // with their current row, so a reset only needs following when the list
    // was closed: else every query read the first row's contacts twice.
    connect(CDS_SQL, &DataSet::currentChanged, this, [this] { followRow(); });
    connect(CDS_SQL, &DataSet::reset, this, [this] {
        if (!CDS_SQL->isOpen())
            followRow();
    });
}

void TF_dw_partylist::followRow()
{
    // With an open list and a current row, the contacts load that row's code; otherwise they
    // close. Their commands and grid are enabled under the same condition.
    const bool row = CDS_SQL->isOpen() && CDS_SQL->recNo() >= 0;
    if (row)
        contacts->load(CDS_SQL->trimmed(m_config.kind->codeColumn));
    else
        contacts->close();
    contacts->setCommandsOn(row);
    MainGrid1->setEnabled(row);
}

void TF_dw_partylist::chooserChanged()
{
    // Clearing the edit text stops a value of the previous field from filtering the new one.
    Edit3->clear();
    Edit3->addItems(m_config.valuesOf ? m_config.valuesOf(Edit2->caption())
                                      : QStringList{QString()} + LookupNames(Edit2->caption()));
    Edit3->setEditText(QString());
}

bool TF_dw_partylist::bbchaxClick()
{
    SqlWhere where;
    where.contains(m_config.kind->nameColumn, Edit1->text().trimmed())
        .contains(QStringLiteral("合作方式"), edit4->currentText().trimmed())
        .contains(Edit2->column(), Edit3->currentText().trimmed())
        .add(edit5->clause(QStringLiteral("操作单位")));
    // Results are ordered by the kind's code column.
    return frame->runQuery(m_config.select + where.text() + QStringLiteral(" ORDER BY ") + m_config.kind->codeColumn,
                           where.params());
}

void TF_dw_partylist::bbAddClick() { m_config.openAdd(this); }

void TF_dw_partylist::bbxiugaiClick()
{
    const QString code = CDS_SQL->trimmed(m_config.kind->codeColumn);
    // Needs a current row with a non-empty code.
    if (CDS_SQL->recNo() < 0 || code.isEmpty())
        return;
    m_config.openChange(code, m_config.tag, this, this);
}

void TF_dw_partylist::viewClick()
{
    if (CDS_SQL->recNo() < 0)
        return;
    m_config.openView(CDS_SQL->trimmed(m_config.kind->codeColumn), this);
}

void TF_dw_partylist::bbshanchuClick() { DeleteCurrentParty(*m_config.kind, frame, CDS_SQL, this); }

void TF_dw_partylist::bbRuzhangClick()
{
    if (CDS_SQL->recNo() < 0)
        return;
    // The party is taken trimmed from the current row. The journal's kind comes from the config,
    // and this window is the host.
    TopUpParty p{CDS_SQL->trimmed(m_config.kind->codeColumn), CDS_SQL->trimmed(m_config.kind->nameColumn),
                 CDS_SQL->trimmed(m_config.kind->shortColumn)};
    TF_dw_khrz::open(m_config.topUp, p, this, this);
}

void TF_dw_partylist::bbPrintClick()
{
    PrintList(QStringLiteral("基本资料"), m_config.caption, m_config.printRemark, windowTitle(), CDS_SQL->model());
}

// Returns to the saved code, or keeps the old position if the code is not in the list.
void TF_dw_partylist::partySaved(const QString &code) { ReopenKeeping(CDS_SQL, m_config.kind->codeColumn, code); }

void TF_dw_partylist::balanceChanged(const QString &)
{
    // The current row stays current: the one credited may be another.
    if (CDS_SQL->recNo() >= 0)
        ReopenKeeping(CDS_SQL, m_config.kind->codeColumn, CDS_SQL->trimmed(m_config.kind->codeColumn));
}

TF_dw_khsz::TF_dw_khsz() : TF_dw_partylist(customerList())
{
    QList<GridColumn> cols;
    for (const char *c : {"客户编码", "客户名称", "所在城市", "付款方式", "电话", "传真", "合作方式", "企业性质", "行业类型",
                          "客户类型", "市场人员", "起始日", "结束日", "合作日期"})
        cols << GridColumn::text(QString::fromUtf8(c)).inBand(QStringLiteral("基本信息"));
    cols << GridColumn::check(QStringLiteral("项目客户")).inBand(QStringLiteral("基本信息"));
    MainGrid->setColumns(cols);
    // Project customers (项目客户 = 1) are shaded; the rest get an invalid QColor.
    MainGrid->setRowColour([this](int row) {
        return CDS_SQL->valueAt(row, QStringLiteral("项目客户")).toInt() == 1 ? QColor(193, 254, 255) : QColor();
    });
    // The global is set only after the columns are in place.
    F_dw_khsz = this;
}
