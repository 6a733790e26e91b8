#pragma once
// A random walk over the goods and money model. Two workstations play random
// sequences of the commands that move goods or money over a few waybills and
// trips, each through the program's own window or the service its window
// calls: waybill save (every money field filled), stock-in, modify (money
// columns too), audit (single, and the register's batch) and void; claims
// and their 调整; the loading window's
// 加入, 全加, 分装, 移出, 全移 and commit; real-time loading, from the head
// office's stock and onward from a destination stock; the order editor's
// 剔除, 清空 and 修改 and the order list's 删除; departure, arrival, sign-off
// and delivery receipt with the fees changed in the dialog; the settlement
// windows' 核销 and 反核销 through their dialogs, their 确认核销(批量) and
// 取消核销(批量) on several ticked rows (also on a waybill the other
// workstation voided after the window listed it), the services'
// settlements, reversals and batches, the trip batches; the salesman and
// collection-point commissions' 计算 and 调整; trip expenses; customer and
// partner top-ups. At random one workstation holds its transaction open
// while the other acts; windows and
// dialogs opened at one step act at a later one on what they read then, and
// the second workstation at times runs a command prepared steps before.
// The fuel-card ledger beside them: recharges and refuels by card and by
// cash through the dialogs or their services, and two 加油管理 windows whose
// 修改 and 删除 act later on the row they listed.
//
// After every step the checker reads where every waybill's goods and money
// are (stock, staging, each leg's lines, the destination), the trip totals
// and branch accounts summed independently over the lines, and the database
// against the walk's own record of what each command reported (Model): paid
// amounts, balances within bounds, claims, commissions, fees, deductions,
// top-ups, expenses, audit marks, the trips' collection flags. A database
// error fails the walk; every command that wrote leaves its log row.
//
// HENGTU_WALK_SEED and HENGTU_WALK_STEPS run one long walk instead of the
// fixed seeds (HENGTU_WALK_RUNS: that many, from the seed on); a failure
// prints the seed and every step that led to it.
// HENGTU_WALK_STRICT fails on the known faults too; HENGTU_WALK_VERBOSE
// prints every walk and what each command did; HENGTU_WALK_SURVEY notes
// every break and goes on from fresh data.
#include "loadfixture.h"
#include "customers/U_dw_rzcz.h"
#include "fleet_staff/U_cl_jygl.h"
#include "operations/U_yw_hwfz.h"
#include "operations/U_yw_hwpk.h"
#include "operations/U_dd_dcfybx.h"
#include "operations/U_yw_shhd.h"
#include "operations/U_yw_thqs.h"
#include "operations/U_yw_pzzc.h"
#include "operations/arrival.h"
#include "operations/departure.h"
#include "operations/loading.h"
#include "operations/realtime.h"
#include "operations/signoff.h"
#include "settlement/ledger.h"
#include "settlement/U_cw_fkcz.h"
#include "settlement/U_cw_dshk.h"
#include "settlement/U_cw_fddz.h"
#include "settlement/U_cw_hkgl.h"
#include "settlement/U_cw_khsk.h"
#include "settlement/U_cw_sjfk.h"
#include "settlement/U_cw_ywtc.h"
#include "settlement/U_cw_skcz.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "waybill/U_yw_wtd.h"
#include "waybill/U_yw_wtdlist.h"
#include "waybill/U_zhidan.h"
#include "waybill/U_yw_zdlist.h"
#include "waybill/orderlock.h"
#include "waybill/ordertotals.h"
#include "waybill/waybill_void.h"
#include "waybill/zhidan_modify.h"
#include "waybill/zhidan_open.h"
#include "platform/db/dataset.h"
#include "platform/db/dbini.h"
#include "platform/db/storedproc.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSpinBox>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

using namespace loadtest;

namespace walk {

// The second workstation: its own connection on its own thread, since a
// server connection belongs to the thread that opened it. A job runs either
// alone (its command frames its own transaction) or held: inside a
// transaction that stays open for a while after the command ran.
class SecondWorkstation {
public:
    // A job says whether its command wrote: one that refused has rolled its
    // own transaction back, and the held one around it goes back too.
    using Work = std::function<bool(DbConnection &)>;

