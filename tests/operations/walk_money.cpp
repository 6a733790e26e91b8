/*
 * Builds the walk's money commands. Each one returns an Action with a label for the step, a
 * closure that runs the step on a connection and returns a Did, and the documents the step
 * touches. When a closure succeeds it adds effects to Did::money, and Model::check later replays
 * them to predict the database. Some commands settle or reverse directly through the ledger
 * service or a dialog. The window commands open the settlement windows, keep them in
 * ledgerWindows, and act in later steps on the rows those windows listed. Because of that, a
 * closure can find its window closed or its row gone, and it then reports that without writing.
 */
#include "walk.h"

namespace walk {

QString Walk::ledgerDoc(ledger::Ledger l, const QString &number)
{
    // Documents of ledgers keyed by 运单号 are named as waybills, and all others as orders.
    return ledger::columns(l).key == QStringLiteral("运单号") ? W(number) : O(number);
}

QStringList Walk::ledgerDocs(ledger::Ledger l, const QStringList &numbers)
{
    QStringList out;
    for (const QString &n : numbers)
        out << ledgerDoc(l, n);
    return out;
}

QStringList Walk::tripDocs(const QString &order)
{
    // A trip step touches the order and every waybill loaded on it; the list holds whatever lines
    // exist when the action is built.
    QStringList out{O(order)};
    for (const QString &w : column("select distinct 运单号 from 配载清单 where 委托单号=?", {order}))
        out << W(w);
    return out;
}

std::optional<Walk::LedgerPick> Walk::pickLedger()
{
    using L = ledger::Ledger;
    // One of the seven ledgers with a settle dialog or service is drawn; rebate, claim and both
    // commission ledgers are reached only through their windows.
    const L l = any(QList<L>{L::FreightReceipt, L::CodReceipt, L::CodPayout, L::DriverFreight, L::PartnerFreight,
                             L::BranchReceipt, L::BranchPayment});
    const ledger::Columns &c = ledger::columns(l);
    const QStringList numbers =
        column(QStringLiteral("select %1 from %2 order by %1").arg(c.key, c.table));
    // An empty table gives no pick, and the caller then plays no step. The number is kept as the
    // database lists it, untrimmed.
    if (numbers.isEmpty())
        return std::nullopt;
    return LedgerPick{l, any(numbers)};
}

bool Walk::isOrderLedger(ledger::Ledger l)
{
    // Only the freight of drivers and partners is settled per order; commands set a Did's
    // paidOrder only for these two ledgers.
    return l == ledger::Ledger::DriverFreight || l == ledger::Ledger::PartnerFreight;
}

QString Walk::ledgerName(ledger::Ledger l)
{
    // Indexed by the ledger's integer value, so this order must follow the enum's; a new enum
    // member needs its name here.
    static const char *names[] = {"运费收款", "代收收款", "代收放款", "佣金", "赔款", "提成", "代收点提成",
                                  "司机付款", "同行付款", "网点收款", "网点付款"};
    return QString::fromUtf8(names[int(l)]);
}

ledger::LogText Walk::logText(ledger::Ledger l, const QString &number)
{
    // The log line names the document, the ledger, and the fixed operation and module words every
    // settlement writes.
    return {number, ledgerName(l), QStringLiteral("核销"), QStringLiteral("结算")};
}

// The dialog's tag a ledger's window opens it with.
QString Walk::settleTag(ledger::Ledger l)
{
    using L = ledger::Ledger;
    // Both COD ledgers share one tag, as do both branch ledgers; a value matching no case gives an
    // empty tag.
    switch (l) {
    case L::FreightReceipt: return QStringLiteral("F_cw_khsk");
    case L::CodReceipt:
    case L::CodPayout: return QStringLiteral("F_cw_dshk");
    case L::BranchReceipt:
    case L::BranchPayment: return QStringLiteral("F_cw_fddz");
    case L::DriverFreight: return QStringLiteral("F_cw_sjfk");
    case L::PartnerFreight: return QStringLiteral("F_cw_thfk");
    case L::Rebate: return QStringLiteral("F_cw_hkgl");
    case L::Claim: return QStringLiteral("F_cw_pkcl");
    case L::SalesCommission: return QStringLiteral("F_cw_ywtc");
    case L::PointCommission: return QStringLiteral("F_cw_daisdtc");
    }
    return {};
}

// One settlement through the receive or pay dialog as its window opens it:
// the amount (and the COD deduction or fee) typed, 确定.
Did Walk::settleByDialog(ledger::Ledger l, const QString &number, double amount, double extra, LedgerHost *host)
{
    // The ledger's receivable column chooses between the receive dialog and the pay dialog.
    const bool receiving = ledger::columns(l).receivable;
    std::unique_ptr<SettleDialog> d;
    if (receiving)
        d = std::make_unique<TF_cw_skcz>(settleTag(l), number, host);
    else
        d = std::make_unique<TF_cw_fkcz>(settleTag(l), number, host);
    // Messages are cleared first so that lastText reports this dialog's message and not an earlier
    // one.
    Msg::clearShown();
    // A dialog that will not load writes nothing and reports its last message.
    if (!d->load())
        return {Msg::lastText(), false};
    // The deduction or fee first, as the dialog's field order has it: a
    // deduction replaces what was typed as the amount.
    if (l == ledger::Ledger::CodReceipt || l == ledger::Ledger::CodPayout)
        d->edit6->setValue(extra);
    d->edit4->setValue(amount);
    const bool ok = d->button1Click();
    Did did{ok ? QStringLiteral("ok") : Msg::lastText(), ok};
    // Only a confirmed dialog records effects, using the amounts as typed.
    if (ok)
        did.money << settledEffect(l, number, amount, extra);
    return did;
}

std::function<void(Model &)> Walk::settledEffect(ledger::Ledger l, const QString &number, double amount, double extra)
{
    // The closure holds copies of all four values, so it can run after the step that built it has
    // returned. The deduction counts only for a COD receipt and the fee only for a COD payout;
    // other ledgers ignore extra. Both add to what is already recorded, so two partial settlements
    // add up.
    return [l, number, amount, extra](Model &m) {
        m.settled(l, number, amount);
        if (l == ledger::Ledger::CodReceipt)
            m.codDeduction[number] += extra;
        if (l == ledger::Ledger::CodPayout)
            m.codFee[number] += extra;
    };
}

Action Walk::cmdSettle()
{
    const auto p = pickLedger();
    if (!p)
        return none();
    // Part of the balance as the window showed it, at times more than it.
    const double balance = ledger::read(db(), p->l, p->number).balance;
    // In 15 of 100 cases the amount is one more than the balance, to test an overpayment.
    // Otherwise it is balance × (1 + pick(100)) / 100 rounded to cents: a balance of 80 with pick
    // 49 gives 40.00.
    const double amount = std::round((chance(15) ? balance + 1 : balance * (1 + pick(100)) / 100.0) * 100) / 100;
    // The COD receipt at times with a deduction, the payout with a fee.
    const double extra = chance(25) ? std::round(balance * pick(10)) / 100 : 0.0;
    return {QStringLiteral("%1核销 %2 %3%4").arg(ledgerName(p->l), p->number, money(amount),
                                               extra > 0 ? " 减/费 " + money(extra) : QString()),
            [this, p, amount, extra](DbConnection &c) {
                Did d;
                // The walk's own connection goes through the dialog, as a clerk would; any other
                // connection calls the service directly with the same amounts.
                if (&c == &db()) {
                    d = settleByDialog(p->l, p->number, amount, extra, nullptr);
                } else {
                    // The other workstation's dialog: the service it settles through.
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
                    // A refusal is reported in the ledger's refusal text for the outcome.
                    d = Did{r.done() ? QStringLiteral("ok") : ledger::refusalText(p->l, r.outcome), r.done()};
                    if (r.done())
                        d.money << settledEffect(p->l, p->number, amount, extra);
                }
                // paidOrder is set only when something was written, and only for the per-order
                // ledgers.
                if (d.wrote && isOrderLedger(p->l))
                    d.paidOrder = p->number;
                return d;
            }, true, {ledgerDoc(p->l, p->number)}};
}

Action Walk::cmdSettleInFull()
{
    const auto p = pickLedger();
    if (!p)
        return none();
    return {QStringLiteral("%1全额核销 %2").arg(ledgerName(p->l), p->number), [p](DbConnection &c) {
                const auto r = ledger::settleInFull(c, p->l, p->number, today(), QString(), userName(),
                                                    logText(p->l, p->number));
                // The fourth member names the order whose freight was paid, and it is empty unless
                // the settlement was done on a per-order ledger.
                Did d{r.done() ? QStringLiteral("ok") : ledger::refusalText(p->l, r.outcome), r.done(), {},
                      r.done() && isOrderLedger(p->l) ? p->number : QString()};
                if (r.done()) {
                    const QString no = p->number;
                    const ledger::Ledger l = p->l;
                    // Paying in full records the paid value the service returned for the row, and
                    // sets it outright rather than adding.
                    const double paid = r.row.paid;
                    d.money << [l, no, paid](Model &m) { m.setPaid(l, no, paid); };
                }
                return d;
            }, true, {ledgerDoc(p->l, p->number)}};
}

// The other workstation's reversal, through the service its window calls.
Action Walk::cmdReverse()
{
    const auto p = pickLedger();
    if (!p)
        return none();
    return {QStringLiteral("%1反核销 %2").arg(ledgerName(p->l), p->number), [p](DbConnection &c) {
                const auto r = ledger::reverse(c, p->l, p->number, logText(p->l, p->number));
                // A document that was never settled reads 未核销 instead of the ledger's refusal
                // text, so that outcome is easy to tell from a refusal.
                Did d{r.done()                                      ? QStringLiteral("ok")
                      : r.outcome == ledger::Outcome::NotSettled ? QStringLiteral("未核销")
                                                                 : ledger::refusalText(p->l, r.outcome),
                      r.done()};
                if (r.done()) {
                    const ledger::Ledger l = p->l;
                    const QString no = p->number;
                    // The effect zeroes the entry together with whatever Model::reversed clears
                    // with it.
                    d.money << [l, no](Model &m) { m.reversed(l, no); };
                }
                return d;
            }, true, {ledgerDoc(p->l, p->number)}};
}

Action Walk::cmdBatch()
{
    const auto p = pickLedger();
    // The COD ledgers are left out of batches; a draw of either plays no step.
    if (!p || p->l == ledger::Ledger::CodReceipt || p->l == ledger::Ledger::CodPayout)
        return none();
    const ledger::Columns &c = ledger::columns(p->l);
    const QStringList numbers = column(QStringLiteral("select %1 from %2 order by %1").arg(c.key, c.table));
    QStringList ticked;
    // Each row is ticked with chance 60, so the list may end up empty and the service then gets no
    // numbers.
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
                // The step counts as written when the service returned any row, and each returned
                // row gets its own effect.
                Did d{QStringLiteral("%1 rows").arg(r.rows.size()), !r.rows.isEmpty()};
                const ledger::Ledger l = p->l;
                for (const ledger::Row &row : r.rows) {
                    const QString no = row.number;
                    const double amount = row.amount;
                    if (reverse)
                        d.money << [l, no](Model &m) { m.reversed(l, no); };
                    else
                        d.money << [l, no, amount](Model &m) { m.setPaid(l, no, amount); };
                }
                return d;
            }, true, ledgerDocs(p->l, ticked)};
}

