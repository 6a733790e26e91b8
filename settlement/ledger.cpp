/*
 * Holds, for each Ledger value, the server table, key, amount expression and settlement columns,
 * and turns them into parameterised SQL run through DbConnection. Single settlements, full
 * settlements and reversals are each one conditional UPDATE ... RETURNING inside a Transaction:
 * the WHERE conditions are the guard, and when no row comes back the row is read again and the
 * refusal named as an Outcome. Batches run the same statements over sorted chunks of keys and sort
 * documents into changed, standing and gone. An InTransaction callback and the log row run before
 * commit, and the procedure bodies registered at the end call settleInFull and reverseBatch.
 */
#include "settlement/ledger.h"
#include "schema/schema.h"
#include "shell/U_report.h"
#include "platform/db/connection.h"
#include "platform/db/storedproc.h"
#include "platform/os/sysinfo.h"

#include <QSet>

#include <algorithm>

#include <cmath>

namespace ledger {

namespace {

// Every column name and message in the table passes through here from its UTF-8 literal.
QString u(const char *s) { return QString::fromUtf8(s); }

// The COD columns of both sides: either COD ledger returns all of them, since
// a receipt moves the payout balance and a receipt reversal resets both.
const char *const kCodColumns[] = {"代收货款", "代收减款", "代收手续费", "已收货款", "货款收款余额", "货款收款核销",
                                   "货款收款日期", "货款收款备注", "货款收款人", "已放货款", "货款放款余额",
                                   "货款放款核销", "货款放款日期", "货款放款备注", "货款放款人"};

// The entries must stay in the order of the Ledger enum: columns() picks an entry by the enum's
// integer value, so a moved entry would hand one ledger another's columns.
QList<Columns> buildTable()
{
    // The order's amount follows its trip type, so the driver and partner
    // windows, their reversals and their batches agree on one figure.
    const QString orderAmount = u("CASE WHEN TRIM(COALESCE(发车类型,''))='同行外包' THEN COALESCE(应付款,0) "
                                  "ELSE COALESCE(运费总额,0) END");
    // Arguments follow the field order of Columns: ledger, table, key, amount SQL, the six
    // settlement columns, whether it is a receivable, and the already-settled message.
    auto row = [](Ledger l, const char *table, const char *key, const QString &amount, const char *paid,
                  const char *balance, const char *flag, const char *date, const char *remark, const char *user,
                  bool receivable, const char *settledText) {
        return Columns{l, u(table), u(key), amount, u(paid), u(balance), u(flag), u(date), u(remark), u(user),
                       receivable, u(settledText)};
    };
    const char *wb = "发货单";
    const char *wk = "运单号";
    // Amounts are SQL text, not column names; the COD payout's is net of the recorded deduction,
    // and both order ledgers share one amount expression.
    return {
        row(Ledger::FreightReceipt, wb, wk, u("COALESCE(运单总金额,0)"), "已收运费", "应收余额", "核销标志", "收款日期",
            "核销备注", "核销人", true, "该运单已经被完全核销，不能再次核销！"),
        row(Ledger::CodReceipt, wb, wk, u("COALESCE(代收货款,0)"), "已收货款", "货款收款余额", "货款收款核销",
            "货款收款日期", "货款收款备注", "货款收款人", true, "该运单货款已经被核销，不能再次核销！"),
        row(Ledger::CodPayout, wb, wk, u("COALESCE(代收货款,0)-COALESCE(代收减款,0)"), "已放货款", "货款放款余额",
            "货款放款核销", "货款放款日期", "货款放款备注", "货款放款人", false, "该运单货款已经被核销，不能再次核销！"),
        row(Ledger::Rebate, wb, wk, u("COALESCE(佣金,0)"), "已付佣金", "佣金余额", "佣金核销标志", "佣金付款日期",
            "佣金核销备注", "佣金核销人", false, "该运单佣金付款已经被核销，不能再次核销！"),
        row(Ledger::Claim, wb, wk, u("COALESCE(本单赔款,0)"), "已付赔款", "赔款余额", "赔款核销标志", "赔款核销日期",
            "赔款核销备注", "赔款核销人", false, "该单据赔款付款已经被核销，不能再次核销！"),
        row(Ledger::SalesCommission, wb, wk, u("COALESCE(提成金额,0)"), "已付提成", "提成余额", "提成核销标志",
            "提成付款日期", "提成核销备注", "提成核销人", false, "该运单提成付款已经被核销，不能再次核销！"),
        row(Ledger::PointCommission, wb, wk, u("COALESCE(代收点提成金额,0)"), "代收点已付提成", "代收点提成余额",
            "代收点提成核销标志", "代收点提成付款日期", "代收点提成核销备注", "代收点提成核销人", false,
            "该运单提成付款已经被核销，不能再次核销！"),
        row(Ledger::DriverFreight, "委托单", "委托单号", orderAmount, "已付运费", "应付余额", "核销标志", "付款日期",
            "核销备注", "核销人", false, "该委托单已经被完全核销，不能再次核销！"),
        row(Ledger::PartnerFreight, "委托单", "委托单号", orderAmount, "已付运费", "应付余额", "核销标志", "付款日期",
            "核销备注", "核销人", false, "该委托单已经被完全核销，不能再次核销！"),
        row(Ledger::BranchReceipt, "网点往来帐", "委托单号", u("COALESCE(应收款,0)"), "已收款", "应收余额", "收款核销",
            "收款日期", "收款备注", "收款人", true, "该委托单对帐收款已经被核销，不能再次核销！"),
        row(Ledger::BranchPayment, "网点往来帐", "委托单号", u("COALESCE(应付款,0)"), "已付款", "应付余额", "付款核销",
            "付款日期", "付款备注", "付款人", false, "该委托单对帐付款已经被核销，不能再次核销！"),
    };
}

// Only the two COD ledgers read the full kCodColumns set, and only they are refused by the
// batches.
bool isCod(Ledger l) { return l == Ledger::CodReceipt || l == Ledger::CodPayout; }

// Half a cent: amounts equal at the cent differ by less.
constexpr double kHalfCent = 0.005;

// What a statement reads and returns for a ledger: the key, the amount as
// "amt", the ledger's own columns, and the columns that go with it.
struct ReadList {
    // Parallel to names: item i of the select list comes back as result column i, which toRow
    // stores under names[i].
    QStringList sql;     // select-list items
    QStringList names;   // the name each item is known by in Row::values
};

// The stored column of an amount read as moneySql(column); empty where the
// amount is worked out of several columns.
QString amountColumn(const Columns &c)
{
    // Example: "COALESCE(提成金额,0)" yields 提成金额; "COALESCE(代收货款,0)-COALESCE(代收减款,0)" has the same
    // ends, but its middle holds '(' and ',', so it yields empty, as does the orders' CASE
    // expression, which lacks the prefix. setCommissions writes to this column, so only a
    // single-column amount can be set there.
    const QString prefix = QStringLiteral("COALESCE("), suffix = QStringLiteral(",0)");
    if (!c.amount.startsWith(prefix) || !c.amount.endsWith(suffix))
        return {};
    const QString column = c.amount.mid(prefix.size(), c.amount.size() - prefix.size() - suffix.size());
    return column.contains(u'(') || column.contains(u',') ? QString() : column;
}

// Items go key first, then amt, the stored amount column, the six settlement columns and the
// table's extra columns; extras a ledger already reads are skipped, e.g. 已收货款 is the COD receipt's
// paid column and 应收款 the branch receipt's amount column, so no name appears twice.
ReadList readList(const Columns &c)
{
    ReadList r;
    auto add = [&](const QString &item, const QString &name) {
        r.sql << item;
        r.names << name;
    };
    add(c.key, c.key);
    add(c.amount + QStringLiteral(" AS amt"), QStringLiteral("amt"));
    // An amount that is one column is read as stored too: a window's copy of
    // the row takes it with the paid amount and balance.
    if (const QString column = amountColumn(c); !column.isEmpty())
        add(column, column);
    for (const QString &col : {c.paid, c.balance, c.flag, c.date, c.remark, c.user})
        add(col, col);
    if (isCod(c.ledger)) {
        for (const char *col : kCodColumns)
            if (!r.names.contains(u(col)))
                add(u(col), u(col));
    } else if (c.table == QStringLiteral("委托单")) {
        for (const char *col : {"发车类型", "运费总额", "应付款"})
            add(u(col), u(col));
    } else if (c.table == QStringLiteral("网点往来帐")) {
        for (const char *col : {"应收款", "应付款"})
            if (!r.names.contains(u(col)))
                add(u(col), u(col));
    }
    return r;
}

// Only the first result row is used; an empty set gives a Row with found false and default fields,
// which callers treat as a document that is gone.
Row toRow(const Columns &c, const ReadList &list, const RowSet &rs)
{
    Row row;
    if (rs.rows.isEmpty())
        return row;
    row.found = true;
    const QVector<QVariant> &v = rs.rows.first();
    // Bounded by both sizes, so a short result row leaves the missing names out rather than
    // reading past it.
    for (int i = 0; i < list.names.size() && i < v.size(); ++i)
        row.values.insert(list.names[i], v[i]);
    row.number = row.text(c.key);
    row.amount = row.value(QStringLiteral("amt"));
    // Removed so values holds only stored columns; the procedure bodies below turn values into the
    // columns of their result.
    row.values.remove(QStringLiteral("amt"));
    row.paid = row.value(c.paid);
    row.balance = row.value(c.balance);
    // flagWord makes a null or blank stored flag read as 未核销, so comparisons with unsettled() hold
    // for rows never settled.
    row.flag = flagWord(row.values.value(c.flag));
    row.date = row.text(c.date);
    row.remark = row.text(c.remark);
    row.user = row.text(c.user);
    return row;
}

// Each call yields one placeholder cast to the dialect's money type; an expression that uses it
// twice needs its value bound twice.
QString money(DbConnection &db) { return QStringLiteral("CAST(? AS %1)").arg(db.dialect().moneyType()); }

// True within half a cent of zero: 0.004 counts as zero, 0.005 does not.
bool zeroCent(double v) { return std::fabs(v) < kHalfCent; }

// The statement of one operation: SET items and WHERE conditions with their
// values in order, then run with RETURNING in the caller's transaction.
struct Update {
    // sets and setValues, and where and whereValues, stay aligned: set() and cond() append an item
    // together with the values of its ? marks, in the order the marks appear in the item.
    QStringList sets;
    QVariantList setValues;
    QStringList where;
    QVariantList whereValues;
    void set(const QString &item, const QVariantList &values = {})
    {
        sets << item;
        setValues += values;
    }
    void cond(const QString &item, const QVariantList &values = {})
    {
        where << item;
        whereValues += values;
    }
};

// The statement always has AND after the key test, so up.where must hold at least one condition;
// each caller's Update carries at least a flag condition. RETURNING gives the row as written, or
// no row when the key or any condition failed.
Row runUpdate(DbConnection &db, const Columns &c, const Update &up, const QString &number)
{
    const ReadList list = readList(c);
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3=? AND %4 RETURNING %5")
                            .arg(c.table, up.sets.join(QStringLiteral(", ")), c.key,
                                 up.where.join(QStringLiteral(" AND ")), list.sql.join(QStringLiteral(", ")));
    // Parameter order matches the text: SET values, then the key for WHERE key=?, then the
    // condition values.
    QVariantList params = up.setValues;
    params << number;
    params += up.whereValues;
    return toRow(c, list, db.query(sql, params));
}

void writeLog(DbConnection &db, const LogText &log)
{
    // Either a remark or a verb is enough for a log row; with neither, nothing is written.
    if (log.remark.isEmpty() && log.verb.isEmpty())
        return;
    WriteLogRow(db, log.number, log.remark, log.verb, log.caption);
}

// Why a settlement's UPDATE found no row, from the row read again.
Outcome whySettleRefused(const Columns &c, const Row &r, const Settlement &s)
{
    // Checks run in this order and the first match wins, so a settled row is reported as settled
    // even when its balance would also refuse the amount.
    if (!r.found)
        return Outcome::Gone;
    if (r.flag == settled())
        return Outcome::AlreadySettled;
    if (c.ledger == Ledger::CodPayout && flagWord(r.values.value(u("货款收款核销"))) == unsettled())
        return Outcome::NotReceived;
    if (c.ledger == Ledger::CodReceipt && s.deduction > 0 && !zeroCent(r.value(u("代收减款"))))
        return Outcome::DeductionRecorded;
    // The same balance the UPDATE's after expression starts from. Example for a COD receipt with
    // no deduction recorded: balance 100, deduction 20, amount 90 gives 80, below 90, so
    // AboveBalance.
    const double balance = r.balance - (c.ledger == Ledger::CodReceipt ? s.deduction : 0);
    if (!atLeastCent(balance, s.amount))
        return Outcome::AboveBalance;
    // A zero amount passes the UPDATE only when it leaves the balance at zero.
    if (zeroCent(s.amount) && !zeroCent(balance))
        return Outcome::NotPositive;
    if (c.ledger == Ledger::CodPayout && !atLeastCent(r.value(u("已收货款")) - r.paid, s.amount))
        return Outcome::AboveReceived;
    // No named cause matched, so the refusal is reported as above the balance.
    return Outcome::AboveBalance;
}

// The rest of a settlement's transaction once its UPDATE has written the row.
Result finish(DbConnection &db, const Row &committed, const LogText &log, const InTransaction &inTransaction,
              Transaction &tx)
{
    // The callback runs inside the transaction after the row is written, before the log row and
    // the commit.
    if (inTransaction)
        inTransaction(committed);
    writeLog(db, log);
    tx.commit();
    return {Outcome::Done, committed};
}

} // namespace

const QList<Columns> &all()
{
    // Built once, on the first call, and shared by every lookup after it.
    static const QList<Columns> table = buildTable();
    return table;
}

// Indexes by the enum's integer value, relying on buildTable's order.
const Columns &columns(Ledger l) { return all().at(static_cast<int>(l)); }

QString unsettled() { return QStringLiteral("未核销"); }
QString partial() { return QStringLiteral("部分核销"); }
QString settled() { return QStringLiteral("已核销"); }

QString flagWord(const QVariant &stored)
{
    // Null or whitespace-only counts as 未核销, so a document never settled reads as unsettled.
    const QString t = stored.isNull() ? QString() : stored.toString().trimmed();
    return t.isEmpty() ? unsettled() : t;
}

QString flagSql(const QString &column) { return schema::ledgerFlag(column); }

// NULL amounts count as 0 in every expression built here.
QString moneySql(const QString &column) { return QStringLiteral("COALESCE(%1,0)").arg(column); }

// Equal to the cent: sameCent(1.004, 1.0) is true. atLeastCent allows a shortfall under half a
// cent: atLeastCent(9.996, 10) is true, atLeastCent(9.99, 10) false.
bool sameCent(double a, double b) { return std::fabs(a - b) < kHalfCent; }
bool atLeastCent(double a, double b) { return a - b > -kHalfCent; }

// Null or absent columns read as 0, matching moneySql's COALESCE on the SQL side.
double Row::value(const QString &column) const
{
    const QVariant v = values.value(column);
    return v.isNull() ? 0.0 : v.toDouble();
}

QString Row::text(const QString &column) const
{
    const QVariant v = values.value(column);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Trims the number before binding it; an absent document gives a Row with found false.
Row read(DbConnection &db, Ledger l, const QString &number)
{
    const Columns &c = columns(l);
    const ReadList list = readList(c);
    return toRow(c, list,
                 db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                              .arg(list.sql.join(QStringLiteral(", ")), c.table, c.key),
                          {number.trimmed()}));
}

namespace {

// A few hundred documents a statement.
constexpr int kChunk = 500;

// The placeholders of an IN list of n values.
QString marks(qsizetype n) { return QStringList(n, QStringLiteral("?")).join(u','); }

// The documents named, trimmed, each once, in the order first named.
QStringList distinctKeys(const QStringList &numbers)
{
    // Example: ["A ", "B", "", "A"] gives ["A", "B"]: keys are trimmed, blanks dropped and the
    // first occurrence keeps its place.
    QStringList keys;
    QSet<QString> seen;
    for (const QString &raw : numbers) {
        const QString key = raw.trimmed();
        if (!key.isEmpty() && !seen.contains(key)) {
            seen.insert(key);
            keys << key;
        }
    }
    return keys;
}

} // namespace

// Rows come back per chunk in the order the database returns them, one per existing document;
// numbers with no row are left out, so the list can be shorter than the input.
QList<Row> readMany(DbConnection &db, Ledger l, const QStringList &numbers)
{
    const Columns &c = columns(l);
    const ReadList list = readList(c);
    const QStringList keys = distinctKeys(numbers);
    QList<Row> out;
    // Chunks keep each IN list at kChunk values at most: 1200 keys run as 500, 500 and 200.
    for (qsizetype from = 0; from < keys.size(); from += kChunk) {
        const QStringList chunk = keys.mid(from, kChunk);
        const RowSet rs = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                                       .arg(list.sql.join(QStringLiteral(", ")), c.table, c.key,
                                            marks(chunk.size())),
                                   QVariantList(chunk.begin(), chunk.end()));
        for (const QVector<QVariant> &r : rs.rows) {
            RowSet one;
            one.rows << r;
            out << toRow(c, list, one);
        }
    }
    return out;
}