    explicit SecondWorkstation(const TestEnv &env)
    {
        const QString folder = env.folder();
        const DbIniValues ini = env.ini();
        m_thread = std::thread([this, folder, ini] {
            DbConnection c(QStringLiteral("second_workstation"));
            QString error;
            const bool open = openSharedDatabase(c, folder, ini, false, &error);
            {
                std::lock_guard<std::mutex> l(m_mutex);
                m_opened = true;
                m_openError = open ? QString() : (error.isEmpty() ? QStringLiteral("not opened") : error);
                m_cv.notify_all();
            }
            for (;;) {
                Job job;
                {
                    std::unique_lock<std::mutex> l(m_mutex);
                    m_cv.wait(l, [this] { return m_stop || !m_jobs.empty(); });
                    if (m_jobs.empty())
                        break;
                    job = std::move(m_jobs.front());
                    m_jobs.pop_front();
                }
                QString failure = open ? QString() : error;
                if (open) {
                    try {
                        if (job.holdMs > 0) {
                            c.begin();
                            bool wrote = false;
                            try {
                                wrote = job.work(c);
                            } catch (...) {
                                signalRan();
                                c.rollback();
                                throw;
                            }
                            signalRan();
                            QThread::msleep(job.holdMs);
                            if (wrote)
                                c.commit();
                            else
                                c.rollback();
                        } else {
                            job.work(c);
                        }
                    } catch (const DbError &e) {
                        failure = e.message();
                    } catch (...) {
                        failure = QStringLiteral("exception");
                    }
                }
                signalRan();
                std::lock_guard<std::mutex> l(m_mutex);
                m_error = failure;
                m_done = true;
                m_cv.notify_all();
            }
            c.close();
        });
    }
    ~SecondWorkstation()
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }

    // Once its connection was tried: why it failed to open, empty when open.
    QString openError()
    {
        std::unique_lock<std::mutex> l(m_mutex);
        m_cv.wait(l, [this] { return m_opened; });
        return m_openError;
    }

    // Runs the work and waits for it; the error text it ended with, if any.
    QString run(Work work)
    {
        start(std::move(work), 0);
        return wait();
    }
    // Starts the work; with holdMs, returns once it ran inside its still open
    // transaction, else at once (it may be waiting for the first workstation).
    void start(Work work, int holdMs)
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_done = false;
            m_ran = false;
            m_jobs.push_back(Job{std::move(work), holdMs});
        }
        m_cv.notify_all();
        if (holdMs > 0) {
            std::unique_lock<std::mutex> l(m_mutex);
            m_cv.wait(l, [this] { return m_ran; });
        }
    }
    QString wait()
    {
        std::unique_lock<std::mutex> l(m_mutex);
        m_cv.wait(l, [this] { return m_done; });
        return m_error;
    }

private:
    struct Job {
        Work work;
        int holdMs = 0;
    };
    void signalRan()
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_ran = true;
        m_cv.notify_all();
    }
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Job> m_jobs;
    bool m_stop = false;
    bool m_done = true;
    bool m_ran = false;
    bool m_opened = false;
    QString m_openError;
    QString m_error;
};

// The walk's own record of the money: what every command reported it paid,
// received, reversed, claimed, charged or topped up. After each step the
// database is read against it.
struct Model {
    // Paid (received) per ledger column and document, as the walk saw it:
    // "发货单.已收运费 000001".
    QHash<QString, double> paid;
    // Documents whose paid amount a trip batch changed by figures of the
    // server's lines: taken over from the database once checked in bounds.
    QSet<QString> resync;
    QHash<QString, double> codFee;      // 代收手续费 per waybill
    QHash<QString, double> codDeduction; // 代收减款 per waybill
    QHash<QString, double> claim;       // 本单赔款 per waybill, by the claim window
    QHash<QString, std::array<double, 3>> fees; // 提货费, 送货费, 中转费 typed at sign-off
    QSet<QString> tripFlags;            // "<order> 提付收款标志" the walk saw set
    QSet<QString> gone;                 // documents a command deleted or voided
    double topUps = 0;                  // the customer's entries
    double partnerTopUps = 0;           // the partner's
    QHash<QString, double> expenses;    // 单车报销 per trip
    QHash<QString, bool> audited;       // 已审核 per waybill
    // 现付 and 运单总金额 per waybill as last saved: a modify rewrites the
    // counter receipt only when it changes either.
    QHash<QString, std::pair<double, double>> counter;
    QHash<QString, double> commission;  // 提成金额 per waybill, as the calculator wrote it
    QHash<QString, double> pointCommission; // 代收点提成金额 per waybill
    QStringList faults;                 // what a command did that it must not
    // The fuel-card ledger: each row by the tag its command wrote into 备注,
    // in the order the commands ran. A refuel's last is the plate's newest
    // 当前里程 when it was written.
    struct FuelRow {
        QString card, plate;
        bool recharge = false;
        double amount = 0, reading = 0, last = 0;
    };
    QHash<QString, FuelRow> fuel;
    QStringList fuelOrder;
    double fuelReading(const QString &plate) const;
    double fuelBalance(const QString &card) const;
    void fuelAdded(const QString &tag, const FuelRow &row);
    QStringList compareFuel();

