/*
 * Shows two logs on tabs: the login log (登陆日志) in MainGrid over CDS_SQL, and the operation log
 * (操作日志) in MainGrid1 over CDS_SQL1. Each tab has its own filter row of unit scope, field, text
 * and date range. Moving the current login row loads that employee's operations into the second
 * grid, and m_detailOf remembers whose operations are loaded so the same employee is not read
 * twice. A detail search, a clear or a refresh resets m_detailOf. Clearing deletes one employee's
 * operations inside a transaction, and print and export take the rows of whichever page they are
 * asked for.
 */
#include "system/U_xt_Log.h"
#include "system/U_xt_logsz.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

QPointer<TF_xt_Log> F_xt_Log;

namespace {
const QString kLogCaption = QStringLiteral("日志管理");

// One page: its filter row above its grid.
struct LogPageParts {
    BranchScope *scope;
    FieldChooser *field;
    QLineEdit *value;
    DateEdit *from, *to;
    QPushButton *find;
};

// Builds one filter row and puts the grid below it. names gives object names by position: 0 and 1
// for the unit scope, 2 for the field chooser, 3 for the text, 4 and 5 for the dates, and 6 for
// the button, so at least seven are needed. fields must not be empty, because its first caption is
// the initial choice.
LogPageParts buildLogPage(QWidget *page, DataGrid *grid, const QStringList &names, const QList<FieldChoice> &fields,
                    const QString &dateLabel)
{
    auto *v = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    LogPageParts p;
    p.scope = new BranchScope(names[0], names[1], page);
    p.scope->load();
    row->addWidget(new QLabel(QStringLiteral("单位："), page));
    row->addWidget(p.scope);
    p.field = new FieldChooser(names[2], fields, fields.first().caption, page);
    row->addWidget(p.field);
    p.value = new QLineEdit(page);
    p.value->setObjectName(names[3]);
    p.value->setMaxLength(kMaxFilterLength);
    row->addWidget(p.value);
    row->addWidget(new QLabel(dateLabel, page));
    p.from = new DateEdit(page);
    p.from->setObjectName(names[4]);
    p.to = new DateEdit(page);
    p.to->setObjectName(names[5]);
    const QDate today = DateEdit::today();
    // The range starts on the first day of the current month and ends today; opened on the 17th,
    // it covers the 1st to the 17th.
    p.from->setDate(QDate(today.year(), today.month(), 1));
    p.to->setDate(today);
    row->addWidget(p.from);
    row->addWidget(new QLabel(QStringLiteral("到"), page));
    row->addWidget(p.to);
    p.find = new QPushButton(QStringLiteral("查 询 (&X)"), page);
    p.find->setObjectName(names[6]);
    row->addWidget(p.find);
    row->addStretch();
    v->addLayout(row);
    v->addWidget(grid);
    // Enter steps from the unit code through the field, the text and both dates to the query
    // button.
    new EnterNavigator({p.scope->code, p.field->combo, p.value, p.from, p.to}, p.find, page);
    return p;
}

// The page's conditions; false (with the message) for a date that is none.
bool logPageWhere(const LogPageParts &p, const QString &dateColumn, QWidget *window, SqlWhere *where)
{
    // Both dates are checked before any condition is added, so a false return leaves where
    // untouched; focus goes to the first bad date.
    for (DateEdit *d : {p.from, p.to})
        if (d->date().isNull()) {
            Msg::information(DateEdit::formatMessage(), TitleInfo(), window);
            d->setFocus();
            return false;
        }
    where->add(p.scope->clause(QStringLiteral("单位编码")))
        .add(likeContains(p.field->column(), p.value->text().trimmed()))
        .add(dateColumn + QStringLiteral(" BETWEEN ? and ?"),
             {p.from->date().toString(QStringLiteral("yyyy-MM-dd")), p.to->date().toString(QStringLiteral("yyyy-MM-dd"))});
    return true;
}

// The operation log runs to millions of rows: read newest first, block by
// block as the grid scrolls; the count footer comes from the aggregate.
BlockQuery operationLog(const SqlWhere &where)
{
    BlockQuery q;
    q.table = QStringLiteral("操作日志");
    q.where = where.text();
    q.params = where.params();
    q.sortKey = QStringLiteral("操作时间");
    q.descending = true;
    return q;
}

// These are the commands that showResult switches on and off together with the rows.
const QStringList kLogRowCommands{QStringLiteral("bbshuaxin"), QStringLiteral("bbPrint"), QStringLiteral("bbSaveAs")};
}