// Done and NotSettled have no text, so callers can show nothing for them; the balance message
// picks receivable or payable wording from Columns::receivable.
QString refusalText(Ledger l, Outcome o)
{
    const Columns &c = columns(l);
    switch (o) {
    case Outcome::Done:
    case Outcome::NotSettled:
        return {};
    case Outcome::Gone:
        return QStringLiteral("本记录不存在或已被删除，本次操作无效！");
    case Outcome::AlreadySettled:
    case Outcome::LocalSettled:
        return c.settledText;
    case Outcome::AboveBalance:
        return c.receivable ? QStringLiteral("核销金额不能大于应收金额！") : QStringLiteral("核销金额不能大于应付余额！");
    case Outcome::NotPositive:
        return QStringLiteral("核销金额必须大于0！");
    case Outcome::DateAfterToday:
        return QStringLiteral("核销日期不能超过今天！");
    case Outcome::NegativeDeduction:
        return QStringLiteral("代收减款金额不能小于0！");
    case Outcome::DeductionAboveBalance:
        return QStringLiteral("代收减款金额不能超过代收款余额！");
    case Outcome::DeductionRecorded:
        return QStringLiteral("已经录如过减款金额，如要更改减款金额，请取消核销后再录入！");
    case Outcome::NotReceived:
        return QStringLiteral("该运单货款还没有收款，不能进行放款核销！");
    case Outcome::AboveReceived:
        return QStringLiteral("放款金额不能大于收款金额，请检查！");
    case Outcome::PayoutNotReversed:
        return QStringLiteral("该运单货款已经放款，请先进行放款反核销！");
    case Outcome::Changed:
        return QStringLiteral("该记录已被其他用户修改，请刷新后再操作！");
    }
    return {};
}

