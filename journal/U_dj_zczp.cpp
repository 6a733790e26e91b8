/*
 * One register window over purchased stock, set up by a BoughtRegister m_r that names its tables,
 * columns, captions and dialogs. TF_dj_zczp uses it for cheques and TF_dj_fpgl for invoices. It
 * has three tabs: batches in CDS_SQL/MainGrid, stock in CDS_SQL1/MainGrid1 (read in blocks) and
 * uses in CDS_SQL4/MainGrid2. Each tab has its own filter row and query button, and
 * showResult/setTabEnabled switch that tab's action button and export item on or off from whether
 * the query found rows. Tab indices 0–2 tie the tabs to the print and export menu entries and to
 * the per-tab arrays in m_r. m_r.invoice chooses the invoice or the cheque dialogs.
 */
#include "journal/U_dj_zczp.h"
#include "journal/U_dj_zpzc.h"
#include "journal/U_dj_zprk.h"
#include "journal/bought.h"
#include "journal/journal.h"
#include "shell/U_report.h"
#include "shell/rights.h"
#include "platform/db/dataset.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/flowlayout.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/sqlfilter.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

// Set by the two subclass constructors at the end of this file.
QPointer<TF_dj_zczp> F_dj_zczp;
QPointer<TF_dj_fpgl> F_dj_fpgl;

namespace {

// Alternate row colour shared by all three grids.
const QColor kAlternate(219, 236, 247);

// One tab: a filter row (wrapping where the window is narrow), the grid, a
// row of buttons.
struct Page {
    QWidget *page;
    FlowLayout *filters;
    QHBoxLayout *buttons;
};

// The grid sits between the filter row and the button row; the leading stretch pushes the buttons
// to the right.
Page makePage(QWidget *parent, DataGrid *grid)
{
    Page p;
    p.page = new QWidget(parent);
    auto *v = new QVBoxLayout(p.page);
    p.filters = new FlowLayout(10, 4);
    v->addLayout(p.filters);
    v->addWidget(grid);
    p.buttons = new QHBoxLayout;
    p.buttons->addStretch();
    v->addLayout(p.buttons);
    return p;
}

// An empty label adds the widget alone, as is done for each field chooser and its value edit.
void addLabelled(Page &p, const QString &label, QWidget *w)
{
    if (label.isEmpty()) {
        p.filters->addWidget(w);
        return;
    }
    // A label stays on the line of its field.
    auto *group = new QHBoxLayout;
    group->setSpacing(4);
    group->addWidget(new QLabel(label, p.page));
    group->addWidget(w);
    p.filters->addLayout(group);
}

// Filter edits share kMaxFilterLength and a fixed width, 100 unless given.
QLineEdit *lineEdit(QWidget *parent, const QString &name, int width = 100)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(kMaxFilterLength);
    e->setFixedWidth(width);
    return e;
}

DateEdit *dateEdit(QWidget *parent, const QString &name, const QDate &d)
{
    auto *e = new DateEdit(parent);
    e->setObjectName(name);
    e->setDate(d);
    return e;
}

// row is either the page's filter row, where the query buttons end the filters, or its button row.
QPushButton *button(Page &p, QLayout *row, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, p.page);
    b->setObjectName(name);
    row->addWidget(b);
    return b;
}

QList<FieldChoice> choices(const QStringList &columns)
{
    QList<FieldChoice> out;
    for (const QString &c : columns)
        out.append({c, c});
    return out;
}

// Every tab's query button uses this caption, with &X as its mnemonic.
const QString kQuery = QStringLiteral("查 询 (&X)");

} // namespace