TF_xt_Log::TF_xt_Log() : WorkWindow(kLogCaption)
{
    setObjectName(QStringLiteral("F_xt_Log"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("登陆日志"));
    // This second dataset belongs to the window, works on the system database and feeds the detail
    // grid.
    CDS_SQL1 = new DataSet(&SystemDb(), this);
    CDS_SQL1->setObjectName(QStringLiteral("CDS_SQL1"));
    CDS_SQL1->setTable(QStringLiteral("操作日志"));

    // 设置 and 清空 are both registered with the 修改权限 right.
    frame->addCommand(QStringLiteral("bbAll"), QStringLiteral("设置"), [this] { bbAllClick(); },
                      QStringLiteral("修改权限"));
    frame->addCommand(QStringLiteral("bbSelect"), QStringLiteral("清空"), [this] { bbSelectClick(); },
                      QStringLiteral("修改权限"));
    frame->addCommand(QStringLiteral("bbshuaxin"), QStringLiteral("刷新"), [this] { bbshuaxinClick(); });
    QAction *filter = frame->addCommand(QStringLiteral("dxBarLargeButton4"), QStringLiteral("筛选"), [this] {
        // Both grids follow MainGrid's state, so their filter rows stay switched on or off
        // together, and the button's checked state is set to match.
        const bool on = !MainGrid->columnFilterEnabled();
        MainGrid->setColumnFilterEnabled(on);
        MainGrid1->setColumnFilterEnabled(on);
        frame->command(QStringLiteral("dxBarLargeButton4"))->setChecked(on);
    });
    filter->setCheckable(true);
    // The log has no filter fields: prints and exports take the rows shown.
    const auto shown = CommandMenu::ReadsNoFilter;
    // The 打印 and 输出 buttons do nothing themselves; their menus below carry one entry per page.
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [] {});
    CommandMenu *prints = frame->commandMenu(QStringLiteral("bbPrint"), true);
    prints->addAction(QStringLiteral("打印登陆日志"), this, [this] { printLog(false); }, shown);
    prints->addAction(QStringLiteral("打印详细日志"), this, [this] { printLog(true); }, shown);
    frame->addCommand(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), [] {});
    CommandMenu *exports = frame->commandMenu(QStringLiteral("bbSaveAs"), true);
    exports->addAction(QStringLiteral("导出登陆日志"), this, [this] { exportLog(false); }, shown);
    exports->addAction(QStringLiteral("导出详细日志"), this, [this] { exportLog(true); }, shown);
    frame->addExit();
    frame->setRowCommands(kLogRowCommands);
    // Clearing, refresh and printing stay off until a query has rows or a login row is current.
    frame->setCommandEnabled(QStringLiteral("bbSelect"), false);
    frame->setCommandEnabled(QStringLiteral("bbshuaxin"), false);
    frame->setCommandEnabled(QStringLiteral("bbPrint"), false);
    frame->titlePanel->hide();

    MainGrid->setColumns({GridColumn::text(QStringLiteral("员工号")).count(QStringLiteral("条数: 0")),
                          GridColumn::text(QStringLiteral("姓名")),
                          GridColumn::text(QStringLiteral("单位编码")),
                          GridColumn::text(QStringLiteral("单位名称")).widthOf(140),
                          GridColumn::text(QStringLiteral("打印名称")).widthOf(160),
                          GridColumn::text(QStringLiteral("上次登陆时间")).widthOf(140),
                          GridColumn::text(QStringLiteral("上次登陆日期")).widthOf(90),
                          GridColumn::number(QStringLiteral("登陆次数")),
                          GridColumn::text(QStringLiteral("岗位"))});
    MainGrid1 = new DataGrid(this);
    MainGrid1->setObjectName(QStringLiteral("MainGrid1"));
    MainGrid1->setDataSet(CDS_SQL1);
    MainGrid1->setColumns({GridColumn::text(QStringLiteral("用户ID")).count(QStringLiteral("条数: 0")),
                           GridColumn::text(QStringLiteral("用户姓名")),
                           GridColumn::text(QStringLiteral("操作日期")).widthOf(90),
                           GridColumn::text(QStringLiteral("操作时间")).widthOf(140),
                           GridColumn::text(QStringLiteral("窗口名称")).widthOf(110),
                           GridColumn::text(QStringLiteral("操作")),
                           GridColumn::text(QStringLiteral("备注")).widthOf(200),
                           GridColumn::text(QStringLiteral("单据号码")).widthOf(100),
                           GridColumn::text(QStringLiteral("计算机名")),
                           GridColumn::text(QStringLiteral("IP")).widthOf(110),
                           GridColumn::text(QStringLiteral("MAC")).widthOf(130),
                           GridColumn::text(QStringLiteral("单位编码")),
                           GridColumn::text(QStringLiteral("单位名称")).widthOf(140)});

    pages = new QTabWidget(frame);
    pages->setObjectName(QStringLiteral("PageControl1"));
    // MainGrid is taken out of the frame's layout so that buildLogPage can place it on the first
    // tab; the tab widget takes its place.
    frame->contentLayout->removeWidget(MainGrid);
    auto *loginPage = new QWidget(pages);
    const LogPageParts a = buildLogPage(loginPage, MainGrid,
                                  {"Edit4", "Check1", "Edit1", "Edit2", "date1", "date2", "Button1"},
                                  {{QStringLiteral("姓名"), QStringLiteral("姓名")},
                                   {QStringLiteral("员工号"), QStringLiteral("员工号")},
                                   {QStringLiteral("岗位"), QStringLiteral("岗位")}},
                                  QStringLiteral("上次登陆日期："));
    Edit4 = a.scope, Edit1 = a.field, Edit2 = a.value, date1 = a.from, date2 = a.to, Button1 = a.find;
    auto *detailPage = new QWidget(pages);
    const LogPageParts b = buildLogPage(detailPage, MainGrid1,
                                  {"edit6", "check2", "edit8", "edit5", "date3", "date4", "Button2"},
                                  {{QStringLiteral("用户姓名"), QStringLiteral("用户姓名")},
                                   {QStringLiteral("用户ID"), QStringLiteral("用户ID")},
                                   {QStringLiteral("计算机名"), QStringLiteral("计算机名")},
                                   {QStringLiteral("IP"), QStringLiteral("IP")},
                                   {QStringLiteral("MAC"), QStringLiteral("MAC")},
                                   {QStringLiteral("窗口名称"), QStringLiteral("窗口名称")},
                                   {QStringLiteral("操作"), QStringLiteral("操作")},
                                   {QStringLiteral("备注"), QStringLiteral("备注")},
                                   {QStringLiteral("单据号码"), QStringLiteral("单据号码")}},
                                  QStringLiteral("操作日期："));
    edit6 = b.scope, edit8 = b.field, edit5 = b.value, date3 = b.from, date4 = b.to, Button2 = b.find;
    pages->addTab(loginPage, QStringLiteral("登陆日志"));
    pages->addTab(detailPage, QStringLiteral("详细日志"));
    frame->contentLayout->addWidget(pages);

    connect(Button1, &QPushButton::clicked, this, [this] { loginQuery(); });
    connect(Button2, &QPushButton::clicked, this, [this] { detailQuery(); });
    // The detail follows the current login row however it moves.
    connect(CDS_SQL, &DataSet::currentChanged, this, [this](int) { MainGridClick(); });
    connect(CDS_SQL, &DataSet::reset, this, [this] { MainGridClick(); });
}

