/*
 * Builds the stock-in dialog shared by the cheque and invoice registers, taking its caption,
 * control object names, labels, kinds and refusal texts from the BoughtRegister it is given. The
 * constructor lays out the form, fills the clerk, branch, date and opening time, and proposes a
 * batch number. From then on, edits to the start and end numbers keep the size field current
 * through updateSize. bbSaveClick checks the fields in a fixed order and stops at the first
 * refusal; if all pass, it hands a Bought::StockIn to Bought::stockIn and turns each outcome into
 * a message. showBatch turns the same dialog into a view of a stored batch by disabling the save
 * action first.
 */
#include "journal/U_dj_zprk.h"
#include "journal/bought.h"
#include "journal/journal.h"
#include "shell/U_Qdck.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// QPointer clears itself when the dialog is destroyed, so a null value here means no such dialog
// is alive.
QPointer<TF_dj_zprk> F_dj_zprk;
QPointer<TF_dj_fpgm> F_dj_fpgm;

void GuardRangeNumber(QLineEdit *field, QWidget *window)
{
    // The last acceptable text, which a refused change goes back to.
    field->setProperty("goodText", field->text());
    // textChanged fires for programmatic setText as well as typing, so goodText follows every
    // acceptable value, including those showBatch writes.
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString &t) {
        // Empty is accepted so the field can be cleared. Digits beyond the 64-bit range fail
        // ParseRangeNumber and are refused like letters, e.g. twenty nines.
        if (t.isEmpty() || ParseRangeNumber(t, nullptr))
            field->setProperty("goodText", t);
    });
    // textEdited fires only for user edits, so only those are undone. Example: the field holds
    // "123" and the user types "12a"; goodText stays "123" and the text is put back.
    QObject::connect(field, &QLineEdit::textEdited, field, [field, window](const QString &t) {
        if (t.isEmpty() || ParseRangeNumber(t, nullptr))
            return;
        // setText emits textChanged but not textEdited, so restoring the text does not re-enter
        // this handler.
        field->setText(field->property("goodText").toString());
        Msg::information(DigitsOnlyMessage(), JournalTitleAsk(), window);
    });
}

namespace {
// Gives the control object name for a role, falling back when the register has no entry. Example:
// the invoice register maps "size" to "Edit10", so the size field is not named Edit4 there.
QString nameOf(const BoughtRegister &r, const char *role, const char *fallback)
{
    return r.stockInNames.value(QString::fromLatin1(role), QString::fromLatin1(fallback));
}
// Labels fall back to Chinese literals and so are read as UTF-8, while nameOf's fallbacks are
// ASCII object names.
QString labelFor(const BoughtRegister &r, const char *role, const char *fallback)
{
    return r.stockInLabels.value(QString::fromLatin1(role), QString::fromUtf8(fallback));
}
} // namespace

