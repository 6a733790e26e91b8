#include "walk.h"

namespace walk {

// The data every walk starts from: the route, the picklists the entry form
// offers, the customer the top-ups go to.
void Walk::setUp()
{
    addBranches();
    // The third branch, where goods arrived at 西安 go on to.
    db().exec("insert into 单位设置 (单位编码, 单位名称) values (?, '兰州')", {kThird});
    RegisterOperationsCommands();
    ledger::registerBatchProcedures();
    for (const auto &r : QList<QStringList>{{"西北", "西安"}, {"西北", "兰州"}})
        db().exec("insert into ZL_线路 (线路, 到达地, 停用) values (?, ?, '0')", {r[0], r[1]});
    for (const auto &l : QList<QStringList>{{"货物名称", "01", "钢材"},
                                            {"包装方式", "01", "纸箱"},
                                            {"发货方式", "01", "汽运"},
                                            {"提货方式", "01", "送货"}})
        if (count("select count(*) from 通用资料 where 分类=? and 名称=?", {l[0], l[2]}) == 0)
            db().exec("insert into 通用资料 (分类, 编码, 名称, 停用) values (?, ?, ?, '0')",
                      {l[0], l[1] + "9", l[2]});
    db().exec("insert into 客户 (客户编码, 客户名称, 启用信用度, 帐户余额) values ('C001', '张记', 1, 0)");
    setUpFuel();

}

// Mostly those still shown "在始发仓" (the list a clerk works from), at
// times any.
QStringList Walk::waybillsAtOrigin()
{
    const QStringList w = column("select 运单号 from 发货单 where 单据状态='在始发仓' order by 运单号");
    return w.isEmpty() || chance(30) ? waybills() : w;
}

QStringList Walk::ordersIn(const QString &state)
{
    return column("select 委托单号 from 委托单 where 单据状态=? order by 委托单号", {state});
}

// Stock rows of the destination, as its loading and real-time windows list them.
QList<QVariant> Walk::stockIdsArrived()
{
    QList<QVariant> out;
    for (const auto &r : db().query("select ID from 库存表 where 单据类型='到货单' and Filiale1=? order by ID", {kDest}).rows)
        out << r[0];
    return out;
}

QList<QVariant> Walk::stockIdsAtA()
{
    QList<QVariant> out;
    for (const auto &r : db().query("select ID from 库存表 where Filiale1='A' order by ID").rows)
        out << r[0];
    return out;
}

const QList<Walk::KnownFault> &Walk::knownFaults()
{
    // Each: what it is, who mends it; the steps it follows (a pattern over
    // the step's line); the breaks it explains (a pattern over each).
    static const QList<KnownFault> table{};
    return table;
}

// The known faults that explain every break after the step, or none.
QString Walk::knownFault(const QString &line, const QStringList &found)
{
    if (qEnvironmentVariableIsSet("HENGTU_WALK_STRICT"))
        return QString();
    QStringList names;
    for (const QString &b : found) {
        QString name;
        for (const KnownFault &k : knownFaults())
            if (QRegularExpression(QString::fromUtf8(k.step)).match(line).hasMatch() &&
                QRegularExpression(QString::fromUtf8(k.broken)).match(b).hasMatch()) {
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

const QList<Walk::Command> &Walk::commands()
{
    static const QList<Command> table{
        {"开单", 6, &Walk::cmdNewWaybill},
        {"入库", 3, &Walk::cmdStockIn},
        {"打开运单", 2, &Walk::cmdOpenWaybill},
        {"修改运单", 3, &Walk::cmdModifyWaybill},
        {"作废", 1, &Walk::cmdVoidWaybill},
        {"货物赔款", 2, &Walk::cmdClaim},
        {"审核", 2, &Walk::cmdAudit},
        {"收货开单列表", 1, &Walk::cmdOpenWaybillList},
        {"批量审核", 1, &Walk::cmdAuditAll},
        {"调整赔款", 3, &Walk::cmdAdjustClaim},
        {"新委托单", 4, &Walk::cmdNewOrder},
        {"配载窗口", 8, &Walk::cmdOpenLoading},
        {"加入", 8, &Walk::cmdAdd},
        {"全加", 2, &Walk::cmdAddAll},
        {"分装", 6, &Walk::cmdSplit},
        {"移出", 3, &Walk::cmdRemove},
        {"全移", 1, &Walk::cmdRemoveAll},
        {"查询", 1, &Walk::cmdRequery},
        {"添加到配载稿", 4, &Walk::cmdCommit},
        {"退出配载", 1, &Walk::cmdLeaveLoading},
        {"实时配载", 7, &Walk::cmdRealtime},
        {"打开委托单", 3, &Walk::cmdOpenEditor},
        {"剔除", 4, &Walk::cmdRemoveLine},
        {"清空", 1, &Walk::cmdClearLines},
        {"修改委托单", 2, &Walk::cmdChangeOrder},
        {"委托单列表", 2, &Walk::cmdOpenList},
        {"删除委托单", 2, &Walk::cmdDeleteOrder},
        {"发车", 2, &Walk::cmdDepart},
        {"到车", 2, &Walk::cmdArrive},
        {"签收", 2, &Walk::cmdSignOff},
        {"打开签收", 3, &Walk::cmdOpenSignOff},
        {"签收确定", 4, &Walk::cmdConfirmSignOff},
        {"打开结算窗口", 3, &Walk::cmdOpenLedgerWindow},
        {"窗口核销", 4, &Walk::cmdWindowSettle},
        {"窗口反核销", 2, &Walk::cmdWindowReverse},
        {"窗口批量", 2, &Walk::cmdWindowBatch},
        {"作废后批量", 2, &Walk::cmdBatchOnVoided},
        {"核销", 2, &Walk::cmdSettle},
        {"全额核销", 1, &Walk::cmdSettleInFull},
        {"反核销", 1, &Walk::cmdReverse},
        {"批量", 1, &Walk::cmdBatch},
        {"车次批量收款", 1, &Walk::cmdSettleTrip},
        {"入帐", 2, &Walk::cmdTopUp},
        {"单车报销", 2, &Walk::cmdTripExpense},
        {"业务提成", 3, &Walk::cmdCommission},
        {"加油卡冲值", 2, &Walk::cmdRecharge},
        {"冲值服务", 1, &Walk::cmdRechargeService},
        {"加油卡使用", 2, &Walk::cmdRefuel},
        {"加油服务", 1, &Walk::cmdRefuelService},
        {"加油管理", 2, &Walk::cmdOpenFuelWindow},
        {"加油修改", 2, &Walk::cmdFuelChange},
        {"加油删除", 2, &Walk::cmdFuelDelete},
    };
    return table;
}

// A command drawn by weight that has something to act on.
Action Walk::draw(bool secondOnly)
{
    // An open loading window is worked at, as a clerk does, before its
    // stock is gone to other trips.
    static const QSet<QString> loadingCommands{"加入", "全加", "分装", "移出", "全移", "查询", "添加到配载稿", "退出配载"};
    const bool atLoading = !secondOnly && loadingWindow && chance(35);
    const QList<Command> &t = commands();
    auto counts = [&](const Command &c) { return !atLoading || loadingCommands.contains(QString::fromUtf8(c.name)); };
    int total = 0;
    for (const Command &c : t)
        total += counts(c) ? c.weight : 0;
    for (int tries = 0; tries < 50; ++tries) {
        int r = pick(total);
        for (const Command &c : t) {
            if (!counts(c) || (r -= c.weight) >= 0)
                continue;
            Action a = (this->*c.make)();
            if (a.run && (!secondOnly || a.secondOk))
                return a;
            break;
        }
    }
    return {};
}

// For the other workstation mostly a command on one of the same documents,
// so that the two meet.
Action Walk::drawAgainst(const Action &held, bool secondOnly)
{
    Action a;
    for (int tries = 0; tries < 8; ++tries) {
        a = draw(secondOnly);
        for (const QString &d : a.docs)
            if (held.docs.contains(d))
                return a;
    }
    return a;
}

// A command for the second workstation: at times one prepared several steps
// ago, acting now on what it read then.
Action Walk::drawSecond(bool againstHeld, const Action &held)
{
    // Now and then a command is prepared and kept for later.
    if (chance(20)) {
        Action later = draw(true);
        if (later.run)
            kept.push_back({stepNo, later});
        if (kept.size() > 6)
            kept.pop_front();
    }
    if (!kept.empty() && kept.front().first + 2 <= stepNo && chance(35)) {
        auto [at, a] = kept.front();
        kept.pop_front();
        a.name = QStringLiteral("(read %1 steps ago) ").arg(stepNo - at) + a.name;
        return a;
    }
    return againstHeld ? drawAgainst(held, true) : draw(true);
}

void Walk::reset()
{
    closeWindows();
    clearOrderData();
    db().exec("update 单据资料 set 当前号码=0");
    db().exec("delete from 客户入帐");
    db().exec("update 客户 set 帐户余额=0");
    db().exec("delete from 单车报销");
    // The partner, the expense subjects and the commission scheme the
    // commands pick, each walk afresh (the data clearing takes some).
    db().exec("delete from 同行 where 同行编码='P001'");
    db().exec("insert into 同行 (同行编码, 同行名称, 帐户余额) values ('P001', '顺路物流', 0)");
    db().exec("delete from 业务提成资料 where 编码='01'");
    db().exec("insert into 业务提成资料 (编码, 方案名称, 提成名称, 类型, 提成比列, 停用) values ('01', '按件', '按件数计算', '按元计算', 1.5, '0')");
    db().exec("delete from 通用资料 where 分类='报销科目'");
    for (const char *s : {"过路费", "油费"})
        db().exec("insert into 通用资料 (分类, 编码, 名称, 停用) values ('报销科目', ?, ?, '0')",
                  {QStringLiteral("9%1").arg(QString::fromUtf8(s).size()), QString::fromUtf8(s)});
    resetFuel();
    stocked.clear();
    delivered.clear();
    kept.clear();
    model.clear();
    Msg::clearShown();
}

QString Walk::stepLog() const
{
    return QStringLiteral("seed %1, step %2 of the walk:\n").arg(seed).arg(stepNo) + steps.join(u'\n');
}

// A refusal a service throws inside its transaction is the command's
// answer, as the application shows it: the step's text, nothing written.
// Any other database error still fails the walk.
static Did runOrRefuse(const Action &a, DbConnection &c)
{
    try {
        return a.run(c);
    } catch (const DbError &e) {
        if (e.kind() != DbError::Kind::Refusal)
            throw;
        return Did{e.message()};
    }
}

// One step: a command alone on either workstation, or one held open on
// one workstation while the other acts.
bool Walk::step()
{
    const int mode = pick(10);
    // A command that has the other workstation act within it waits for a step
    // where neither holds a transaction.
    holding = mode >= 6;
    struct Collect {
        Walk *t;
        ~Collect() { t->stepDids = nullptr; }
    } collect{this};
    const int before = writeLogRows();
    QList<Did> dids;
    stepDids = &dids;
    QString line;
    QStringList errors; // a database error is a failure, never a refusal
    bool hereWrote = false;
    auto runHere = [&](const Action &a) {
        try {
            const Did d = runOrRefuse(a, db());
            count_(a, d);
            hereWrote = d.wrote;
            return d.text;
        } catch (const DbError &e) {
            errors << QStringLiteral("database error in ws1 %1: %2").arg(a.name, e.message());
            return QStringLiteral("error: ") + e.message();
        }
    };
    auto secondError = [&](const Action &a, const QString &error) {
        if (!error.isEmpty())
            errors << QStringLiteral("database error in ws2 %1: %2").arg(a.name, error);
        return error.isEmpty() ? QString() : QStringLiteral(" error: ") + error;
    };
    if (mode < 6) {
        // Alone; a function command on either workstation.
        const bool onSecond = chance(30);
        const Action a = onSecond ? drawSecond(false, {}) : draw(false);
        if (!a.run)
            return true;
        if (a.secondOk && onSecond) {
            Did d;
            const QString error = second->run([&](DbConnection &c) {
                d = runOrRefuse(a, c);
                return d.wrote;
            });
            count_(a, d);
            line = QStringLiteral("ws2 %1 -> %2%3").arg(a.name, d.text, secondError(a, error));
        } else {
            line = QStringLiteral("ws1 %1 -> %2").arg(a.name, runHere(a));
        }
    } else if (mode < 8) {
        // The second workstation holds its transaction open while the first acts.
        const Action held = drawSecond(false, {});
        const Action a = drawAgainst(held, false);
        if (!held.run || !a.run)
            return true;
        const int holdMs = 20 + pick(41);
        auto d = std::make_shared<Did>();
        second->start(
            [held, d](DbConnection &c) {
                *d = runOrRefuse(held, c);
                return d->wrote;
            },
            holdMs);
        const QString mine = runHere(a);
        const QString error = second->wait();
        count_(held, *d);
        line = QStringLiteral("ws2 holds %1 ms: %2 -> %3%4 | ws1 %5 -> %6")
                   .arg(holdMs)
                   .arg(held.name, d->text, secondError(held, error), a.name, mine);
    } else {
        // The first holds a function command open while the second acts.
        const Action held = draw(true);
        const Action a = drawSecond(true, held);
        if (!held.run || !a.run)
            return true;
        const int holdMs = 20 + pick(41);
        auto d = std::make_shared<Did>();
        QString mine;
        db().begin();
        try {
            mine = runHere(held);
            second->start(
                [a, d](DbConnection &c) {
                    *d = runOrRefuse(a, c);
                    return d->wrote;
                },
                0);
            QThread::msleep(holdMs);
            // A refused command rolled its part back: so does the hold.
            if (hereWrote)
                db().commit();
            else
                db().rollback();
        } catch (const DbError &e) {
            db().rollback();
            errors << QStringLiteral("database error in ws1 %1: %2").arg(held.name, e.message());
            mine += QStringLiteral(" (rolled back: %1)").arg(e.message());
        }
        const QString error = second->wait();
        count_(a, *d);
        line = QStringLiteral("ws1 holds %1 ms: %2 -> %3 | ws2 %4 -> %5%6")
                   .arg(holdMs)
                   .arg(held.name, mine, a.name, d->text, secondError(a, error));
    }
    ++stepNo;
    steps << QStringLiteral("%1. %2").arg(stepNo).arg(line);
    QStringList found = errors;
    found << breaks();
    found << model.check(dids);
    // An order is deleted only while nothing of its freight is paid.
    for (const Did &d : dids)
        for (const Did &e : dids)
            if (!d.deletedOrder.isEmpty() && d.deletedOrder == e.paidOrder)
                found << QStringLiteral("order %1 deleted while its freight was paid").arg(d.deletedOrder);
    // Every command that wrote left its log row; none that wrote nothing did.
    int logged = 0;
    for (const Did &d : dids)
        logged += d.wrote ? d.logRows : 0;
    const int after = writeLogRows();
    if (dids.size() == 1 && qEnvironmentVariableIsSet("HENGTU_WALK_VERBOSE"))
        logTally[QStringLiteral("%1 wrote %2 logged %3").arg(line.section(u' ', 1, 1)).arg(dids[0].wrote).arg(after - before)]++;
    if (after - before != logged && !qEnvironmentVariableIsSet("HENGTU_WALK_NOLOGCHECK"))
        found << QStringLiteral("%1 log rows written, the commands that wrote log %2").arg(after - before).arg(logged);
    if (!found.isEmpty()) {
        // A survey (HENGTU_WALK_SURVEY) notes every break and goes on.
        QString k = knownFault(line, found);
        if (k.isEmpty() && qEnvironmentVariableIsSet("HENGTU_WALK_SURVEY"))
            k = QStringLiteral("survey: ") + line.section(u' ', 1, 1) + " | " +
                QString(found.first()).replace(QRegularExpression(QStringLiteral("[0-9.]+")), QStringLiteral("#"));
        if (!k.isEmpty()) {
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
        failureText = stepLog() + QStringLiteral("\nbroken:\n") + found.join(u'\n') + rowsOf(found);
        return false;
    }
    return true;
}

// The rows of the waybills a break names, for reading the failure.
QString Walk::rowsOf(const QStringList &found)
{
    QStringList numbers;
    for (const QString &b : found) {
        const QString no = b.section(u' ', 0, 0);
        if (no.size() == 6 && no.toInt() > 0 && !numbers.contains(no))
            numbers << no;
    }
    QString out;
    auto dump = [&out](const QString &title, const RowSet &rs) {
        out += QStringLiteral("\n") + title + QStringLiteral(":");
        for (const auto &r : rs.rows) {
            QStringList cells;
            for (const QVariant &v : r)
                cells << v.toString().trimmed();
            out += QStringLiteral("\n  ") + cells.join(u'|');
        }
    };
    for (const QString &no : numbers) {
        dump(QStringLiteral("发货单 %1 (状态|签收|总数量|委托单号)").arg(no),
             db().query("select 单据状态, 签收标志, 总数量, 委托单号 from 发货单 where 运单号=?", {no}));
        dump(QStringLiteral("库存表 (ID|单据类型|Filiale1|Filiale2|库存数量|已发数量)"),
             db().query("select ID, 单据类型, Filiale1, Filiale2, 库存数量, 已发数量 from 库存表 where 运单号=? order by ID", {no}));
        dump(QStringLiteral("配载清单 (ID|委托单号|单据类型|Filiale1|Filiale2|已发数量|委托单状态)"),
             db().query("select l.ID, l.委托单号, l.单据类型, l.Filiale1, l.Filiale2, l.已发数量, o.单据状态 from 配载清单 l "
                        "left join 委托单 o on o.委托单号=l.委托单号 where l.运单号=? order by l.ID", {no}));
    }
    return out;
}

void Walk::count_(const Action &a, const Did &d)
{
    if (stepDids)
        *stepDids << d;
    auto &t = tally[a.name.section(u' ', 0, 0)];
    ++t.first;
    t.second += d.wrote ? 1 : 0;
}

bool Walk::walk(quint64 s, int count)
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

} // namespace walk
