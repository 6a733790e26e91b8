/*
 * Builds the commission calculator over the opener's local 发货单 rows that are ticked, carry its
 * window key and have an unsettled commission flag. A scheme picked in edita loads its method and
 * rate into read-only boxes. 计算 runs the method's formula over those rows in one local UPDATE and
 * remembers the scheme in m_applied, and amounts typed in the grid are posted to the local rows.
 * 确定 or 调整 then reads the rows back, marks which amounts still match the applied scheme, and hands
 * them to ledger::setCommissions on DM->ADOAccess. It then unticks the written rows locally, tells
 * the opener and closes.
 */
#include "settlement/U_cw_jstc.h"
#include "shell/DM.h"
#include "platform/db/dataset.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

// Each global is assigned by the constructor to the last calculator built under that name; being a
// QPointer it reads as null once that dialog is deleted.
QPointer<CommissionCalculator> F_cw_jstc;
QPointer<CommissionCalculator> F_cw_daisdjstc;

namespace {

// Turns a UTF-8 literal into a QString; used for the rate boxes' object names taken from the
// static char table.
QString jz(const char *s) { return QString::fromUtf8(s); }
// Caption of each information box this dialog shows.
const QString kCalcInfo = QStringLiteral("提示信息");

// The working set of a window: its ticked rows whose commission is unsettled.
QString workingWhere()
{
    // Two placeholders, bound in this order: the opener's window key, then ledger::unsettled().
    // The flag column goes through ledger::flagSql before it is compared. A caller that puts a
    // formula with its own placeholder before this WHERE must bind the formula's rate first.
    return QStringLiteral(" WHERE 窗口=? AND xz=1 AND %1=?").arg(ledger::flagSql(QStringLiteral("提成核销标志")));
}

} // namespace