// Shows 没有相关数据！ only for an empty result and switches the row commands to match; the return value
// is the rows flag itself.
bool TF_xt_Log::showResult(bool rows)
{
    if (!rows)
        Msg::information(QStringLiteral("没有相关数据！"), TitleSystem(), this);
    frame->setRowCommandsEnabled(rows);
    return rows;
}

bool TF_xt_Log::loginQuery()
{
    SqlWhere where;
    if (!logPageWhere({Edit4, Edit1, Edit2, date1, date2, Button1}, QStringLiteral("上次登陆日期"), this, &where))
        return false;
    // The false keeps the frame's own empty notice away, because showResult gives the message
    // instead.
    frame->runQuery(QStringLiteral("select * from 登陆日志") + where.text() + QStringLiteral(" ORDER BY 上次登陆时间 DESC"),
                    where.params(), false);
    // Loads the operations of whatever login row is current after the new query.
    MainGridClick();
    return showResult(!CDS_SQL->isEmpty());
}

bool TF_xt_Log::detailQuery()
{
    SqlWhere where;
    if (!logPageWhere({edit6, edit8, edit5, date3, date4, Button2}, QStringLiteral("操作日期"), this, &where))
        return false;
    // The detail grid now shows a search instead of one employee's operations, so 清空 is switched
    // off and m_detailOf is cleared. The next move of the login row then reloads the detail, even
    // for the same employee.
    frame->setCommandEnabled(QStringLiteral("bbSelect"), false);
    m_detailOf.clear();
    CDS_SQL1->close();
    CDS_SQL1->openBlocks(operationLog(where));
    return showResult(!CDS_SQL1->isEmpty());
}

