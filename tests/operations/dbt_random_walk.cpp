// A random walk over the goods and money model. Two workstations play random
// sequences of the commands that move goods or money over a few waybills and
// trips: waybill save, stock-in, modify and void; the loading window's 加入,
// 全加, 分装, 移出, 全移 and commit; real-time loading; the order editor's 剔除,
// 清空 and 修改 and the order list's 删除; departure, arrival, sign-off and
// delivery receipt; the settlements and their reversals. At random one
// workstation holds its transaction open while the other acts, and windows
// opened at one step act at a later one on what they read then. After every
// step one checker reads where every waybill's goods and money are.
//
// HENGTU_WALK_SEED and HENGTU_WALK_STEPS run one long walk instead of the
// fixed seeds; a failure prints the seed and every step that led to it.
// HENGTU_WALK_STRICT fails on the known faults too; HENGTU_WALK_VERBOSE
// prints every walk and what each command did.
#include "loadfixture.h"
#include "customers/U_dw_rzcz.h"
#include "operations/U_yw_hwfz.h"
#include "operations/U_yw_pzzc.h"
#include "operations/arrival.h"
#include "operations/departure.h"
#include "operations/loading.h"
#include "operations/realtime.h"
#include "operations/signoff.h"
#include "settlement/ledger.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "waybill/U_yw_wtd.h"
#include "waybill/U_yw_wtdlist.h"
#include "waybill/U_zhidan.h"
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

namespace {

// The second workstation: its own connection on its own thread, since a
// server connection belongs to the thread that opened it. A job runs either
// alone (its command frames its own transaction) or held: inside a
// transaction that stays open for a while after the command ran.
class SecondWorkstation {
public:
    using Work = std::function<void(DbConnection &)>;