BoughtRegisterWindow::BoughtRegisterWindow(const BoughtRegister &r) : WorkWindow(r.caption), m_r(r)
{
    setObjectName(r.windowGlobal);
    setUpFrame(this);
    frame->titlePanel->hide();
    CDS_SQL->setTable(r.batchTable);
    // The stock and use sets are opened on JournalDb and parented to the window, so they go with
    // it.
    CDS_SQL1 = new DataSet(&JournalDb(), this);
    CDS_SQL1->setObjectName(QStringLiteral("CDS_SQL1"));
    CDS_SQL1->setTable(r.stockTable);
    CDS_SQL4 = new DataSet(&JournalDb(), this);
    CDS_SQL4->setObjectName(QStringLiteral("CDS_SQL4"));
    CDS_SQL4->setTable(r.useTable);

    // Tool bar: 筛选, 打印 and 输出 with one item per tab, 退出.
    QAction *filter = frame->addCommand(QStringLiteral("dxBarLargeButton4"), QStringLiteral("筛选"), [this] { filterClick(); });
    filter->setCheckable(true);
    filter->setShortcut(Qt::Key_F4);
    // 打印 and 输出 have no action of their own; their menus hold one entry per tab.
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [] {});
    CommandMenu *prints = frame->commandMenu(QStringLiteral("bbPrint"), true);
    frame->addCommand(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), [] {});
    CommandMenu *exports = frame->commandMenu(QStringLiteral("bbSaveAs"), true);
    // tab is captured by value, so each menu entry acts on its own tab; m_prints and m_exports are
    // indexed the same way.
    for (int tab = 0; tab < 3; ++tab) {
        QAction *p = prints->addAction(r.printCaptions[tab], this, [this, tab] { print(tab); }, CommandMenu::ReadsNoFilter);
        p->setObjectName(r.printNames[tab]);
        m_prints << p;
        QAction *e = exports->addAction(r.exportCaptions[tab], this, [this, tab] { exportTab(tab); },
                                        CommandMenu::ReadsNoFilter);
        e->setObjectName(r.exportNames[tab]);
        // Export entries stay off until a query on their tab finds rows.
        e->setEnabled(false);
        m_exports << e;
    }
    frame->addExit();

    const QDate today = DateEdit::today();
    // Date ranges default to the first of this month through today, e.g. the 1st to the 17th.
    const QDate first(today.year(), today.month(), 1);
    PageControl1 = new QTabWidget(frame);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // MainGrid leaves the frame's content layout so the first tab can hold it.
    frame->contentLayout->removeWidget(MainGrid);
    // Six spaces on each side widen the tab captions.
    const QString pad(6, u' ');

    // Batches.
    Page a = makePage(PageControl1, MainGrid);
    a.page->setObjectName(QStringLiteral("TabSheet1"));
    date1 = dateEdit(a.page, QStringLiteral("date1"), first);
    date2 = dateEdit(a.page, QStringLiteral("date2"), today);
    addLabelled(a, QStringLiteral("入库日期"), date1);
    addLabelled(a, QStringLiteral("至"), date2);
    Edit1 = lineEdit(a.page, QStringLiteral("Edit1"));
    Edit2 = lineEdit(a.page, QStringLiteral("Edit2"));
    addLabelled(a, QStringLiteral("号码段"), Edit1);
    addLabelled(a, QStringLiteral("至"), Edit2);
    // r.batchFields must not be empty; its first column is the default find field.
    Edit3 = new FieldChooser(QStringLiteral("Edit3"), choices(r.batchFields), r.batchFields.first(), a.page);
    Edit4 = lineEdit(a.page, QStringLiteral("Edit4"));
    addLabelled(a, QString(), Edit3);
    addLabelled(a, QString(), Edit4);
    edit5 = new BranchScope(QStringLiteral("edit5"), QStringLiteral("check1"), a.page);
    edit5->load();
    addLabelled(a, QStringLiteral("单位"), edit5);
    SeSkinButton2 = button(a, a.filters, QStringLiteral("SeSkinButton2"), kQuery);
    SeSkinButton1 = button(a, a.buttons, QStringLiteral("SeSkinButton1"), QStringLiteral("入  库"));
    SeSkinButton4 = button(a, a.buttons, QStringLiteral("SeSkinButton4"), QStringLiteral("撤  消"));
    // 撤消 waits for a batch query that returns rows.
    SeSkinButton4->setEnabled(false);
    new EnterNavigator({date1, date2, Edit1, Edit2, Edit3->combo, Edit4, edit5->code}, nullptr, a.page);

    // Stock.
    MainGrid1 = new DataGrid(frame);
    MainGrid1->setObjectName(QStringLiteral("MainGrid1"));
    MainGrid1->setDataSet(CDS_SQL1);
    Page b = makePage(PageControl1, MainGrid1);
    b.page->setObjectName(QStringLiteral("TabSheet3"));
    editc1 = lineEdit(b.page, QStringLiteral("editc1"), 140);
    editc2 = lineEdit(b.page, QStringLiteral("editc2"), 140);
    // The range edits are parsed again in stockQuery before their values are used.
    GuardRangeNumber(editc1, this);
    GuardRangeNumber(editc2, this);
    addLabelled(b, QStringLiteral("号码段"), editc1);
    addLabelled(b, QStringLiteral("至"), editc2);
    editc3 = new ComboEdit(b.page);
    editc3->setObjectName(QStringLiteral("editc3"));
    // For invoices a blank first item lets the kind filter be left empty.
    if (r.invoice)
        editc3->addItem(QString());
    editc3->addItems(r.kinds);
    // If r.defaultKind is not among the items, findText gives -1.
    editc3->setCurrentIndex(editc3->findText(r.defaultKind));
    addLabelled(b, r.kindColumn, editc3);
    // The bank chooser exists only with hasBank; stockQuery adds its filter only when Editc5 is
    // set.
    if (r.hasBank) {
        Editc5 = new FieldChooser(QStringLiteral("Editc5"), choices({QStringLiteral("购买银行")}), QStringLiteral("购买银行"),
                                  b.page);
        Editc6 = lineEdit(b.page, QStringLiteral("Editc6"));
        addLabelled(b, QString(), Editc5);
        addLabelled(b, QString(), Editc6);
    }
    editc4 = new BranchScope(QStringLiteral("editc4"), QStringLiteral("check3"), b.page);
    editc4->load();
    addLabelled(b, QStringLiteral("单位"), editc4);
    SeSkinButton5 = button(b, b.filters, QStringLiteral("SeSkinButton5"), kQuery);
    SeSkinButton3 = button(b, b.buttons, QStringLiteral("SeSkinButton3"), QStringLiteral("使  用"));
    SeSkinButton3->setEnabled(false);
    if (r.hasBank)
        new EnterNavigator({editc1, editc2, editc3, Editc5->combo, Editc6, editc4->code}, nullptr, b.page);
    else
        new EnterNavigator({editc1, editc2, editc3, editc4->code}, nullptr, b.page);

    // Uses.
    MainGrid2 = new DataGrid(frame);
    MainGrid2->setObjectName(QStringLiteral("MainGrid2"));
    MainGrid2->setDataSet(CDS_SQL4);
    Page c = makePage(PageControl1, MainGrid2);
    c.page->setObjectName(QStringLiteral("TabSheet4"));
    dated1 = dateEdit(c.page, QStringLiteral("dated1"), first);
    dated2 = dateEdit(c.page, QStringLiteral("dated2"), today);
    addLabelled(c, QStringLiteral("使用日期"), dated1);
    addLabelled(c, QStringLiteral("至"), dated2);
    // The use search offers 接收单位 or r.usedNumber, with r.usedNumber picked first.
    editd2 = new FieldChooser(QStringLiteral("editd2"), choices({QStringLiteral("接收单位"), r.usedNumber}), r.usedNumber,
                              c.page);
    editd3 = lineEdit(c.page, QStringLiteral("editd3"));
    addLabelled(c, QString(), editd2);
    addLabelled(c, QString(), editd3);
    editd5 = new ComboEdit(c.page);
    editd5->setObjectName(QStringLiteral("editd5"));
    editd5->addItems({QString(), QStringLiteral("同行"), QStringLiteral("客户"), QStringLiteral("其他")});
    addLabelled(c, QStringLiteral("使用类型"), editd5);
    editd4 = new BranchScope(QStringLiteral("editd4"), QStringLiteral("check4"), c.page);
    editd4->load();
    addLabelled(c, QStringLiteral("使用单位"), editd4);
    SeSkinButton8 = button(c, c.filters, QStringLiteral("SeSkinButton8"), kQuery);
    new EnterNavigator({dated1, dated2, editd2->combo, editd3, editd5, editd4->code}, nullptr, c.page);

    // The order of these tabs fixes indices 0, 1 and 2 used by print, exportTab and setTabEnabled.
    PageControl1->addTab(a.page, pad + r.tabs[0] + pad);
    PageControl1->addTab(b.page, pad + r.tabs[1] + pad);
    PageControl1->addTab(c.page, pad + r.tabs[2] + pad);
    frame->contentLayout->addWidget(PageControl1);

    // Grids.
    QList<GridColumn> batch{GridColumn::text(QStringLiteral("入库日期")).count(QStringLiteral("票数: 0")),
                            GridColumn::text(QStringLiteral("入库编号")), GridColumn::text(QStringLiteral("单据前缀")),
                            GridColumn::text(QStringLiteral("起始单号")), GridColumn::text(QStringLiteral("结束单号"))};
    // The three count columns sum over all rows; invoices show them after the kind and cheques
    // before it.
    const QList<GridColumn> counts{GridColumn::number(r.sizeColumn).sum(), GridColumn::number(QStringLiteral("使用份数")).sum(),
                                   GridColumn::number(QStringLiteral("剩余份数")).sum()};
    if (r.invoice) {
        batch << GridColumn::text(r.kindColumn) << counts << GridColumn::text(QStringLiteral("入库员"))
              << GridColumn::text(QStringLiteral("入库备注"));
    } else {
        batch << counts << GridColumn::text(r.kindColumn) << GridColumn::text(QStringLiteral("购买银行"))
              << GridColumn::text(QStringLiteral("入库备注")) << GridColumn::text(QStringLiteral("入库员"));
    }
    batch << GridColumn::text(QStringLiteral("入库时间")).widthOf(140) << GridColumn::text(QStringLiteral("单位名称"));
    MainGrid->setColumns(batch);
    QList<GridColumn> stock{GridColumn::text(r.stockNumber, r.invoice ? QString() : QStringLiteral("支票号码"))
                                .count(QStringLiteral("票数: 0"))
                                .widthOf(140),
                            GridColumn::text(QStringLiteral("入库日期")), GridColumn::text(QStringLiteral("入库编号")),
                            GridColumn::text(r.kindColumn)};
    if (r.hasBank)
        stock << GridColumn::text(QStringLiteral("购买银行"));
    stock << GridColumn::text(QStringLiteral("单位名称"));
    MainGrid1->setColumns(stock);
    MainGrid2->setColumns({GridColumn::text(QStringLiteral("支出日期"), QStringLiteral("使用日期")).count(QStringLiteral("票数: 0")),
                           GridColumn::text(QStringLiteral("支出编号"), QStringLiteral("使用编号")),
                           GridColumn::text(r.usedNumber).widthOf(140),
                           GridColumn::text(QStringLiteral("支出类型"), QStringLiteral("使用类型")),
                           GridColumn::number(QStringLiteral("支出金额"), QStringLiteral("使用金额")).sum(QStringLiteral("0.00")),
                           GridColumn::text(QStringLiteral("接收单位")),
                           GridColumn::text(QStringLiteral("支出备注"), QStringLiteral("使用备注")),
                           GridColumn::text(QStringLiteral("支出时间"), QStringLiteral("使用时间")).widthOf(140),
                           GridColumn::text(QStringLiteral("操作员")),
                           GridColumn::text(QStringLiteral("单位名称"), QStringLiteral("使用单位"))});
    // All three grids get the same alternate colour.
    for (DataGrid *g : {MainGrid, MainGrid1, MainGrid2})
        g->setAlternateColour(kAlternate);

    connect(SeSkinButton2, &QPushButton::clicked, this, [this] { batchQuery(); });
    connect(SeSkinButton5, &QPushButton::clicked, this, [this] { stockQuery(); });
    connect(SeSkinButton8, &QPushButton::clicked, this, [this] { useQuery(); });
    connect(SeSkinButton1, &QPushButton::clicked, this, [this] { SeSkinButton1Click(); });
    connect(SeSkinButton4, &QPushButton::clicked, this, [this] { SeSkinButton4Click(); });
    connect(SeSkinButton3, &QPushButton::clicked, this, [this] { SeSkinButton3Click(); });
    connect(MainGrid, &DataGrid::rowDoubleClicked, this, [this] { MainGridDblClick(); });
    connect(MainGrid2, &DataGrid::rowDoubleClicked, this, [this] { MainGrid2DblClick(); });
}