void TF_xt_Log::MainGridClick()
{
    // Without a current login row there is nothing to clear.
    if (CDS_SQL->recNo() < 0 || CDS_SQL->isEmpty()) {
        frame->setCommandEnabled(QStringLiteral("bbSelect"), false);
        return;
    }
    const QString user = CDS_SQL->trimmed(QStringLiteral("员工号"));
    frame->setCommandEnabled(QStringLiteral("bbSelect"), true);
    // A second call for the same employee reads nothing while the detail is open. Moving from one
    // of employee A's rows to another of A's rows keeps the loaded blocks, while moving to B
    // reopens with 用户ID=B.
    if (user == m_detailOf && CDS_SQL1->isOpen())
        return;
    m_detailOf = user;
    CDS_SQL1->close();
    SqlWhere where;
    where.add(QStringLiteral("用户ID=?"), {user});
    CDS_SQL1->openBlocks(operationLog(where));
}

void TF_xt_Log::bbSelectClick()
{
    if (CDS_SQL->recNo() < 0 || CDS_SQL->isEmpty())
        return;
    const QString user = CDS_SQL->trimmed(QStringLiteral("员工号"));
    const QString name = CDS_SQL->trimmed(QStringLiteral("姓名"));
    // The question names the employee by number and by name.
    if (!Msg::question(QStringLiteral("注意：是否确定清空员工") + user + QStringLiteral(" <") + name
                           + QStringLiteral("> 的所有操作日志吗？"),
                       QStringLiteral("提示"), this, Msg::Icon::None))
        return;
    DbConnection &db = SystemDb();
    {
        // The deletion and its log entry are inside one transaction, which is committed only after
        // both calls return.
        Transaction tx(db);
        db.exec(QStringLiteral("delete from 操作日志 where 用户ID=?"), {user});
        UiServices::log(user, QStringLiteral("删除员工操作日志"), QStringLiteral("删除"), kLogCaption);
        tx.commit();
    }
    // The detail grid is closed and m_detailOf is cleared, so the grid stays empty until the login
    // row moves or is refreshed; it is then read again.
    CDS_SQL1->close();
    m_detailOf.clear();
}

void TF_xt_Log::bbAllClick()
{
    TF_xt_logsz dlg(this);
    // F_xt_logsz refers to this stack dialog only while it is modal; fill loads it before it is
    // shown.
    F_xt_logsz = &dlg;
    dlg.fill();
    dlg.showModal();
}

void TF_xt_Log::bbshuaxinClick()
{
    // An empty login list means there is nothing to refresh.
    if (CDS_SQL->isEmpty())
        return;
    // m_detailOf is cleared so that the current row's detail is read again after the reopen, even
    // when the employee stays the same.
    m_detailOf.clear();
    CDS_SQL->reopen();
    MainGridClick();
}

void TF_xt_Log::printLog(bool detail)
{
    // Nothing is printed while 打印 is disabled or while UiServices::canPrint refuses.
    if (!frame->isCommandEnabled(QStringLiteral("bbPrint")) || !UiServices::canPrint())
        return;
    // detail picks the operation log's rows, otherwise the login log's rows, and the report name
    // follows the same choice.
    DataSet *rows = detail ? CDS_SQL1 : CDS_SQL;
    UiServices::PrintRequest request{QStringLiteral("系统"), detail ? QStringLiteral("操作日志") : QStringLiteral("登陆日志"),
                                     kLogCaption, {rows->model()}};
    UiServices::hooks().print(this, request);
}

void TF_xt_Log::exportLog(bool detail)
{
    // Export needs 输出 enabled, UiServices::canExport and the 导出权限 right.
    if (!frame->isCommandEnabled(QStringLiteral("bbSaveAs")) || !UiServices::canExport())
        return;
    if (!UiServices::checkRight(QStringLiteral("导出权限")))
        return;
    DataGrid *grid = detail ? MainGrid1 : MainGrid;
    const QString page = detail ? QStringLiteral("详细日志") : QStringLiteral("登陆日志");
    // The grid's flat model is exported to a file named after the page, for example 详细日志.xlsx. The
    // export is logged only when the hook reports success.
    if (UiServices::hooks().exportGrid(this, grid->flatModel(), page + QStringLiteral(".xlsx")))
        UiServices::log(QString(), QStringLiteral("导出") + page, QStringLiteral("导出"), kLogCaption);
}