    static QString key(ledger::Ledger l, const QString &number);
    void settled(ledger::Ledger l, const QString &number, double amount) { paid[key(l, number)] += amount; }
    void setPaid(ledger::Ledger l, const QString &number, double amount) { paid[key(l, number)] = amount; }
    void reversed(ledger::Ledger l, const QString &number);
    void clear() { *this = Model(); }

    // Applies what the step's commands reported and reads the database
    // against the record; with two commands whose order the record cannot
    // know, either order will do. Empty when they agree.
    QStringList check(const QList<struct Did> &dids);
    QStringList compare();
};

// An open settlement window: the rows it listed, its 核销 (opening the
// receive or pay dialog on the current row) and 反核销 of the current row.
struct LedgerWindow {
    QString name;
    std::unique_ptr<QWidget> window;
    DataSet *rows = nullptr;
    QList<ledger::Ledger> ledgers;
    std::function<void(ledger::Ledger)> settle;
    std::function<bool(ledger::Ledger)> reverse;
    class TF_cw_payout *payout = nullptr; // the rebates' or claims' window
    class CommissionWindow *commission = nullptr; // a commission window
    // The local column of the paid amount (the collection point's window
    // keeps its ledger in the salesman's columns).
    QString paidField;
    QString paid(ledger::Ledger l) const { return paidField.isEmpty() ? ledger::columns(l).paid : paidField; }
    // 确认核销(批量) and 取消核销(批量) of the ticked rows, where the window has them.
    LedgerPager *pager = nullptr;
    std::function<bool()> batchSettle, batchReverse;
};

// What a command did: its text for the step log, and whether it wrote
// (a refusal or a failure writes nothing, not even a log row).
struct Did {
    QString text;
    bool wrote = false;
    QString deletedOrder; // an order the command deleted
    QString paidOrder;    // an order whose freight the command paid
    int logRows = 1;      // log rows its write leaves
    // What it did to the money, for the walk's own record.
    QList<std::function<void(struct Model &)>> money;
};

// A command prepared on the first workstation's thread (its target chosen
// from what is listed there) and run on a connection: the second
// workstation's, or the test's own. A window command runs on the test's own
// only (secondOk false).
struct Action {
    QString name;
    std::function<Did(DbConnection &)> run;
    bool secondOk = true;
    // The documents it acts on ("运单 000001", "委托单 000001"): two
    // workstations meet on one document only by these.
    QStringList docs;
};

inline QString W(const QString &waybill) { return QStringLiteral("运单 ") + waybill.trimmed(); }
inline QString O(const QString &order) { return QStringLiteral("委托单 ") + order.trimmed(); }

inline QString today() { return ServerClock::today(); }

inline QString userName() { return FrmQdck->User_Name.trimmed(); }

// The destination branch (西安) and the third branch goods go on to (兰州).
inline const QString kDest = QStringLiteral("B"), kThird = QStringLiteral("C");

// A clerk of another branch at the first workstation: the login's branch
// while a window of theirs is made or acts; empty leaves the login's own.
struct AsClerkOf {
    explicit AsClerkOf(const QString &code)
        : id(FrmQdck->Filiale1ID), name(FrmQdck->Filiale1)
    {
        if (code.isEmpty())
            return;
        FrmQdck->Filiale1ID = code;
        FrmQdck->Filiale1 = DM->ADOAccess.scalar(QStringLiteral("select 单位名称 from 单位设置 where 单位编码=?"), {code})
                                .toString()
                                .trimmed();
    }
    ~AsClerkOf()
    {
        FrmQdck->Filiale1ID = id;
        FrmQdck->Filiale1 = name;
    }
    QString id, name;
};

inline QString realtimeRefusal(realtime::Outcome o)
{
    switch (o) {
    case realtime::Outcome::Busy: return orders::orderBusyText();
    case realtime::Outcome::Departed: return realtime::departedText();
    default: return orders::orderGoneText();
    }
}

// The log row a window writes with its command, on the command's connection.
inline std::function<void()> logOn(DbConnection &c, const QString &number, const QString &remark, const QString &verb,
                            const QString &caption)
{
    return [&c, number, remark, verb, caption] { WriteLogRow(c, number, remark, verb, caption); };
}

inline QString money(double v) { return QString::number(std::llround(v * 100) / 100.0, 'f', 2); }