// Checks the amounts and the date, then runs one guarded UPDATE; every refusal returns the row as
// read now, so the caller can refresh its copy.
Result settle(DbConnection &db, Ledger l, const Settlement &s, const LogText &log, const InTransaction &inTransaction)
{
    const Columns &c = columns(l);
    const QString number = s.number.trimmed();
    const double x = s.amount;
    // The deduction counts only for the COD receipt; any other ledger ignores s.deduction.
    const double d = l == Ledger::CodReceipt ? s.deduction : 0.0;
    if (x < 0)
        return {Outcome::NotPositive, read(db, l, number)};
    if (d < 0)
        return {Outcome::NegativeDeduction, read(db, l, number)};
    if (s.date.trimmed() > ServerClock::today())
        return {Outcome::DateAfterToday, read(db, l, number)};

    const QString m = money(db);
    const QString bal = moneySql(c.balance);
    // The balance after this settlement, on the stored row.
    const QString after = QStringLiteral("%1-%2-%2").arg(bal, m);
    // Every set or cond that embeds after needs these two values again, which is why afterValues
    // is appended to each of them.
    const QVariantList afterValues{x, d};

    Update up;
    up.set(QStringLiteral("%1=%2+%3").arg(c.paid, moneySql(c.paid), m), {x});
    up.set(QStringLiteral("%1=%2").arg(c.balance, after), afterValues);
    // Settled when after is within half a cent of 0, partial otherwise: paying 30 of 30 gives 0
    // and 已核销, paying 30 of 100 gives 70 and 部分核销.
    up.set(QStringLiteral("%1=CASE WHEN ABS(%2)<%3 THEN ? ELSE ? END").arg(c.flag, after).arg(kHalfCent),
           afterValues + QVariantList{settled(), partial()});
    up.set(c.date + QStringLiteral("=?"), {s.date.trimmed()});
    up.set(c.remark + QStringLiteral("=?"), {s.remark.trimmed()});
    up.set(c.user + QStringLiteral("=?"), {s.user.trimmed()});
    // The guards: not already settled, and the balance not driven below zero by more than half a
    // cent.
    up.cond(QStringLiteral("%1<>?").arg(flagSql(c.flag)), {settled()});
    up.cond(QStringLiteral("%1>%2").arg(after).arg(-kHalfCent), afterValues);
    // A zero amount is accepted only when the balance after it is zero, which lets such a row be
    // marked settled.
    if (zeroCent(x))
        up.cond(QStringLiteral("ABS(%1)<%2").arg(after).arg(kHalfCent), afterValues);
    if (l == Ledger::CodReceipt && d > 0) {
        // The deduction lowers what is to be paid out as well; it is recorded once.
        up.set(u("代收减款=") + m, {d});
        up.set(u("货款放款余额=COALESCE(货款放款余额,0)-") + m, {d});
        // Only a row with no deduction recorded takes one; otherwise whySettleRefused reports
        // DeductionRecorded.
        up.cond(u("ABS(COALESCE(代收减款,0))<%1").arg(kHalfCent));
    }
    if (l == Ledger::CodPayout) {
        // The fee is added to the stored fee; the payout also needs a receipt flag other than 未核销.
        up.set(u("代收手续费=COALESCE(代收手续费,0)+") + m, {s.fee});
        up.cond(flagSql(u("货款收款核销")) + QStringLiteral("<>?"), {unsettled()});
        // Never more out than came in.
        up.cond(u("COALESCE(已收货款,0)-COALESCE(已放货款,0)-%1>%2").arg(m).arg(-kHalfCent), {x});
    }

    // The transaction starts only once the checks above pass; their refusals read the row outside
    // it.
    Transaction tx(db);
    const Row committed = runUpdate(db, c, up, number);
    // No row back means the document is missing or a guard failed; nothing is committed, and the
    // row read again decides which Outcome is returned.
    if (!committed.found) {
        const Row now = read(db, l, number);
        return {whySettleRefused(c, now, s), now};
    }
    return finish(db, committed, log, inTransaction, tx);
}