// QList::value returns nullptr for a tab outside 0–2.
QAction *BoughtRegisterWindow::printAction(int tab) const { return m_prints.value(tab); }
QAction *BoughtRegisterWindow::exportAction(int tab) const { return m_exports.value(tab); }

// Tab 0 switches 撤消 and tab 1 switches 使用; tab 2 has no action button, so only its export changes.
// tab must be 0–2.
void BoughtRegisterWindow::setTabEnabled(int tab, bool on)
{
    if (tab == 0)
        SeSkinButton4->setEnabled(on);
    else if (tab == 1)
        SeSkinButton3->setEnabled(on);
    m_exports[tab]->setEnabled(on);
}

// An empty result shows a message and turns the tab off; the return value tells whether rows came
// back.
bool BoughtRegisterWindow::showResult(DataSet *ds, int tab)
{
    const bool rows = !ds->isEmpty();
    if (!rows)
        Msg::information(QStringLiteral("没有相关数据！"), JournalTitleSystem(), this);
    setTabEnabled(tab, rows);
    return rows;
}

bool BoughtRegisterWindow::batchQuery()
{
    // Checks the date edits on the batch tab before any query runs.
    if (!DateEdit::checkAll(date1->parentWidget(), JournalTitleSystem()))
        return false;
    SqlWhere w;
    w.add(QStringLiteral("入库日期 BETWEEN ? AND ?"), {date1->text(), date2->text()})
        .add(likeContainsAsText(QStringLiteral("起始单号"), Edit1->text().trimmed()))
        .add(likeContainsAsText(QStringLiteral("结束单号"), Edit2->text().trimmed()))
        .contains(Edit3->column(), Edit4->text().trimmed())
        .add(edit5->clause(QStringLiteral("单位编码")));
    // Sorting by length and then by text keeps numbered batches in order, e.g. "9" before "10".
    frame->runQuery(QStringLiteral("select * from ") + m_r.batchTable + w.text()
                        + QStringLiteral(" ORDER BY length(入库编号), 入库编号"),
                    w.params(), false);
    return showResult(CDS_SQL, 0);
}