// The walk: its state, the commands it draws, the checker. Its parts live in
// walk_core.cpp, walk_goods.cpp, walk_money.cpp and walk_check.cpp.
class Walk {
public:
    void setUp();
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<SecondWorkstation> second;
    std::mt19937_64 rng;
    QStringList steps;
    int stepNo = 0;
    quint64 seed = 0;
    QSet<QString> stocked; // waybills whose goods were seen stocked in
    QHash<QString, double> delivered; // pieces seen signed off and gone from the destination

    // Windows that stay open across steps, acting later on what they read.
    std::unique_ptr<TF_yw_wtd> loadingEditor;  // the order window the loading window was opened from
    std::unique_ptr<TF_yw_pzzc> loadingWindow;
    std::unique_ptr<TF_yw_wtd> editor;         // an order editor on its lines
    std::unique_ptr<TF_yw_wtdlist> orderList;
    std::unique_ptr<TF_zhidan> waybillForm;    // a stored waybill opened for modification
    std::unique_ptr<TF_yw_zdlist> waybillList; // the waybill register, its batch audit acting later

    // --- Random choices ------------------------------------------------------------------

    int pick(int n) { return n <= 1 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(rng)); }
    bool chance(int percent) { return pick(100) < percent; }
    template <class T>
    T any(const QList<T> &list) { return list.at(pick(list.size())); }

    // --- What a clerk sees listed ------------------------------------------------------------

    QStringList waybills() { return column("select 运单号 from 发货单 order by 运单号"); }
    QStringList waybillsAtOrigin();
    QStringList ordersIn(const QString &state);
    QStringList allOrders() { return column("select 委托单号 from 委托单 order by 委托单号"); }
    QList<QVariant> stockIdsAtA();
    QList<QVariant> stockIdsArrived(); // destination stock rows
    QString waybillOfStock(const QVariant &id) { return text("select 运单号 from 库存表 where ID=?", {id}); }

    // --- Making things as a clerk does ---------------------------------------------------------

    void fillWaybill(TF_zhidan *f, int pieces, double cod);

    Did newWaybill(bool withStock);

    Did newOrder(bool driver, bool onward); // onward: a clerk at 西安 sends goods on to 兰州
    QStringList ordersOf(const QString &branch, const QString &state);
    // The branch whose clerk opened the editor, the loading window, the order list.
    QString editorBranch, loadingBranch, listBranch;

    std::unique_ptr<TF_yw_wtd> openEditor(const QString &order);

    void closeLoadingWindow();
    void closeWindows();
    bool loadingOpen();

    // --- The commands ----------------------------------------------------------------------------
    // Each returns the action prepared for this step, or an action with no
    // run when nothing of its kind is there to act on.

    struct Command {
        const char *name;
        int weight;
        Action (Walk::*make)();
    };

    Action none() { return {}; }

    Action cmdNewWaybill();

    Action cmdStockIn();

    Action cmdOpenWaybill();

    Action cmdModifyWaybill();

    Action cmdVoidWaybill();
    Action cmdClaim();
    Action cmdAudit();
    Action cmdOpenWaybillList();
    Action cmdAuditAll();
    Action cmdAdjustClaim();

    Action cmdNewOrder();

    Action cmdOpenLoading();

    Action loadingCommand(const QString &name, const std::function<Did()> &run);

    static QString rowText(DataSet *ds);

    Action cmdAdd();
    Action cmdAddAll();
    Action cmdSplit();
    Action cmdRemove();
    Action cmdRemoveAll();
    Action cmdRequery();
    Action cmdCommit();
    Action cmdLeaveLoading();


    Action cmdRealtime();

    Action cmdOpenEditor();
    Action editorCommand(const QString &name, const std::function<Did()> &run);
    Action cmdRemoveLine();
    Action cmdClearLines();
    Action cmdChangeOrder();

    Action cmdOpenList();
    Action cmdDeleteOrder();

    Action cmdDepart();

    Action cmdArrive();

    std::array<double, 3> signOffFees(const std::array<double, 3> &shown);
    static std::function<void(Model &)> signedEffect(const QString &no, const std::array<double, 3> &fees);
    Action cmdSignOff();
    Action cmdOpenSignOff();
    Action cmdConfirmSignOff();
    std::unique_ptr<SignOffDialog> signOffDialog; // opened at one step, confirmed at a later one

    // --- Settlements ----------------------------------------------------------------------------

    // A ledger and a document of it.
    struct LedgerPick {
        ledger::Ledger l;
        QString number;
    };
    std::optional<LedgerPick> pickLedger();
    static bool isOrderLedger(ledger::Ledger l);
    static QString ledgerName(ledger::Ledger l);
    static ledger::LogText logText(ledger::Ledger l, const QString &number);
    // The document a ledger's number names.
    static QString ledgerDoc(ledger::Ledger l, const QString &number);
    static QStringList ledgerDocs(ledger::Ledger l, const QStringList &numbers);
    // A trip and the waybills on its lines.
    QStringList tripDocs(const QString &order);

    static QString settleTag(ledger::Ledger l);
    Did settleByDialog(ledger::Ledger l, const QString &number, double amount, double extra, LedgerHost *host);
    static std::function<void(Model &)> settledEffect(ledger::Ledger l, const QString &number, double amount,
                                                      double extra);
    QMap<QString, std::shared_ptr<LedgerWindow>> ledgerWindows;
    std::optional<LedgerWindow> openLedgerWindow(const QString &name);
    static const QStringList &ledgerWindowNames();
    struct WindowRow {
        std::shared_ptr<LedgerWindow> window;
        ledger::Ledger l;
        int row = 0;
    };
    std::optional<WindowRow> pickWindowRow();
    Action cmdOpenLedgerWindow();
    Action cmdWindowSettle();
    Action cmdWindowReverse();
    Action cmdWindowBatch();
    Did windowBatch(const std::shared_ptr<LedgerWindow> &lw, ledger::Ledger l, const QStringList &ticks, bool reverse);
    Action cmdBatchOnVoided();
    bool holding = false; // a workstation holds its transaction this step
    Action cmdSettle();
    Action cmdSettleInFull();
    Action cmdReverse();
    Action cmdBatch();
    Action cmdSettleTrip();

    // Faults already known and being mended elsewhere: a step whose every
    // break one of them explains is noted, and the walk goes on from fresh
    // data. Remove an entry once its mend has landed.
    struct KnownFault {
        const char *name;
        const char *step;   // a pattern over the step's log line
        const char *broken; // a pattern over each break it explains
    };
    const QList<KnownFault> &knownFaults();
    QString knownFault(const QString &line, const QStringList &found);

    Action cmdTopUp();
    Action cmdCommission();
    Action cmdTripExpense();

    // --- Fuel cards (walk_fuel.cpp) ----------------------------------------------------------------
    std::array<std::unique_ptr<TF_cl_jygl>, 2> fuelWindows; // 加油管理 as two clerks keep it open
    int fuelTags = 0;
    QString fuelTag() { return QStringLiteral("F%1").arg(++fuelTags); }
    void setUpFuel();
    void resetFuel();
    void closeFuelWindows();
    struct FuelPick {
        int window = 0;
        qint64 id = 0;
        QString tag, card, plate;
        double amount = 0, balance = 0, last = 0, reading = 0;
    };
    std::optional<FuelPick> pickFuelRow();
    double rechargeAmount(const QString &card);
    Action cmdRecharge();
    Action cmdRechargeService();
    Action cmdRefuel();
    Action cmdRefuelService();
    Action cmdOpenFuelWindow();
    Action cmdFuelChange();
    Action cmdFuelDelete();

    const QList<Command> &commands();

    Action draw(bool secondOnly);

    Action drawAgainst(const Action &held, bool secondOnly);
    Action drawSecond(bool againstHeld, const Action &held);
    std::deque<std::pair<int, Action>> kept; // prepared for the second workstation, with their step

    // --- The invariants --------------------------------------------------------------------------

    // Pieces and the money columns summed per waybill over the rows of a
    // place: one query for all waybills.
    using Sums = QHash<QString, QVector<double>>;
    Sums sums(const QString &from, const QString &qty, const QString &where, const QString &prefix = QString());
    static QVector<double> of(const Sums &s, const QString &no);

    QStringList breaks();
    static QString money_(double v) { return money(v); }

    // --- The walk --------------------------------------------------------------------------------

    void reset();

    QString stepLog() const;

    bool step();
    QMap<QString, int> known; // known faults met, and how often
    QMap<QString, int> logTally; // per command alone: whether it wrote and the log rows it left
    QMap<QString, QPair<int, int>> tally; // per command: run, and wrote

    QList<Did> *stepDids = nullptr;
    void count_(const Action &a, const Did &d);
    QString rowsOf(const QStringList &found);

    QString failureText;
    Model model; // the walk's own record of the money

    // Log rows of writes; a window's opening and closing are logged too.
    int writeLogRows() { return count("select count(*) from 操作日志 where 操作 not in ('打开', '退出')"); }

    bool walk(quint64 s, int count);

};

} // namespace walk