BoughtStockIn::BoughtStockIn(const BoughtRegister &r, QWidget *parent) : EntryDialog(r.stockInCaption, parent), m_r(r)
{
    setObjectName(r.invoice ? QStringLiteral("F_dj_fpgm") : QStringLiteral("F_dj_zprk"));
    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("入库"), [this] { bbSaveClick(); });
    bbjsq = addTool(QStringLiteral("bbjsq"), QStringLiteral("计算器"), [this] { bbjsqClick(); });
    // The calculator tool is shown only where CalculatorInstalled reports one.
    bbjsq->setVisible(CalculatorInstalled());
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });
    bbExit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));

    title = new QLabel(r.stockInTitle, this);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    title->setFont(f);
    // The title spans all four columns of row 0 of the form grid.
    form->addWidget(title, 0, 0, 1, 4);

    date1 = addDate(QStringLiteral("date1"), labelFor(r, "date", "入库日期"), 1, 0);
    date1->setAllowEmpty(true); // empty has its own refusal
    Edit1 = addLine(QStringLiteral("Edit1"), QStringLiteral("入库编号"), 1, 1);
    Edit1->setReadOnly(true);
    edit2 = addLine(QStringLiteral("edit2"), QStringLiteral("起始单号"), 2, 0);
    edit3 = addLine(QStringLiteral("edit3"), QStringLiteral("结束单号"), 2, 1);
    size = addLine(nameOf(r, "size", "Edit4"), labelFor(r, "size", "入库份数"), 3, 0);
    size->setReadOnly(true);
    prefix = addLine(nameOf(r, "prefix", "edit5"), QStringLiteral("单据前缀"), 3, 1);
    branch = new BranchScope(nameOf(r, "branch", "edit6"), nameOf(r, "branch", "edit6") + QStringLiteral("sub"), this);
    branch->sub->hide();
    place(branch, labelFor(r, "branch", "入库单位"), 4, 0);
    kind = addChoice(nameOf(r, "kind", "Edit7"), r.kindColumn, 4, 1);
    kind->addItems(r.kinds);
    // findText gives -1 when defaultKind is not among the kinds, which leaves no kind selected.
    // Both registers list their default.
    kind->setCurrentIndex(kind->findText(r.defaultKind));
    // With a bank line, remark lands on row 6 and clerk/opened on row 7; without one, remark is on
    // row 5 and clerk/opened on row 6.
    int row = 5;
    if (r.hasBank)
        bank = addLine(nameOf(r, "bank", "Edit8"), QStringLiteral("购买银行"), row++, 0, 2);
    remark = addLine(nameOf(r, "remark", "edit9"), labelFor(r, "remark", "入库备注"), row++, 0, 2);
    clerk = addLine(nameOf(r, "clerk", "edit10"), QStringLiteral("入库员"), row, 0);
    clerk->setReadOnly(true);
    opened = addLine(nameOf(r, "opened", "edit11"), QStringLiteral("入库时间"), row, 1);
    opened->setReadOnly(true);
    branchName = new QLineEdit(this);
    branchName->setObjectName(nameOf(r, "branchName", "edit12"));
    branchName->hide();
    // The Enter order follows the register: cheques put the branch code before the kind and add
    // the bank field.
    if (r.hasBank)
        setEnterOrder({date1, edit2, edit3, prefix, branch->code, kind, bank, remark});
    else
        setEnterOrder({date1, edit2, edit3, prefix, kind, branch->code, remark});

    GuardRangeNumber(edit2, this);
    GuardRangeNumber(edit3, this);
    // Either end changing recomputes the size from both ends.
    connect(edit2, &QLineEdit::textChanged, this, [this] { updateSize(); });
    connect(edit3, &QLineEdit::textChanged, this, [this] { updateSize(); });

    clerk->setText(FrmQdck->User_Name);
    branch->load();
    // Seeds the branch name from the user's own branch before any change signal is connected.
    branchName->setText(FrmQdck->Filiale1.trimmed());
    date1->setDate(DateEdit::today());
    opened->setText(ServerClock::timestamp());
    // Connected only after branch->load(), so filling the list does not run branchChange's query.
    connect(branch->code, &QComboBox::currentIndexChanged, this, [this] { branchChange(); });
    // Proposes a batch number as soon as the dialog opens, so Edit1 is normally filled when
    // saving.
    SeSkinButton3Click();
    setFixedSize(sizeHint());
}

void BoughtStockIn::SeSkinButton3Click() { Edit1->setText(Bought::nextBatchNumber(JournalDb(), m_r)); }

void BoughtStockIn::branchChange()
{
    // If the code has no row, the scalar is invalid and the previous name is kept.
    const QVariant name = JournalDb().scalar(QStringLiteral("select 单位名称 from 单位设置 where 单位编码=?"),
                                             {branch->branchCode().trimmed()});
    if (name.isValid())
        branchName->setText(name.toString().trimmed());
}

void BoughtStockIn::updateSize()
{
    qint64 start = 0, end = 0;
    // Both ends must parse. Example: "1001" and "1050" give "50", while "1050" and "1001" give
    // "-48"; bbSaveClick refuses the reversed range later.
    if (ParseRangeNumber(edit2->text().trimmed(), &start) && ParseRangeNumber(edit3->text().trimmed(), &end))
        size->setText(RangeSize(start, end));
    else
        size->clear();
}

void BoughtStockIn::bbjsqClick() { StartCalculator(); }