namespace {

// A reversal's statement: back to where the waybill or order save left the ledger.
Update reversal(const Columns &c)
{
    const Ledger l = c.ledger;
    Update up;
    up.set(c.flag + QStringLiteral("=?"), {unsettled()});
    up.set(c.paid + QStringLiteral("=0"));
    up.set(QStringLiteral("%1=%2").arg(c.balance, c.amount));
    for (const QString &col : {c.date, c.remark, c.user})
        up.set(col + QStringLiteral("=?"), {QString()});
    up.cond(flagSql(c.flag) + QStringLiteral("<>?"), {unsettled()});
    // Reversing a COD receipt also resets the payout side, and only while the payout is unsettled;
    // a paid-out waybill is refused and reported as PayoutNotReversed.
    if (l == Ledger::CodReceipt) {
        // Back to where the waybill save left both COD ledgers.
        up.set(u("代收减款=0"));
        up.set(u("代收手续费=0"));
        up.set(u("货款放款核销=?"), {unsettled()});
        up.set(u("已放货款=0"));
        up.set(u("货款放款余额=COALESCE(代收货款,0)"));
        for (const char *col : {"货款放款日期", "货款放款备注", "货款放款人"})
            up.set(u(col) + QStringLiteral("=?"), {QString()});
        up.cond(flagSql(u("货款放款核销")) + QStringLiteral("=?"), {unsettled()});
    } else if (l == Ledger::CodPayout) {
        up.set(u("代收手续费=0"));
    } else if (l == Ledger::FreightReceipt) {
        // Nothing received any more, the trip batches' 提付 included.
        up.set(u("已收提付=0"));
    }
    return up;
}

// On refusal the row is read again: missing gives Gone, unsettled gives NotSettled, a row
// differing from what the window showed gives Changed, and anything else is reported as
// PayoutNotReversed.
Result runReversal(DbConnection &db, const Columns &c, const Update &up, const QString &key, const Shown *shown,
                   const LogText &log, const InTransaction &inTransaction)
{
    Transaction tx(db);
    const Row committed = runUpdate(db, c, up, key);
    if (!committed.found) {
        const Row now = read(db, c.ledger, key);
        Outcome o = Outcome::Gone;
        if (now.found)
            o = now.flag == unsettled()             ? Outcome::NotSettled
                : shown && !stillShown(now, *shown) ? Outcome::Changed
                                                    : Outcome::PayoutNotReversed;
        return {o, now};
    }
    return finish(db, committed, log, inTransaction, tx);
}

} // namespace