bool BoughtRegisterWindow::stockQuery()
{
    // An empty edit leaves its bound out; text that does not parse stops the query and puts focus
    // back on that edit.
    qint64 from = 0, to = 0;
    const QString fromText = editc1->text().trimmed();
    const QString toText = editc2->text().trimmed();
    for (QLineEdit *e : {editc1, editc2}) {
        const QString t = e->text().trimmed();
        if (!t.isEmpty() && !ParseRangeNumber(t, e == editc1 ? &from : &to)) {
            Msg::information(DigitsOnlyMessage(), JournalTitleAsk(), this);
            e->setFocus();
            return false;
        }
    }
    SqlWhere w;
    w.contains(m_r.kindColumn, editc3->currentText().trimmed());
    if (Editc5)
        w.contains(Editc5->column(), Editc6->text().trimmed());
    w.add(editc4->clause(QStringLiteral("单位编码")));
    // Bounds are tested on the texts, since 0 is a valid parsed value; e.g. only "1000" in editc1
    // gives 号码>=1000 alone.
    if (!fromText.isEmpty())
        w.add(QStringLiteral("号码>=?"), {from});
    if (!toText.isEmpty())
        w.add(QStringLiteral("号码<=?"), {to});
    BlockQuery q;
    q.table = m_r.stockTable;
    q.where = w.text();
    q.params = w.params();
    q.sortKey = m_r.stockNumber;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frame->busyIndicator->show();
    // If opening fails, the cursor and busy indicator are reset and tab 1 is turned off before the
    // exception goes on.
    try {
        CDS_SQL1->close();
        CDS_SQL1->openBlocks(q);
    } catch (...) {
        frame->busyIndicator->hide();
        QApplication::restoreOverrideCursor();
        setTabEnabled(1, false);
        throw;
    }
    frame->busyIndicator->hide();
    QApplication::restoreOverrideCursor();
    return showResult(CDS_SQL1, 1);
}