// bbSave is disabled first, so bbSaveClick returns at its first check and nothing from this view
// is saved.
void BoughtStockIn::showBatch(const DataSet &row)
{
    bbSave->setEnabled(false);
    date1->setText(row.text(QStringLiteral("入库日期")));
    opened->setText(row.text(QStringLiteral("入库时间")));
    Edit1->setText(row.trimmed(QStringLiteral("入库编号")));
    edit2->setText(row.trimmed(QStringLiteral("起始单号")));
    edit3->setText(row.trimmed(QStringLiteral("结束单号")));
    // Written after edit2 and edit3, whose changes have already run updateSize, so the stored size
    // replaces the recomputed one.
    size->setText(row.trimmed(m_r.sizeColumn));
    prefix->setText(row.trimmed(QStringLiteral("单据前缀")));
    remark->setText(row.trimmed(QStringLiteral("入库备注")));
    clerk->setText(row.trimmed(QStringLiteral("入库员")));
    setFieldText(kind, row.trimmed(m_r.kindColumn));
    if (bank)
        bank->setText(row.trimmed(QStringLiteral("购买银行")));
    const QString code = row.trimmed(QStringLiteral("单位编码"));
    // A code missing from the user's branch list is appended, so a batch of another branch still
    // shows its code.
    if (!branch->choose(code) && !code.isEmpty()) {
        branch->code->addItem(code, code);
        branch->code->setCurrentIndex(branch->code->count() - 1);
    }
    branchName->setText(row.trimmed(QStringLiteral("单位名称")));
}

// Emptiness is checked before parsing, so an empty start gets the register's own message rather
// than the digits-only one.
bool BoughtStockIn::bbSaveClick()
{
    if (!bbSave->isEnabled() || !checkInputText())
        return false;
    const QString t = JournalTitleSystem();
    const QString startText = edit2->text().trimmed();
    const QString endText = edit3->text().trimmed();
    if (date1->isEmptyDate())
        return refuse(m_r.stockInChecks[0], date1, t);
    if (startText.isEmpty())
        return refuse(m_r.stockInChecks[1], edit2, t);
    if (endText.isEmpty())
        return refuse(m_r.stockInChecks[2], edit3, t);
    if (Edit1->text().trimmed().isEmpty())
        return refuse(m_r.stockInChecks[3], Edit1, t);
    qint64 start = 0, end = 0;
    if (!ParseRangeNumber(startText, &start))
        return refuse(DigitsOnlyMessage(), edit2, JournalTitleAsk());
    if (!ParseRangeNumber(endText, &end))
        return refuse(DigitsOnlyMessage(), edit3, JournalTitleAsk());
    if (end < start)
        return refuse(QStringLiteral("结束单号不能小于起始单号！"), edit3, t);
    // A leading zero would be lost once the number is held as qint64; for example, "0123" would
    // become 123. Such zeros therefore belong in the prefix.
    if (startText.startsWith(u'0'))
        return refuse(QStringLiteral("起始单号首位数字不能为0，如为0请把0写入单据前缀中！"), edit2, t);
    if (endText.startsWith(u'0'))
        return refuse(QStringLiteral("结束单号首位数字不能为0，如为0请把0写入单据前缀中！"), edit3, t);

    Bought::StockIn s;
    s.date = date1->text();
    s.batch = Edit1->text().trimmed();
    s.start = start;
    s.end = end;
    s.prefix = prefix->text().trimmed();
    s.remark = remark->text().trimmed();
    s.clerk = clerk->text().trimmed();
    s.kind = kind->currentText().trimmed();
    // The bank is empty for registers without a bank field.
    s.bank = bank ? bank->text().trimmed() : QString();
    s.branch = branch->branchCode().trimmed();
    s.branchName = branchName->text().trimmed();
    // Outcomes that point at one end focus that field; RangeInside, NumberCollides and BatchTaken
    // focus none.
    switch (Bought::stockIn(JournalDb(), m_r, s)) {
    case Bought::StockInOutcome::StartTaken: return refuse(m_r.rangeTaken, edit2, t);
    case Bought::StockInOutcome::EndTaken: return refuse(m_r.rangeTaken, edit3, t);
    case Bought::StockInOutcome::RangeInside:
    case Bought::StockInOutcome::NumberCollides: return refuse(m_r.rangeTaken, nullptr, t);
    case Bought::StockInOutcome::BatchTaken: return refuse(BatchNumberTakenMessage(), nullptr, t);
    case Bought::StockInOutcome::Saved: break;
    }
    // The dialog closes with accept only after a Saved outcome.
    Msg::information(m_r.stockInDone, t, this);
    accept();
    return true;
}

// Each subclass only picks the register; all behaviour is in BoughtStockIn.
TF_dj_zprk::TF_dj_zprk(QWidget *parent) : BoughtStockIn(ChequeRegister(), parent) {}
TF_dj_fpgm::TF_dj_fpgm(QWidget *parent) : BoughtStockIn(InvoiceRegister(), parent) {}