// Compares the flag, normalised through flagWord, and the paid amount to the cent; the balance and
// other columns are not compared.
bool stillShown(const Row &row, const Shown &shown)
{
    return row.found && row.flag == flagWord(shown.flag) && sameCent(row.paid, shown.paid);
}

Result reverse(DbConnection &db, Ledger l, const QString &number, const LogText &log, const InTransaction &inTransaction)
{
    const Columns &c = columns(l);
    // No shown row is passed, so the refusal is never Changed.
    return runReversal(db, c, reversal(c), number.trimmed(), nullptr, log, inTransaction);
}

// Adds two guards to the plain reversal, so a row paid or flagged differently since the window
// read it is left alone and reported as Changed.
Result reverseAsShown(DbConnection &db, Ledger l, const Shown &shown, const LogText &log,
                      const InTransaction &inTransaction)
{
    const Columns &c = columns(l);
    Update up = reversal(c);
    // The row as its window showed it, or nothing.
    up.cond(QStringLiteral("ABS(%1-%2)<%3").arg(moneySql(c.paid), money(db)).arg(kHalfCent), {shown.paid});
    up.cond(flagSql(c.flag) + QStringLiteral("=?"), {flagWord(shown.flag)});
    return runReversal(db, c, up, shown.number.trimmed(), &shown, log, inTransaction);
}

namespace {

// Settled in full: paid becomes the whole amount (full, an expression over
// the row), the balance 0, with the date, remark and user; the one statement
// of the batches and of settleInFull.
Update fullSettlement(const Columns &c, const QString &full, const QString &date, const QString &remark,
                      const QString &user)
{
    Update up;
    up.set(QStringLiteral("%1=%2").arg(c.paid, full));
    up.set(c.balance + QStringLiteral("=0"));
    up.set(c.flag + QStringLiteral("=?"), {settled()});
    up.set(c.date + QStringLiteral("=?"), {date.trimmed()});
    up.set(c.remark + QStringLiteral("=?"), {remark.trimmed()});
    up.set(c.user + QStringLiteral("=?"), {user.trimmed()});
    up.cond(flagSql(c.flag) + QStringLiteral("<>?"), {settled()});
    return up;
}

} // namespace