// Same flow as batchQuery over r.useTable, with the cursor restored on failure as well.
bool BoughtRegisterWindow::useQuery()
{
    if (!DateEdit::checkAll(dated1->parentWidget(), JournalTitleSystem()))
        return false;
    SqlWhere w;
    w.add(QStringLiteral("支出日期 BETWEEN ? AND ?"), {dated1->text(), dated2->text()})
        .contains(editd2->column(), editd3->text().trimmed())
        .contains(QStringLiteral("支出类型"), editd5->currentText().trimmed())
        .add(editd4->clause(QStringLiteral("单位编码")));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        CDS_SQL4->close();
        CDS_SQL4->open(QStringLiteral("select * from ") + m_r.useTable + w.text() + QStringLiteral(" ORDER BY 支出日期, ID"),
                       w.params());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        setTabEnabled(2, false);
        throw;
    }
    QApplication::restoreOverrideCursor();
    return showResult(CDS_SQL4, 2);
}

// Does nothing until the stock tab has been queried; after the reload the 使用 button and export
// follow whether rows remain.
void BoughtRegisterWindow::refreshStock()
{
    if (!CDS_SQL1->isOpen())
        return;
    CDS_SQL1->reopen();
    setTabEnabled(1, !CDS_SQL1->isEmpty());
}

