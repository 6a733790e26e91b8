/*
 * Holds the two register descriptions and the database work behind stock-in, revoke and use.
 * makeCheque fills every table, column, name and message for cheques, and makeInvoice starts from
 * that copy and overrides what differs. Each register is built once into a function-local static
 * and returned by reference, which the dialogs and windows keep. The Bought functions each open
 * one Transaction and return an outcome enum; commit is reached only on the Saved or Revoked path,
 * after the log entry. ParseRangeNumber and RangeSize are the number helpers the dialogs share
 * with stockIn.
 */
#include "journal/bought.h"
#include "shell/U_Qdck.h"
#include "platform/db/connection.h"
#include "platform/db/runningnumber.h"
#include "platform/db/storedproc.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/sqlfilter.h"
#include "platform/ui/uiservices.h"

#include <limits>

namespace {

BoughtRegister makeCheque()
{
    BoughtRegister r;
    r.invoice = false;
    r.thing = QStringLiteral("支票");
    r.batchTable = QStringLiteral("支票入库");
    r.stockTable = QStringLiteral("支票库存");
    r.useTable = QStringLiteral("支票支出");
    r.stockProc = QStringLiteral("P_INSERT_支票库存");
    r.sizeColumn = QStringLiteral("入库份数");
    r.kindColumn = QStringLiteral("支票类型");
    r.stockNumber = QStringLiteral("支票编号");
    r.usedNumber = QStringLiteral("支票号码");
    r.hasBank = true;
    r.kinds = {QStringLiteral("普通支票")};
    r.defaultKind = QStringLiteral("普通支票");

    r.stockInCaption = QStringLiteral("支票购买入库");
    r.stockInTitle = QStringLiteral("购买支票入库");
    // These keys are the roles nameOf looks up in the stock-in dialog.
    r.stockInNames = {{"size", "Edit4"},    {"prefix", "edit5"}, {"branch", "edit6"},  {"branchName", "edit12"},
                      {"kind", "Edit7"},    {"bank", "Edit8"},   {"remark", "edit9"},  {"clerk", "edit10"},
                      {"opened", "edit11"}};
    r.stockInLabels = {{"date", "入库日期"}, {"size", "入库份数"}, {"branch", "入库单位"}, {"remark", "入库备注"}};
    // Indexes 0 to 3 are the date, start, end and batch-number refusals, in the order bbSaveClick
    // uses them.
    r.stockInChecks = {QStringLiteral("单据入库日期不能为空！"), QStringLiteral("单据入库起始号不能为空！"),
                       QStringLiteral("单据入库结束号不能为空！"), QStringLiteral("单据入库编号不能为空！")};
    r.rangeTaken = QStringLiteral("该号码段的支票已经入库，请重新输入号码段！");
    r.stockInDone = QStringLiteral("购买支票入库操作成功！");
    r.stockInRemark = QStringLiteral("购买支票入库");

    r.useCaption = QStringLiteral("支票使用");
    r.pickTag = QStringLiteral("F_dj_zpzc");
    // Indexes 0 to 3 are the date, use number, number and type refusals, in the order
    // BoughtUse::bbSaveClick uses them.
    r.useChecks = {QStringLiteral("支票使用日期不能为空！"), QStringLiteral("支票使用编号不能为空！"),
                   QStringLiteral("支票号码不能为空！"), QStringLiteral("支票使用类型不能为空！")};
    r.notInStock = QStringLiteral("支票库存中不存在该支票，请检查支票库存！");
    r.useDone = QStringLiteral("支票使用操作成功！");
    r.useRemark = QStringLiteral("支票支出");

    r.caption = QStringLiteral("购买支票管理");
    r.windowGlobal = QStringLiteral("F_dj_zczp");
    // Each three-entry list below is indexed like these tabs: batches, stock, uses.
    r.tabs = {QStringLiteral("支票购买"), QStringLiteral("支票库存"), QStringLiteral("支票使用记录")};
    r.batchFields = {QStringLiteral("入库员"), QStringLiteral("单据前缀"), QStringLiteral("支票类型")};
    r.revokeRefused = QStringLiteral("该号码段中已经有支票被支出，不能删除，请检查库存记录！");
    r.revokeRemark = QStringLiteral("删除支票库存");
    r.printNames = {QStringLiteral("dxBarButton34"), QStringLiteral("dxBarButton36"), QStringLiteral("dxBarButton37")};
    r.printCaptions = {QStringLiteral("支票购买清单"), QStringLiteral("支票库存清单"), QStringLiteral("支票使用清单")};
    r.printRemarks = {QStringLiteral("报表名称:支票入库表"), QStringLiteral("报表名称:支票库存表"),
                      QStringLiteral("报表名称:支票使用表")};
    r.templates = {QStringLiteral("支票_支票入库表"), QStringLiteral("支票_支票库存表"), QStringLiteral("支票_支票使用表")};
    r.exportNames = {QStringLiteral("dxBarButton30"), QStringLiteral("dxBarButton32"), QStringLiteral("dxBarButton33")};
    r.exportCaptions = {QStringLiteral("导出支票入库记录"), QStringLiteral("导出支票库存记录"),
                        QStringLiteral("导出支票支出记录")};
    r.exportFiles = {QStringLiteral("支票入库记录.xlsx"), QStringLiteral("支票库存.xlsx"), QStringLiteral("支票使用记录.xlsx")};
    r.exportRemarks = {QStringLiteral("报表名称:支票入库记录"), QStringLiteral("报表名称:支票库存记录"),
                       QStringLiteral("报表名称:支票使用记录")};
    return r;
}

BoughtRegister makeInvoice()
{
    // Any field not reassigned below keeps its cheque value.
    BoughtRegister r = makeCheque();
    r.invoice = true;
    r.thing = QStringLiteral("发票");
    r.batchTable = QStringLiteral("发票入库");
    r.stockTable = QStringLiteral("发票库存");
    r.useTable = QStringLiteral("发票支出");
    r.stockProc = QStringLiteral("P_INSERT_发票库存");
    r.sizeColumn = QStringLiteral("购买份数");
    r.kindColumn = QStringLiteral("发票类型");
    r.stockNumber = QStringLiteral("发票号码");
    // For invoices, the stock and use tables name the number column alike; cheques use different
    // columns.
    r.usedNumber = QStringLiteral("发票号码");
    r.hasBank = false;
    r.kinds = {QStringLiteral("普通发票"), QStringLiteral("增值税发票"), QStringLiteral("运输发票"), QStringLiteral("其它发票")};
    r.defaultKind = QStringLiteral("普通发票");

    r.stockInCaption = QStringLiteral("发票购买");
    r.stockInTitle = QStringLiteral("发票购买");
    // There is no "bank" entry because hasBank is false and no bank field is built.
    r.stockInNames = {{"size", "Edit10"},  {"prefix", "edit4"}, {"branch", "edit5"}, {"branchName", "edit9"},
                      {"kind", "Edit11"},  {"remark", "edit6"}, {"clerk", "edit7"},  {"opened", "edit8"}};
    r.stockInLabels = {{"date", "购买日期"}, {"size", "购买份数"}, {"branch", "购买单位"}, {"remark", "购买备注"}};
    r.stockInChecks = {QStringLiteral("购买日期不能为空！"), QStringLiteral("发票入库起始号不能为空！"),
                       QStringLiteral("发票入库结束号不能为空！"), QStringLiteral("发票入库编号不能为空！")};
    r.rangeTaken = QStringLiteral("该号码段的发票已经入库，请重新输入号码段！");
    r.stockInDone = QStringLiteral("购买发票入库操作成功！");
    r.stockInRemark = QStringLiteral("购买发票入库");

    r.useCaption = QStringLiteral("发票使用");
    r.pickTag = QStringLiteral("F_dj_fpzc");
    r.useChecks = {QStringLiteral("发票使用日期不能为空！"), QStringLiteral("发票使用编号不能为空！"),
                   QStringLiteral("发票号码不能为空！"), QStringLiteral("发票使用类型不能为空！")};
    r.notInStock = QStringLiteral("发票库存中不存在该发票，请检查发票库存！");
    r.useDone = QStringLiteral("发票使用操作成功！");
    r.useRemark = QStringLiteral("发票支出");

    r.caption = QStringLiteral("发票管理");
    r.windowGlobal = QStringLiteral("F_dj_fpgl");
    r.tabs = {QStringLiteral("发票购买"), QStringLiteral("发票库存"), QStringLiteral("发票使用记录")};
    r.batchFields = {QStringLiteral("入库员"), QStringLiteral("单据前缀"), QStringLiteral("发票类型")};
    r.revokeRefused = QStringLiteral("该号码段中已经有发票被支出，不能删除，请检查库存记录！");
    r.revokeRemark = QStringLiteral("删除发票库存");
    r.printNames = {QStringLiteral("dxBarButton32"), QStringLiteral("dxBarButton34"), QStringLiteral("dxBarButton33")};
    r.printCaptions = {QStringLiteral("打印发票购买清单"), QStringLiteral("打印发票库存清单"), QStringLiteral("打印发票使用记录")};
    r.printRemarks = {QStringLiteral("报表名称:发票入库清单"), QStringLiteral("报表名称:发票库存清单"),
                      QStringLiteral("报表名称:发票使用清单")};
    r.templates = {QStringLiteral("发票_发票入库表"), QStringLiteral("发票_发票库存表"), QStringLiteral("发票_发票使用表")};
    r.exportNames = {QStringLiteral("dxBarButton29"), QStringLiteral("dxBarButton30"), QStringLiteral("dxBarButton31")};
    r.exportCaptions = {QStringLiteral("导出发票入库记录"), QStringLiteral("导出发票库存记录"),
                        QStringLiteral("导出发票使用记录")};
    r.exportFiles = {QStringLiteral("发票入库记录.xlsx"), QStringLiteral("发票库存.xlsx"), QStringLiteral("发票使用记录.xlsx")};
    r.exportRemarks = {QStringLiteral("报表名称:发票入库记录"), QStringLiteral("报表名称:发票库存记录"),
                       QStringLiteral("报表名称:发票使用记录")};
    return r;
}

bool exists(DbConnection &c, const QString &sql, const QVariantList &params)
{
    // True when the query returns any row; the dialect's limit keeps it to one.
    return !c.query(sql + c.dialect().limit(1), params).rows.isEmpty();
}

// The user's branch and those below it: where he may use a number.
SqlClause userScope() { return BranchScopeClause(QStringLiteral("单位编码"), FrmQdck->Filiale1ID, true); }

} // namespace

