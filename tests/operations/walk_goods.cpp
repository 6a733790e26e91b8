/*
 * Drives the application's goods windows and services step by step at random: waybills are
 * created, stocked in, changed, audited, claimed on, voided and signed off, and orders are made,
 * loaded, departed and arrived. Each cmd method looks at the database and the windows kept as
 * members and returns none() when its step cannot happen now; otherwise it returns an Action
 * holding a label, the work as a lambda on a DbConnection, a flag, and the waybills (W) or orders
 * (O) it touches. The lambda returns a Did whose money list carries updates for the Model. Some
 * steps only open a window (waybillForm, waybillList, loadingWindow, editor, orderList,
 * signOffDialog) that later steps act on, so those steps depend on an earlier opener. closeWindows
 * drops all of them.
 */
#include "walk.h"
#include "platform/ui/memoedit.h"

namespace walk {

// The entry form filled for a waybill of the head office to 西安, delivered
// by B: every money field the form offers with an amount, the freight paid
// by one to four of the payment modes.
void Walk::fillWaybill(TF_zhidan *f, int pieces, double cod)
{
    // Yields from plus a whole number of cents drawn by pick over the span: amount(1, 20) draws
    // pick(1900), and a draw of 250 gives 3.50.
    auto amount = [this](double from, double to) { return from + pick(int((to - from) * 100)) / 100.0; };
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
    // Weight and freight grow with the piece count: 4 pieces give 42.0 of weight and 126.8 of
    // freight, which the payment split below divides.
    f->jians[0]->setValue(pieces);
    f->zhongl[0]->setValue(10.5 * pieces);
    f->feil[0]->setValue(3.17);
    f->yunf[0]->setValue(31.7 * pieces);
    f->Baojje[0]->setValue(amount(1000, 5000));
    f->baoxf[0]->setValue(amount(1, 30));
    f->quhf->setValue(amount(1, 20));
    f->songhf->setValue(amount(1, 20));
    f->baozf->setValue(amount(1, 20));
    f->fujf->setValue(amount(1, 20));
    f->zhongzf->setValue(amount(1, 20));
    f->paisf->setValue(amount(1, 20));
    f->yongj->setValue(amount(1, 20));
    // The collection-on-delivery amount comes from the caller, so newWaybill can put the same
    // number in its label.
    f->daisk->setValue(cod);
    f->yewy->setText(QStringLiteral("孙七"));
    // Ticked in turn, each box takes what the others leave; the walk then
    // gives all but the last a share.
    QCheckBox *boxes[] = {f->CheckBox1, f->CheckBox2, f->CheckBox3, f->CheckBox4};
    // Parallel to boxes by index: CheckBox1 with xianf, CheckBox2 with tif, CheckBox3 with huidf,
    // CheckBox4 with yuef.
    AmountEdit *amounts[] = {f->xianf, f->tif, f->huidf, f->yuef};
    QList<int> ticked;
    // Each payment mode is kept when chance(70) holds, so anywhere from none to all four may be
    // kept.
    for (int b = 0; b < 4; ++b)
        if (chance(70))
            ticked << b;
    // With no box kept, one index is drawn, so ticked is never empty and ticked.last() below has
    // an entry.
    if (ticked.isEmpty())
        ticked << pick(4);
    // Boxes are ticked in ascending index, because the list is built that way or holds a single
    // entry.
    for (int i = 0; i < ticked.size(); ++i) {
        // Ticking fills the box's amount with what the other boxes leave, so value() on the next
        // line reads that remainder.
        boxes[ticked[i]]->setChecked(true);
        if (i + 1 < ticked.size())
            amounts[ticked[i]]->setValue(std::round(amounts[ticked[i]]->value() * (20 + pick(30))) / 100.0);
    }
    // The last box takes the rest.
    const int last = ticked.last();
    // A box that is already checked does not change state when setChecked(true) is called again,
    // so the box is unchecked first. The re-tick is then a real toggle and recomputes its share
    // from the amounts the others now hold.
    boxes[last]->setChecked(false);
    boxes[last]->setChecked(true);
}

// Builds, fills and saves one waybill, and on success hands the model the counter payment and the
// total.
Did Walk::newWaybill(bool withStock)
{
    // The form lives only for this step and is destroyed on return.
    auto f = std::make_unique<TF_zhidan>();
    // Pieces are 2 plus pick(9).
    const int pieces = 2 + pick(9);
    // The collected amount is 100 plus cents from pick(90000): a draw of 12345 gives 223.45.
    const double cod = 100 + pick(90000) / 100.0;
    fillWaybill(f.get(), pieces, cod);
    // The number is read before the save so that the label and the model updates can name it.
    const QString number = f->waybill->text();
    // Paid at the counter: the freight receipt starts with it.
    const double cash = f->CheckBox1->isChecked() ? f->xianf->value() : 0.0;
    // Scripts a true answer ahead of the save, so a confirmation raised by bbSaveClick is accepted
    // without a user.
    Msg::scriptAnswers({true});
    const auto r = f->bbSaveClick(withStock ? TF_zhidan::WithStock::Yes : TF_zhidan::WithStock::No);
    // The label names the number, pieces, collected amount and cash, plus "saved" or the last
    // message shown.
    Did d{QStringLiteral("%1 %2 件 代收 %3 现付 %4 -> %5")
              .arg(number)
              .arg(pieces)
              .arg(money(cod), money(cash),
                   r == TF_zhidan::SaveResult::Saved ? QStringLiteral("saved") : Msg::lastText()),
          r == TF_zhidan::SaveResult::Saved};
    if (d.wrote) {
        // The total is read from the form after the save.
        const double total = f->feiyzj->value();
        d.money << [number, cash, total](Model &m) {
            // The freight receipt ledger starts with the counter cash.
            m.setPaid(ledger::Ledger::FreightReceipt, number, cash);
            // The pair (cash, total) is what cmdModifyWaybill compares with, to tell whether a
            // modify changed either value.
            m.counter[number] = {cash, total};
        };
        // No window writes 代收点: half the waybills get one as data brought
        // in from outside would, so the collection point's window lists them.
        if (chance(50))
            db().exec("update 发货单 set 代收点='城东代收点' where 运单号=?", {number});
    }
    return d;
}

// The order window of a clerk: at the head office a trip to 西安, at 西安
// a trip taking goods that arrived there on to 兰州 (the branch it names
// receives them).
Did Walk::newOrder(bool driver, bool onward)
{
    // Scoped clerk: an empty branch stands for the head office, kDest for 西安, and it holds for the
    // whole save.
    AsClerkOf clerk(onward ? kDest : QString());
    // Sets the order's destination, which is 兰州 for a trip going on from 西安 and 西安 otherwise.
    const QString to = onward ? QStringLiteral("兰州") : QStringLiteral("西安");
    TF_yw_wtd e;
    e.setTripType(driver ? QStringLiteral("司机发车") : QStringLiteral("同行外包"));
    e.edit3->setText(to);
    // The destination branch field is set through setFieldText as well as the plain destination
    // text in edit3.
    setFieldText(e.mudwd, to);
    e.edit4->setText(onward ? QStringLiteral("赵师傅") : QStringLiteral("王师傅"));
    e.edit6->setText(onward ? QStringLiteral("陕A67890") : QStringLiteral("陕A12345"));
    e.edit7->setText(onward ? QStringLiteral("029-6666") : QStringLiteral("029-8888"));
    e.thdh->setText(onward ? QStringLiteral("TH02") : QStringLiteral("TH01"));
    e.date2->setText(today());
    // Freight is 500 plus pick(300) for the onward trip, and 800 plus pick(400) from the head
    // office.
    e.edit21->setValue(onward ? 500 + pick(300) : 800 + pick(400));
    // Accepts in advance the confirmation the save may ask for.
    Msg::scriptAnswers({true});
    const auto r = e.bbSaveClick();
    // The label shows the order number, trip type and the sending and receiving branch codes the
    // window holds after the save.
    return {QStringLiteral("%1 %2 %3→%4 -> %5")
                .arg(e.Edit1->text(), e.tripType(), e.facbm->text(), e.mudbm->text(),
                     r == TF_yw_wtd::SaveResult::Saved ? QStringLiteral("saved") : Msg::lastText()),
            r == TF_yw_wtd::SaveResult::Saved};
}

// Returns order numbers of one branch in one state, sorted. cmdNewOrder, cmdOpenLoading and
// cmdRealtime use it to find open trips.
QStringList Walk::ordersOf(const QString &branch, const QString &state)
{
    // Returns an empty list when the branch has no order in that state.
    return column("select 委托单号 from 委托单 where 单位编码=? and 单据状态=? order by 委托单号", {branch, state});
}

// An order editor on a stored order, as the order list opens it.
std::unique_ptr<TF_yw_wtd> Walk::openEditor(const QString &order)
{
    // Reads the stored order through the shared connection.
    DataSet row(&db());
    row.open(QStringLiteral("SELECT * FROM 委托单 WHERE 委托单号=?"), {order});
    // A number whose order was deleted yields nullptr, and callers report that as the order being
    // gone.
    if (row.isEmpty())
        return nullptr;
    auto e = std::make_unique<TF_yw_wtd>();
    // The stored state is trimmed before it reaches the editor, so padded column values do not
    // change how the editor opens.
    e->setOpening(TF_yw_wtd::Opening::Editable, row.trimmed(QStringLiteral("单据状态")));
    // The header is loaded before the lines are opened, and line filters are filled only when at
    // least one line was read.
    e->loadOrder(row);
    e->openLines();
    if (!e->ADOStoredProc1->isEmpty())
        e->fillLineFilters();
    return e;
}

// Releases the loading window together with the order editor opened for it. Every path that ends a
// loading session comes here.
void Walk::closeLoadingWindow()
{
    if (loadingWindow) {
        // The reject runs as the same clerk who opened the window.
        AsClerkOf clerk(loadingBranch);
        // A window still shown or still holding its order's lock is rejected so the lock is given
        // up. A window that already closed itself is only destroyed.
        if (loadingWindow->isVisible() || loadingWindow->holdsLock())
            loadingWindow->reject();
        loadingWindow.reset();
    }
    // The editor and branch are cleared even when no window exists, since cmdOpenLoading opens the
    // editor before the window.
    loadingEditor.reset();
    loadingBranch.clear();
}

// Drops every window the walk keeps, so no later step acts on one of them.
void Walk::closeWindows()
{
    // The loading window goes first, so its reject can still run as its clerk with its editor
    // alive.
    closeLoadingWindow();
    editor.reset();
    editorBranch.clear();
    waybillForm.reset();
    waybillList.reset();
    signOffDialog.reset();
    delete orderList.release();
    listBranch.clear();
    // Each entry's window is reset before the map is cleared. An action already holding an entry,
    // as cmdAdjustClaim's does, then finds its window null and refuses.
    for (const auto &w : std::as_const(ledgerWindows))
        w->window.reset();
    ledgerWindows.clear();
    closeFuelWindows();
}

// The loading window keeps its order locked; a window that closed itself
// (order departed or gone) is let go.
bool Walk::loadingOpen()
{
    // A window whose lock is gone has closed itself, because its order departed or was removed, so
    // it is released here before any step uses it.
    if (loadingWindow && !loadingWindow->holdsLock())
        closeLoadingWindow();
    return bool(loadingWindow);
}

Action Walk::cmdNewWaybill()
{
    // Goods keep coming in while few wait at the head office.
    if (count("select count(distinct 运单号) from 库存表 where Filiale1='A'") >= 3 || waybills().size() >= 12)
        return none();
    // chance(80) picks saving with stock, which also picks the label 开单入库 over 开单.
    const bool withStock = chance(80);
    return {withStock ? "开单入库" : "开单", [this, withStock](DbConnection &) { return newWaybill(withStock); },
            false};
}

Action Walk::cmdStockIn()
{
    // Only waybills still at the origin can be stocked in.
    const QStringList w = waybillsAtOrigin();
    if (w.isEmpty())
        return none();
    const QString no = any(w);
    return {"入库 " + no, [this, no](DbConnection &c) {
                // On the walk's own connection the stored waybill's form and StockIn are used. On
                // any other connection StockInStored does the work inside a transaction on that
                // connection.
                if (&c == &db()) {
                    std::unique_ptr<TF_zhidan> f(CreateStoredWaybillForm(no, true, nullptr));
                    // A form that cannot be created reports the message it showed.
                    if (!f)
                        return Did{Msg::lastText(), false};
                    // Scripts a false answer for the question the stock-in asks.
                    Msg::scriptAnswers({false});
                    const bool ok = StockIn(f.get());
                    // Stock-in keeps no log row of its own.
                    return Did{ok ? QStringLiteral("入库成功") : Msg::lastText(), ok, {}, {}, 0};
                }
                Transaction tx(c);
                // An empty string means accepted; any other text is the refusal, returned before
                // commit.
                const QString refusal = StockInStored(c, no);
                if (!refusal.isEmpty())
                    return Did{refusal, false};
                tx.commit();
                return Did{QStringLiteral("入库成功"), true, {}, {}, 0};
            }, true, {W(no)}};
}

// The waybill form opened now, used by a later 修改.
Action Walk::cmdOpenWaybill()
{
    const QStringList w = waybills();
    if (w.isEmpty())
        return none();
    const QString no = any(w);
    return {"打开运单 " + no, [this, no](DbConnection &) {
                // Replaces any form opened earlier; a null result leaves no form and reports the
                // last message.
                waybillForm.reset(CreateStoredWaybillForm(no, true, nullptr));
                return Did{waybillForm ? QStringLiteral("opened") : Msg::lastText(), false};
            },
            false, {W(no)}};
}

// 修改 of a stored waybill: the consignee, the pieces, or its money (代收,
// 佣金, 本单赔款, the freight), at times from a form opened steps before.
Action Walk::cmdModifyWaybill()
{
    const QStringList w = waybillsAtOrigin();
    if (w.isEmpty())
        return none();
    // Reuses the earlier form only when one is open and chance(70) holds. Its number is used even
    // if that waybill is no longer in w.
    const bool stale = waybillForm && chance(70);
    const QString no = stale ? waybillForm->waybill->text() : any(w);
    // pick(6) chooses the index into what below, so 0 changes the consignee and 5 the freight.
    const int change = pick(6);
    const int pieces = 2 + pick(9);
    // The amount is 50 plus cents from pick(50000), and case 3 uses a tenth of it.
    const double amount = 50 + pick(50000) / 100.0;
    static const char *what[] = {"收货人", "件数", "代收", "佣金", "本单赔款", "运费"};
    return {QStringLiteral("修改运单%1 %2 %3").arg(stale ? "(早开)" : "", no, what[change]),
            [this, no, stale, change, pieces, amount](DbConnection &) {
                // release() takes the form out of waybillForm, so it is destroyed after this step
                // and a later stale modify needs a new 打开运单.
                std::unique_ptr<TF_zhidan> f(stale ? waybillForm.release()
                                                   : CreateStoredWaybillForm(no, true, nullptr));
                if (!f)
                    return Did{Msg::lastText(), false};
                QString detail;
                switch (change) {
                case 0:
                    // The consignee gets the piece draw appended, for example 李四7, so each change
                    // differs from the name fillWaybill wrote.
                    f->Edit13->setText(QStringLiteral("李四") + QString::number(pieces));
                    detail = f->Edit13->text();
                    break;
                case 1:
                    f->jians[0]->setValue(pieces);
                    detail = QString::number(pieces);
                    break;
                case 2:
                    f->daisk->setValue(amount);
                    break;
                case 3:
                    // Commission is a tenth of the amount: 300.00 becomes 30.00, and the label
                    // below reports the same value.
                    f->yongj->setValue(amount / 10);
                    break;
                case 4:
                    f->bendpk->setValue(amount);
                    break;
                default: {
                    f->yunf[0]->setValue(amount);
                    // The last payment mode ticked takes the new total's rest.
                    QCheckBox *boxes[] = {f->CheckBox4, f->CheckBox3, f->CheckBox2, f->CheckBox1};
                    for (QCheckBox *b : boxes)
                        if (b->isChecked()) {
                            // The uncheck makes the re-tick a real change, so the box takes the
                            // remainder of the new freight.
                            b->setChecked(false);
                            b->setChecked(true);
                            break;
                        }
                }
                }
                // The money cases leave detail empty and are labelled with the amount set.
                if (detail.isEmpty())
                    detail = money(change == 3 ? amount / 10 : amount);
                // Cash and total are read after the change and before ModifyWaybill, while the
                // form shows what is being saved.
                const double cash = f->CheckBox1->isChecked() ? f->xianf->value() : 0.0;
                const double total = f->feiyzj->value();
                Msg::scriptAnswers({true});
                const bool ok = ModifyWaybill(f.get());
                Did d{detail + " -> " + (ok ? QStringLiteral("修改成功") : Msg::lastText()), ok};
                // The freight receipt follows the counter payment; the COD
                // ledgers start again (a modify is refused once they moved).
                if (ok)
                    d.money << [no, cash, total](Model &m) {
                        // Rewritten from the tick only when the counter
                        // payment or the total changed: a reversal stays.
                        const auto was = m.counter.value(no, {-1.0, -1.0});
                        // Only when cents() reports a difference in the cash or the total is the
                        // freight receipt set again.
                        if (!cents(was.first, cash) || !cents(was.second, total))
                            m.setPaid(ledger::Ledger::FreightReceipt, no, cash);
                        m.counter[no] = {cash, total};
                        // The collection receipt ledger of this waybill is marked reversed.
                        m.reversed(ledger::Ledger::CodReceipt, no);
                        m.audited[no] = false; // the modify writes the waybill unaudited
                    };
                return d;
            },
            false, {W(no)}};
}

// 审核 and 取消审核 from the stored waybill's form.
Action Walk::cmdAudit()
{
    const QStringList w = waybills();
    if (w.isEmpty())
        return none();
    const QString no = any(w);
    // chance(70) picks 审核; otherwise the step cancels the audit.
    const bool audited = chance(70);
    return {QStringLiteral("%1 %2").arg(audited ? "审核" : "取消审核", no), [no, audited](DbConnection &) {
                std::unique_ptr<TF_zhidan> f(CreateStoredWaybillForm(no, true, nullptr));
                if (!f)
                    return Did{Msg::lastText(), false};
                // Clears earlier messages so a refusal's text is the one this audit showed.
                Msg::clearShown();
                Msg::scriptAnswers({true});
                const bool ok = AuditFromForm(f.get(), audited);
                Did d{ok ? QStringLiteral("ok") : Msg::lastText(), ok};
                if (ok)
                    d.money << [no, audited](Model &m) { m.audited[no] = audited; };
                return d;
            },
            false, {W(no)}};
}

// The waybill register opened now on every waybill; its 确认审核(全部) and
// 取消审核(全部) act later on the waybills it listed then.
Action Walk::cmdOpenWaybillList()
{
    if (waybills().isEmpty())
        return none();
    return {QStringLiteral("收货开单列表"), [this](DbConnection &) {
                // Replaces any register opened earlier; a later 确认审核(全部) acts on this one.
                waybillList = std::make_unique<TF_yw_zdlist>();
                Msg::scriptAnswers({true});
                // Accepts in advance any question the query asks.
                waybillList->runQuery(TF_yw_zdlist::Query::All);
                return Did{QStringLiteral("%1 rows").arg(waybillList->CDS_SQL->recordCount()), false};
            },
            false};
}

Action Walk::cmdAuditAll()
{
    // No step when no register is open or it listed nothing.
    if (!waybillList || waybillList->CDS_SQL->isEmpty())
        return none();
    // The numbers are taken from the register's rows now and trimmed. The model updates name them
    // even though the audit runs at a later step.
    QStringList listed;
    for (int r = 0; r < waybillList->CDS_SQL->recordCount(); ++r)
        listed << waybillList->CDS_SQL->valueAt(r, QStringLiteral("运单号")).toString().trimmed();
    // chance(60) picks 确认审核; otherwise the step cancels.
    const bool confirm = chance(60);
    return {QStringLiteral("%1(全部) %2").arg(confirm ? "确认审核" : "取消审核", listed.join(u',')),
            [this, listed, confirm](DbConnection &) {
                // The register may have been dropped by closeWindows between building and running
                // this step.
                if (!waybillList)
                    return Did{QStringLiteral("window closed"), false};
                Msg::clearShown();
                Msg::scriptAnswers({true});
                const bool ok = waybillList->auditAll(confirm);
                // On success the window's own last message is the text; otherwise the text is
                // "refused".
                Did d{ok ? Msg::lastText() : QStringLiteral("refused"), ok};
                // One model update per listed waybill sets its audited flag to the chosen state.
                for (const QString &no : listed)
                    d.money << [no, confirm](Model &m) { m.audited[no] = confirm; };
                return d;
            },
            false, [&] {
                QStringList docs;
                for (const QString &no : listed)
                    docs << W(no);
                return docs;
            }()};
}

// 货物赔款: a claim recorded on a waybill, from the waybill register (the
// dialog) or, on the other workstation, through the service the dialog saves by.
Action Walk::cmdClaim()
{
    const QStringList w = waybills();
    if (w.isEmpty())
        return none();
    const QString no = any(w);
    // The claim is 10 plus cents from pick(50000): a draw of 4000 gives 50.00.
    const double amount = 10 + pick(50000) / 100.0;
    return {QStringLiteral("货物赔款 %1 %2").arg(no, money(amount)), [no, amount](DbConnection &c) {
                Did d;
                d.logRows = 0; // the claim dialog logs nothing
                // The walk's own connection goes through the dialog; any other connection calls
                // claim::save on that connection directly.
                if (&c == &db()) {
                    // This text stays when the dialog never comes up.
                    d.text = QStringLiteral("no dialog");
                    // ModalScript answers the dialog that open() raises; a dialog of another type
                    // is rejected unfilled.
                    ModalScript dialog([&](QDialog *dlg) {
                        auto *h = qobject_cast<TF_yw_hwpk *>(dlg);
                        if (!h)
                            return int(QDialog::Rejected);
                        h->edit8->setValue(amount);
                        h->edit7->setPlainText(QStringLiteral("破损"));
                        Msg::clearShown();
                        // The dialog's save result decides both the outcome and whether the dialog
                        // is accepted.
                        d.wrote = h->button1Click();
                        d.text = d.wrote ? QStringLiteral("ok") : Msg::lastText();
                        return d.wrote ? int(QDialog::Accepted) : int(QDialog::Rejected);
                    });
                    Msg::clearShown();
                    // When open() fails the dialog never ran, and its last message replaces the
                    // default text.
                    if (!TF_yw_hwpk::open(no))
                        d.text = Msg::lastText();
                } else {
                    claim::Input in;
                    in.number = no;
                    in.date = today();
                    in.remark = QStringLiteral("破损");
                    in.handler = userName();
                    in.amount = amount;
                    // The outcome maps to the Did: Saved writes, and every other outcome is turned
                    // into text by refusalText.
                    const claim::Outcome o = claim::save(c, in);
                    d.wrote = o == claim::Outcome::Saved;
                    d.text = d.wrote ? QStringLiteral("ok") : claim::refusalText(o);
                }
                if (d.wrote)
                    d.money << [no, amount](Model &m) { m.claim[no] = amount; };
                return d;
            }, true, {W(no)}};
}

// 调整 in the claims window: the claim dialog on the row it lists, the
// amount changed, or only the remark.
Action Walk::cmdAdjustClaim()
{
    // The claims window is found by its name among the ledger windows; the entry is captured, so
    // the lambda sees its window later.
    const auto lw = ledgerWindows.value(QStringLiteral("赔款处理"));
    if (!lw || !lw->window || lw->rows->isEmpty())
        return none();
    // The cursor is moved now to a random row, whose waybill names the step.
    lw->rows->moveTo(pick(lw->rows->recordCount()));
    const QString no = lw->rows->trimmed(QStringLiteral("运单号"));
    const bool remarkOnly = chance(40);
    const double amount = 10 + pick(50000) / 100.0;
    return {QStringLiteral("调整赔款 %1 %2").arg(no, remarkOnly ? QStringLiteral("备注") : money(amount)),
            [lw, no, remarkOnly, amount](DbConnection &) {
                // The row is found again at run time because the window may be gone or its list
                // may have changed.
                if (!lw->window || !lw->rows->locate(QStringLiteral("运单号"), no))
                    return Did{QStringLiteral("row no longer listed"), false};
                Did d{QStringLiteral("no dialog"), false};
                d.logRows = 0; // the claim dialog logs nothing
                // Holds the amount the dialog saves with: the new value, or the unchanged one when
                // only the remark changes.
                double saved = 0;
                ModalScript dialog([&](QDialog *dlg) {
                    auto *h = qobject_cast<TF_yw_hwpk *>(dlg);
                    if (!h)
                        return int(QDialog::Rejected);
                    if (remarkOnly)
                        h->edit7->setPlainText(QStringLiteral("复核"));
                    else
                        h->edit8->setValue(amount);
                    saved = h->edit8->value();
                    Msg::clearShown();
                    d.wrote = h->button1Click();
                    d.text = QStringLiteral("%1 -> %2").arg(money(saved), d.wrote ? QStringLiteral("ok") : Msg::lastText());
                    return d.wrote ? int(QDialog::Accepted) : int(QDialog::Rejected);
                });
                Msg::clearShown();
                // adjustClick raises the claim dialog that the script above fills and confirms.
                lw->payout->adjustClick();
                if (d.wrote) {
                    // The remark alone changes no amount: the claim stands as recorded.
                    if (remarkOnly)
                        d.money << [no, saved](Model &m) {
                            // m.claim.value gives 0 for a waybill with no claim, so any nonzero
                            // saved amount there is recorded as a fault.
                            if (!cents(m.claim.value(no), saved))
                                m.faults << QStringLiteral("claim of %1 written back as %2 over %3 by a change of its remark")
                                                .arg(no, money(saved), money(m.claim.value(no)));
                        };
                    else
                        d.money << [no, saved](Model &m) { m.claim[no] = saved; };
                }
                return d;
            },
            false, {W(no)}};
}

Action Walk::cmdVoidWaybill()
{
    const QStringList w = waybills();
    if (w.isEmpty())
        return none();
    const QString no = any(w);
    return {"作废 " + no, [no](DbConnection &c) {
                // The log row is made with logOn on the same connection and passed to the void. An
                // empty refusal means it went through.
                const QString refusal =
                    waybill::voidWaybill(c, no, logOn(c, no, QStringLiteral("作废运单"), QStringLiteral("作废"),
                                                      QStringLiteral("运单查询")));
                return Did{refusal.isEmpty() ? QStringLiteral("作废成功") : refusal, refusal.isEmpty()};
            }, true, {W(no)}};
}

Action Walk::cmdNewOrder()
{
    // At times the clerk at 西安 makes one, mostly while goods wait there.
    const bool onward = chance(stockIdsArrived().isEmpty() ? 15 : 45);
    const QString branch = onward ? kDest : QStringLiteral("A");
    // A branch holding two unsent orders, or five (西安) or eight (head office) orders in all, makes
    // no new one.
    if (ordersOf(branch, QStringLiteral("未发车")).size() >= 2 ||
        count("select count(*) from 委托单 where 单位编码=?", {branch}) >= (onward ? 5 : 8))
        return none();
    // chance(35) at 西安 and chance(60) at the head office decide that the trip is a driver's rather
    // than outsourced.
    const bool driver = chance(onward ? 35 : 60);
    if (onward)
        return {"新委托单(西安→兰州)", [this, driver](DbConnection &) { return newOrder(driver, true); }, false};
    return {"新委托单", [this, driver](DbConnection &) { return newOrder(driver, false); }, false};
}

// 配载: the order window on an open order, and the loading window from it.
Action Walk::cmdOpenLoading()
{
    // The head office loads its own stock; the clerk at 西安 what arrived there.
    const bool onward = !stockIdsArrived().isEmpty() && !ordersOf(kDest, QStringLiteral("未发车")).isEmpty() && chance(70);
    const QStringList open = ordersOf(onward ? kDest : QStringLiteral("A"), QStringLiteral("未发车"));
    // Only one loading window exists at a time. loadingOpen may release one that lost its lock,
    // letting the step go on. The head office needs stock of its own.
    if (open.isEmpty() || loadingOpen() || (!onward && stockIdsAtA().isEmpty()))
        return none();
    const QString order = any(open);
    const QString branch = onward ? kDest : QString();
    return {QStringLiteral("配载窗口%1 %2").arg(onward ? "(西安)" : "", order), [this, order, branch](DbConnection &) {
                AsClerkOf clerk(branch);
                // The editor is opened first; cmdCommit later hands it to the window as the order
                // window that saves the totals.
                loadingEditor = openEditor(order);
                if (!loadingEditor)
                    return Did{QStringLiteral("order gone"), false};
                // Set once the editor exists, so closeLoadingWindow runs the reject as this clerk.
                loadingBranch = branch;
                loadingWindow = std::make_unique<TF_yw_pzzc>();
                // On a failed start the message is read before closing, since closing can show
                // messages of its own.
                if (!loadingWindow->start(loading::tripOf(db(), order))) {
                    const QString refusal = Msg::lastText();
                    closeLoadingWindow();
                    return Did{refusal, false};
                }
                // The opening lists the stock for the trip's own destination:
                // what arrived here is for 西安, so the clerk queries it all.
                if (!branch.isEmpty())
                    loadingWindow->frame->run("bbchax");
                return Did{QStringLiteral("opened, %1 listed").arg(loadingWindow->CDS_SQL->recordCount()), false};
            },
            false, {O(order)}};
}

// A command of the open loading window on its lists as last read.
Action Walk::loadingCommand(const QString &name, const std::function<Did()> &run)
{
    // No step while no loading window is open.
    if (!loadingOpen())
        return none();
    // Staging moves goods between the stock and the window's work rows; it
    // writes no log row, and the walk sees by those rows whether it moved any.
    const bool staging = name != QStringLiteral("添加到配载稿");
    // The label carries the order of the trip the window holds when the action is built.
    return {name + (loadingBranch.isEmpty() ? QString() : QStringLiteral("(西安)")) + " " + loadingWindow->trip().order, [this, run, staging](DbConnection &) {
                // Fingerprint of the work rows: their count and the sum of 已发数量. (3, 12) turning
                // into (4, 15) counts as written; an empty result gives an empty row on both
                // reads.
                const auto fingerprint = [] {
                    return db().query("select count(*), COALESCE(SUM(已发数量),0) from 临时_库存表").rows.value(0);
                };
                const auto before = fingerprint();
                // The clerk is set after the first fingerprint and holds while the command runs.
                AsClerkOf clerk(loadingBranch);
                Did d = run();
                if (staging) {
                    // For staging, what the command reported as written is replaced by whether the
                    // fingerprint changed.
                    d.wrote = fingerprint() != before;
                    d.logRows = 0;
                }
                return d;
            },
            false, {O(loadingWindow->trip().order)}};
}

// Labels the row under a list's cursor as its waybill and stock quantity, or "-" when the list is
// empty.
QString Walk::rowText(DataSet *ds)
{
    return ds->isEmpty() ? QStringLiteral("-")
                         : QStringLiteral("%1 %2").arg(ds->trimmed(QStringLiteral("运单号")),
                                                      ds->text(QStringLiteral("库存数量")));
}

Action Walk::cmdAdd()
{
    // With a window open but its stock list empty there is nothing to add; with no window
    // loadingCommand itself returns none().
    if (loadingOpen() && loadingWindow->CDS_SQL->isEmpty())
        return none();
    return loadingCommand("加入", [this] {
        DataSet *ds = loadingWindow->CDS_SQL;
        if (!ds->isEmpty())
            ds->moveTo(pick(ds->recordCount()));
        const QString what = rowText(ds);
        // This count feeds only the Did below; loadingCommand then sets wrote from its own
        // fingerprint.
        const int before = count("select count(*) from 临时_库存表");
        Msg::clearShown();
        loadingWindow->frame->run("bbjiaru");
        // "ok" when the add showed no message; otherwise the last message.
        return Did{what + " -> " + (Msg::shown().isEmpty() ? QStringLiteral("ok") : Msg::lastText()),
                   count("select count(*) from 临时_库存表") != before};
    });
}

Action Walk::cmdAddAll()
{
    return loadingCommand("全加", [this] {
        Msg::clearShown();
        loadingWindow->frame->run("bbquanjia");
        return Did{Msg::shown().isEmpty() ? QStringLiteral("ok") : Msg::lastText(), true};
    });
}

Action Walk::cmdSplit()
{
    // Splits off between 1 and 6 pieces, by pick(6).
    const int n = 1 + pick(6);
    return loadingCommand(QStringLiteral("分装%1件").arg(n), [this, n] {
        DataSet *ds = loadingWindow->CDS_SQL;
        if (ds->isEmpty())
            return Did{QStringLiteral("nothing listed"), false};
        ds->moveTo(pick(ds->recordCount()));
        const QString what = rowText(ds);
        bool done = false;
        // The split dialog raised by bbfenzhuang is given the count and confirmed. done is true
        // only when its OK succeeds.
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

Action Walk::cmdRemove()
{
    return loadingCommand("移出", [this] {
        // Removal works on ADO_SQL, the window's work rows, not on the stock list.
        DataSet *ds = loadingWindow->ADO_SQL;
        if (!ds->isEmpty())
            ds->moveTo(pick(ds->recordCount()));
        const QString what = ds->isEmpty() ? QStringLiteral("-") : ds->trimmed(QStringLiteral("运单号"));
        Msg::clearShown();
        loadingWindow->frame->run("bbyichu");
        return Did{what + " -> " + (Msg::shown().isEmpty() ? QStringLiteral("ok") : Msg::lastText()), true};
    });
}

Action Walk::cmdRemoveAll()
{
    return loadingCommand("全移", [this] {
        // Removes all work rows; the fingerprint in loadingCommand tells whether anything moved.
        loadingWindow->frame->run("bbquanyi");
        return Did{QStringLiteral("ok"), true};
    });
}

Action Walk::cmdRequery()
{
    return loadingCommand("查询", [this] {
        // Requery lists stock again; the step counts as written only if the work rows changed.
        loadingWindow->frame->run("bbchax");
        return Did{QStringLiteral("%1 listed").arg(loadingWindow->CDS_SQL->recordCount()), false};
    });
}

Action Walk::cmdCommit()
{
    // A clerk commits what he staged: with nothing staged, mostly not yet.
    if (loadingEditor &&
        count("select count(*) from 临时_库存表 where 委托单号=?", {loadingEditor->Edit1->text().trimmed()}) == 0 &&
        chance(80))
        return none();
    return loadingCommand("添加到配载稿", [this] {
        // The loading window's opener is the order window it saves the totals through.
        F_yw_wtd = loadingEditor.get();
        // Nothing staged: the commit has nothing to write, and logs nothing.
        const QString order = loadingEditor ? loadingEditor->Edit1->text().trimmed() : QString();
        // Counted before the commit, which decides between "committed" and "nothing staged".
        const bool staged = db().scalar("select count(*) from 临时_库存表 where 委托单号=?", {order}).toInt() > 0;
        Msg::clearShown();
        Msg::scriptAnswers({true});
        const bool ok = loadingWindow->bbpeizaiClick();
        // The message is read before closing, since closing may show others.
        const QString said = Msg::lastText();
        // The window is closed after either outcome, ending the loading session.
        closeLoadingWindow();
        // The commit keeps its trail in 货物流程, not in the operation log.
        return Did{ok ? (staged ? QStringLiteral("committed") : QStringLiteral("nothing staged")) : said, ok && staged,
                   {}, {}, 0};
    });
}

Action Walk::cmdLeaveLoading()
{
    return loadingCommand("退出配载", [this] {
        // Accepts in advance the question the exit asks before the window closes.
        Msg::scriptAnswers({true});
        loadingWindow->bbExitClick();
        closeLoadingWindow();
        return Did{QStringLiteral("closed"), true};
    });
}

Action Walk::cmdRealtime()
{
    // Mostly the head office's stock onto its trips; at times goods that
    // arrived, loaded on from the destination's stock: onto a trip of the
    // head office, or, as the clerk at 西安 does, onto one of 西安's for 兰州.
    QStringList open = ordersOf(QStringLiteral("A"), QStringLiteral("未发车"));
    QList<QVariant> ids = stockIdsAtA();
    const QList<QVariant> arrived = stockIdsArrived();
    const QStringList third = ordersOf(kDest, QStringLiteral("未发车"));
    // Arrived goods are used on chance(35) when 西安 has no unsent order and on chance(50) when it
    // has one.
    const bool onward = !arrived.isEmpty() && chance(third.isEmpty() ? 35 : 50);
    // Of those, 西安's own trips are chosen on chance(75).
    const bool toThird = onward && !third.isEmpty() && chance(75);
    // Three cases result: head office stock onto head office trips, arrived stock onto head office
    // trips, or arrived stock onto 西安 trips.
    if (onward)
        ids = arrived;
    if (toThird)
        open = third;
    // With no open trip or no stock of the chosen kind there is no step.
    if (open.isEmpty() || ids.isEmpty())
        return none();
    const QString order = any(open);
    const QVariant id = any(ids);
    return {QStringLiteral("实时配载%1 %2 %3").arg(toThird ? "(西安→兰州)" : onward ? "(到货)" : "", order, waybillOfStock(id)), [order, id](DbConnection &c) {
                // realtime::add does the loading through the handed connection, with a log row
                // from logOn. Any outcome but Done is turned into text by realtimeRefusal.
                const auto o = realtime::add(c, order, id, userName(),
                                             logOn(c, order, QStringLiteral("实时配载"), QStringLiteral("配载"),
                                                   QStringLiteral("实时配载")));
                return Did{o == realtime::Outcome::Done ? QStringLiteral("ok") : realtimeRefusal(o),
                           o == realtime::Outcome::Done};
            }, true, {O(order), W(waybillOfStock(id))}};
}

// The order editor opened now on an order, its lines read; 剔除, 清空
// and 修改 act later on what it read.
Action Walk::cmdOpenEditor()
{
    // Prefers unsent orders that already have lines, so 剔除 and 清空 have something to act on.
    QStringList o = column("select distinct l.委托单号 from 配载清单 l join 委托单 o on o.委托单号=l.委托单号 "
                           "where o.单据状态='未发车' order by l.委托单号");
    // Empty, or on chance(30), falls back to every order.
    if (o.isEmpty() || chance(30))
        o = allOrders();
    if (o.isEmpty())
        return none();
    const QString order = any(o);
    return {"打开委托单 " + order, [this, order](DbConnection &) {
                // The clerk of the branch the order belongs to.
                const QString branch = text("select 单位编码 from 委托单 where 委托单号=?", {order}).trimmed();
                editorBranch = branch == QStringLiteral("A") ? QString() : branch;
                AsClerkOf clerk(editorBranch);
                // Replaces any editor opened earlier; a removed order leaves it null.
                editor = openEditor(order);
                return Did{editor ? QStringLiteral("%1 lines").arg(editor->ADOStoredProc1->recordCount())
                                  : QStringLiteral("gone"),
                           false};
            },
            false, {O(order)}};
}

Action Walk::editorCommand(const QString &name, const std::function<Did()> &run)
{
    // No step while no editor is open.
    if (!editor)
        return none();
    // The label and the touched order come from the editor's number when the action is built; the
    // command runs as the editor's clerk.
    return {name + " " + editor->Edit1->text(), [this, run](DbConnection &) {
                AsClerkOf clerk(editorBranch);
                return run();
            }, false, {O(editor->Edit1->text())}};
}

Action Walk::cmdRemoveLine()
{
    return editorCommand("剔除", [this] {
        DataSet *ds = editor->ADOStoredProc1;
        if (ds->isEmpty())
            return Did{QStringLiteral("no line"), false};
        // A random line is put under the cursor, and 剔除 acts on it.
        ds->moveTo(pick(ds->recordCount()));
        const QString what = ds->trimmed(QStringLiteral("运单号")) + " " + ds->text(QStringLiteral("已发数量"));
        Msg::clearShown();
        Msg::scriptAnswers({true});
        // Accepts in advance the confirmation 剔除 asks.
        const bool ok = editor->SpeedButton2Click();
        // 剔除 and 清空 keep no operation-log row.
        return Did{what + " -> " + (ok ? QStringLiteral("ok") : Msg::lastText()), ok, {}, {}, 0};
    });
}

Action Walk::cmdClearLines()
{
    return editorCommand("清空", [this] {
        Msg::clearShown();
        Msg::scriptAnswers({true});
        const bool ok = editor->SpeedButton3Click();
        return Did{ok ? QStringLiteral("ok") : Msg::lastText(), ok, {}, {}, 0};
    });
}

Action Walk::cmdChangeOrder()
{
    // chance(30) also changes the freight; the remark is always set to 备注 followed by the amount.
    const bool freight = chance(30);
    // The amount is 700 plus pick(600), used as the freight and in the remark.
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
                                        r == TF_yw_wtd::ChangeResult::Written};
                         });
}

// The order list read now; its 删除 acts later on the row it shows.
Action Walk::cmdOpenList()
{
    using Q = TF_yw_wtdlist::Query;
    // One of three queries is drawn: unsent, on the way, or arrived.
    const Q q = any(QList<Q>{Q::Unsent, Q::OnTheWay, Q::Arrived});
    // The clerk at 西安 lists 西安's orders at times.
    const QString branch = count("select count(*) from 委托单 where 单位编码=?", {kDest}) > 0 && chance(35) ? kDest : QString();
    return {branch.isEmpty() ? QStringLiteral("委托单列表") : QStringLiteral("委托单列表(西安)"), [this, q, branch](DbConnection &) {
                AsClerkOf clerk(branch);
                // A list of the other branch is destroyed and made again; one of the same branch
                // is reused.
                if (orderList && listBranch != branch)
                    delete orderList.release();
                if (!orderList)
                    orderList.reset(new TF_yw_wtdlist);
                listBranch = branch;
                // A query that finds nothing is reported as 0 rows.
                const bool found = orderList->query(q);
                return Did{QStringLiteral("%1 rows").arg(found ? orderList->CDS_SQL->recordCount() : 0), false};
            },
            false};
}

Action Walk::cmdDeleteOrder()
{
    // Deletion needs an open list with rows and its 删除 command enabled.
    if (!orderList || orderList->CDS_SQL->isEmpty() || !orderList->frame->isCommandEnabled("bbshanchu"))
        return none();
    DataSet *ds = orderList->CDS_SQL;
    // The cursor is moved now, so the later 删除 acts on this row unless the list changes.
    ds->moveTo(pick(ds->recordCount()));
    const QString number = ds->trimmed(QStringLiteral("委托单号"));
    return {QStringLiteral("删除委托单%1 %2").arg(listBranch.isEmpty() ? "" : "(西安)", number), [this, number](DbConnection &) {
                AsClerkOf clerk(listBranch);
                Msg::clearShown();
                Msg::scriptAnswers({true});
                if (!orderList->frame->run("bbshanchu"))
                    return Did{QStringLiteral("删除 not enabled"), false};
                const QString said = Msg::lastText();
                // A delete is judged by the exact message shown; any other text means nothing was
                // deleted.
                const bool deleted = said == QStringLiteral("此委托单已删除！");
                // The third field names the deleted order only when it was deleted.
                return Did{said, deleted, deleted ? number : QString()};
            },
            false, {O(number)}};
}

Action Walk::cmdDepart()
{
    const QStringList open = ordersIn(QStringLiteral("未发车"));
    if (open.isEmpty())
        return none();
    const QString order = any(open);
    // The trip is onward when the order belongs to 西安.
    const bool onward = count("select count(*) from 委托单 where 委托单号=? and 单位编码=?", {order, kDest}) > 0;
    // 西安's clerk mostly waits for goods to go on before the trip leaves.
    if (onward && count("select count(*) from 配载清单 where 委托单号=?", {order}) == 0 && chance(80))
        return none();
    // The trip a loading window is open on mostly leaves once its loading is done.
    if (loadingOpen() && loadingEditor && loadingEditor->Edit1->text().trimmed() == order && chance(85))
        return none();
    return {QStringLiteral("发车%1 %2").arg(onward ? "(西安→兰州)" : "", order), [order](DbConnection &c) {
                // Departure date and time both get today, with a fixed mileage and remark.
                departure::Input in{order, today(), today(), QStringLiteral("1000"), QStringLiteral("发车"),
                                    userName()};
                const auto o = departure::depart(c, in, logOn(c, order, QStringLiteral("发车"),
                                                               QStringLiteral("发车"), QStringLiteral("车辆发车")));
                // Busy gives the order-busy text; any other outcome but Done gives the
                // already-departed text.
                return Did{o == departure::Outcome::Done ? QStringLiteral("ok") : (o == departure::Outcome::Busy ? orders::orderBusyText() : departure::alreadyDepartedText()),
                           o == departure::Outcome::Done};
            }, true, {O(order)}};
}

Action Walk::cmdArrive()
{
    const QStringList onTheWay = ordersIn(QStringLiteral("在途中"));
    if (onTheWay.isEmpty())
        return none();
    const QString order = any(onTheWay);
    // The trip is onward when it ends at 兰州.
    const bool onward = count("select count(*) from 委托单 where 委托单号=? and 目的网点编码=?", {order, kThird}) > 0;
    return {QStringLiteral("到车%1 %2").arg(onward ? "(兰州)" : "", order), [order](DbConnection &c) {
                arrival::Input in;
                in.order = order;
                in.arriveDate = today();
                // Fixed values: one day on the road, 1500 end mileage and 500 run.
                in.transportDays = 1;
                in.endMileage = QStringLiteral("1500");
                in.runMileage = QStringLiteral("500");
                in.score = QStringLiteral("5");
                in.userName = userName();
                const auto o = arrival::arrive(c, in, logOn(c, order, QStringLiteral("到车"), QStringLiteral("到车"),
                                                             QStringLiteral("车辆到达")));
                return Did{o == arrival::Outcome::Done ? QStringLiteral("ok") : QStringLiteral("refused"),
                           o == arrival::Outcome::Done};
            }, true, {O(order)}};
}

// Sign-off mostly of goods that have arrived, as the clerk at B sees them.
// Sign-off fees as the clerk types them over what the dialog shows.
std::array<double, 3> Walk::signOffFees(const std::array<double, 3> &shown)
{
    std::array<double, 3> fees = shown;
    // Each of the three fees is replaced, when chance(40) holds, by cents from pick(3000): a draw
    // of 1234 gives 12.34.
    for (double &f : fees)
        if (chance(40))
            f = pick(3000) / 100.0;
    return fees;
}

std::function<void(Model &)> Walk::signedEffect(const QString &no, const std::array<double, 3> &fees)
{
    // The model keeps the three fees, pickup, delivery and transfer, per waybill.
    return [no, fees](Model &m) { m.fees[no] = fees; };
}

// The other workstation's sign-off and delivery receipt, through the
// service its dialog confirms by, with the fees the dialog shows at times
// changed.
Action Walk::cmdSignOff()
{
    // Waybills with arrival lines in the stock table are the ones that can be signed off.
    QStringList w = column("select distinct 运单号 from 库存表 where 单据类型='到货单' order by 运单号");
    // The goods that went on to 兰州 are signed off there.
    const QStringList third = column("select distinct 运单号 from 库存表 where 单据类型='到货单' and Filiale1=? order by 运单号", {kThird});
    // chance(50) narrows the choice to the goods at 兰州.
    if (!third.isEmpty() && chance(50))
        w = third;
    // When nothing arrived, or on chance(15), any waybill is tried.
    if (w.isEmpty() || chance(15))
        w = waybills();
    if (w.isEmpty())
        return none();
    const QString no = any(w);
    // The label shows (兰州) only for waybills in the 兰州 list.
    const QString there = third.contains(no) ? QStringLiteral("(兰州)") : QString();
    const bool receipt = chance(30);
    // The fees start from the waybill's own, with null columns read as 0.
    const RowSet shown = db().query("select COALESCE(提货费,0), COALESCE(送货费,0), COALESCE(中转费,0) from 发货单 where 运单号=?", {no});
    // With no row, three null values stand in and read as 0.0.
    const auto row = shown.rows.value(0, QVector<QVariant>(3));
    const std::array<double, 3> fees = signOffFees({row[0].toDouble(), row[1].toDouble(), row[2].toDouble()});
    return {QStringLiteral("%1%2 费 %3/%4/%5")
                .arg(QStringLiteral("%1%2 ").arg(receipt ? "送货回单" : "提货签收", there), no, money(fees[0]), money(fees[1]), money(fees[2])),
            [no, receipt, fees](DbConnection &c) {
                signoff::Input in;
                in.receipt = receipt;
                in.waybill = no;
                // The goods code is the waybill number, and the sign-off number is QS- followed by
                // it.
                in.goodsCode = no;
                in.number = QStringLiteral("QS-") + no;
                in.signer = QStringLiteral("李四");
                in.date = today();
                in.operatorName = userName();
                in.userName = userName();
                // The returned flag follows the receipt choice.
                in.returned = receipt;
                in.pickupFee = fees[0];
                in.deliveryFee = fees[1];
                in.transferFee = fees[2];
                // confirm works through the handed connection with a log row from logOn; the model
                // gets the fees only on Done.
                const auto o = signoff::confirm(c, in, logOn(c, no, QStringLiteral("签收"), QStringLiteral("签收"),
                                                             QStringLiteral("提货签收")));
                Did d{o == signoff::Outcome::Done ? QStringLiteral("ok") : QStringLiteral("refused"),
                      o == signoff::Outcome::Done};
                if (d.wrote)
                    d.money << signedEffect(no, fees);
                return d;
            }, true, {W(no)}};
}

// The sign-off or delivery receipt dialog opened now on a waybill, as the
// waybill list opens it; 确定 at a later step.
Action Walk::cmdOpenSignOff()
{
    // The same choice of waybill as cmdSignOff.
    QStringList w = column("select distinct 运单号 from 库存表 where 单据类型='到货单' order by 运单号");
    const QStringList third = column("select distinct 运单号 from 库存表 where 单据类型='到货单' and Filiale1=? order by 运单号", {kThird});
    if (!third.isEmpty() && chance(50))
        w = third;
    if (w.isEmpty() || chance(15))
        w = waybills();
    if (w.isEmpty())
        return none();
    const QString no = any(w);
    const bool receipt = chance(30);
    return {QStringLiteral("%1%2 %3").arg(receipt ? "打开送货回单" : "打开提货签收", third.contains(no) ? "(兰州)" : "", no), [this, no, receipt](DbConnection &) {
                // The previous dialog is dropped first, so a waybill that cannot be signed leaves
                // none.
                signOffDialog.reset();
                Msg::clearShown();
                // The waybill's row for signing is read; an empty result reports the message
                // shown.
                const RowSet row = SignOffDialog::waybillToSign(db(), no);
                if (row.rows.isEmpty())
                    return Did{Msg::lastText(), false};
                // A receipt opens the delivery receipt dialog; otherwise the sign-off dialog.
                if (receipt)
                    signOffDialog = std::make_unique<TF_yw_shhd>();
                else
                    signOffDialog = std::make_unique<TF_yw_thqs>();
                signOffDialog->fill(row);
                return Did{QStringLiteral("opened"), false};
            },
            false, {W(no)}};
}

Action Walk::cmdConfirmSignOff()
{
    if (!signOffDialog)
        return none();
    const QString no = signOffDialog->Edit1->text().trimmed();
    // The fees are drawn now from what the dialog shows, so the label shows the values that will
    // be typed.
    const std::array<double, 3> fees = signOffFees(
        {signOffDialog->edit21->value(), signOffDialog->edit22->value(), signOffDialog->edit23->value()});
    // (兰州) appears in the label when the goods' arrival lines are at 兰州.
    const bool there = count("select count(*) from 库存表 where 运单号=? and 单据类型='到货单' and Filiale1=?", {no, kThird}) > 0;
    return {QStringLiteral("签收确定%1 %2 费 %3/%4/%5").arg(there ? "(兰州)" : "", no, money(fees[0]), money(fees[1]), money(fees[2])),
            [this, no, fees](DbConnection &) {
                // The dialog is moved out of the member, so it is destroyed after this step and a
                // second confirm needs a new open.
                std::unique_ptr<SignOffDialog> d = std::move(signOffDialog);
                d->edit21->setValue(fees[0]);
                d->edit22->setValue(fees[1]);
                d->edit23->setValue(fees[2]);
                // The signer and the sign-off number are filled as the clerk would type them.
                d->Edit15->setText(QStringLiteral("李四"));
                d->Edit25->setText(QStringLiteral("QS-") + no);
                Msg::clearShown();
                // The model gets the fees only when 确定 succeeds.
                const bool ok = d->button1Click();
                Did did{ok ? QStringLiteral("ok") : Msg::lastText(), ok};
                if (ok)
                    did.money << signedEffect(no, fees);
                return did;
            },
            false, {W(no)}};
}

} // namespace walk
