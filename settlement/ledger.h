#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

class DbConnection;
class QObject;

// The settlement ledgers: the money groups on 发货单, 委托单 and 网点往来帐 that
// the settlement windows receive, pay and reverse. This is the only code that
// writes them. Each operation is one transaction on the connection it is given:
// one conditional UPDATE of the server row that returns the ledger's columns,
// then the log row. Another workstation's change in between makes the UPDATE
// find no row; the row is then read again to say why, and nothing is written.
namespace ledger {

enum class Ledger {
    FreightReceipt,   // 发货单 运单总金额
    CodReceipt,       // 发货单 代收货款
    CodPayout,        // 发货单 代收货款 less 代收减款
    Rebate,           // 发货单 佣金
    Claim,            // 发货单 本单赔款
    SalesCommission,  // 发货单 提成金额
    PointCommission,  // 发货单 代收点提成金额
    DriverFreight,    // 委托单
    PartnerFreight,   // 委托单
    BranchReceipt,    // 网点往来帐 应收款
    BranchPayment,    // 网点往来帐 应付款
};

// One ledger's columns. amount is an SQL expression over the row (a column,
// or the COD payout's net amount, or the order's amount by trip type); the
// others are column names.
struct Columns {
    Ledger ledger;
    QString table;    // 发货单, 委托单, 网点往来帐
    QString key;      // 运单号 or 委托单号
    QString amount;
    QString paid;
    QString balance;
    QString flag;
    QString date;
    QString remark;
    QString user;
    bool receivable;           // money coming in (the receive dialog's ledgers)
    QString settledText;       // "…已经被(完全)核销，不能再次核销！" of the ledger
};

// The eleven ledgers, in the order above.
const QList<Columns> &all();
const Columns &columns(Ledger l);

// Flag words.
QString unsettled();   // "未核销"
QString partial();     // "部分核销"
QString settled();     // "已核销"
// A stored flag as the ledgers read it: trimmed, NULL or empty is "未核销".
QString flagWord(const QVariant &stored);

// The SQL of a flag column read that way (NULL or blank is "未核销"); the
// windows' queries use it so a NULL flag lists as "未核销".
QString flagSql(const QString &column);
// The SQL of an amount read with NULL as 0.
QString moneySql(const QString &column);

// Amounts equal at the cent.
bool sameCent(double a, double b);
// a is at least b at the cent.
bool atLeastCent(double a, double b);

// A ledger's state on one document row.
struct Row {
    bool found = false;
    QString number;   // the key
    double amount = 0;
    double paid = 0;
    double balance = 0;
    QString flag;     // as flagWord reads it
    QString date, remark, user;
    // Every column the statement read or wrote, by name (for the COD ledgers
    // both sides with 代收减款 and 代收手续费): what a window's local copy of
    // the row takes over.
    QVariantMap values;