Action Walk::cmdSettleTrip()
{
    const QStringList o = allOrders();
    if (o.isEmpty())
        return none();
    const QString order = any(o);
    // Either kind of trip money is settled, with even chances.
    const auto m = chance(50) ? ledger::TripMoney::OnDelivery : ledger::TripMoney::Cod;
    return {QStringLiteral("%1批量收款 %2").arg(m == ledger::TripMoney::Cod ? "代收款" : "提付款", order),
            [order, m](DbConnection &c) {
                // The waybills the batch may touch: those on the trip's lines.
                // The waybills the batch may have touched: those on the trip's
                // lines before it and after it (lines may come or go meanwhile).
                QStringList on;
                auto onTrip = [&] {
                    for (const auto &r : c.query("select distinct 运单号 from 配载清单 where 委托单号=?", {order}).rows)
                        on << r[0].toString().trimmed();
                };
                // The lines are read before and after the batch, and appended both times;
                // duplicates in on are harmless because they only fill a set.
                onTrip();
                const auto r = ledger::settleTrip(c, m, order, today(), userName(),
                                                  {order, QStringLiteral("批量收款"), QStringLiteral("核销"),
                                                   QStringLiteral("结算")});
                onTrip();
                // A refusal is worded through the driver freight ledger's refusal text.
                Did d{r.done() ? QStringLiteral("%1 settled").arg(r.settled)
                               : ledger::refusalText(ledger::Ledger::DriverFreight, r.outcome),
                      r.done()};
                if (r.done()) {
                    // The flag key is the order and the flag column joined by a space, the form
                    // compare looks up.
                    const QString flag = order + " " + ledger::tripFlagColumn(m);
                    // The batch's amounts per waybill are not known here, so every waybill that
                    // was on the trip is put in resync, and the next compare takes their stored
                    // paid values as the record.
                    d.money << [on, flag](Model &model) {
                        model.tripFlags.insert(flag);
                        for (const QString &w : on)
                            model.resync.insert(w);
                    };
                }
                return d;
            }, true, tripDocs(order)};
}