// Settles the whole remaining amount without the caller naming a figure; the date check comes
// before the transaction, as in settle.
Result settleInFull(DbConnection &db, Ledger l, const QString &number, const QString &date, const QString &remark,
                    const QString &user, const LogText &log, const InTransaction &inTransaction)
{
    const Columns &c = columns(l);
    const QString key = number.trimmed();
    if (date.trimmed() > ServerClock::today())
        return {Outcome::DateAfterToday, read(db, l, key)};
    // The COD receipt's whole amount is net of its deduction.
    const QString full = l == Ledger::CodReceipt ? u("COALESCE(代收货款,0)-COALESCE(代收减款,0)") : c.amount;
    Update up = fullSettlement(c, full, date, remark, user);
    if (l == Ledger::CodPayout) {
        up.cond(flagSql(u("货款收款核销")) + QStringLiteral("<>?"), {unsettled()});
        // Received, less what was already paid out and the payout balance, must not fall below
        // zero.
        up.cond(u("COALESCE(已收货款,0)-COALESCE(已放货款,0)-COALESCE(货款放款余额,0)>%1").arg(-kHalfCent));
    }

    Transaction tx(db);
    const Row committed = runUpdate(db, c, up, key);
    if (!committed.found) {
        const Row now = read(db, l, key);
        Settlement s;
        // The refusal is explained as if the whole current balance were the amount settled.
        s.amount = now.balance;
        return {whySettleRefused(c, now, s), now};
    }
    return finish(db, committed, log, inTransaction, tx);
}

Result reverseInFull(DbConnection &db, Ledger l, const QString &number, const LogText &log,
                     const InTransaction &inTransaction)
{
    // Reversal has no separate full form; this is reverse itself.
    return reverse(db, l, number, log, inTransaction);
}

namespace {

// Runs one guarded UPDATE per chunk and classifies every named document; COD ledgers are refused
// before any statement runs.
BatchResult runBatch(DbConnection &db, Ledger l, const QStringList &numbers, const Update &up, bool settling,
                     const LogText &log)
{
    const Columns &c = columns(l);
    if (isCod(l))
        throw DbError(QStringLiteral("代收货款不能批量核销"));
    const ReadList list = readList(c);
    const QStringList keys = distinctKeys(numbers);
    // Two batches over the same documents lock their rows in one order.
    QStringList sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    // A few hundred documents a statement, each UPDATE returning its
    // committed row: the conditional UPDATE is the guard, and a document it
    // did not change is one the statement did not return.
    QHash<QString, Row> changed;
    QStringList unchanged;
    Transaction tx(db);
    for (qsizetype from = 0; from < sorted.size(); from += kChunk) {
        const QStringList chunk = sorted.mid(from, kChunk);
        // Parameter order follows the text: SET values, the chunk's keys for the IN list, then the
        // condition values.
        QVariantList params = up.setValues;
        for (const QString &k : chunk)
            params << k;
        params += up.whereValues;
        const RowSet rs = db.query(QStringLiteral("UPDATE %1 SET %2 WHERE %3 IN (%4)%5 RETURNING %6")
                                       .arg(c.table, up.sets.join(QStringLiteral(", ")), c.key, marks(chunk.size()),
                                            up.where.isEmpty() ? QString()
                                                               : QStringLiteral(" AND ") + up.where.join(QStringLiteral(" AND ")),
                                            list.sql.join(QStringLiteral(", "))),
                                   params);
        for (const QVector<QVariant> &r : rs.rows) {
            RowSet one;
            one.rows << r;
            Row row = toRow(c, list, one);
            changed.insert(row.number.trimmed(), row);
        }
        // A key the UPDATE did not return either does not exist or failed a guard.
        for (const QString &k : chunk)
            if (!changed.contains(k))
                unchanged << k;
    }
    // Of the documents left alone, those that still exist were settled
    // already; their rows as they stand go back with them.
    QHash<QString, Row> existing;
    // Only settling reads the unchanged rows back; reverseBatch's Update has no condition, so
    // there an unchanged key is a missing document and goes to gone.
    if (settling)
        for (const Row &row : readMany(db, l, unchanged))
            existing.insert(row.number.trimmed(), row);
    BatchResult out;
    // Results follow the order the documents were first named, not the sorted order the statements
    // used.
    for (const QString &key : std::as_const(keys)) {
        const auto row = changed.constFind(key);
        const auto now = existing.constFind(key);
        if (row != changed.constEnd()) {
            out.rows << *row;
        } else if (now != existing.constEnd()) {
            out.skipped << key;
            out.standing << *now;
        } else {
            out.gone << key;
        }
    }
    // A batch that changed nothing has nothing to log.
    if (!out.rows.isEmpty())
        writeLog(db, log);
    tx.commit();
    return out;
}

} // namespace

BatchResult settleBatch(DbConnection &db, Ledger l, const QStringList &numbers, const QString &date,
                        const QString &remark, const QString &user, const LogText &log)
{
    const Columns &c = columns(l);
    // The amount is the ledger's own expression, so each document is paid its full amount.
    return runBatch(db, l, numbers, fullSettlement(c, c.amount, date, remark, user), true, log);
}