// Builds the tools, the scheme panel and the grid, sets the buttons for the mode, registers itself
// in its global, then loads the working rows. m_openerObject is a QPointer to the opener's
// QObject, so windowKey and write can tell when the opener has been deleted.
CommissionCalculator::CommissionCalculator(ledger::Ledger l, const QString &global, CommissionOpener *opener,
                                           Mode mode, QWidget *parent)
    : EntryDialog(QStringLiteral("计算业务提成"), parent), m_ledger(l), m_global(global), m_opener(opener),
      m_openerObject(opener ? opener->openerObject() : nullptr)
{
    setObjectName(global);
    // Each tool's lambda calls its click method, and those methods check the action's enabled
    // state again.
    bbjis = addTool(QStringLiteral("bbjis"), QStringLiteral("计算"), [this] { bbjisClick(); });
    bbtiaoz = addTool(QStringLiteral("bbtiaoz"), QStringLiteral("调整"), [this] { bbtiaozClick(); });
    bbxg = addTool(QStringLiteral("bbxg"), QStringLiteral("修改方案"), [this] { bbxgClick(); });
    bbYes = addTool(QStringLiteral("bbYes"), QStringLiteral("确定"), [this] { bbYesClick(); });
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });

    auto *scheme = new QGroupBox(QStringLiteral("方案信息"), this);
    auto *sg = new QGridLayout(scheme);
    sg->addWidget(new QLabel(QStringLiteral("方案名称"), scheme), 0, 0);
    edita = new ComboEdit(scheme);
    edita->setObjectName(QStringLiteral("edita"));
    edita->setEditable(true);
    edita->setMinimumWidth(180);
    // Every scheme as the server returns them, stopped ones too.
    for (const auto &r : DM->ADOAccess.query(QStringLiteral("SELECT 方案名称 FROM 业务提成资料 ORDER BY ID")).rows)
        edita->addItem(r.value(0).toString().trimmed());
    // No scheme is preselected, so the rate boxes stay at zero and the hidden method text stays
    // empty until a name is chosen.
    edita->setCurrentIndex(-1);
    edita->setEditText(QString());
    sg->addWidget(edita, 0, 1, 1, 2);
    // One radio button and one rate box per method, in the order methods() returns. Both start
    // disabled, and only editaChange checks and enables the pair of the loaded method.
    const auto &methods = TF_sz_srtc::methods();
    // Rate boxes take these object names by position: the first method's box is Edit4, the second
    // Edit7, and so on.
    static const char *const rateNames[] = {"Edit4", "Edit7", "Edit5", "Edit8", "Edit6"};
    for (int i = 0; i < methods.size(); ++i) {
        auto *rb = new QRadioButton(methods[i].name, scheme);
        rb->setObjectName(QStringLiteral("RButton%1").arg(i + 1));
        rb->setEnabled(false);
        RButtons << rb;
        auto *rate = new AmountEdit(2, scheme);
        rate->setObjectName(jz(rateNames[i]));
        rate->setReadOnly(true);
        rate->setValue(0);
        rate->setEnabled(false);
        rates << rate;
        sg->addWidget(rb, i + 1, 0);
        sg->addWidget(rate, i + 1, 1);
        sg->addWidget(new QLabel(methods[i].unit, scheme), i + 1, 2);
    }
    sg->addWidget(new QLabel(QStringLiteral("注：实际收入 = 运单总金额 -- 佣金"), scheme), methods.size() + 1, 0, 1, 3);
    // Hidden holder of the loaded method's name. rate() and compute() find the method by this
    // text, so an empty text means no scheme is loaded.
    method = new QLineEdit(scheme);
    method->setObjectName(QStringLiteral("method"));
    method->hide();
    form->addWidget(scheme, 0, 0);

    auto *info = new QGroupBox(QStringLiteral("提成信息"), this);
    auto *il = new QVBoxLayout(info);
    // The working set lives on the local connection DM->ADOACC; the server is reached only in
    // write, through ledger::setCommissions.
    working = new DataSet(&DM->ADOACC, this);
    working->setObjectName(QStringLiteral("ADO_SQL"));
    working->setTable(QStringLiteral("发货单"), QStringLiteral("ID"));
    MainGrid = new DataGrid(info);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    MainGrid->setDataSet(working);
    // Only the amount is typed over, in place, posted to the local row.
    MainGrid->setColumns({GridColumn::text(QStringLiteral("运单号")).count(QStringLiteral("票数: 0")).lock(),
                          GridColumn::text(QStringLiteral("业务员")).lock(),
                          GridColumn::number(QStringLiteral("总数量"), QStringLiteral("件数")).sum().lock(),
                          GridColumn::number(QStringLiteral("运单总金额"), QStringLiteral("总金额")).sum().lock(),
                          GridColumn::number(QStringLiteral("实际收入")).sum().lock(),
                          GridColumn::number(QStringLiteral("本单毛利"), QStringLiteral("毛利")).sum().lock(),
                          GridColumn::number(QStringLiteral("提成金额")).sum()});
    // Editing is switched on for the whole grid, but every column except 提成金额 is locked.
    MainGrid->setEditable(true);
    il->addWidget(MainGrid);
    form->addWidget(info, 0, 1);
    Label7 = new QLabel(QStringLiteral("提示：计算提成后，可对单票进行微调，直接在提成金额栏目下输入金额即可。"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    form->addWidget(Label7, 1, 0, 1, 2);
    form->setColumnStretch(1, 1);

    // Start with everything but 计算 off, then open what the mode needs. Calculate offers 计算 and 确定;
    // Adjust offers only 调整, whose write runs the formula itself. 修改方案 waits until a scheme name
    // is entered.
    bbtiaoz->setEnabled(false);
    bbxg->setEnabled(false);
    bbYes->setEnabled(false);
    if (mode == Mode::Calculate) {
        bbYes->setEnabled(true);
    } else {
        bbYes->setEnabled(false);
        bbjis->setEnabled(false);
        Label7->setText(QStringLiteral("提示：调整提成时，可改变提成方案，也可直接在提成金额栏目下输入金额。"));
        bbtiaoz->setEnabled(true);
    }
    // Connected only after the combo is filled and cleared. Adding the first item makes it current
    // and emits currentTextChanged, so connecting earlier would run the scheme lookup during
    // construction.
    connect(edita, &QComboBox::currentTextChanged, this, [this] { editaChange(); });
    (global == QStringLiteral("F_cw_daisdjstc") ? F_cw_daisdjstc : F_cw_jstc) = this;
    // The working rows are read with whatever window key the opener gives at this moment.
    loadWorking();
    logAction(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"));
    resize(980, 520);
}

CommissionCalculator::~CommissionCalculator() = default;

// Opens the working rows in blocks sorted by 运单号. Each grid column marked Sum is named in q.sums,
// so the footers cover rows not yet fetched.
void CommissionCalculator::loadWorking()
{
    // Thousands of rows: read as the grid scrolls, the footers from one aggregate.
    BlockQuery q;
    q.table = QStringLiteral("发货单");
    q.where = workingWhere();
    q.params = {windowKey(), ledger::unsettled()};
    q.sortKey = QStringLiteral("运单号");
    for (const GridColumn &c : MainGrid->columns())
        if (c.summary == GridColumn::Sum)
            q.sums << c.field;
    working->openBlocks(q);
}

QString CommissionCalculator::windowKey() const
{
    // Empty when no opener was given or its QObject has been deleted; the QPointer is checked
    // before the raw pointer is used.
    return m_openerObject && m_opener ? m_opener->localWindowKey() : QString();
}

// Loads the first row of the named scheme. 修改方案 is enabled for any non-empty name, even one the
// table does not hold. A name with no rows, or with a method not found in methods(), returns
// without touching the boxes, so the method and rate loaded before stay in force.
void CommissionCalculator::editaChange()
{
    const QString name = edita->currentText().trimmed();
    bbxg->setEnabled(!name.isEmpty());
    const RowSet rs = DM->ADOAccess.query(
        QStringLiteral("SELECT 提成名称, 提成比列 FROM 业务提成资料 WHERE 方案名称=? ORDER BY ID"), {name});
    if (rs.rows.isEmpty())
        return;
    const QString m = rs.rows.first().value(0).toString().trimmed();
    const auto &methods = TF_sz_srtc::methods();
    // If two methods share a name, the last one wins.
    int at = -1;
    for (int i = 0; i < methods.size(); ++i)
        if (methods[i].name == m)
            at = i;
    // A scheme of no known method leaves what was loaded.
    if (at < 0)
        return;
    // Only the loaded method's pair is checked and enabled, and the other boxes are zeroed. With
    // five methods, loading a scheme of the third method at rate 3 leaves the boxes at 0, 0, 3, 0,
    // 0.
    for (int i = 0; i < methods.size(); ++i) {
        RButtons[i]->setChecked(i == at);
        rates[i]->setEnabled(i == at);
        if (i != at)
            rates[i]->setValue(0);
    }
    rates[at]->setValue(rs.rows.first().value(1).toDouble());
    // Set last, because rate() and compute() go by this text.
    method->setText(m);
}

// Returns the box of the first method whose name equals the hidden method text, or 0 when no
// scheme is loaded.
double CommissionCalculator::rate() const
{
    const auto &methods = TF_sz_srtc::methods();
    for (int i = 0; i < methods.size(); ++i)
        if (methods[i].name == method->text())
            return rates[i]->value();
    return 0;
}

// Builds the SQL expression of a scheme with one placeholder for the rate. For a base column B,
// percent and rate 5 it gives CAST(? AS REAL)*COALESCE(B,0)/100.0, so a row with B = 200 gets 10.
// An empty base gives the flat rate on every row, and a null figure counts as 0.
QString CommissionCalculator::formulaSql(const ledger::CommissionScheme &s)
{
    QString amount = QStringLiteral("CAST(? AS REAL)");
    if (!s.base.isEmpty())
        amount += QStringLiteral("*COALESCE(%1,0)").arg(s.base);
    if (s.percent)
        amount += QStringLiteral("/100.0");
    return amount;
}

bool CommissionCalculator::compute()
{
    // When two methods share a name, the last one found is used.
    const TF_sz_srtc::Method *m = nullptr;
    for (const TF_sz_srtc::Method &candidate : TF_sz_srtc::methods())
        if (candidate.name == method->text())
            m = &candidate;
    if (!m)
        return false;
    // The formula in one statement over the working rows, unrounded.
    const ledger::CommissionScheme scheme{m->base, m->percent, rate()};
    const QString amount = formulaSql(scheme);
    // The expression appears twice in the SET, so the rate is bound twice before the two WHERE
    // parameters. Every working row's balance is made equal to its new amount, and its paid amount
    // is reset to 0.
    DM->ADOACC.exec(QStringLiteral("UPDATE 发货单 SET 提成金额=%1, 提成余额=%1, 已付提成=0").arg(amount) + workingWhere(),
                    {scheme.rate, scheme.rate, windowKey(), ledger::unsettled()});
    // Recorded only after the update succeeds in running, so write can tell amounts that still
    // equal this scheme's result from typed ones.
    m_applied = scheme;
    // Reloading resets the cursor, so the old position is kept. Blocks are then fetched until that
    // position is loaded or none remain; if row 350 was current, fetching continues until more
    // than 350 rows are loaded, and the cursor moves back to it.
    const int at = working->recNo();
    loadWorking();
    while (at >= working->recordCount() && working->canFetchMore())
        working->fetchMore();
    if (at >= 0 && at < working->recordCount())
        working->moveTo(at);
    return true;
}

bool CommissionCalculator::bbjisClick()
{
    if (!compute()) {
        Msg::information(QStringLiteral("请先选择提成方案！"), kCalcInfo, this);
        return false;
    }
    Msg::information(QStringLiteral("业务提成计算成功！"), kCalcInfo, this);
    return true;
}

void CommissionCalculator::setAmount(int row, double amount)
{
    // A row the dataset cannot move to is ignored. Otherwise the value is posted to the local row
    // only, and write later sends it as typed unless it lies within 0.005 of the applied formula.
    if (!working->moveTo(row))
        return;
    working->edit();
    working->setValue(QStringLiteral("提成金额"), amount);
    working->post();
}

bool CommissionCalculator::write(bool adjusting)
{
    // 调整 reapplies the loaded method to every working row first, replacing amounts typed since. If
    // no method is loaded, compute returns false and m_applied stays as it was.
    if (adjusting)
        compute();
    // The whole working set as the local rows hold it. An amount that is
    // still the last scheme's on the copy's figures is worked out again on
    // the server row the write takes (its figures may have changed since the
    // copy); an amount typed over goes as typed.
    const QString key = windowKey();
    // With no applied scheme, every amount counts as typed. With one, the CASE marks a row 1 when
    // its amount is within 0.005 of the formula on that row's local figures: a formula result of
    // 10.004 stored unchanged gives 1, and a typed 12 gives 0.
    QString byScheme = QStringLiteral("0");
    QVariantList params;
    if (m_applied) {
        byScheme = QStringLiteral("CASE WHEN ABS(COALESCE(提成金额,0)-(%1))<0.005 THEN 1 ELSE 0 END")
                       .arg(formulaSql(*m_applied));
        // The rate is bound first because the CASE sits in the SELECT list, ahead of the WHERE's
        // key and flag.
        params << m_applied->rate;
    }
    params << key << ledger::unsettled();
    QList<ledger::CommissionEntry> entries;
    for (const auto &row : DM->ADOACC.query(QStringLiteral("SELECT 运单号, 提成金额, %1 FROM 发货单").arg(byScheme) +
                                                 workingWhere() + QStringLiteral(" ORDER BY 运单号, ID"),
                                             params)
                               .rows)
        entries.append({row.value(0).toString(), row.value(1).toDouble(), row.value(2).toInt() == 1});
    // The server side decides each document. result.written, result.amounts and result.bases carry
    // what was stored; result.refused lists documents that were not saved; result.standing lists
    // server rows for the opener to show. An absent scheme is passed as a default-constructed one.
    const ledger::CommissionResult result = ledger::setCommissions(
        DM->ADOAccess, m_ledger, entries, m_applied.value_or(ledger::CommissionScheme{}),
        {QString(), adjusting ? QStringLiteral("调整业务提成") : QStringLiteral("计算业务提成"),
         adjusting ? QStringLiteral("调整") : QStringLiteral("计算"), windowTitle()});
    m_refused = result.refused;
    // The written rows take the amounts stored (and the figures they stood
    // on) and leave the working set; those refused (paid or settled since
    // the copy) stay ticked and show the server's row, not an amount never
    // saved.
    {
        // All local updates go in one transaction, committed after the loop. Written rows get
        // xz=0, which drops them from the working set, while refused rows keep their tick.
        Transaction tx(DM->ADOACC);
        const QString base = m_applied ? m_applied->base : QString();
        const QString sets = QStringLiteral("xz=0, 提成金额=?, 提成余额=?, 已付提成=0");
        const QString where = QStringLiteral(" WHERE 窗口=? AND 运单号=?");
        PreparedStatement written(DM->ADOACC, QStringLiteral("UPDATE 发货单 SET ") + sets + where);
        std::unique_ptr<PreparedStatement> withFigure;
        if (!base.isEmpty())
            withFigure = std::make_unique<PreparedStatement>(
                DM->ADOACC, QStringLiteral("UPDATE 发货单 SET %1, %2=?").arg(sets, base) + where);
        for (const QString &no : result.written) {
            const double amount = result.amounts.value(no);
            if (withFigure && result.bases.contains(no))
                withFigure->exec({amount, amount, result.bases.value(no), key, no});
            else
                written.exec({amount, amount, key, no});
        }
        tx.commit();
    }
    // Disabled before closing, so reject no longer offers to save.
    bbYes->setEnabled(false);
    // The opener is told only while its QObject still exists.
    if (m_openerObject && m_opener) {
        if (!result.standing.isEmpty())
            m_opener->showServerRows(result.standing);
        m_opener->calculatorWrote();
    }
    // Calculate mode with nothing refused closes without a message.
    QString text = adjusting ? QStringLiteral("业务提成调整成功！") : QString();
    if (!m_refused.isEmpty()) {
        if (!text.isEmpty())
            text += u'\n';
        text += QStringLiteral("以下运单提成已核销或运单不存在，未保存：\n") + m_refused.join(QStringLiteral("、"));
    }
    if (!text.isEmpty())
        Msg::information(text, kCalcInfo, this);
    // Closes as accepted and logs the exit here, because reject is bypassed. write returns true
    // even when some documents were refused.
    closeQuietly();
    logAction(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出"));
    return true;
}

bool CommissionCalculator::bbYesClick()
{
    // Checked again so a call while 确定 is off, as in Adjust mode or after a write, does nothing.
    if (!bbYes->isEnabled())
        return false;
    return write(false);
}

bool CommissionCalculator::bbtiaozClick()
{
    if (!bbtiaoz->isEnabled())
        return false;
    return write(true);
}

bool CommissionCalculator::bbxgClick()
{
    if (!bbxg->isEnabled())
        return false;
    // Opens the scheme editor for the text now in edita, whether or not it names a stored scheme.
    return EditCalculatorScheme(this, edita->currentText());
}

void CommissionCalculator::closeQuietly()
{
    // Once set, any later reject returns at once, so closing after a write neither asks nor logs
    // again.
    m_closing = true;
    QDialog::done(QDialog::Accepted);
}

void CommissionCalculator::reject()
{
    if (m_closing)
        return;
    // While 确定 is enabled, closing asks whether to save. 是 runs the same write as 确定, and that
    // write closes the dialog itself. In Calculate mode this prompt appears even when 计算 was never
    // run.
    if (bbYes->isEnabled()) {
        if (Msg::question(QStringLiteral("您还没有保存计算结果，请单击 [是] 保存，单击 [否] 退出！"), QStringLiteral("提示"),
                          this, Msg::Icon::Information)) {
            write(false);
            return;
        }
        // 否: the amounts stay in the local rows only, and no exit is logged.
        m_closing = true;
        QDialog::reject();
        return;
    }
    // Reached in Adjust mode, or once 确定 has been disabled by a write.
    m_closing = true;
    logAction(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出"));
    QDialog::reject();
}