// 客户入帐 and 同行入帐: a top-up (or a deduction) of a customer's or a
// partner's account, through the entry dialog.
Action Walk::cmdTopUp()
{
    const bool partner = chance(40);
    // In a quarter of the cases the amount is negative, a deduction. Its size is 10 +
    // pick(50000)/100: pick 1234 gives 22.34.
    const double amount = (chance(25) ? -1 : 1) * (10 + pick(50000) / 100.0);
    return {QStringLiteral("%1 %2").arg(partner ? "同行入帐" : "客户入帐", money(amount)), [amount, partner](DbConnection &) {
                TF_dw_rzcz d;
                d.setKind(partner ? QStringLiteral("同行入帐") : QStringLiteral("客户入帐"));
                d.kehbm->setText(partner ? QStringLiteral("P001") : QStringLiteral("C001"));
                d.edit2->setText(partner ? QStringLiteral("顺路物流") : QStringLiteral("张记"));
                d.rzdw->setCurrentText(QStringLiteral("A"));
                d.yfje->setValue(amount);
                Msg::clearShown();
                const bool ok = d.Button1Click();
                Did did{ok ? QStringLiteral("ok") : Msg::lastText(), ok};
                if (ok)
                    did.money << [amount, partner](Model &m) { (partner ? m.partnerTopUps : m.topUps) += amount; };
                return did;
            },
            false, {partner ? QStringLiteral("同行 P001") : QStringLiteral("客户 C001")}};
}

// 单车报销: an expense line added to a trip, or one removed, through the
// trip's expense window.
Action Walk::cmdTripExpense()
{
    const QStringList o = allOrders();
    if (o.isEmpty())
        return none();
    const QString order = any(o);
    const bool remove = chance(25);
    const double amount = 1 + pick(50000) / 100.0;
    return {QStringLiteral("单车报销%1 %2 %3").arg(remove ? "删除" : "", order, remove ? QString() : money(amount)),
            [this, order, remove, amount](DbConnection &) {
                TF_dd_dcfybx w;
                w.load(order);
                Msg::clearShown();
                Did d;
                if (remove) {
                    // Removing from a trip with no expense line reports so and writes nothing.
                    if (w.CDS_SQL->isEmpty())
                        return Did{QStringLiteral("no line"), false};
                    // A random line is moved to and clicked, so the window acts on it.
                    w.CDS_SQL->moveTo(pick(w.CDS_SQL->recordCount()));
                    w.rowClicked();
                    // The amount is read before the delete so that the effect can subtract it from
                    // the trip's total.
                    const double gone = w.CDS_SQL->value(QStringLiteral("金额")).toDouble();
                    // The scripted yes answers the window's delete confirmation.
                    Msg::scriptAnswers({true});
                    d.wrote = w.bbDelClick();
                    d.text = QStringLiteral("%1 -> %2").arg(money(gone), d.wrote ? QStringLiteral("ok") : Msg::lastText());
                    if (d.wrote)
                        d.money << [order, gone](Model &m) { m.expenses[order] -= gone; };
                } else {
                    // A new line is opened and filled: a cost type found by its text, the amount,
                    // and a handler typed by hand.
                    w.bbAddClick();
                    w.Edit5->setCurrentIndex(w.Edit5->findText(QStringLiteral("过路费")));
                    w.Edit6->setValue(amount);
                    w.edit4->setEditText(QStringLiteral("王师傅"));
                    d.wrote = w.bbSaveClick();
                    d.text = d.wrote ? QStringLiteral("ok") : Msg::lastText();
                    if (d.wrote)
                        d.money << [order, amount](Model &m) { m.expenses[order] += amount; };
                }
                return d;
            },
            false, {O(order)}};
}

} // namespace walk

