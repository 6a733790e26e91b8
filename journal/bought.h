#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

class DbConnection;

// What tells the bought-cheque register from the bought-invoice register:
// tables, columns, kinds, control names and texts. Both registers run the
// same windows and the same steps over one of these.
struct BoughtRegister {
    bool invoice = false;
    QString thing;           // "支票" / "发票"
    QString batchTable;      // 支票入库
    QString stockTable;      // 支票库存
    QString useTable;        // 支票支出
    QString stockProc;       // P_INSERT_支票库存
    QString sizeColumn;      // 入库份数 / 购买份数
    QString kindColumn;      // 支票类型 / 发票类型
    QString stockNumber;     // 支票编号 / 发票号码
    QString usedNumber;      // 支票号码 / 发票号码
    bool hasBank = false;    // 购买银行
    QStringList kinds;       // what the kind drop-down offers
    QString defaultKind;

    // Stock-in dialog.
    QString stockInCaption, stockInTitle;
    QHash<QString, QString> stockInNames;   // role -> control name, where the twins differ
    QHash<QString, QString> stockInLabels;  // role -> label, where the twins differ
    QStringList stockInChecks;              // the messages of checks 1 to 4
    QString rangeTaken;                     // checks 8 to 10, collisions
    QString stockInDone;
    QString stockInRemark;                  // log remark

    // Use dialog.
    QString useCaption;
    QString pickTag;                        // "F_dj_zpzc"
    QStringList useChecks;                  // the messages of checks 1 to 4
    QString notInStock;                     // check 8
    QString useDone;
    QString useRemark;

    // Register window.
    QString caption;
    QString windowGlobal;
    QStringList tabs;
    QStringList batchFields;                // the batches tab's field choice
    QString revokeRefused;
    QString revokeRemark;
    QStringList printNames, printCaptions, printRemarks, templates;       // per tab
    QStringList exportNames, exportCaptions, exportFiles, exportRemarks;  // per tab
};

const BoughtRegister &ChequeRegister();
const BoughtRegister &InvoiceRegister();

// Texts every field of both registers shares.
QString DigitsOnlyMessage();           // "此处只能输入数字!请重新输入."
QString BatchNumberTakenMessage();     // check 11
QString UseNumberTakenMessage();       // use check 9

// A number field's text as a whole number: all digits and within 64 bits.
// Empty text is no number.
bool ParseRangeNumber(const QString &text, qint64 *value);
// end − start + 1 in decimal, without overflow for any two such numbers.
QString RangeSize(qint64 start, qint64 end);

namespace Bought {

QString nextBatchNumber(DbConnection &c, const BoughtRegister &r);
QString nextUseNumber(DbConnection &c, const BoughtRegister &r);

struct StockIn {
    QString date;        // as the date edit shows it
    QString batch;       // 入库编号
    qint64 start = 0, end = 0;
    QString prefix, remark, clerk, kind, bank, branch, branchName;
};

enum class StockInOutcome {
    Saved,
    StartTaken,       // check 8
    EndTaken,         // check 9
    RangeInside,      // check 10
    NumberCollides,   // a composed number already in stock or used
    BatchTaken        // check 11, also when taken after the check
};

// The range checks, the batch row, every stock row and the log row, in one
// transaction: all of them or none. Database errors are thrown.
StockInOutcome stockIn(DbConnection &c, const BoughtRegister &r, const StockIn &s);

enum class RevokeOutcome { Revoked, Used, Gone };

// Revokes a batch as the server holds it now: only when none of its numbers
// is used and every one is still in stock. The log row follows the delete.
RevokeOutcome revoke(DbConnection &c, const BoughtRegister &r, const QString &batch, const QString &caption);

struct Use {
    QString date, number, useNumber, type, payee, payeeCode, remark, clerk, branch, branchName;
    double amount = 0;
};

enum class UseOutcome { Saved, NotInStock, UseNumberTaken };

// Uses a number within the user's branch scope exactly once: the stock row
// goes first (exactly one), then the use row, the batch's counts and the log.
UseOutcome use(DbConnection &c, const BoughtRegister &r, const Use &u);

// Whether the user's branch scope holds the number in stock (check 8).
bool inStock(DbConnection &c, const BoughtRegister &r, const QString &number);

} // namespace Bought