const BoughtRegister &ChequeRegister()
{
    // A function-local static is initialised once, so references to it stay valid for the rest of
    // the program.
    static const BoughtRegister r = makeCheque();
    return r;
}

const BoughtRegister &InvoiceRegister()
{
    static const BoughtRegister r = makeInvoice();
    return r;
}

QString DigitsOnlyMessage() { return QStringLiteral("此处只能输入数字!请重新输入."); }
QString BatchNumberTakenMessage() { return QStringLiteral("入库编号重复，请退出该页面后重新做单据入库操作！"); }
QString UseNumberTakenMessage() { return QStringLiteral("支出编号重复，请退出该页面后重新做单据入库操作！"); }

// Only ASCII digits pass, so signs, spaces and other digits are refused. toLongLong fails above
// the qint64 maximum, so "9999999999999999999" returns false. value is written only on success and
// may be null.
bool ParseRangeNumber(const QString &text, qint64 *value)
{
    if (text.isEmpty())
        return false;
    for (QChar ch : text)
        if (ch < u'0' || ch > u'9')
            return false;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

QString RangeSize(qint64 start, qint64 end)
{
    // Both are whole numbers, so the difference cannot overflow; the +1 of
    // the widest range can, in 64 bits signed but not unsigned.
    if (end >= start)
        return QString::number(quint64(end - start) + 1);
    // A reversed range gives a count of zero or below, e.g. 10 to 8 gives "-1".
    return QString::number(end - start + 1);
}

namespace Bought {

QString nextBatchNumber(DbConnection &c, const BoughtRegister &r)
{
    // The register's batch table and the column 入库编号 decide where the next running number comes
    // from.
    return NextRunningNumber(c, r.batchTable, QStringLiteral("入库编号"), QStringLiteral("100001"));
}

QString nextUseNumber(DbConnection &c, const BoughtRegister &r)
{
    return NextRunningNumber(c, r.useTable, QStringLiteral("支出编号"), QStringLiteral("100001"));
}

StockInOutcome stockIn(DbConnection &c, const BoughtRegister &r, const StockIn &s)
{
    Transaction tx(c);
    // Stock-ins of one register one after another, so two workstations never
    // both pass the range checks with overlapping ranges (SQLite: the writer).
    if (const QString lock = c.dialect().lockTransaction(); !lock.isEmpty())
        c.query(lock, {r.batchTable});
    // Matches a stored batch that contains the given number. Example: with 1001–1050 stored, a new
    // 1040–1100 is StartTaken and a new 900–1010 is EndTaken.
    const QString range = QStringLiteral("select ID from %1 where 起始单号<=? and 结束单号>=?").arg(r.batchTable);
    if (exists(c, range, {s.start, s.start}))
        return StockInOutcome::StartTaken;
    if (exists(c, range, {s.end, s.end}))
        return StockInOutcome::EndTaken;
    // Covers the case where neither end falls inside a stored batch but the new range encloses
    // one, e.g. 900–1100 around 1001–1050.
    if (exists(c, QStringLiteral("select ID from %1 where 起始单号>=? and 结束单号<=?").arg(r.batchTable), {s.start, s.end}))
        return StockInOutcome::RangeInside;
    // A composed number used before, under another prefix and range. Those
    // in stock are held off by the stock table's unique key below.
    if (exists(c,
               c.dialect().integerSeries(QStringLiteral("号码序列"))
                   + QStringLiteral("SELECT 1 FROM 号码序列 JOIN %1 u ON u.%2 = CAST(? AS TEXT) || CAST(号码序列.n AS TEXT)")
                         .arg(r.useTable, r.usedNumber),
               {s.start, s.end, s.prefix}))
        return StockInOutcome::NumberCollides;
    if (exists(c, QStringLiteral("select ID from %1 where 入库编号=?").arg(r.batchTable), {s.batch}))
        return StockInOutcome::BatchTaken;

    const QString size = RangeSize(s.start, s.end);
    // The count goes into both the size and 剩余份数 columns, while 使用份数 starts at the literal 0.
    const qint64 count = size.toLongLong();
    const QString now = ServerClock::timestamp();
    int written = 0;
    // The two inserts differ in where the kind column sits, and each placeholder list follows its
    // own column order.
    if (r.hasBank)
        written = c.exec(QStringLiteral("insert into %1 (入库日期, 入库时间, 入库编号, 起始单号, 结束单号, %2, 使用份数, 剩余份数, "
                                        "单据前缀, 入库备注, 入库员, %3, 购买银行, 单位编码, 单位名称) "
                                        "values (?,?,?,?,?,?,0,?,?,?,?,?,?,?,?) ON CONFLICT (入库编号) DO NOTHING")
                             .arg(r.batchTable, r.sizeColumn, r.kindColumn),
                         {s.date, now, s.batch, s.start, s.end, count, count, s.prefix, s.remark, s.clerk, s.kind, s.bank,
                          s.branch, s.branchName});
    else
        written = c.exec(QStringLiteral("insert into %1 (入库日期, 入库时间, 入库编号, 起始单号, 结束单号, %2, 使用份数, 剩余份数, "
                                        "单据前缀, %3, 入库备注, 入库员, 单位编码, 单位名称) "
                                        "values (?,?,?,?,?,?,0,?,?,?,?,?,?,?) ON CONFLICT (入库编号) DO NOTHING")
                             .arg(r.batchTable, r.sizeColumn, r.kindColumn),
                         {s.date, now, s.batch, s.start, s.end, count, count, s.prefix, s.kind, s.remark, s.clerk,
                          s.branch, s.branchName});
    // Taken by another workstation since the check.
    if (written != 1)
        return StockInOutcome::BatchTaken;

    ProcParams p{{QStringLiteral("入库编号"), s.batch},     {QStringLiteral("起始单号"), s.start},
                 {QStringLiteral("结束单号"), s.end},       {r.kindColumn, s.kind},
                 {QStringLiteral("单位编码"), s.branch},    {QStringLiteral("单位名称"), s.branchName},
                 {QStringLiteral("单据前缀"), s.prefix},    {QStringLiteral("入库日期"), s.date}};
    if (r.hasBank)
        p.insert(QStringLiteral("购买银行"), s.bank);
    // The procedure must report, in the first column of its first row, as many stocked numbers as
    // the range holds; any shortfall counts as a collision.
    const RowSet stocked = Procedures::call(c, r.stockProc, p);
    if (stocked.rows.isEmpty() || stocked.rows[0].value(0).toLongLong() != count)
        return StockInOutcome::NumberCollides;

    // Invoices log the batch number; cheques log the prefix and range, e.g. "前缀:A号码段1001至1050".
    const QString logged = r.invoice ? s.batch
                                     : QStringLiteral("前缀:") + s.prefix + QStringLiteral("号码段") + QString::number(s.start)
            + QStringLiteral("至") + QString::number(s.end);
    UiServices::log(logged, r.stockInRemark, QStringLiteral("入库"), r.stockInCaption);
    tx.commit();
    return StockInOutcome::Saved;
}

RevokeOutcome revoke(DbConnection &c, const BoughtRegister &r, const QString &batch, const QString &caption)
{
    Transaction tx(c);
    const RowSet rs = c.query(QStringLiteral("select COALESCE(使用份数,0), COALESCE(%1,0) from %2 where 入库编号=?")
                                  .arg(r.sizeColumn, r.batchTable),
                              {batch});
    // Gone means no batch row with this number is left.
    if (rs.rows.isEmpty())
        return RevokeOutcome::Gone;
    if (rs.rows[0][0].toLongLong() != 0)
        return RevokeOutcome::Used;
    // Deleting fewer stock rows than the batch size means some were used; e.g. a batch of 50 with
    // one use has 49 rows, so 49 ≠ 50 gives Used.
    const qint64 size = rs.rows[0][1].toLongLong();
    // Every number still in stock, or none goes.
    if (c.exec(QStringLiteral("delete from %1 where 入库编号=?").arg(r.stockTable), {batch}) != size)
        return RevokeOutcome::Used;
    // The delete repeats the zero-use condition, so a use recorded since the first read stops the
    // revoke.
    if (c.exec(QStringLiteral("delete from %1 where 入库编号=? and 使用份数=0").arg(r.batchTable), {batch}) != 1)
        return RevokeOutcome::Used;
    UiServices::log(batch, r.revokeRemark, QStringLiteral("删除"), caption);
    tx.commit();
    return RevokeOutcome::Revoked;
}

bool inStock(DbConnection &c, const BoughtRegister &r, const QString &number)
{
    const SqlClause scope = userScope();
    // The scope's placeholders follow the number's, so its parameters are appended after it.
    return exists(c, QStringLiteral("select ID from %1 where %2=? and %3").arg(r.stockTable, r.stockNumber, scope.text),
                  QVariantList{number} + scope.params);
}

UseOutcome use(DbConnection &c, const BoughtRegister &r, const Use &u)
{
    Transaction tx(c);
    // An early refusal; the scoped delete below is the check that decides.
    if (!inStock(c, r, u.number))
        return UseOutcome::NotInStock;
    if (exists(c, QStringLiteral("select ID from %1 where 支出编号=?").arg(r.useTable), {u.useNumber}))
        return UseOutcome::UseNumberTaken;
    // The stock row goes first: of two workstations using one number, the
    // second finds nothing left to delete.
    const SqlClause scope = userScope();
    const RowSet gone = c.query(QStringLiteral("delete from %1 where %2=? and %3 RETURNING 入库编号")
                                    .arg(r.stockTable, r.stockNumber, scope.text),
                                QVariantList{u.number} + scope.params);
    // Exactly one stock row must go; none means another use took it first.
    if (gone.rows.size() != 1)
        return UseOutcome::NotInStock;
    // ON CONFLICT makes a use number that was taken meanwhile write nothing, which the next check
    // reports.
    const int written = c.exec(QStringLiteral("insert into %1 (支出日期, 支出时间, 支出编号, %2, 支出类型, 接收单位, 接收编码, "
                                              "支出备注, 支出金额, 操作员, 单位编码, 单位名称) values (?,?,?,?,?,?,?,?,?,?,?,?) "
                                              "ON CONFLICT (支出编号) DO NOTHING")
                                   .arg(r.useTable, r.usedNumber),
                               {u.date, ServerClock::timestamp(), u.useNumber, u.number, u.type, u.payee, u.payeeCode, u.remark,
                                u.amount, u.clerk, u.branch, u.branchName});
    if (written != 1)
        return UseOutcome::UseNumberTaken;
    // Counted on the server row; a batch that is gone is not counted.
    c.exec(QStringLiteral("update %1 set 使用份数=COALESCE(使用份数,0)+1, 剩余份数=COALESCE(%2,0)-(COALESCE(使用份数,0)+1) "
                          "where 入库编号=?")
               .arg(r.batchTable, r.sizeColumn),
           {gone.rows[0][0].toString()});
    // The log entry comes before commit, so the commit is reached only after it.
    UiServices::log(u.number, r.useRemark, QStringLiteral("支出"), r.useCaption);
    tx.commit();
    return UseOutcome::Saved;
}

} // namespace Bought