namespace walk {

namespace {
// Works on any window with these members: it chooses branch A with its sub-branches and dates both
// ends today. It returns the window so that it can wrap a new.
template <class Window>
Window *scoped(Window *w)
{
    // The payout windows have no Edit4 and set the same scope through Edit3 inline.
    w->Edit4->choose(QStringLiteral("A"));
    w->Edit4->sub->setChecked(true);
    w->frame->date1->setText(today());
    w->frame->date2->setText(today());
    return w;
}
} // namespace

// The settlement windows as a clerk opens them: branch A with its
// branches, this month. Each lists its documents; its commands act on the
// row it shows.
std::optional<LedgerWindow> Walk::openLedgerWindow(const QString &name)
{
    using L = ledger::Ledger;
    // window owns the new window. rows, pager, payout and commission point into it and stay valid
    // only while window is held.
    LedgerWindow lw;
    lw.name = name;
    if (name == QStringLiteral("客户收款")) {
        auto *w = scoped(new TF_cw_khsk);
        lw.window.reset(w);
        lw.rows = w->CDS_SQL;
        lw.ledgers = {L::FreightReceipt};
        // The window queries at once, so rows lists what existed at opening.
        w->view(TF_cw_khsk::View::Query);
        lw.settle = [w](L) { w->settleOneClick(); };
        lw.reverse = [w](L) { return w->reverseOneClick(); };
        // Only the windows with a pager set batchSettle and batchReverse. cmdWindowBatch relies on
        // both being present together.
        lw.pager = w->pager;
        lw.batchSettle = [w] { return w->settleBatchClick(); };
        lw.batchReverse = [w] { return w->reverseBatchClick(); };
    } else if (name == QStringLiteral("代收货款")) {
        auto *w = scoped(new TF_cw_dshk);
        lw.window.reset(w);
        lw.rows = w->CDS_SQL;
        // A window with two ledgers chooses its dialog by the ledger passed to settle or reverse.
        lw.ledgers = {L::CodReceipt, L::CodPayout};
        w->query(TF_cw_dshk::Query::Quick);
        lw.settle = [w](L l) { l == L::CodReceipt ? w->receiveClick() : w->payOutClick(); };
        lw.reverse = [w](L l) { return l == L::CodReceipt ? w->reverseReceiptClick() : w->reversePayoutClick(); };
    } else if (name == QStringLiteral("回扣管理") || name == QStringLiteral("赔款处理")) {
        TF_cw_payout *w = name == QStringLiteral("回扣管理") ? static_cast<TF_cw_payout *>(new TF_cw_hkgl)
                                                          : static_cast<TF_cw_payout *>(new TF_cw_pkcl);
        w->Edit3->choose(QStringLiteral("A"));
        w->Edit3->sub->setChecked(true);
        w->frame->date1->setText(today());
        w->frame->date2->setText(today());
        lw.window.reset(w);
        lw.rows = w->CDS_SQL;
        // The payout window reads its ledger from its own configuration, so one branch serves both
        // rebate and claim.
        lw.ledgers = {w->config().ledgerKind};
        w->view(TF_cw_payout::View::Query);
        lw.settle = [w](L) { w->payClick(); };
        lw.reverse = [w](L) { return w->reverseClick(); };
        lw.payout = w;
    } else if (name == QStringLiteral("司机付款") || name == QStringLiteral("同行付款")) {
        TF_cw_orderpay *w = name == QStringLiteral("司机付款") ? static_cast<TF_cw_orderpay *>(new TF_cw_sjfk)
                                                            : static_cast<TF_cw_orderpay *>(new TF_cw_thfk);
        scoped(w);
        lw.window.reset(w);
        lw.rows = w->CDS_SQL;
        lw.ledgers = {name == QStringLiteral("司机付款") ? L::DriverFreight : L::PartnerFreight};
        w->view(TF_cw_orderpay::View::Query);
        lw.settle = [w](L) { w->payClick(); };
        lw.reverse = [w](L) { return w->reverseClick(); };
        lw.pager = w->pager();
        lw.batchSettle = [w] { return w->batchPayClick(); };
        lw.batchReverse = [w] { return w->batchReverseClick(); };
    } else if (name == QStringLiteral("分点对帐")) {
        auto *w = scoped(new TF_cw_fddz);
        lw.window.reset(w);
        lw.rows = w->CDS_SQL;
        lw.ledgers = {L::BranchReceipt, L::BranchPayment};
        w->view(TF_cw_fddz::View::Query);
        lw.settle = [w](L l) { l == L::BranchReceipt ? w->receiveClick() : w->payClick(); };
        lw.reverse = [w](L l) { return l == L::BranchReceipt ? w->reverseReceiptClick() : w->reversePaymentClick(); };
    } else if (name == QStringLiteral("业务提成") || name == QStringLiteral("代收点提成")) {
        CommissionWindow *w = name == QStringLiteral("业务提成") ? static_cast<CommissionWindow *>(new TF_cw_ywtc)
                                                              : static_cast<CommissionWindow *>(new TF_cw_daisdtc);
        scoped(w);
        lw.window.reset(w);
        lw.rows = w->CDS_SQL;
        lw.ledgers = {w->kind().ledger};
        // The commission windows name their paid column here.
        lw.paidField = QStringLiteral("已付提成");
        // The commission windows set a first index and query in their own way instead of through
        // view.
        w->edit3->setCurrentIndex(0);
        w->query();
        lw.settle = [w](L) { w->payClick(); };
        lw.reverse = [w](L) { return w->reverseClick(); };
        lw.pager = w->pager();
        lw.batchSettle = [w] { return w->settleBatchClick(); };
        lw.batchReverse = [w] { return w->reverseBatchClick(); };
        lw.commission = w;
    } else {
        // A name the list does not know gives no window.
        return std::nullopt;
    }
    return lw;
}

const QStringList &Walk::ledgerWindowNames()
{
    // Holds exactly the names openLedgerWindow accepts, spelled the same way; a new window needs
    // both.
    static const QStringList names{"客户收款", "代收货款", "回扣管理", "赔款处理", "司机付款",
                                   "同行付款", "分点对帐", "业务提成", "代收点提成"};
    return names;
}

// A settlement window opened now; its 核销 and 反核销 act later on the rows
// it listed then.
Action Walk::cmdOpenLedgerWindow()
{
    const QString name = any(ledgerWindowNames());
    // A clerk opens a window when there is something to settle in it.
    static const QHash<QString, QString> tables{{"司机付款", "委托单"}, {"同行付款", "委托单"}, {"分点对帐", "网点往来帐"}};
    if (count(QStringLiteral("select count(*) from %1").arg(tables.value(name, QStringLiteral("发货单")))) == 0)
        return none();
    return {"打开 " + name, [this, name](DbConnection &) {
                // An earlier window of the same name is dropped first, so each name has at most
                // one open window.
                ledgerWindows.remove(name);
                auto lw = openLedgerWindow(name);
                if (!lw)
                    return Did{QStringLiteral("no such window"), false};
                const int rows = lw->rows->recordCount();
                // Held by shared_ptr, so actions already built around the old window keep it alive
                // until they run.
                ledgerWindows.insert(name, std::make_shared<LedgerWindow>(std::move(*lw)));
                // Opening writes nothing, so the Did reports only the row count.
                return Did{QStringLiteral("%1 rows").arg(rows), false};
            },
            false};
}

// A row of an open settlement window, and one of its ledgers.
std::optional<Walk::WindowRow> Walk::pickWindowRow()
{
    if (ledgerWindows.isEmpty())
        return std::nullopt;
    const auto lw = ledgerWindows.value(any(ledgerWindows.keys()));
    // A window that is gone or that lists no rows gives no row.
    if (!lw->window || lw->rows->isEmpty())
        return std::nullopt;
    WindowRow r;
    r.window = lw;
    r.l = any(lw->ledgers);
    // The row index and one of the window's ledgers are drawn independently.
    r.row = pick(lw->rows->recordCount());
    return r;
}

// 核销 of the row the window shows, through the receive or pay dialog: part
// of the balance the dialog shows, at times more, the COD deduction or fee.
Action Walk::cmdWindowSettle()
{
    const auto r = pickWindowRow();
    if (!r)
        return none();
    const ledger::Columns &c = ledger::columns(r->l);
    // The key is read from the row when the action is built; the closure finds the row again by
    // key, because the list may change before it runs.
    r->window->rows->moveTo(r->row);
    const QString no = r->window->rows->trimmed(c.key);
    // share is a percent of the balance the dialog will show: 101 in 15 of 100 cases, to overpay,
    // and otherwise 1 + pick(100). extraShare is pick(10) percent in a quarter of the cases.
    const int share = chance(15) ? 101 : 1 + pick(100);
    const int extraShare = chance(25) ? pick(10) : 0;
    return {QStringLiteral("%1核销(窗口) %2 %3%").arg(ledgerName(r->l), no).arg(share),
            [this, r, no, share, extraShare](DbConnection &) {
                const ledger::Columns &c = ledger::columns(r->l);
                // The window may have been dropped by a later open of the same name.
                if (!r->window->window)
                    return Did{QStringLiteral("window closed"), false};
                DataSet *ds = r->window->rows;
                if (!ds->locate(c.key, no))
                    return Did{QStringLiteral("row no longer listed"), false};
                Did did{QStringLiteral("no dialog"), false};
                // The script answers whichever dialog the window opens modally. Any dialog other
                // than a settle dialog is rejected, and did then keeps its "no dialog" text.
                ModalScript dialog([&](QDialog *d) {
                    auto *s = qobject_cast<SettleDialog *>(d);
                    if (!s)
                        return int(QDialog::Rejected);
                    const double balance = s->edit3->value();
                    // The amount comes from the balance the dialog shows, not from the database: a
                    // balance of 80 with share 25 gives round(2000)/100 = 20.00.
                    const double amount = std::round(balance * share) / 100.0;
                    const double extra = std::round(balance * extraShare) / 100.0;
                    if (r->l == ledger::Ledger::CodReceipt || r->l == ledger::Ledger::CodPayout)
                        s->edit6->setValue(extra);
                    s->edit4->setValue(amount);
                    Msg::clearShown();
                    const bool ok = s->button1Click();
                    did = Did{QStringLiteral("%1%2 -> %3")
                                  .arg(money(amount), extra > 0 ? " 减/费 " + money(extra) : QString(),
                                       ok ? QStringLiteral("ok") : Msg::lastText()),
                              ok};
                    // Effects record the amounts typed into the dialog.
                    if (ok)
                        did.money << settledEffect(r->l, no, amount, extra);
                    return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
                });
                Msg::clearShown();
                r->window->settle(r->l);
                // When no dialog came up but the window showed a message, that message becomes the
                // step's text.
                if (did.text == QStringLiteral("no dialog") && !Msg::shown().isEmpty())
                    did.text = Msg::lastText();
                if (did.wrote && isOrderLedger(r->l))
                    did.paidOrder = no;
                return did;
            },
            false, {ledgerDoc(r->l, no)}};
}

// 反核销 of the row the window shows: it reverses what the window showed,
// so the walk records the paid amount shown with it.
Action Walk::cmdWindowReverse()
{
    const auto r = pickWindowRow();
    if (!r)
        return none();
    const ledger::Columns &c = ledger::columns(r->l);
    r->window->rows->moveTo(r->row);
    const QString no = r->window->rows->trimmed(c.key);
    return {QStringLiteral("%1反核销(窗口) %2").arg(ledgerName(r->l), no), [this, r, no](DbConnection &) {
                const ledger::Columns &c = ledger::columns(r->l);
                if (!r->window->window)
                    return Did{QStringLiteral("window closed"), false};
                DataSet *ds = r->window->rows;
                if (!ds->locate(c.key, no))
                    return Did{QStringLiteral("row no longer listed"), false};
                // The paid value is read from the listed row before the reversal, since the
                // reversal acts on what the window showed.
                const double shown = ds->value(r->window->paid(r->l)).toDouble();
                Msg::clearShown();
                // Two yes answers are scripted for the window's confirmations.
                Msg::scriptAnswers({true, true});
                const bool ok = r->window->reverse(r->l);
                Did did{QStringLiteral("shown paid %1 -> %2").arg(money(shown), Msg::shown().isEmpty() ? QStringLiteral("-") : Msg::lastText()), ok};
                if (ok) {
                    const ledger::Ledger l = r->l;
                    // When the model's paid differs from what the window showed, the effect
                    // records a fault and then reverses anyway, so later checks start from zero.
                    did.money << [l, no, shown](Model &m) {
                        const double before = m.paid.value(Model::key(l, no));
                        if (!cents(before, shown))
                            m.faults << QStringLiteral("%1 of %2 reversed with %3 paid, its window showed %4")
                                            .arg(ledger::columns(l).paid, no, money(before), money(shown));
                        m.reversed(l, no);
                    };
                }
                return did;
            },
            false, {ledgerDoc(r->l, no)}};
}

// 确认核销(批量) or 取消核销(批量) in an open window on the rows ticked, as
// the window listed them. The window rewrites the rows the batch acted on
// with the server rows after it and drops those it names gone: a settlement
// is recorded as the window then shows it, for the rows settled only; a
// reversal acts on what the window showed before, so the walk checks that
// against its record. A row named gone and still listed is a fault.
Did Walk::windowBatch(const std::shared_ptr<LedgerWindow> &lw, ledger::Ledger l, const QStringList &ticks, bool reverse)
{
    if (!lw->window)
        return Did{QStringLiteral("window closed"), false};
    const QString key = lw->pager->config().key;
    const QString table = lw->pager->config().table;
    const QString windowKey = lw->pager->windowKey();
    // The ticks live in the table's xz column for this window's key: every tick is cleared, the
    // ticked rows are set, and the pager refreshes so the list shows them.
    DM->ADOACC.exec(QStringLiteral("update %1 set xz=0 where 窗口=?").arg(table), {windowKey});
    for (const QString &no : ticks)
        DM->ADOACC.exec(QStringLiteral("update %1 set xz=1 where 窗口=? and %2=?").arg(table, key), {windowKey, no});
    lw->pager->refresh();
    DataSet *ds = lw->rows;
    QHash<QString, double> shown;
    // Only ticked rows still listed after the refresh are counted and remembered, along with the
    // paid value they showed; the others get no effect.
    for (const QString &no : ticks)
        if (ds->locate(key, no))
            shown.insert(no, ds->value(lw->paid(l)).toDouble());
    Msg::clearShown();
    // One yes answer is scripted for the batch's confirmation.
    Msg::scriptAnswers({true});
    const bool ok = reverse ? lw->batchReverse() : lw->batchSettle();
    const QString said = Msg::shown().isEmpty() ? QStringLiteral("-") : Msg::lastText();
    Did d{QStringLiteral("%1 ticked -> %2").arg(shown.size()).arg(said), ok};
    // The documents the batch found gone: "以下单据已不存在，未处理：a，b".
    const QString goneMark = QStringLiteral("以下单据已不存在，未处理：");
    QSet<QString> gone;
    // The gone numbers are what follows the mark, split at full-width commas with empty parts
    // dropped.
    if (said.contains(goneMark))
        for (const QString &no : said.section(goneMark, 1).split(QStringLiteral("，"), Qt::SkipEmptyParts))
            gone.insert(no.trimmed());
    QStringList stillListed;
    for (const QString &no : std::as_const(gone))
        if (ds->locate(key, no))
            stillListed << no;
    // This fault is recorded even when the batch failed, because it is added before the ok check.
    if (!stillListed.isEmpty())
        d.money << [name = lw->name, stillListed](Model &m) {
            m.faults << QStringLiteral("%1 still lists %2 after its batch named them gone").arg(name, stillListed.join(u','));
        };
    if (!ok)
        return d;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        const QString no = it.key();
        // Rows the batch named gone are skipped, and nothing is recorded for them.
        if (gone.contains(no))
            continue;
        const double before = it.value();
        if (reverse) {
            d.money << [l, no, before](Model &m) {
                const double had = m.paid.value(Model::key(l, no));
                if (!cents(had, before))
                    m.faults << QStringLiteral("%1 of %2 reversed in a batch with %3 paid, its window showed %4")
                                    .arg(ledger::columns(l).paid, no, money(had), money(before));
                m.reversed(l, no);
            };
        } else if (ds->locate(key, no)) {
            const double after = ds->value(lw->paid(l)).toDouble();
            d.money << [l, no, after](Model &m) { m.setPaid(l, no, after); };
        }
    }
    return d;
}