    explicit SecondWorkstation(const TestEnv &env)
    {
        const QString folder = env.folder();
        const DbIniValues ini = env.ini();
        m_thread = std::thread([this, folder, ini] {
            DbConnection c(QStringLiteral("second_workstation"));
            QString error;
            const bool open = openSharedDatabase(c, folder, ini, false, &error);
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
                            try {
                                job.work(c);
                            } catch (...) {
                                signalRan();
                                c.rollback();
                                throw;
                            }
                            signalRan();
                            QThread::msleep(job.holdMs);
                            c.commit();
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
    QString m_error;
};

// What a command did: its text for the step log, and whether it wrote
// (a refusal or a failure writes nothing, not even a log row).
struct Did {
    QString text;
    bool wrote = false;
    QString deletedOrder; // an order the command deleted
    QString paidOrder;    // an order whose freight the command paid
};

// A command prepared on the first workstation's thread (its target chosen
// from what is listed there) and run on a connection: the second
// workstation's, or the test's own. A window command runs on the test's own
// only (secondOk false).
struct Action {
    QString name;
    std::function<Did(DbConnection &)> run;
    bool secondOk = true;
};

QString today() { return ServerClock::today(); }

QString userName() { return FrmQdck->User_Name.trimmed(); }

QString realtimeRefusal(realtime::Outcome o)
{
    switch (o) {
    case realtime::Outcome::Busy: return orders::orderBusyText();
    case realtime::Outcome::Departed: return realtime::departedText();
    default: return orders::orderGoneText();
    }
}

// The log row a window writes with its command, on the command's connection.
std::function<void()> logOn(DbConnection &c, const QString &number, const QString &remark, const QString &verb,
                            const QString &caption)
{
    return [&c, number, remark, verb, caption] { WriteLogRow(c, number, remark, verb, caption); };
}

bool cents(double a, double b) { return std::llround(a * 100) == std::llround(b * 100); }

QString money(double v) { return QString::number(std::llround(v * 100) / 100.0, 'f', 2); }

} // namespace

class RandomWalkTest : public QObject {
    Q_OBJECT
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

    // --- Random choices ------------------------------------------------------------------

    int pick(int n) { return n <= 1 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(rng)); }
    bool chance(int percent) { return pick(100) < percent; }
    template <class T>
    T any(const QList<T> &list) { return list.at(pick(list.size())); }

    // --- What a clerk sees listed ------------------------------------------------------------

    QStringList waybills() { return column("select 运单号 from 发货单 order by 运单号"); }
    // Mostly those still shown "在始发仓" (the list a clerk works from), at
    // times any.
    QStringList waybillsAtOrigin()
    {
        const QStringList w = column("select 运单号 from 发货单 where 单据状态='在始发仓' order by 运单号");
        return w.isEmpty() || chance(30) ? waybills() : w;
    }
    QStringList ordersIn(const QString &state)
    {
        return column("select 委托单号 from 委托单 where 单据状态=? order by 委托单号", {state});
    }
    QStringList allOrders() { return column("select 委托单号 from 委托单 order by 委托单号"); }
    // Stock rows of the head office, as the loading and real-time windows list them.
    QList<QVariant> stockIdsAtA()
    {
        QList<QVariant> out;
        for (const auto &r : db().query("select ID from 库存表 where Filiale1='A' order by ID").rows)
            out << r[0];
        return out;
    }
    QString waybillOfStock(const QVariant &id) { return text("select 运单号 from 库存表 where ID=?", {id}); }

    // --- Making things as a clerk does ---------------------------------------------------------

    // The entry form filled for a waybill of the head office to 西安, delivered by B.
    void fillWaybill(TF_zhidan *f, int pieces, double cod, int payment)
    {
        f->shifz->setText(QStringLiteral("北京"));
        f->mudz->setText(QStringLiteral("西安"));
        f->mudwd->setCurrentText(QStringLiteral("西安"));
        f->tisfs->setCurrentText(QStringLiteral("送货"));
        f->Edit5->setText(QStringLiteral("张三"));
        f->Edit6->setText(QStringLiteral("13900000001"));
        f->Edit13->setText(QStringLiteral("李四"));
        f->Edit14->setText(QStringLiteral("13900000002"));
        f->pinm[0]->setEditText(QStringLiteral("钢材"));
        f->baoz[0]->setEditText(QStringLiteral("纸箱"));
        f->jians[0]->setValue(pieces);
        f->zhongl[0]->setValue(10.5 * pieces);
        f->feil[0]->setValue(3.17);
        f->songhf->setValue(12.5);
        f->paisf->setValue(7.25);
        f->yongj->setValue(3.3);
        f->daisk->setValue(cod);
        f->yunf[0]->setValue(31.7 * pieces);
        QCheckBox *boxes[] = {f->CheckBox1, f->CheckBox2, f->CheckBox4};
        boxes[payment]->setChecked(true);
    }

    Did newWaybill(bool withStock)
    {
        auto f = std::make_unique<TF_zhidan>();
        const int pieces = 2 + pick(9);
        const double cod = chance(50) ? 0.0 : 100 + pick(90000) / 100.0;
        fillWaybill(f.get(), pieces, cod, pick(3));
        const QString number = f->waybill->text();
        Msg::scriptAnswers({true});
        const auto r = f->bbSaveClick(withStock ? TF_zhidan::WithStock::Yes : TF_zhidan::WithStock::No);
        return {QStringLiteral("%1 %2 件 代收 %3 -> %4").arg(number).arg(pieces).arg(money(cod)).arg(r == TF_zhidan::SaveResult::Saved ? QStringLiteral("saved") : Msg::lastText()),
                r == TF_zhidan::SaveResult::Saved};
    }

    Did newOrder(bool driver)
    {
        TF_yw_wtd e;
        e.setTripType(driver ? QStringLiteral("司机发车") : QStringLiteral("同行外包"));
        e.edit3->setText(QStringLiteral("西安"));
        setFieldText(e.mudwd, QStringLiteral("西安"));
        e.edit4->setText(QStringLiteral("王师傅"));
        e.edit6->setText(QStringLiteral("陕A12345"));
        e.edit7->setText(QStringLiteral("029-8888"));
        e.thdh->setText(QStringLiteral("TH01"));
        e.date2->setText(today());
        e.edit21->setValue(800 + pick(400));
        Msg::scriptAnswers({true});
        const auto r = e.bbSaveClick();
        return {QStringLiteral("%1 %2 -> %3").arg(e.Edit1->text(), e.tripType(), r == TF_yw_wtd::SaveResult::Saved ? QStringLiteral("saved") : Msg::lastText()),
                r == TF_yw_wtd::SaveResult::Saved};
    }

    // An order editor on a stored order, as the order list opens it.
    std::unique_ptr<TF_yw_wtd> openEditor(const QString &order)
    {
        DataSet row(&db());
        row.open(QStringLiteral("SELECT * FROM 委托单 WHERE 委托单号=?"), {order});
        if (row.isEmpty())
            return nullptr;
        auto e = std::make_unique<TF_yw_wtd>();
        e->setOpening(TF_yw_wtd::Opening::Editable, row.trimmed(QStringLiteral("单据状态")));
        e->loadOrder(row);
        e->openLines();
        if (!e->ADOStoredProc1->isEmpty())
            e->fillLineFilters();
        return e;
    }

    void closeLoadingWindow()
    {
        if (loadingWindow) {
            if (loadingWindow->isVisible() || loadingWindow->holdsLock())
                loadingWindow->reject();
            loadingWindow.reset();
        }
        loadingEditor.reset();
    }
    void closeWindows()
    {
        closeLoadingWindow();
        editor.reset();
        waybillForm.reset();
        delete orderList.release();
    }
    // The loading window keeps its order locked; a window that closed itself
    // (order departed or gone) is let go.
    bool loadingOpen()
    {
        if (loadingWindow && !loadingWindow->holdsLock())
            closeLoadingWindow();
        return bool(loadingWindow);
    }

    // --- The commands ----------------------------------------------------------------------------
    // Each returns the action prepared for this step, or an action with no
    // run when nothing of its kind is there to act on.

    struct Command {
        const char *name;
        int weight;
        Action (RandomWalkTest::*make)();
    };

    Action none() { return {}; }

    Action cmdNewWaybill()
    {
        // Goods keep coming in while few wait at the head office.
        if (count("select count(distinct 运单号) from 库存表 where Filiale1='A'") >= 3 || waybills().size() >= 12)
            return none();
        const bool withStock = chance(80);
        return {withStock ? "开单入库" : "开单", [this, withStock](DbConnection &) { return newWaybill(withStock); },
                false};
    }

    Action cmdStockIn()
    {
        const QStringList w = waybillsAtOrigin();
        if (w.isEmpty())
            return none();
        const QString no = any(w);
        return {"入库 " + no, [this, no](DbConnection &c) {
                    if (&c == &db()) {
                        std::unique_ptr<TF_zhidan> f(CreateStoredWaybillForm(no, true, nullptr));
                        if (!f)
                            return Did{Msg::lastText(), false};
                        Msg::scriptAnswers({false});
                        const bool ok = StockIn(f.get());
                        return Did{ok ? QStringLiteral("入库成功") : Msg::lastText(), ok};
                    }
                    Transaction tx(c);
                    const QString refusal = StockInStored(c, no);
                    if (!refusal.isEmpty())
                        return Did{refusal, false};
                    tx.commit();
                    return Did{QStringLiteral("入库成功"), true};
                }};
    }

    // The waybill form opened now, used by a later 修改.
    Action cmdOpenWaybill()
    {
        const QStringList w = waybills();
        if (w.isEmpty())
            return none();
        const QString no = any(w);
        return {"打开运单 " + no, [this, no](DbConnection &) {
                    waybillForm.reset(CreateStoredWaybillForm(no, true, nullptr));
                    return Did{waybillForm ? QStringLiteral("opened") : Msg::lastText(), false};
                },
                false};
    }

    Action cmdModifyWaybill()
    {
        const QStringList w = waybillsAtOrigin();
        if (w.isEmpty())
            return none();
        const bool stale = waybillForm && chance(70);
        const QString no = stale ? waybillForm->waybill->text() : any(w);
        const int change = pick(3);
        const int pieces = 2 + pick(9);
        const double cod = pick(2) ? 0.0 : 50 + pick(50000) / 100.0;
        static const char *what[] = {"收货人", "件数", "代收"};
        return {QStringLiteral("修改运单%1 %2 %3").arg(stale ? "(早开)" : "", no, what[change]),
                [this, no, stale, change, pieces, cod](DbConnection &) {
                    std::unique_ptr<TF_zhidan> f(stale ? waybillForm.release()
                                                       : CreateStoredWaybillForm(no, true, nullptr));
                    if (!f)
                        return Did{Msg::lastText(), false};
                    QString detail;
                    if (change == 0) {
                        f->Edit13->setText(QStringLiteral("李四") + QString::number(pieces));
                        detail = f->Edit13->text();
                    } else if (change == 1) {
                        f->jians[0]->setValue(pieces);
                        detail = QString::number(pieces);
                    } else {
                        f->daisk->setValue(cod);
                        detail = money(cod);
                    }
                    Msg::scriptAnswers({true});
                    const bool ok = ModifyWaybill(f.get());
                    return Did{detail + " -> " + (ok ? QStringLiteral("修改成功") : Msg::lastText()), ok};
                },
                false};
    }

    Action cmdVoidWaybill()
    {
        const QStringList w = waybills();
        if (w.isEmpty())
            return none();
        const QString no = any(w);
        return {"作废 " + no, [no](DbConnection &c) {
                    const QString refusal =
                        waybill::voidWaybill(c, no, logOn(c, no, QStringLiteral("作废运单"), QStringLiteral("作废"),
                                                          QStringLiteral("运单查询")));
                    return Did{refusal.isEmpty() ? QStringLiteral("作废成功") : refusal, refusal.isEmpty()};
                }};
    }

    Action cmdNewOrder()
    {
        if (ordersIn(QStringLiteral("未发车")).size() >= 2 || allOrders().size() >= 8)
            return none();
        const bool driver = chance(60);
        return {"新委托单", [this, driver](DbConnection &) { return newOrder(driver); }, false};
    }

    // 配载: the order window on an open order, and the loading window from it.
    Action cmdOpenLoading()
    {
        const QStringList open = ordersIn(QStringLiteral("未发车"));
        if (open.isEmpty() || loadingOpen() || stockIdsAtA().isEmpty())
            return none();
        const QString order = any(open);
        return {"配载窗口 " + order, [this, order](DbConnection &) {
                    loadingEditor = openEditor(order);
                    if (!loadingEditor)
                        return Did{QStringLiteral("order gone"), false};
                    loadingWindow = std::make_unique<TF_yw_pzzc>();
                    if (!loadingWindow->start(loading::tripOf(db(), order))) {
                        const QString refusal = Msg::lastText();
                        closeLoadingWindow();
                        return Did{refusal, false};
                    }
                    return Did{QStringLiteral("opened, %1 listed").arg(loadingWindow->CDS_SQL->recordCount()), false};
                },
                false};
    }

    // A command of the open loading window on its lists as last read.
    Action loadingCommand(const QString &name, const std::function<Did()> &run)
    {
        if (!loadingOpen())
            return none();
        return {name + " " + loadingWindow->trip().order, [run](DbConnection &) { return run(); }, false};
    }

    static QString rowText(DataSet *ds)
    {
        return ds->isEmpty() ? QStringLiteral("-")
                             : QStringLiteral("%1 %2").arg(ds->trimmed(QStringLiteral("运单号")),
                                                          ds->text(QStringLiteral("库存数量")));
    }

    Action cmdAdd()
    {
        if (loadingOpen() && loadingWindow->CDS_SQL->isEmpty())
            return none();
        return loadingCommand("加入", [this] {
            DataSet *ds = loadingWindow->CDS_SQL;
            if (!ds->isEmpty())
                ds->moveTo(pick(ds->recordCount()));
            const QString what = rowText(ds);
            const int before = count("select count(*) from 临时_库存表");
            Msg::clearShown();
            loadingWindow->frame->run("bbjiaru");
            return Did{what + " -> " + (Msg::shown().isEmpty() ? QStringLiteral("ok") : Msg::lastText()),
                       count("select count(*) from 临时_库存表") != before};
        });
    }
    Action cmdAddAll()
    {
        return loadingCommand("全加", [this] {
            Msg::clearShown();
            loadingWindow->frame->run("bbquanjia");
            return Did{Msg::shown().isEmpty() ? QStringLiteral("ok") : Msg::lastText(), true};
        });
    }
    Action cmdSplit()
    {
        const int n = 1 + pick(6);
        return loadingCommand(QStringLiteral("分装%1件").arg(n), [this, n] {
            DataSet *ds = loadingWindow->CDS_SQL;
            if (ds->isEmpty())
                return Did{QStringLiteral("nothing listed"), false};
            ds->moveTo(pick(ds->recordCount()));
            const QString what = rowText(ds);
            bool done = false;
            ModalScript dialog([&](QDialog *d) {
                auto *s = qobject_cast<TF_yw_hwfz *>(d);
                if (!s)
                    return int(QDialog::Rejected);
                s->fzjs->setValue(n);
                done = s->bbOKClick();
                return done ? int(QDialog::Accepted) : int(QDialog::Rejected);
            });
            Msg::clearShown();
            loadingWindow->frame->run("bbfenzhuang");
            return Did{what + " -> " + (done ? QStringLiteral("ok") : Msg::lastText()), done};
        });
    }
    Action cmdRemove()
    {
        return loadingCommand("移出", [this] {
            DataSet *ds = loadingWindow->ADO_SQL;
            if (!ds->isEmpty())
                ds->moveTo(pick(ds->recordCount()));
            const QString what = ds->isEmpty() ? QStringLiteral("-") : ds->trimmed(QStringLiteral("运单号"));
            Msg::clearShown();
            loadingWindow->frame->run("bbyichu");
            return Did{what + " -> " + (Msg::shown().isEmpty() ? QStringLiteral("ok") : Msg::lastText()), true};
        });
    }
    Action cmdRemoveAll()
    {
        return loadingCommand("全移", [this] {
            loadingWindow->frame->run("bbquanyi");
            return Did{QStringLiteral("ok"), true};
        });
    }
    Action cmdRequery()
    {
        return loadingCommand("查询", [this] {
            loadingWindow->frame->run("bbchax");
            return Did{QStringLiteral("%1 listed").arg(loadingWindow->CDS_SQL->recordCount()), false};
        });
    }
    Action cmdCommit()
    {
        return loadingCommand("添加到配载稿", [this] {
            // The loading window's opener is the order window it saves the totals through.
            F_yw_wtd = loadingEditor.get();
            Msg::clearShown();
            Msg::scriptAnswers({true});
            const bool ok = loadingWindow->bbpeizaiClick();
            const QString said = Msg::lastText();
            closeLoadingWindow();
            return Did{ok ? QStringLiteral("committed") : said, ok};
        });
    }
    Action cmdLeaveLoading()
    {
        return loadingCommand("退出配载", [this] {
            Msg::scriptAnswers({true});
            loadingWindow->bbExitClick();
            closeLoadingWindow();
            return Did{QStringLiteral("closed"), true};
        });
    }

    // The other workstation's loading: a row (whole or a part) staged and
    // committed into the trip's lines, the order's totals saved, as its
    // loading window does; what it staged goes back when the commit is refused.
    Action cmdLoadElsewhere()
    {
        const QStringList open = ordersIn(QStringLiteral("未发车"));
        const QList<QVariant> ids = stockIdsAtA();
        if (open.isEmpty() || ids.isEmpty())
            return none();
        const QString order = any(open);
        const QVariant id = any(ids);
        const int part = chance(40) ? 1 + pick(5) : 0;
        const double shown = number("select 库存数量 from 库存表 where ID=?", {id});
        return {QStringLiteral("配载%1 %2 %3").arg(part ? QStringLiteral("分装%1件").arg(part) : QString(), order,
                                                 waybillOfStock(id)),
                [order, id, part, shown](DbConnection &c) {
                    const loading::Trip trip = loading::tripOf(c, order);
                    QString result;
                    if (part) {
                        const auto r = loading::split(c, trip, id, shown, part);
                        if (r != loading::SplitResult::Done)
                            return Did{loading::splitMessage(r), false};
                    } else {
                        const auto o = loading::addRow(c, trip, id);
                        if (o != loading::Outcome::Done)
                            return Did{o == loading::Outcome::Gone ? loading::goneText() : loading::orderRefusalText(o), false};
                    }
                    loading::Outcome refused = loading::Outcome::Done;
                    const int rows = loading::commit(c, trip, userName(), &refused);
                    if (refused != loading::Outcome::Done) {
                        loading::removeAll(c, order);
                        return Did{QStringLiteral("commit refused: ") + loading::orderRefusalText(refused), true};
                    }
                    Transaction tx(c);
                    realtime::writeTotals(c, order);
                    tx.commit();
                    return Did{QStringLiteral("%1 committed").arg(rows), true};
                }};
    }

    Action cmdRealtime()
    {
        const QStringList open = ordersIn(QStringLiteral("未发车"));
        const QList<QVariant> ids = stockIdsAtA();
        if (open.isEmpty() || ids.isEmpty())
            return none();
        const QString order = any(open);
        const QVariant id = any(ids);
        return {QStringLiteral("实时配载 %1 %2").arg(order, waybillOfStock(id)), [order, id](DbConnection &c) {
                    const auto o = realtime::add(c, order, id, userName(),
                                                 logOn(c, order, QStringLiteral("实时配载"), QStringLiteral("配载"),
                                                       QStringLiteral("实时配载")));
                    return Did{o == realtime::Outcome::Done ? QStringLiteral("ok") : realtimeRefusal(o),
                               o == realtime::Outcome::Done};
                }};
    }

    // The order editor opened now on an order, its lines read; 剔除, 清空
    // and 修改 act later on what it read.
    Action cmdOpenEditor()
    {
        QStringList o = column("select distinct l.委托单号 from 配载清单 l join 委托单 o on o.委托单号=l.委托单号 "
                               "where o.单据状态='未发车' order by l.委托单号");
        if (o.isEmpty() || chance(30))
            o = allOrders();
        if (o.isEmpty())
            return none();
        const QString order = any(o);
        return {"打开委托单 " + order, [this, order](DbConnection &) {
                    editor = openEditor(order);
                    return Did{editor ? QStringLiteral("%1 lines").arg(editor->ADOStoredProc1->recordCount())
                                      : QStringLiteral("gone"),
                               false};
                },
                false};
    }
    Action editorCommand(const QString &name, const std::function<Did()> &run)
    {
        if (!editor)
            return none();
        return {name + " " + editor->Edit1->text(), [run](DbConnection &) { return run(); }, false};
    }
    Action cmdRemoveLine()
    {
        return editorCommand("剔除", [this] {
            DataSet *ds = editor->ADOStoredProc1;
            if (ds->isEmpty())
                return Did{QStringLiteral("no line"), false};
            ds->moveTo(pick(ds->recordCount()));
            const QString what = ds->trimmed(QStringLiteral("运单号")) + " " + ds->text(QStringLiteral("已发数量"));
            Msg::clearShown();
            Msg::scriptAnswers({true});
            const bool ok = editor->SpeedButton2Click();
            return Did{what + " -> " + (ok ? QStringLiteral("ok") : Msg::lastText()), ok};
        });
    }
    Action cmdClearLines()
    {
        return editorCommand("清空", [this] {
            Msg::clearShown();
            Msg::scriptAnswers({true});
            const bool ok = editor->SpeedButton3Click();
            return Did{ok ? QStringLiteral("ok") : Msg::lastText(), ok};
        });
    }
    Action cmdChangeOrder()
    {
        const bool freight = chance(30);
        const int amount = 700 + pick(600);
        return editorCommand(freight ? QStringLiteral("修改委托单运费") : QStringLiteral("修改委托单备注"),
                             [this, freight, amount] {
                                 editor->edit17->setText(QStringLiteral("备注%1").arg(amount));
                                 if (freight)
                                     editor->edit21->setValue(amount);
                                 Msg::clearShown();
                                 Msg::scriptAnswers({true});
                                 const auto r = editor->bbxiugaiClick();
                                 return Did{QStringLiteral("%1 -> %2").arg(amount).arg(r == TF_yw_wtd::ChangeResult::Written ? QStringLiteral("written") : Msg::lastText()),
                                            r == TF_yw_wtd::ChangeResult::Written ||
                                                r == TF_yw_wtd::ChangeResult::Stale};
                             });
    }

    // The order list read now; its 删除 acts later on the row it shows.
    Action cmdOpenList()
    {
        using Q = TF_yw_wtdlist::Query;
        const Q q = any(QList<Q>{Q::Unsent, Q::OnTheWay, Q::Arrived});
        return {"委托单列表", [this, q](DbConnection &) {
                    if (!orderList)
                        orderList.reset(new TF_yw_wtdlist);
                    const bool found = orderList->query(q);
                    return Did{QStringLiteral("%1 rows").arg(found ? orderList->CDS_SQL->recordCount() : 0), false};
                },
                false};
    }
    Action cmdDeleteOrder()
    {
        if (!orderList || orderList->CDS_SQL->isEmpty() || !orderList->frame->isCommandEnabled("bbshanchu"))
            return none();
        DataSet *ds = orderList->CDS_SQL;
        ds->moveTo(pick(ds->recordCount()));
        const QString number = ds->trimmed(QStringLiteral("委托单号"));
        return {"删除委托单 " + number, [this, number](DbConnection &) {
                    Msg::clearShown();
                    Msg::scriptAnswers({true});
                    if (!orderList->frame->run("bbshanchu"))
                        return Did{QStringLiteral("删除 not enabled"), false};
                    const QString said = Msg::lastText();
                    const bool deleted = said == QStringLiteral("此委托单已删除！");
                    return Did{said, deleted, deleted ? number : QString()};
                },
                false};
    }

    Action cmdDepart()
    {
        const QStringList open = ordersIn(QStringLiteral("未发车"));
        if (open.isEmpty())
            return none();
        const QString order = any(open);
        return {"发车 " + order, [order](DbConnection &c) {
                    departure::Input in{order, today(), today(), QStringLiteral("1000"), QStringLiteral("发车"),
                                        userName()};
                    const auto o = departure::depart(c, in, logOn(c, order, QStringLiteral("发车"),
                                                                   QStringLiteral("发车"), QStringLiteral("车辆发车")));
                    return Did{o == departure::Outcome::Done ? QStringLiteral("ok") : (o == departure::Outcome::Busy ? orders::orderBusyText() : departure::alreadyDepartedText()),
                               o == departure::Outcome::Done};
                }};
    }

    Action cmdArrive()
    {
        const QStringList onTheWay = ordersIn(QStringLiteral("在途中"));
        if (onTheWay.isEmpty())
            return none();
        const QString order = any(onTheWay);
        return {"到车 " + order, [order](DbConnection &c) {
                    arrival::Input in;
                    in.order = order;
                    in.arriveDate = today();
                    in.transportDays = 1;
                    in.endMileage = QStringLiteral("1500");
                    in.runMileage = QStringLiteral("500");
                    in.score = QStringLiteral("5");
                    in.userName = userName();
                    const auto o = arrival::arrive(c, in, logOn(c, order, QStringLiteral("到车"), QStringLiteral("到车"),
                                                                 QStringLiteral("车辆到达")));
                    return Did{o == arrival::Outcome::Done ? QStringLiteral("ok") : QStringLiteral("refused"),
                               o == arrival::Outcome::Done};
                }};
    }

    // Sign-off mostly of goods that have arrived, as the clerk at B sees them.
    Action cmdSignOff()
    {
        QStringList w = column("select distinct 运单号 from 库存表 where 单据类型='到货单' order by 运单号");
        if (w.isEmpty() || chance(15))
            w = waybills();
        if (w.isEmpty())
            return none();
        const QString no = any(w);
        const bool receipt = chance(30);
        // The dialog shows the waybill's fees, and the clerk leaves them.
        const RowSet fees = db().query("select 提货费, 送货费, 中转费 from 发货单 where 运单号=?", {no});
        const QVector<QVariant> fee = fees.rows.value(0, QVector<QVariant>(3));
        return {(receipt ? "送货回单 " : "提货签收 ") + no, [no, receipt, fee](DbConnection &c) {
                    signoff::Input in;
                    in.receipt = receipt;
                    in.waybill = no;
                    in.goodsCode = no;
                    in.number = QStringLiteral("QS-") + no;
                    in.signer = QStringLiteral("李四");
                    in.date = today();
                    in.operatorName = userName();
                    in.userName = userName();
                    in.returned = receipt;
                    in.pickupFee = fee[0].toDouble();
                    in.deliveryFee = fee[1].toDouble();
                    in.transferFee = fee[2].toDouble();
                    const auto o = signoff::confirm(c, in, logOn(c, no, QStringLiteral("签收"), QStringLiteral("签收"),
                                                                 QStringLiteral("提货签收")));
                    return Did{o == signoff::Outcome::Done ? QStringLiteral("ok") : signoff::alreadySignedText(),
                               o == signoff::Outcome::Done};
                }};
    }

    // --- Settlements ----------------------------------------------------------------------------

    // A ledger and a document of it.
    struct LedgerPick {
        ledger::Ledger l;
        QString number;
    };
    std::optional<LedgerPick> pickLedger()
    {
        using L = ledger::Ledger;
        const L l = any(QList<L>{L::FreightReceipt, L::CodReceipt, L::CodPayout, L::DriverFreight, L::PartnerFreight,
                                 L::BranchReceipt, L::BranchPayment});
        const ledger::Columns &c = ledger::columns(l);
        const QStringList numbers =
            column(QStringLiteral("select %1 from %2 order by %1").arg(c.key, c.table));
        if (numbers.isEmpty())
            return std::nullopt;
        return LedgerPick{l, any(numbers)};
    }
    static bool isOrderLedger(ledger::Ledger l)
    {
        return l == ledger::Ledger::DriverFreight || l == ledger::Ledger::PartnerFreight;
    }
    static QString ledgerName(ledger::Ledger l)
    {
        static const char *names[] = {"运费收款", "代收收款", "代收放款", "佣金", "赔款", "提成", "代收点提成",
                                      "司机付款", "同行付款", "网点收款", "网点付款"};
        return QString::fromUtf8(names[int(l)]);
    }
    static ledger::LogText logText(ledger::Ledger l, const QString &number)
    {
        return {number, ledgerName(l), QStringLiteral("核销"), QStringLiteral("结算")};
    }

    Action cmdSettle()
    {
        const auto p = pickLedger();
        if (!p)
            return none();
        // Part of the balance as the window showed it, at times more than it.
        const double balance = ledger::read(db(), p->l, p->number).balance;
        const double amount = std::round((chance(15) ? balance + 1 : balance * (1 + pick(100)) / 100.0) * 100) / 100;
        // The COD receipt at times with a deduction, the payout with a fee.
        const double extra = chance(25) ? std::round(balance * pick(10)) / 100 : 0.0;
        return {QStringLiteral("%1核销 %2 %3%4").arg(ledgerName(p->l), p->number, money(amount),
                                                   extra > 0 ? " 减/费 " + money(extra) : QString()),
                [p, amount, extra](DbConnection &c) {
                    ledger::Settlement s;
                    s.number = p->number;
                    s.amount = amount;
                    if (p->l == ledger::Ledger::CodReceipt)
                        s.deduction = extra;
                    if (p->l == ledger::Ledger::CodPayout)
                        s.fee = extra;
                    s.date = today();
                    s.user = userName();
                    const auto r = ledger::settle(c, p->l, s, logText(p->l, p->number));
                    return Did{r.done() ? QStringLiteral("ok") : ledger::refusalText(p->l, r.outcome), r.done(), {},
                               r.done() && isOrderLedger(p->l) ? p->number : QString()};
                }};
    }
    Action cmdSettleInFull()
    {
        const auto p = pickLedger();
        if (!p)
            return none();
        return {QStringLiteral("%1全额核销 %2").arg(ledgerName(p->l), p->number), [p](DbConnection &c) {
                    const auto r = ledger::settleInFull(c, p->l, p->number, today(), QString(), userName(),
                                                        logText(p->l, p->number));
                    return Did{r.done() ? QStringLiteral("ok") : ledger::refusalText(p->l, r.outcome), r.done(), {},
                               r.done() && isOrderLedger(p->l) ? p->number : QString()};
                }};
    }
    Action cmdReverse()
    {
        const auto p = pickLedger();
        if (!p)
            return none();
        return {QStringLiteral("%1反核销 %2").arg(ledgerName(p->l), p->number), [p](DbConnection &c) {
                    const auto r = ledger::reverse(c, p->l, p->number, logText(p->l, p->number));
                    return Did{r.done()                                      ? QStringLiteral("ok")
                               : r.outcome == ledger::Outcome::NotSettled ? QStringLiteral("未核销")
                                                                          : ledger::refusalText(p->l, r.outcome),
                               r.done()};
                }};
    }
    Action cmdBatch()
    {
        const auto p = pickLedger();
        if (!p || p->l == ledger::Ledger::CodReceipt || p->l == ledger::Ledger::CodPayout)
            return none();
        const ledger::Columns &c = ledger::columns(p->l);
        const QStringList numbers = column(QStringLiteral("select %1 from %2 order by %1").arg(c.key, c.table));
        QStringList ticked;
        for (const QString &n : numbers)
            if (chance(60))
                ticked << n;
        const bool reverse = chance(40);
        return {QStringLiteral("%1批量%2 %3").arg(ledgerName(p->l), reverse ? "反核销" : "核销", ticked.join(u',')),
                [p, ticked, reverse](DbConnection &c) {
                    const auto r = reverse ? ledger::reverseBatch(c, p->l, ticked, today(), QStringLiteral("批量反核销"),
                                                                  userName(), logText(p->l, QString()))
                                           : ledger::settleBatch(c, p->l, ticked, today(), QString(), userName(),
                                                                 logText(p->l, QString()));
                    return Did{QStringLiteral("%1 rows").arg(r.rows.size()), !r.rows.isEmpty()};
                }};
    }
    Action cmdSettleTrip()
    {
        const QStringList o = allOrders();
        if (o.isEmpty())
            return none();
        const QString order = any(o);
        const auto m = chance(50) ? ledger::TripMoney::OnDelivery : ledger::TripMoney::Cod;
        return {QStringLiteral("%1批量收款 %2").arg(m == ledger::TripMoney::Cod ? "代收款" : "提付款", order),
                [order, m](DbConnection &c) {
                    const auto r = ledger::settleTrip(c, m, order, today(), userName(),
                                                      {order, QStringLiteral("批量收款"), QStringLiteral("核销"),
                                                       QStringLiteral("结算")});
                    return Did{r.done() ? QStringLiteral("%1 settled").arg(r.settled)
                                        : ledger::refusalText(ledger::Ledger::DriverFreight, r.outcome),
                               r.done()};
                }};
    }

    // Faults already known and being mended elsewhere: a step whose every
    // break one of them explains is noted, and the walk goes on from fresh
    // data. Remove an entry once its mend has landed.
    struct KnownFault {
        const char *name;
        const char *step;   // in the step's log line
        const char *broken; // in each break
    };
    const QList<KnownFault> &knownFaults()
    {
        // None at present: every fault the walk has met is mended.
        static const QList<KnownFault> table;
        return table;
    }
    // The known faults that explain every break after the step, or none.
    QString knownFault(const QString &line, const QStringList &found)
    {
        if (qEnvironmentVariableIsSet("HENGTU_WALK_STRICT"))
            return QString();
        QStringList names;
        for (const QString &b : found) {
            QString name;
            for (const KnownFault &k : knownFaults())
                if (QRegularExpression(QString::fromUtf8(k.step)).match(line).hasMatch() &&
                    b.contains(QString::fromUtf8(k.broken))) {
                    name = QString::fromUtf8(k.name);
                    break;
                }
            if (name.isEmpty())
                return QString();
            if (!names.contains(name))
                names << name;
        }
        return names.join(QStringLiteral("; "));
    }

    // 客户入帐: a top-up (or a deduction) of the customer's account.
    Action cmdTopUp()
    {
        const double amount = (chance(25) ? -1 : 1) * (10 + pick(50000) / 100.0);
        return {QStringLiteral("客户入帐 %1").arg(money(amount)), [amount](DbConnection &) {
                    TF_dw_rzcz d;
                    d.setKind(QStringLiteral("客户入帐"));
                    d.kehbm->setText(QStringLiteral("C001"));
                    d.edit2->setText(QStringLiteral("张记"));
                    d.rzdw->setCurrentText(QStringLiteral("A"));
                    d.yfje->setValue(amount);
                    Msg::clearShown();
                    const bool ok = d.Button1Click();
                    return Did{ok ? QStringLiteral("ok") : Msg::lastText(), ok};
                },
                false};
    }

    const QList<Command> &commands()
    {
        static const QList<Command> table{
            {"开单", 6, &RandomWalkTest::cmdNewWaybill},
            {"入库", 3, &RandomWalkTest::cmdStockIn},
            {"打开运单", 2, &RandomWalkTest::cmdOpenWaybill},
            {"修改运单", 3, &RandomWalkTest::cmdModifyWaybill},
            {"作废", 1, &RandomWalkTest::cmdVoidWaybill},
            {"新委托单", 4, &RandomWalkTest::cmdNewOrder},
            {"配载窗口", 5, &RandomWalkTest::cmdOpenLoading},
            {"加入", 8, &RandomWalkTest::cmdAdd},
            {"全加", 2, &RandomWalkTest::cmdAddAll},
            {"分装", 6, &RandomWalkTest::cmdSplit},
            {"移出", 3, &RandomWalkTest::cmdRemove},
            {"全移", 1, &RandomWalkTest::cmdRemoveAll},
            {"查询", 1, &RandomWalkTest::cmdRequery},
            {"添加到配载稿", 4, &RandomWalkTest::cmdCommit},
            {"退出配载", 1, &RandomWalkTest::cmdLeaveLoading},
            {"另一处配载", 4, &RandomWalkTest::cmdLoadElsewhere},
            {"实时配载", 4, &RandomWalkTest::cmdRealtime},
            {"打开委托单", 3, &RandomWalkTest::cmdOpenEditor},
            {"剔除", 4, &RandomWalkTest::cmdRemoveLine},
            {"清空", 1, &RandomWalkTest::cmdClearLines},
            {"修改委托单", 2, &RandomWalkTest::cmdChangeOrder},
            {"委托单列表", 2, &RandomWalkTest::cmdOpenList},
            {"删除委托单", 2, &RandomWalkTest::cmdDeleteOrder},
            {"发车", 2, &RandomWalkTest::cmdDepart},
            {"到车", 2, &RandomWalkTest::cmdArrive},
            {"签收", 2, &RandomWalkTest::cmdSignOff},
            {"核销", 2, &RandomWalkTest::cmdSettle},
            {"全额核销", 1, &RandomWalkTest::cmdSettleInFull},
            {"反核销", 1, &RandomWalkTest::cmdReverse},
            {"批量", 1, &RandomWalkTest::cmdBatch},
            {"车次批量收款", 1, &RandomWalkTest::cmdSettleTrip},
            {"客户入帐", 1, &RandomWalkTest::cmdTopUp},
        };
        return table;
    }

    // A command drawn by weight that has something to act on.
    Action draw(bool secondOnly)
    {
        const QList<Command> &t = commands();
        int total = 0;
        for (const Command &c : t)
            total += c.weight;
        for (int tries = 0; tries < 50; ++tries) {
            int r = pick(total);
            for (const Command &c : t) {
                if ((r -= c.weight) >= 0)
                    continue;
                Action a = (this->*c.make)();
                if (a.run && (!secondOnly || a.secondOk))
                    return a;
                break;
            }
        }
        return {};
    }

    // For the other workstation mostly a command on the same documents (by
    // the numbers in its name), so that the two meet.
    Action drawAgainst(const Action &held, bool secondOnly)
    {
        static const QRegularExpression number(QStringLiteral("\\d{6}"));
        QSet<QString> targets;
        for (auto it = number.globalMatch(held.name); it.hasNext();)
            targets.insert(it.next().captured());
        Action a;
        for (int tries = 0; tries < 8; ++tries) {
            a = draw(secondOnly);
            for (auto it = number.globalMatch(a.name); it.hasNext();)
                if (targets.contains(it.next().captured()))
                    return a;
        }
        return a;
    }

    // --- The invariants --------------------------------------------------------------------------

    // Pieces and the money columns summed per waybill over the rows of a
    // place: one query for all waybills.
    using Sums = QHash<QString, QVector<double>>;
    Sums sums(const QString &from, const QString &qty, const QString &where, const QString &prefix = QString())
    {
        QStringList cols{QStringLiteral("COALESCE(SUM(%1),0)").arg(qty)};
        for (const QString &c : moneyColumns())
            cols << QStringLiteral("COALESCE(SUM(%1%2),0)").arg(prefix, c);
        Sums out;
        for (const auto &r : db().query(QStringLiteral("SELECT %1运单号, %2 FROM %3 WHERE %4 GROUP BY %1运单号")
                                            .arg(prefix, cols.join(u','), from, where))
                                 .rows) {
            QVector<double> v;
            for (int i = 1; i < r.size(); ++i)
                v << r[i].toDouble();
            out.insert(r[0].toString(), v);
        }
        return out;
    }
    static QVector<double> of(const Sums &s, const QString &no)
    {
        return s.value(no, QVector<double>(moneyColumns().size() + 1, 0.0));
    }

    QStringList breaks()
    {
        QStringList out;
        const QStringList money = moneyColumns();
        const QString lineOf = QStringLiteral("配载清单 l JOIN 委托单 o ON o.委托单号=l.委托单号");
        const Sums originAll = sums("库存表", "库存数量", "单据类型='发货单'");
        const Sums destinationAll = sums("库存表", "库存数量", "单据类型='到货单'");
        const Sums stagedAll = sums("临时_库存表", "已发数量", "1=1");
        const Sums loadedAll = sums(lineOf, "l.已发数量", "TRIM(o.单据状态)='未发车'", "l.");
        const Sums travellingAll = sums(lineOf, "l.已发数量", "TRIM(o.单据状态)='在途中'", "l.");
        const Sums arrivedAll = sums(lineOf, "l.已发数量", "TRIM(o.单据状态)='到终点'", "l.");
        QStringList waybillCols{"总数量"};
        waybillCols << money;
        for (const auto &w : db().query("select 运单号, COALESCE(签收标志,'0'), 单据状态, " + waybillCols.join(u',') +
                                        " from 发货单 order by 运单号")
                                 .rows) {
            const QString no = w[0].toString();
            const bool signedOff = w[1].toString().trimmed() == QStringLiteral("1");
            const QString state = w[2].toString().trimmed();
            const QVector<double> origin = of(originAll, no);
            const QVector<double> staged = of(stagedAll, no);
            const QVector<double> loaded = of(loadedAll, no);
            const QVector<double> travelling = of(travellingAll, no);
            const QVector<double> arrived = of(arrivedAll, no);
            const QVector<double> atDestination = of(destinationAll, no);
            // Every piece and every amount once: in the origin stock, staged,
            // on a trip's lines (arrived ones included: what arrived and was
            // signed off has left the destination stock). A waybill saved
            // without stock-in has its goods nowhere yet.
            if (origin[0] + staged[0] + loaded[0] + travelling[0] + arrived[0] > 0)
                stocked.insert(no);
            for (int i = 0; i <= money.size() && stocked.contains(no); ++i) {
                const double where = origin[i] + staged[i] + loaded[i] + travelling[i] + arrived[i];
                if (!cents(where, w[3 + i].toDouble()))
                    out << QStringLiteral("%1 %2: %3 over stock %4, staged %5, lines %6/%7/%8")
                               .arg(no, i == 0 ? QStringLiteral("件数") : money[i - 1], money_(where),
                                    money_(origin[i]), money_(staged[i]), money_(loaded[i]), money_(travelling[i]),
                                    money_(arrived[i]))
                               .append(QStringLiteral(" of %1").arg(money_(w[3 + i].toDouble())));
            }
            // The destination holds what arrived until it is signed off
            // (本单毛利 stays behind at arrival).
            for (int i = 0; i <= money.size(); ++i) {
                if (i > 0 && money[i - 1] == QStringLiteral("本单毛利"))
                    continue;
                const bool ok = signedOff ? atDestination[i] <= arrived[i] + 0.005 || cents(atDestination[i], arrived[i])
                                          : cents(atDestination[i], arrived[i]);
                if (!ok)
                    out << QStringLiteral("%1 %2: destination stock %3, arrived lines %4%5")
                               .arg(no, i == 0 ? QStringLiteral("件数") : money[i - 1], money_(atDestination[i]),
                                    money_(arrived[i]), signedOff ? QStringLiteral(" (signed off)") : QString());
            }
            // What was delivered stays delivered: signed off, it left the
            // destination stock, and nothing takes it back.
            if (signedOff) {
                const double now = arrived[0] - atDestination[0];
                if (now + 0.005 < delivered.value(no))
                    out << QStringLiteral("%1 delivered pieces %2, %3 before").arg(no).arg(now).arg(delivered.value(no));
                delivered[no] = std::max(now, delivered.value(no));
            }
            // The waybill's state says where its goods are.
            QStringList allowed;
            if (loaded[0] > 0)
                allowed << QStringLiteral("正在配载");
            if (travelling[0] > 0)
                allowed << QStringLiteral("完全发货");
            if (arrived[0] > 0)
                allowed << QStringLiteral("在目的仓") << QStringLiteral("在中转仓");
            if (allowed.isEmpty())
                allowed << QStringLiteral("在始发仓");
            if (signedOff)
                allowed << QStringLiteral("已经提货");
            if (!allowed.contains(state))
                out << QStringLiteral("%1 state %2 with goods in stock %3, staged %4, lines %5/%6/%7")
                           .arg(no, state)
                           .arg(origin[0])
                           .arg(staged[0])
                           .arg(loaded[0])
                           .arg(travelling[0])
                           .arg(arrived[0]);
        }
        // Nothing of a waybill that is not there, no empty rows.
        for (const char *t : {"库存表", "临时_库存表", "配载清单"}) {
            const QString table = QString::fromUtf8(t);
            for (const QString &no :
                 column(QStringLiteral("select distinct 运单号 from %1 x where not exists "
                                       "(select 1 from 发货单 w where w.运单号=x.运单号)")
                            .arg(table)))
                out << QStringLiteral("%1 of a waybill %2 that is gone").arg(table, no);
            const QString qty = table == QStringLiteral("库存表") ? QStringLiteral("库存数量") : QStringLiteral("已发数量");
            if (count(QStringLiteral("select count(*) from %1 where COALESCE(%2,0)<=0").arg(table, qty)) > 0)
                out << table + QStringLiteral(" has a row without pieces");
        }
        for (const QString &o :
             column("select distinct 委托单号 from 配载清单 l where not exists (select 1 from 委托单 o where o.委托单号=l.委托单号)"))
            out << QStringLiteral("lines of order %1 that is gone").arg(o);
        // Staged goods belong to the open loading window only.
        const QString loadingOrder = loadingOpen() ? loadingWindow->trip().order : QString();
        for (const QString &o : column("select distinct 委托单号 from 临时_库存表"))
            if (o != loadingOrder)
                out << QStringLiteral("goods of order %1 left staged").arg(o);

        // A trip's totals are its lines'.
        for (const QString &o : allOrders()) {
            const RowSet s = db().query("select 总票数, 总数量, 总货款, 总提付款, 本车收入, 总派送费 from 委托单 where 委托单号=?", {o});
            const auto q = orders::quantityTotals(db(), o);
            const auto m = orders::moneyTotals(db(), o);
            const double want[] = {q.count.toDouble(), q.quantity.toDouble(), m.cod, m.collectAll, m.income, m.delivery};
            static const char *names[] = {"总票数", "总数量", "总货款", "总提付款", "本车收入", "总派送费"};
            for (int i = 0; i < 6; ++i)
                if (!cents(s.rows[0][i].toDouble(), want[i]))
                    out << QStringLiteral("order %1 %2 %3, its lines %4")
                               .arg(o, QString::fromUtf8(names[i]), money_(s.rows[0][i].toDouble()), money_(want[i]));
        }
        // A driver trip's branch account carries what its lines carry.
        for (const auto &r : db().query("select a.委托单号, a.应收货款, a.应收提付款, a.应付派送费, a.总票数, o.委托单号 "
                                        "from 网点往来帐 a left join 委托单 o on o.委托单号=a.委托单号")
                                 .rows) {
            const QString o = r[0].toString();
            if (r[5].isNull()) {
                out << QStringLiteral("branch account of order %1 that is gone").arg(o);
                continue;
            }
            const auto m = orders::moneyTotals(db(), o);
            const auto q = orders::quantityTotals(db(), o);
            const double want[] = {m.cod, m.collectAll, m.delivery, q.count.toDouble()};
            static const char *names[] = {"应收货款", "应收提付款", "应付派送费", "总票数"};
            for (int i = 0; i < 4; ++i)
                if (!cents(r[1 + i].toDouble(), want[i]))
                    out << QStringLiteral("branch account %1 %2 %3, the lines %4")
                               .arg(o, QString::fromUtf8(names[i]), money_(r[1 + i].toDouble()), money_(want[i]));
        }
        // Every ledger: paid + balance = amount, and a flag that agrees.
        for (const ledger::Columns &c : ledger::all()) {
            const QString deduction = c.ledger == ledger::Ledger::CodReceipt ? QStringLiteral("COALESCE(代收减款,0)")
                                                                              : QStringLiteral("0");
            for (const auto &r : db().query(QStringLiteral("select %1, %2, COALESCE(%3,0), COALESCE(%4,0), %5, %6 from %7")
                                                .arg(c.key, c.amount, c.paid, c.balance, ledger::flagSql(c.flag),
                                                     deduction, c.table))
                                     .rows) {
                const double amount = r[1].toDouble(), paid = r[2].toDouble(), balance = r[3].toDouble();
                const QString flag = r[4].toString().trimmed();
                QString why;
                if (!cents(paid + balance + r[5].toDouble(), amount))
                    why = QStringLiteral("paid %1 + balance %2 of %3").arg(money_(paid), money_(balance), money_(amount));
                else if (cents(amount, 0) ? !(flag == ledger::unsettled() || flag == ledger::settled())
                                          : flag != (cents(balance, 0)  ? ledger::settled()
                                                     : cents(paid, 0) ? ledger::unsettled()
                                                                      : ledger::partial()))
                    why = QStringLiteral("flag %1 with paid %2, balance %3").arg(flag, money_(paid), money_(balance));
                if (!why.isEmpty())
                    out << QStringLiteral("%1 of %2: %3").arg(ledgerName(c.ledger), r[0].toString(), why);
            }
        }
        // A customer's balance is the sum of its entries.
        for (const auto &r : db().query("select k.客户编码, k.帐户余额, (select COALESCE(SUM(e.预付金额),0) from 客户入帐 e "
                                        "where e.客户编码=k.客户编码) from 客户 k")
                                 .rows)
            if (!cents(r[1].toDouble(), r[2].toDouble()))
                out << QStringLiteral("customer %1 balance %2, its entries %3")
                           .arg(r[0].toString(), money_(r[1].toDouble()), money_(r[2].toDouble()));
        return out;
    }
    static QString money_(double v) { return money(v); }

    // --- The walk --------------------------------------------------------------------------------

    void reset()
    {
        closeWindows();
        clearOrderData();
        db().exec("update 单据资料 set 当前号码=0");
        db().exec("delete from 客户入帐");
        db().exec("update 客户 set 帐户余额=0");
        stocked.clear();
        delivered.clear();
        Msg::clearShown();
    }

    QString stepLog() const
    {
        return QStringLiteral("seed %1, step %2 of the walk:\n").arg(seed).arg(stepNo) + steps.join(u'\n');
    }

    // One step: a command alone on either workstation, or one held open on
    // one workstation while the other acts.
    bool step()
    {
        const int mode = pick(10);
        struct Collect {
            RandomWalkTest *t;
            ~Collect() { t->stepDids = nullptr; }
        } collect{this};
        const int before = writeLogRows();
        bool wrote = false;
        QList<Did> dids;
        stepDids = &dids;
        QString line;
        QString failure;
        auto runHere = [&](const Action &a) {
            try {
                const Did d = a.run(db());
                count_(a, d);
                wrote |= d.wrote;
                return d.text;
            } catch (const DbError &e) {
                wrote = true; // a failure may have written its log row in vain; the goods check still holds
                return QStringLiteral("error: ") + e.message();
            }
        };
        if (mode < 6) {
            // Alone; a function command on either workstation.
            const Action a = draw(false);
            if (!a.run)
                return true;
            if (a.secondOk && chance(30)) {
                Did d;
                const QString error = second->run([&](DbConnection &c) { d = a.run(c); });
                count_(a, d);
                wrote |= d.wrote || !error.isEmpty();
                line = QStringLiteral("ws2 %1 -> %2%3").arg(a.name, d.text, error.isEmpty() ? QString() : " error: " + error);
            } else {
                line = QStringLiteral("ws1 %1 -> %2").arg(a.name, runHere(a));
            }
        } else if (mode < 8) {
            // The second workstation holds its transaction open while the first acts.
            const Action held = draw(true);
            const Action a = drawAgainst(held, false);
            if (!held.run || !a.run)
                return true;
            const int holdMs = 20 + pick(41);
            auto d = std::make_shared<Did>();
            second->start([held, d](DbConnection &c) { *d = held.run(c); }, holdMs);
            const QString mine = runHere(a);
            const QString error = second->wait();
            count_(held, *d);
            wrote |= d->wrote || !error.isEmpty();
            line = QStringLiteral("ws2 holds %1 ms: %2 -> %3%4 | ws1 %5 -> %6")
                       .arg(holdMs)
                       .arg(held.name, d->text, error.isEmpty() ? QString() : " (" + error + ")", a.name, mine);
        } else {
            // The first holds a function command open while the second acts.
            const Action held = draw(true);
            const Action a = drawAgainst(held, true);
            if (!held.run || !a.run)
                return true;
            const int holdMs = 20 + pick(41);
            auto d = std::make_shared<Did>();
            QString mine;
            db().begin();
            try {
                mine = runHere(held);
                second->start([a, d](DbConnection &c) { *d = a.run(c); }, 0);
                QThread::msleep(holdMs);
                db().commit();
            } catch (const DbError &e) {
                db().rollback();
                mine += QStringLiteral(" (rolled back: %1)").arg(e.message());
            }
            const QString error = second->wait();
            count_(a, *d);
            wrote |= d->wrote || !error.isEmpty();
            line = QStringLiteral("ws1 holds %1 ms: %2 -> %3 | ws2 %4 -> %5%6")
                       .arg(holdMs)
                       .arg(held.name, mine, a.name, d->text, error.isEmpty() ? QString() : " error: " + error);
        }
        ++stepNo;
        steps << QStringLiteral("%1. %2").arg(stepNo).arg(line);
        QStringList found = breaks();
        // An order is deleted only while nothing of its freight is paid.
        for (const Did &d : dids)
            for (const Did &e : dids)
                if (!d.deletedOrder.isEmpty() && d.deletedOrder == e.paidOrder)
                    found << QStringLiteral("order %1 deleted while its freight was paid").arg(d.deletedOrder);
        const int after = writeLogRows();
        if (!wrote && after != before)
            found << QStringLiteral("%1 log rows written by commands that wrote nothing").arg(after - before);
        if (!found.isEmpty()) {
            if (const QString k = knownFault(line, found); !k.isEmpty()) {
                if (!known.contains(k) || qEnvironmentVariableIsSet("HENGTU_WALK_VERBOSE"))
                    qInfo("known fault met (%s):\n%s\n%s", qPrintable(k), qPrintable(stepLog()),
                          qPrintable(found.join(u'\n')));
                ++known[k];
                // Fresh data: the broken rows would break every later step too.
                const int at = stepNo;
                reset();
                stepNo = at;
                steps = {QStringLiteral("-- fresh data after step %1 (a known fault)").arg(at)};
                return true;
            }
            failureText = stepLog() + QStringLiteral("\nbroken:\n") + found.join(u'\n');
            return false;
        }
        return true;
    }
    QMap<QString, int> known; // known faults met, and how often
    QMap<QString, QPair<int, int>> tally; // per command: run, and wrote

    QList<Did> *stepDids = nullptr;
    void count_(const Action &a, const Did &d)
    {
        if (stepDids)
            *stepDids << d;
        auto &t = tally[a.name.section(u' ', 0, 0)];
        ++t.first;
        t.second += d.wrote ? 1 : 0;
    }

    QString failureText;

    // Log rows of writes; a window's opening and closing are logged too.
    int writeLogRows() { return count("select count(*) from 操作日志 where 操作 not in ('打开', '退出')"); }

    bool walk(quint64 s, int count)
    {
        seed = s;
        rng.seed(s);
        steps.clear();
        stepNo = 0;
        reset();
        while (stepNo < count)
            if (!step())
                return false;
        if (qEnvironmentVariableIsSet("HENGTU_WALK_VERBOSE"))
            qInfo("%s", qPrintable(stepLog()));
        closeWindows();
        if (const QStringList b = breaks(); !b.isEmpty()) {
            failureText = stepLog() + QStringLiteral("\nafter the windows closed:\n") + b.join(u'\n');
            return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        QVERIFY(env->loginAdmin());
        addBranches();
        RegisterOperationsCommands();
        ledger::registerBatchProcedures();
        for (const auto &r : QList<QStringList>{{"西北", "西安"}})
            db().exec("insert into ZL_线路 (线路, 到达地, 停用) values (?, ?, '0')", {r[0], r[1]});
        for (const auto &l : QList<QStringList>{{"货物名称", "01", "钢材"},
                                                {"包装方式", "01", "纸箱"},
                                                {"发货方式", "01", "汽运"},
                                                {"提货方式", "01", "送货"}})
            if (count("select count(*) from 通用资料 where 分类=? and 名称=?", {l[0], l[2]}) == 0)
                db().exec("insert into 通用资料 (分类, 编码, 名称, 停用) values (?, ?, ?, '0')",
                          {l[0], l[1] + "9", l[2]});
        db().exec("insert into 客户 (客户编码, 客户名称, 启用信用度, 帐户余额) values ('C001', '张记', 1, 0)");
        second = std::make_unique<SecondWorkstation>(*env);
    }
    void cleanupTestCase()
    {
        closeWindows();
        second.reset();
        env.reset();
    }
    void cleanup()
    {
        closeWindows();
        Modal::setRunner({});
    }

    void walks()
    {
        const QByteArray seedEnv = qgetenv("HENGTU_WALK_SEED");
        const int length = qEnvironmentVariableIsSet("HENGTU_WALK_STEPS") ? qEnvironmentVariableIntValue("HENGTU_WALK_STEPS") : 100;
        QList<quint64> seeds{1, 2, 3, 4};
        if (!seedEnv.isEmpty())
            seeds = {seedEnv.toULongLong()};
        QElapsedTimer t;
        t.start();
        int total = 0;
        for (const quint64 s : seeds) {
            if (!walk(s, length))
                QFAIL(qPrintable(failureText));
            total += stepNo;
        }
        qInfo("%d steps over %lld seeds in %lld ms", total, qlonglong(seeds.size()), qlonglong(t.elapsed()));
        if (qEnvironmentVariableIsSet("HENGTU_WALK_VERBOSE"))
            for (auto it = tally.begin(); it != tally.end(); ++it)
                qInfo("%s: %d run, %d wrote", qPrintable(it.key()), it.value().first, it.value().second);
        for (auto it = known.begin(); it != known.end(); ++it)
            qInfo("known fault met %d times: %s", it.value(), qPrintable(it.key()));
    }
};

HENGTU_DB_TEST_MAIN(RandomWalkTest)
#include "dbt_random_walk.moc"