// Unlike reversal(), this writes the given date, remark and user instead of clearing them, and has
// no flag condition: a document already unsettled is rewritten and listed in rows.
BatchResult reverseBatch(DbConnection &db, Ledger l, const QStringList &numbers, const QString &date,
                         const QString &remark, const QString &user, const LogText &log)
{
    const Columns &c = columns(l);
    Update up;
    up.set(c.flag + QStringLiteral("=?"), {unsettled()});
    up.set(c.paid + QStringLiteral("=0"));
    up.set(QStringLiteral("%1=%2").arg(c.balance, c.amount));
    up.set(c.date + QStringLiteral("=?"), {date.trimmed()});
    up.set(c.remark + QStringLiteral("=?"), {remark.trimmed()});
    up.set(c.user + QStringLiteral("=?"), {user.trimmed()});
    if (l == Ledger::FreightReceipt)
        up.set(u("已收提付=0"));
    return runBatch(db, l, numbers, up, false, log);
}

// Reverses only when every named document still matches what its window showed; otherwise nothing
// is reversed and out lists the differing documents with their current rows.
BatchResult reverseBatchAsShown(DbConnection &db, Ledger l, const QList<Shown> &shown, const QString &date,
                                const QString &remark, const QString &user, const LogText &log)
{
    const Columns &c = columns(l);
    if (isCod(l))
        throw DbError(QStringLiteral("代收货款不能批量核销"));
    QStringList numbers;
    QHash<QString, Shown> byKey;
    for (const Shown &s : shown) {
        const QString key = s.number.trimmed();
        // Blank keys are dropped and the first Shown of a key is the one compared.
        if (key.isEmpty() || byKey.contains(key))
            continue;
        byKey.insert(key, s);
        numbers << key;
    }
    QStringList sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    const ReadList list = readList(c);
    BatchResult out;
    Transaction tx(db);
    // Taken in the batches' order, then decided on as they stand.
    for (qsizetype from = 0; from < sorted.size(); from += kChunk) {
        const QStringList chunk = sorted.mid(from, kChunk);
        const QString in = QStringLiteral("%1 IN (%2)").arg(c.key, marks(chunk.size()));
        const QVariantList params(chunk.begin(), chunk.end());
        // takeRows runs in sorted key order, the order runBatch's UPDATEs use, before the rows are
        // read and compared.
        db.takeRows(c.table, in, params);
        const RowSet rs =
            db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(list.sql.join(QStringLiteral(", ")), c.table, in),
                     params);
        for (const QVector<QVariant> &r : rs.rows) {
            RowSet one;
            one.rows << r;
            const Row row = toRow(c, list, one);
            const auto s = byKey.constFind(row.number.trimmed());
            // A document that no longer exists returns no row here, so it is not counted as
            // changed; reverseBatch, if reached, reports it as gone.
            if (s != byKey.constEnd() && !stillShown(row, *s) && !out.changed.contains(row.number)) {
                out.changed << row.number;
                out.changedRows << row;
            }
        }
    }
    if (!out.changed.isEmpty())
        return out;   // rolled back: nothing taken stays held
    // The reversal runs after the comparison and before this commit.
    out = reverseBatch(db, l, numbers, date, remark, user, log);
    tx.commit();
    return out;
}

// Fixed amounts only: each pair becomes an entry with byScheme false, so the empty scheme is never
// consulted.
CommissionResult setCommissions(DbConnection &db, Ledger l, const QList<QPair<QString, double>> &amounts,
                                const LogText &log)
{
    QList<CommissionEntry> entries;
    for (const auto &a : amounts)
        entries.append({a.first, a.second, false});
    return setCommissions(db, l, entries, {}, log);
}