// New batches need 新增权限; the register picks the invoice or the cheque stock-in dialog.
void BoughtRegisterWindow::SeSkinButton1Click()
{
    if (!CheckRight(QStringLiteral("新增权限")))
        return;
    if (m_r.invoice) {
        TF_dj_fpgm dlg(this);
        F_dj_fpgm = &dlg;
        Modal::exec(&dlg);
    } else {
        TF_dj_zprk dlg(this);
        F_dj_zprk = &dlg;
        Modal::exec(&dlg);
    }
}

bool BoughtRegisterWindow::SeSkinButton4Click()
{
    // The button test keeps a call from elsewhere out while the tab is off.
    if (!SeSkinButton4->isEnabled() || CDS_SQL->recNo() < 0)
        return false;
    if (!CheckRight(QStringLiteral("撤消作废")))
        return false;
    const QString t = JournalTitleSystem();
    // A batch with any used copies is refused here before asking.
    if (CDS_SQL->value(QStringLiteral("使用份数")).toLongLong() != 0) {
        Msg::information(m_r.revokeRefused, t, this);
        return false;
    }
    const QString batch = CDS_SQL->trimmed(QStringLiteral("入库编号"));
    if (batch.isEmpty())
        return false;
    if (!Msg::question(QStringLiteral("请确认是否要删除"), t, this, Msg::Icon::Information))
        return false;
    const int row = CDS_SQL->recNo();
    // Bought::revoke checks again on the server: Used means copies were used meanwhile and Gone
    // means the batch has vanished.
    const Bought::RevokeOutcome done = Bought::revoke(JournalDb(), m_r, batch, windowTitle());
    if (done == Bought::RevokeOutcome::Used)
        Msg::information(m_r.revokeRefused, t, this);
    else if (done == Bought::RevokeOutcome::Gone)
        Msg::information(RowGoneMessage(), t, this);
    // The grid shows the batches as the server now holds them.
    CDS_SQL->reopen();
    // Reopen and clamp run whatever the outcome; the return is true only when the batch was
    // revoked.
    CDS_SQL->moveTo(qMin(row, CDS_SQL->recordCount() - 1));
    setTabEnabled(0, !CDS_SQL->isEmpty());
    return done == Bought::RevokeOutcome::Revoked;
}