Action Walk::cmdWindowBatch()
{
    QList<std::shared_ptr<LedgerWindow>> open;
    for (const auto &lw : std::as_const(ledgerWindows))
        if (lw->window && lw->batchSettle && !lw->rows->isEmpty())
            open << lw;
    if (open.isEmpty())
        return none();
    const auto lw = any(open);
    // The batch always acts on the window's first ledger.
    const ledger::Ledger l = lw->ledgers.first();
    const QString key = lw->pager->config().key;
    QStringList ticks;
    for (int r = 0; r < lw->rows->recordCount(); ++r)
        if (chance(50))
            ticks << lw->rows->valueAt(r, key).toString().trimmed();
    // When no row was ticked, one random row is ticked, so the batch always names at least one
    // row.
    if (ticks.isEmpty())
        ticks << lw->rows->valueAt(pick(lw->rows->recordCount()), key).toString().trimmed();
    const bool reverse = chance(45);
    return {QStringLiteral("%1%2(批量) %3").arg(lw->name, reverse ? "取消核销" : "确认核销", ticks.join(u',')),
            [this, lw, l, ticks, reverse](DbConnection &) { return windowBatch(lw, l, ticks, reverse); }, false,
            ledgerDocs(l, ticks)};
}

// A waybill listed in 客户收款 with part of its freight received there; the
// other workstation takes the receipt back and voids the waybill; then the
// clerk's 确认核销(批量) on it and another listed row. The clerk opens the
// window afresh on every flag, and it stays open for the steps after. Played
// only while no workstation holds a transaction, since the other one acts
// inside the step.
Action Walk::cmdBatchOnVoided()
{
    if (holding)
        return none();
    // One the other workstation can void once its receipt is back: in the
    // origin stock, not audited, nothing else of it settled.
    const QStringList voidable = column(
        "select 运单号 from 发货单 where TRIM(单据状态)='在始发仓' and (已审核 IS NULL or 已审核<>1) "
        "and TRIM(货款收款核销)='未核销' and TRIM(货款放款核销)='未核销' and TRIM(赔款核销标志)='未核销' "
        "and TRIM(佣金核销标志)='未核销' and TRIM(提成核销标志)='未核销' "
        "and COALESCE(TRIM(代收点提成核销标志),'') IN ('未核销','') order by 运单号");
    // doomed is taken out of the listed waybills, so other is always a different waybill; there
    // must be at least two.
    QStringList listed = waybills();
    if (voidable.isEmpty() || listed.size() < 2)
        return none();
    const QString doomed = any(voidable);
    listed.removeAll(doomed);
    const QString other = any(listed);
    const int share = 10 + pick(80);
    return {QStringLiteral("客户收款 作废后批量 %1,%2").arg(doomed, other),
            [this, doomed, other, share](DbConnection &) {
                // The window is reopened with its first edit3 entry and queried again, replacing
                // any earlier 客户收款 window.
                ledgerWindows.remove(QStringLiteral("客户收款"));
                auto opened = openLedgerWindow(QStringLiteral("客户收款"));
                if (!opened)
                    return Did{QStringLiteral("no such window"), false};
                auto *window = static_cast<TF_cw_khsk *>(opened->window.get());
                window->edit3->setCurrentIndex(0);
                window->view(TF_cw_khsk::View::Query);
                const auto lw = std::make_shared<LedgerWindow>(std::move(*opened));
                ledgerWindows.insert(QStringLiteral("客户收款"), lw);
                // Both waybills must be listed, or the step writes nothing.
                if (!lw->rows->locate(QStringLiteral("运单号"), doomed) || !lw->rows->locate(QStringLiteral("运单号"), other))
                    return Did{QStringLiteral("not listed"), false};
                using L = ledger::Ledger;
                // all joins the parts' texts with "; " and counts as written when any part wrote.
                // Each part's effects are kept, even from a part that wrote nothing.
                Did all{QString(), false, {}, {}, 0};
                auto add = [&all](const QString &what, const Did &d) {
                    all.text += (all.text.isEmpty() ? QString() : QStringLiteral("; ")) + what + QStringLiteral(": ") + d.text;
                    if (d.wrote) {
                        all.wrote = true;
                        all.logRows += d.logRows;
                    }
                    all.money += d.money;
                };
                // Received in part through the window's dialog, so its row shows a payment.
                const double balance = ledger::read(db(), L::FreightReceipt, doomed).balance;
                // The partial receipt is made only when more than a cent is due. share runs from
                // 10 up: a balance of 200 with share 35 gives 70.00.
                if (balance > 0.01)
                    add(QStringLiteral("收款"), settleByDialog(L::FreightReceipt, doomed, std::round(balance * share) / 100.0,
                                                             0, window));
                // The other workstation: the receipt back, then the void.
                Did back{QStringLiteral("not settled"), false}, voided;
                // The closure runs on the other workstation's connection, and run returns an error
                // text that is empty when it succeeded.
                const QString error = second->run([&](DbConnection &c) {
                    const ledger::Row r = ledger::read(c, L::FreightReceipt, doomed);
                    // The receipt is taken back only when its row exists and is not unsettled;
                    // back otherwise keeps its "not settled" text.
                    if (r.found && r.flag != ledger::unsettled()) {
                        const auto done = ledger::reverse(c, L::FreightReceipt, doomed, logText(L::FreightReceipt, doomed));
                        back = Did{done.done() ? QStringLiteral("ok") : ledger::refusalText(L::FreightReceipt, done.outcome),
                                   done.done()};
                        if (done.done())
                            back.money << [doomed](Model &m) { m.reversed(L::FreightReceipt, doomed); };
                    }
                    // The void is tried whether or not a reversal happened, and an empty refusal
                    // means it succeeded.
                    const QString refusal = waybill::voidWaybill(
                        c, doomed, logOn(c, doomed, QStringLiteral("作废运单"), QStringLiteral("作废"), QStringLiteral("运单查询")));
                    voided = Did{refusal.isEmpty() ? QStringLiteral("作废成功") : refusal, refusal.isEmpty()};
                    return back.wrote || voided.wrote;
                });
                add(QStringLiteral("ws2 反核销"), back);
                add(QStringLiteral("ws2 作废"), voided);
                // An error on the other workstation ends the step with DbError after its parts
                // were gathered.
                if (!error.isEmpty())
                    throw DbError(QStringLiteral("ws2: ") + error);
                // The batch acts on rows the window listed before the void, which is what
                // windowBatch's gone check looks at.
                add(QStringLiteral("批量"), windowBatch(lw, L::FreightReceipt, {doomed, other}, false));
                return all;
            },
            false, {W(doomed), W(other)}};
}