    double value(const QString &column) const;   // NULL reads 0
    QString text(const QString &column) const;   // trimmed
};

// Reads one document's ledger from the server; found is false when it is gone.
Row read(DbConnection &db, Ledger l, const QString &number);
// Reads several documents' ledgers, a few hundred a statement: the rows found,
// in no particular order; a document gone has none.
QList<Row> readMany(DbConnection &db, Ledger l, const QStringList &numbers);

enum class Outcome {
    Done,
    Gone,               // "本记录不存在或已被删除，本次操作无效！"
    AlreadySettled,     // the ledger's settledText
    AboveBalance,       // "核销金额不能大于应收金额！" / "核销金额不能大于应付余额！"
    NotPositive,        // "核销金额必须大于0！"
    DateAfterToday,     // "核销日期不能超过今天！"
    NegativeDeduction,  // "代收减款金额不能小于0！"
    DeductionAboveBalance, // "代收减款金额不能超过代收款余额！"
    DeductionRecorded,  // "已经录如过减款金额，如要更改减款金额，请取消核销后再录入！"
    NotReceived,        // COD payout before a receipt: "该运单货款还没有收款，不能进行放款核销！"
    AboveReceived,      // COD payout above 已收货款 − 已放货款: "放款金额不能大于收款金额，请检查！"
    NotSettled,         // a reversal of a ledger that reads "未核销"
    PayoutNotReversed,  // COD receipt reversal while paid out: "该运单货款已经放款，请先进行放款反核销！"
    LocalSettled,       // the host's local copy reads "已核销" (salesman, collection point)
    Changed,            // a reversal of a row other than its window showed:
                        // "该记录已被其他用户修改，请刷新后再操作！"
};

// The message of a refusal for a ledger (empty for Done and NotSettled,
// whose texts are the windows' own).
QString refusalText(Ledger l, Outcome o);

// The operation log row written inside the settlement's transaction.
struct LogText {
    QString number;
    QString remark;
    QString verb;
    QString caption;
};

// One settlement of X (the receive and pay dialogs).
struct Settlement {
    QString number;        // 运单号 or 委托单号
    double amount = 0;     // X
    double deduction = 0;  // D, COD receipt only
    double fee = 0;        // F, COD payout only
    QString date;          // "yyyy-MM-dd"
    QString remark;        // stored trimmed
    QString user;          // the login's user name
};

struct Result {
    Outcome outcome = Outcome::Gone;
    Row row;   // Done: the committed row; a refusal: the row as read again
    bool done() const { return outcome == Outcome::Done; }
};

// Work that runs inside the transaction after the UPDATE and before the log
// row (a window's local copy); throwing rolls the settlement back.
using InTransaction = std::function<void(const Row &committed)>;

// paid += X, balance −= X (COD receipt: − X − D), date, trimmed remark and
// user; flag "已核销" when the new balance is 0 at the cent, else "部分核销".
// Refused unless the flag is not "已核销" and the balance is at least X at the
// cent, plus the ledger's own conditions (COD payout: a receipt and the cap;
// COD receipt: a deduction only where none is recorded).
Result settle(DbConnection &db, Ledger l, const Settlement &s, const LogText &log,
              const InTransaction &inTransaction = {});

// What a window showed of one document's ledger when its user chose to
// reverse it: the paid amount and the flag (as flagWord reads it).
struct Shown {
    QString number;
    double paid = 0;
    QString flag;
};
// The server row still holds what was shown: the flag, and the paid amount at the cent.
bool stillShown(const Row &row, const Shown &shown);

// Back to the start: flag "未核销", paid 0, balance = the row's own amount,
// date, remark and user empty; refused on a ledger that reads "未核销". The COD
// receipt also resets the payout side, 代收减款 and 代收手续费, and is refused
// while the payout is not "未核销"; the COD payout restores its balance net
// of 代收减款 and clears 代收手续费.
Result reverse(DbConnection &db, Ledger l, const QString &number, const LogText &log,
               const InTransaction &inTransaction = {});
// The windows' reversal: as reverse, and only while the server row still
// holds what the window showed (Changed otherwise; NotSettled when it reads
// "未核销"), nothing written.
Result reverseAsShown(DbConnection &db, Ledger l, const Shown &shown, const LogText &log,
                      const InTransaction &inTransaction = {});

// One document settled in full, the stored balance whatever it is (refused
// only when the ledger reads "已核销" or the row is gone, or the date is after
// today): the procedures below; the batches write each document by the same
// statement. reverseInFull is reverse. date/remark/user as for settle.
Result settleInFull(DbConnection &db, Ledger l, const QString &number, const QString &date, const QString &remark,
                    const QString &user, const LogText &log, const InTransaction &inTransaction = {});
Result reverseInFull(DbConnection &db, Ledger l, const QString &number, const LogText &log,
                     const InTransaction &inTransaction = {});

// Many documents of one ledger at once (the paged windows' batches): one
// transaction holding one conditional UPDATE per document, prepared once, and
// the one log row (none when no document changed); no document lock, the
// condition is the guard. Settling sets paid := the row's own amount,
// balance 0, flag "已核销" with the date, remark and user, where the flag is
// not "已核销"; reversing sets paid 0, balance := the amount, flag "未核销"
// with the date, remark and user given (a single reversal gives them empty),
// whatever the flag. A number whose document is gone is skipped and named in
// gone. An error rolls the whole batch back and throws DbError. The COD
// ledgers have no batch.
struct BatchResult {
    QList<Row> rows;        // the committed rows, in the order given
    QStringList skipped;    // settling: already "已核销" on the server
    QList<Row> standing;    // the skipped documents' rows as the batch read them
    QStringList gone;       // no longer on the server
    // reverseBatchAsShown: the documents whose server row no longer holds
    // what the window showed; when any, nothing was written, and changedRows
    // holds their rows as they stand.
    QStringList changed;
    QList<Row> changedRows;
};
BatchResult settleBatch(DbConnection &db, Ledger l, const QStringList &numbers, const QString &date,
                        const QString &remark, const QString &user, const LogText &log);
BatchResult reverseBatch(DbConnection &db, Ledger l, const QStringList &numbers, const QString &date,
                         const QString &remark, const QString &user, const LogText &log);
// The windows' batch reversal: the documents' rows taken first, and the
// batch refused whole, nothing written, when any of them no longer holds
// what the window showed (changed); otherwise reverseBatch.
BatchResult reverseBatchAsShown(DbConnection &db, Ledger l, const QList<Shown> &shown, const QString &date,
                                const QString &remark, const QString &user, const LogText &log);

// P_update_客户收款 (@运单号) and P_update_司机付款 (@委托单号), each with
// @核销标志, @核销备注, @核销人 and the date (@收款日期 / @付款日期): one
// document settled in full ("已核销", settleInFull) or reversed ("未核销",
// reverseBatch), either way with the remark, user and date given; the
// amounts come from the server row. Returns the row written, none when
// nothing was.
void registerBatchProcedures();

// The commission calculators' write (salesman or collection-point ledger):
// each document's amount becomes its commission, amount and balance, paid 0,
// only where that commission still reads "未核销" (NULL or empty counting so)
// and nothing of it is paid (at the cent). One transaction with one
// conditional UPDATE each, prepared once, and the log row (none when no
// document was written). refused names the
// documents settled, paid or gone since their copy was made.
struct CommissionResult {
    QStringList written;
    QStringList refused;
    QList<Row> standing;   // the refused documents still there, as read then
    // The written documents: the amount stored, and for those worked out by
    // the scheme the base figure it stood on (none for a per-waybill rate).
    QHash<QString, double> amounts;
    QHash<QString, QVariant> bases;
};
CommissionResult setCommissions(DbConnection &db, Ledger l, const QList<QPair<QString, double>> &amounts,
                                const LogText &log);

// A commission scheme as the calculator applies it: rate × base (÷ 100 for a
// percentage), or the rate itself when there is no base column.
struct CommissionScheme {
    QString base;          // 总数量, 实际收入, 运单总金额 or 本单毛利; empty: per waybill
    bool percent = false;
    double rate = 0;
};
// One document of the write: its amount as typed, or byScheme: worked out
// on the waybill row the write takes, so a freight or quantity changed
// since the window's copy counts.
struct CommissionEntry {
    QString number;
    double amount = 0;
    bool byScheme = false;
};
CommissionResult setCommissions(DbConnection &db, Ledger l, const QList<CommissionEntry> &entries,
                                const CommissionScheme &scheme, const LogText &log);

// P_update_业务提成 (@运单号, @提成核销标志, @提成核销备注, @提成核销人,
// @提成付款日期): one waybill's salesman commission settled in full
// (settleInFull) or reversed (reverseBatch) with the remark, user and date
// given, the amounts from the server row.
void registerCommissionProcedure();

// The reconciliation's fee adjustment: the four fees of a 网点往来帐 row, its
// two amounts following them, paid parts 0 and balances whole, the log row in
// the same transaction. Refused (AlreadySettled) unless both of its ledgers
// still read "未核销"; Gone when the row is gone.
struct BranchFees {
    double onDelivery = 0;  // 应收提付款
    double goods = 0;       // 应收货款
    double delivery = 0;    // 应付派送费
    double advanced = 0;    // 网点代付运费
};
Result adjustBranchFees(DbConnection &db, const QString &number, const BranchFees &fees, const LogText &log);

// The batch settlement of a trip: the pay-on-delivery freight (提付) or the
// cash on delivery of every waybill loaded on the trip (配载清单), in one
// transaction with the trip's flag and the log row. The trip's flag
// (提付收款标志 or 代收收款标志) is set first, so a second workstation running
// the same trip waits for the first; the pay-on-delivery batch is refused
// (AlreadySettled) when that flag already reads "已核销", the COD batch runs
// again and takes only what remains. A waybill whose line on the trip carries
// no money of the kind (a split's later part) is passed over. Each other
// waybill is one conditional UPDATE of its server row: pay-on-delivery
// receives the line's 提付 P when 应收余额 ≥ P and 已收提付 + P ≤ 提付 (paid
// and 已收提付 += P, flag by the new balance), so a waybill carried by several
// trips has its 提付 received once; COD when 货款收款余额 > 0 and 代收货款 ≥
// 货款收款余额 (the whole balance received, "已核销"). Every comparison is at
// the cent. A failure rolls the lot back, the trip's flag included.
enum class TripMoney { OnDelivery, Cod };

struct TripResult {
    Outcome outcome = Outcome::Gone;   // Done; Gone (the trip); AlreadySettled
    int settled = 0;                   // waybills received
    // Waybills whose line carries money of the kind left unreceived: missing,
    // or (pay on delivery) a flag not "已核销" and its 提付 not received by a
    // batch, or (COD) 货款收款余额 > 0 remaining. In 运单号 order.
    QStringList unsettled;
    bool done() const { return outcome == Outcome::Done; }
};

// The trip's flag column, its money total and the remark written on each
// waybill ("提付款批量核销" / "代收款批量核销").
QString tripFlagColumn(TripMoney m);
QString tripTotalColumn(TripMoney m);
QString tripRemark(TripMoney m);

TripResult settleTrip(DbConnection &db, TripMoney m, const QString &trip, const QString &date, const QString &user,
                      const LogText &log);

} // namespace ledger