void BoughtRegisterWindow::SeSkinButton3Click()
{
    if (!SeSkinButton3->isEnabled() || CDS_SQL1->recNo() < 0)
        return;
    if (!CheckRight(QStringLiteral("修改权限")))
        return;
    // The use dialog opens with the current stock number already entered.
    const QString number = CDS_SQL1->trimmed(m_r.stockNumber);
    if (m_r.invoice) {
        TF_dj_fpzc dlg(this, this);
        F_dj_fpzc = &dlg;
        dlg.edit2->setText(number);
        Modal::exec(&dlg);
    } else {
        TF_dj_zpzc dlg(this, this);
        F_dj_zpzc = &dlg;
        dlg.edit2->setText(number);
        Modal::exec(&dlg);
    }
}

void BoughtRegisterWindow::MainGridDblClick()
{
    // A tab never queried has nothing to show.
    if (!CDS_SQL->isOpen())
        return;
    // Both dialogs share the BoughtStockIn base, so one lambda fills and shows either.
    auto view = [this](BoughtStockIn &dlg) {
        dlg.showBatch(*CDS_SQL);
        Modal::exec(&dlg);
    };
    if (m_r.invoice) {
        TF_dj_fpgm dlg(this);
        F_dj_fpgm = &dlg;
        view(dlg);
    } else {
        TF_dj_zprk dlg(this);
        F_dj_zprk = &dlg;
        view(dlg);
    }
}

void BoughtRegisterWindow::MainGrid2DblClick()
{
    if (!CDS_SQL4->isOpen())
        return;
    // Same pattern for uses through the BoughtUse base.
    auto view = [this](BoughtUse &dlg) {
        dlg.showUse(*CDS_SQL4);
        Modal::exec(&dlg);
    };
    if (m_r.invoice) {
        TF_dj_fpzc dlg(this, this);
        F_dj_fpzc = &dlg;
        view(dlg);
    } else {
        TF_dj_zpzc dlg(this, this);
        F_dj_zpzc = &dlg;
        view(dlg);
    }
}

void BoughtRegisterWindow::filterClick()
{
    // The new state comes from MainGrid, is applied to all three grids, and the check mark follows
    // it.
    const bool on = !MainGrid->columnFilterEnabled();
    for (DataGrid *g : {MainGrid, MainGrid2, MainGrid1})
        g->setColumnFilterEnabled(on);
    frame->command(QStringLiteral("dxBarLargeButton4"))->setChecked(on);
}

void BoughtRegisterWindow::print(int tab)
{
    // tab 0, 1 and 2 map to the batch, stock and use sets, and to m_r's template and remark for
    // that tab.
    DataSet *ds = tab == 0 ? CDS_SQL : tab == 1 ? CDS_SQL1 : CDS_SQL4;
    // A stock list read in blocks prints every row.
    if (ds->isBlockOpen())
        ds->fetchAll();
    PrintList(QStringLiteral("单据"), m_r.templates[tab], m_r.printRemarks[tab], windowTitle(), ds->model());
}

void BoughtRegisterWindow::exportTab(int tab)
{
    // The menu entry's enabled state stands for "the last query had rows", so exporting needs it,
    // export support and 导出权限.
    if (!m_exports[tab]->isEnabled() || !UiServices::canExport())
        return;
    if (!UiServices::checkRight(QStringLiteral("导出权限")))
        return;
    DataGrid *grid = tab == 0 ? MainGrid : tab == 1 ? MainGrid1 : MainGrid2;
    // The log entry is written only when the export reports success.
    if (UiServices::hooks().exportGrid(this, grid->flatModel(), m_r.exportFiles[tab]))
        UiServices::log(QString(), m_r.exportRemarks[tab], QStringLiteral("导出"), windowTitle());
}

// The two registers differ only in the BoughtRegister they pass; each records itself in its global
// pointer.
TF_dj_zczp::TF_dj_zczp() : BoughtRegisterWindow(ChequeRegister()) { F_dj_zczp = this; }
TF_dj_fpgl::TF_dj_fpgl() : BoughtRegisterWindow(InvoiceRegister()) { F_dj_fpgl = this; }