CommissionResult setCommissions(DbConnection &db, Ledger l, const QList<CommissionEntry> &entries,
                                const CommissionScheme &scheme, const LogText &log)
{
    const Columns &c = columns(l);
    if (l != Ledger::SalesCommission && l != Ledger::PointCommission)
        throw DbError(QStringLiteral("只有提成可以计算"));
    // base is spliced into the SELECT text, not bound, so it must be one of these four names; an
    // empty base means the rate is used alone.
    static const QStringList bases{u("总数量"), u("实际收入"), u("运单总金额"), u("本单毛利")};
    const QString base = scheme.base.trimmed();
    if (!base.isEmpty() && !bases.contains(base))
        throw DbError(QStringLiteral("无效的字段名: %1").arg(base));
    const QString m = money(db);
    // Writes the amount column and the balance to the same figure and paid to 0, only while the
    // flag is 未核销 and nothing is paid; %3 appears twice, so the amount is bound twice.
    const QString sql = QStringLiteral("UPDATE %1 SET %2=%3, %4=%3, %5=0 WHERE %6=? AND %7=? AND ABS(%8)<%9")
                            .arg(c.table, amountColumn(c), m, c.balance, c.paid, c.key, flagSql(c.flag),
                                 moneySql(c.paid))
                            .arg(kHalfCent);
    CommissionResult out;
    Transaction tx(db);
    // The figures the scheme works on, from the rows taken for this
    // transaction: a waybill modified since the window's copy counts, and
    // none changes before the UPDATE below.
    QHash<QString, QVariant> figures;
    // The scheme's figures are read only when it names a base, for each distinct byScheme key,
    // taken in sorted order as in the batches.
    if (!base.isEmpty()) {
        QStringList keys;
        for (const CommissionEntry &e : entries)
            if (e.byScheme && !e.number.trimmed().isEmpty())
                keys << e.number.trimmed();
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        for (qsizetype from = 0; from < keys.size(); from += kChunk) {
            const QStringList chunk = keys.mid(from, kChunk);
            const QVariantList params(chunk.begin(), chunk.end());
            const QString in = QStringLiteral("%1 IN (%2)").arg(c.key, marks(chunk.size()));
            db.takeRows(c.table, in, params);
            for (const auto &r :
                 db.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE ").arg(c.key, base, c.table) + in, params).rows)
                figures.insert(r.value(0).toString().trimmed(), r.value(1));
        }
    }
    PreparedStatement update(db, sql);
    QSet<QString> seen;
    for (const CommissionEntry &e : entries) {
        const QString key = e.number.trimmed();
        // Blank numbers are skipped and a repeated number keeps its first entry.
        if (key.isEmpty() || seen.contains(key))
            continue;
        seen.insert(key);
        double amount = e.amount;
        if (e.byScheme) {
            // As the calculator's own statement works it out, unrounded.
            amount = scheme.rate;
            if (!base.isEmpty())
                amount *= figures.value(key).toDouble();
            if (scheme.percent)
                amount /= 100.0;
        }
        // Bound in placeholder order: amount twice, then key and 未核销; a count of 0 means the row
        // is missing, its flag is not 未核销, or it has something paid.
        if (update.exec({amount, amount, key, unsettled()}) > 0) {
            out.written << key;
            out.amounts.insert(key, amount);
            if (e.byScheme && figures.contains(key))
                out.bases.insert(key, figures.value(key));
        } else {
            out.refused << key;
            // The refused document's current row is returned only if it exists.
            const Row now = read(db, l, key);
            if (now.found)
                out.standing << now;
        }
    }
    // Every document refused: nothing was written, so nothing is logged.
    if (!out.written.isEmpty())
        writeLog(db, log);
    tx.commit();
    return out;
}

void registerCommissionProcedure()
{
    // Registers once; a procedure already under this name is kept.
    const QString name = u("P_update_业务提成");
    if (Procedures::exists(name))
        return;
    Procedures::add(name, {u("运单号"), u("提成核销标志"), u("提成核销备注"), u("提成核销人"), u("提成付款日期")},
                    [](DbConnection &db, const ProcParams &p) {
                        const QString number = paramText(p, u("运单号"));
                        const QString flag = paramText(p, u("提成核销标志")).trimmed();
                        // Settled runs settleInFull, unsettled a one-document reverseBatch, each
                        // with a LogText of {}; the result is dropped and the procedure returns an
                        // empty set.
                        if (flag == settled())
                            settleInFull(db, Ledger::SalesCommission, number, paramText(p, u("提成付款日期")),
                                         paramText(p, u("提成核销备注")), paramText(p, u("提成核销人")), {});
                        else if (flag == unsettled())
                            reverseBatch(db, Ledger::SalesCommission, {number}, paramText(p, u("提成付款日期")),
                                         paramText(p, u("提成核销备注")), paramText(p, u("提成核销人")), {});
                        else
                            throw DbError(QStringLiteral("提成核销标志只能是“已核销”或“未核销”"));
                        return RowSet{};
                    });
}

void registerBatchProcedures()
{
    // The commission procedure goes first, then the two generic bodies, each only if no procedure
    // of that name exists.
    registerCommissionProcedure();
    // Builds a body for one ledger from the names of its key and date parameters; the flag
    // parameter chooses full settlement or reversal, and any other flag throws.
    auto body = [](Ledger l, const QString &keyParam, const QString &dateParam) {
        return [l, keyParam, dateParam](DbConnection &db, const ProcParams &p) {
            const QString number = paramText(p, keyParam);
            const QString flag = paramText(p, u("核销标志")).trimmed();
            Row done;
            if (flag == settled()) {
                const Result r = settleInFull(db, l, number, paramText(p, dateParam), paramText(p, u("核销备注")),
                                              paramText(p, u("核销人")), {});
                if (r.done())
                    done = r.row;
            } else if (flag == unsettled()) {
                const BatchResult r = reverseBatch(db, l, {number}, paramText(p, dateParam), paramText(p, u("核销备注")),
                                                   paramText(p, u("核销人")), {});
                if (!r.rows.isEmpty())
                    done = r.rows.first();
            } else {
                throw DbError(QStringLiteral("核销标志只能是“已核销”或“未核销”"));
            }
            RowSet rs;
            // The written row comes back as one result row whose columns are the keys of values; a
            // refusal or missing document gives an empty set.
            if (done.found) {
                const Row &row = done;
                for (auto it = row.values.cbegin(); it != row.values.cend(); ++it)
                    rs.columns << it.key();
                // values is iterated twice with no change in between, so the column names and
                // values line up.
                QVector<QVariant> v;
                for (auto it = row.values.cbegin(); it != row.values.cend(); ++it)
                    v << it.value();
                rs.rows << v;
            }
            return rs;
        };
    };
    if (!Procedures::exists(u("P_update_客户收款")))
        Procedures::add(u("P_update_客户收款"), {u("核销标志"), u("核销备注"), u("核销人"), u("收款日期"), u("运单号")},
                        body(Ledger::FreightReceipt, u("运单号"), u("收款日期")));
    if (!Procedures::exists(u("P_update_司机付款")))
        Procedures::add(u("P_update_司机付款"), {u("核销标志"), u("核销备注"), u("核销人"), u("付款日期"), u("委托单号")},
                        body(Ledger::DriverFreight, u("委托单号"), u("付款日期")));
}

} // namespace ledger