// 计算 or 调整 in the salesman commission window: some of its rows ticked,
// the calculator's scheme applied, at times one amount typed over, 确定.
Action Walk::cmdCommission()
{
    // The commission window must already be open; this command never opens one.
    const auto lw = ledgerWindows.value(chance(50) ? QStringLiteral("业务提成") : QStringLiteral("代收点提成"));
    if (!lw || !lw->window || lw->rows->isEmpty())
        return none();
    const bool point = lw->ledgers.first() == ledger::Ledger::PointCommission;
    QStringList ticks;
    for (int r = 0; r < lw->rows->recordCount(); ++r)
        if (chance(60))
            ticks << lw->rows->valueAt(r, QStringLiteral("运单号")).toString().trimmed();
    const bool adjust = chance(40);
    // A typed amount of -1 means no amount is typed over.
    const double typed = chance(50) ? 1 + pick(5000) / 100.0 : -1;
    return {QStringLiteral("%1%2 %3").arg(lw->name, adjust ? "调整" : "计算", ticks.join(u',')),
            [lw, ticks, adjust, typed, point](DbConnection &) {
                if (!lw->window)
                    return Did{QStringLiteral("window closed"), false};
                CommissionWindow *w = lw->commission;
                // The ticks are set through the xz column for the window's key, as in windowBatch.
                DM->ADOACC.exec("update 发货单 set xz=0 where 窗口=?", {w->pager()->windowKey()});
                for (const QString &no : ticks)
                    DM->ADOACC.exec("update 发货单 set xz=1 where 窗口=? and 运单号=?", {w->pager()->windowKey(), no});
                w->pager()->refresh();
                Did d{QStringLiteral("no calculator"), false};
                QStringList writtenNos;
                ModalScript dialog([&](QDialog *dlg) {
                    auto *calc = qobject_cast<CommissionCalculator *>(dlg);
                    if (!calc)
                        return int(QDialog::Rejected);
                    // 调整 with a scheme named works every amount out again,
                    // typed ones too; without one the amounts go as they stand.
                    if (!adjust)
                        calc->edita->setEditText(QStringLiteral("按件"));
                    Msg::clearShown();
                    // When 计算 fails, the calculator is rejected and the step reports the message.
                    if (!adjust && !calc->bbjisClick()) {
                        d.text = Msg::lastText();
                        return int(QDialog::Rejected);
                    }
                    // The typed amount replaces only the first working row.
                    if (typed >= 0 && calc->working->recordCount() > 0)
                        calc->setAmount(0, typed);
                    QHash<QString, double> amounts;
                    for (int r = 0; r < calc->working->recordCount(); ++r)
                        amounts.insert(calc->working->valueAt(r, QStringLiteral("运单号")).toString().trimmed(),
                                       calc->working->valueAt(r, QStringLiteral("提成金额")).toDouble());
                    Msg::clearShown();
                    Msg::scriptAnswers({true});
                    const bool ok = adjust ? calc->bbtiaozClick() : calc->bbYesClick();
                    const QStringList refused = calc->lastRefused();
                    QStringList written;
                    // Every row counts as written when the write succeeded and the calculator did
                    // not refuse it; a failed write counts none.
                    for (auto it = amounts.begin(); it != amounts.end(); ++it)
                        if (ok && !refused.contains(it.key()))
                            written << it.key();
                    d.wrote = !written.isEmpty();
                    d.text = QStringLiteral("%1 written, %2 refused -> %3")
                                 .arg(written.size())
                                 .arg(refused.size())
                                 .arg(Msg::shown().isEmpty() ? QStringLiteral("-") : Msg::lastText());
                    writtenNos = written;
                    return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
                });
                Msg::clearShown();
                w->calculateClick(adjust);
                // The amounts are worked out again on the rows the write takes,
                // and the window shows what it wrote.
                for (const QString &no : std::as_const(writtenNos)) {
                    if (!lw->rows->locate(QStringLiteral("运单号"), no))
                        continue;
                    // The model takes the amount the window lists after the write, not the
                    // calculator's amount.
                    const double a = lw->rows->value(QStringLiteral("提成金额")).toDouble();
                    // A point commission window records into pointCommission and the other window
                    // into commission, replacing the earlier value.
                    d.money << [no, a, point](Model &m) { (point ? m.pointCommission : m.commission)[no] = a; };
                }
                if (d.text == QStringLiteral("no calculator") && !Msg::shown().isEmpty())
                    d.text = Msg::lastText();
                return d;
            },
            false, [&] {
                QStringList docs;
                for (const QString &no : ticks)
                    docs << W(no);
                return docs;
            }()};
}

} // namespace walk
