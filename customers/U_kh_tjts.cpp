/*
 * Adds or changes one complaint in 投诉档案. The customer block is filled from CustomerPicker. The
 * waybill block is read-only and filled from 发货单 by lookupWaybill using the 工作单号, which also sets
 * 保险标识. openNew proposes a number from the 投诉序号 document counter. openChange loads the list's
 * current row through loadChange, which disables save and enables modify. bbSaveClick inserts the
 * row and advances the counter; bbModifyClick updates it and moves the handling notes when the
 * number changes.
 */
#include "customers/U_kh_tjts.h"
#include "customers/U_kh_khts.h"
#include "customers/party.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/memoedit.h"
#include "shell/U_Qdck.h"
#include "shell/customerpicker.h"
#include "system/common.h"
#include "system/docnumber.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

QPointer<TF_kh_tjts> F_kh_tjts;

namespace {
// Used both by the pre-check and by the UniqueNumber passed to insert and update, so a duplicate
// shows the same text wherever it is caught.
const QString kDuplicate = QStringLiteral("注意：投诉序号重复，不能保存");

// The waybill block: caption and the 发货单 column it shows.
const QList<QPair<QString, QString>> &waybillColumns()
{
    // The order matters: lookupWaybill selects the second items in this order and reads the result
    // back by position. The first item is the caption and the key into m_waybill; for example 总件数
    // shows the 发货单 column 总数量.
    static const QList<QPair<QString, QString>> cols{
        {QStringLiteral("品名"), QStringLiteral("品名")},         {QStringLiteral("总件数"), QStringLiteral("总数量")},
        {QStringLiteral("总重量"), QStringLiteral("总重量")},     {QStringLiteral("包装"), QStringLiteral("包装")},
        {QStringLiteral("发货地址"), QStringLiteral("发货地址")}, {QStringLiteral("收货地址"), QStringLiteral("收货地址")},
        {QStringLiteral("结算备注"), QStringLiteral("结算备注")}, {QStringLiteral("派送商"), QStringLiteral("派送商")},
        {QStringLiteral("托运方式"), QStringLiteral("托运方式")}, {QStringLiteral("始发站"), QStringLiteral("始发站")},
        {QStringLiteral("目的站"), QStringLiteral("目的站")},     {QStringLiteral("主承运方"), QStringLiteral("主承运方")},
        {QStringLiteral("结算方式"), QStringLiteral("付款方式")}, {QStringLiteral("实际费用"), QStringLiteral("运单总金额")},
        {QStringLiteral("保险金额"), QStringLiteral("保险金额")}, {QStringLiteral("签收人"), QStringLiteral("回单签收人")},
        {QStringLiteral("受理时间"), QStringLiteral("制单时间")}, {QStringLiteral("签收日期"), QStringLiteral("签收日期")}};
    return cols;
}

} // namespace

QStringList TF_kh_tjts::waybillCaptions()
{
    QStringList out;
    for (const auto &c : waybillColumns())
        out << c.first;
    return out;
}

TF_kh_tjts::TF_kh_tjts(TF_kh_khts *list, QWidget *parent) : RecordDialog(QStringLiteral("添加投诉"), list, parent)
{
    setObjectName(QStringLiteral("F_kh_tjts"));
    auto *customer = new QGroupBox(QStringLiteral("客户信息"), this);
    auto *cg = new QGridLayout(customer);
    bbKehu = new QPushButton(QStringLiteral("客户"), customer);
    bbKehu->setObjectName(QStringLiteral("bbKehu"));
    bbKehu->setAutoDefault(false);
    // The button is enabled only when the customer picker is available.
    bbKehu->setEnabled(CustomerPicker::available());
    connect(bbKehu, &QPushButton::clicked, this, [this] { customerClick(); });
    Edit1 = new QLineEdit(customer);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    cg->addWidget(bbKehu, 0, 0);
    cg->addWidget(Edit1, 0, 1, 1, 3);
    Edit2 = LineInGroup(cg, customer, QStringLiteral("Edit2"), QStringLiteral("联系人"), 0, 2);
    Edit3 = LineInGroup(cg, customer, QStringLiteral("Edit3"), QStringLiteral("联系方式"), 1, 0);
    edit51 = LineInGroup(cg, customer, QStringLiteral("edit51"), QStringLiteral("传真"), 1, 1);
    Edit7 = LineInGroup(cg, customer, QStringLiteral("Edit7"), QStringLiteral("邮编"), 1, 2);
    Edit5 = LineInGroup(cg, customer, QStringLiteral("Edit5"), QStringLiteral("联系地址"), 2, 0, 2);
    Edit6 = LineInGroup(cg, customer, QStringLiteral("Edit6"), QStringLiteral("E-mail"), 2, 2);
    // Holds the customer code, which is set only by takeCustomer or loadChange.
    Edita = new QLineEdit(customer);
    Edita->setObjectName(QStringLiteral("Edita"));
    Edita->hide();
    form->addWidget(customer, 0, 0, 1, 6);

    auto *content = new QGroupBox(QStringLiteral("投诉内容"), this);
    auto *tg = new QGridLayout(content);
    sglx = new ComboEdit(content);
    PlaceInGroup(tg, sglx, QStringLiteral("sglx"), QStringLiteral("事故类型"), 0, 0);
    sglx->addItems(TF_kh_khts::complaintTypes());
    // Starts with no type, so the save check requires the user to choose one.
    sglx->setCurrentIndex(-1);
    gzdh = LineInGroup(tg, content, QStringLiteral("gzdh"), QStringLiteral("工作单号"), 0, 1);
    QAction *look = gzdh->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    look->setObjectName(QStringLiteral("gzdh_button"));
    connect(look, &QAction::triggered, this, [this] { lookupWaybill(); });
    sldw = new ComboEdit(content);
    PlaceInGroup(tg, sldw, QStringLiteral("sldw"), QStringLiteral("受理单位"), 0, 2);
    FillBranchChoice(sldw);
    // Disabled for the user; loadChange sets its text from the stored row.
    sldw->setEnabled(false);
    btsr = LineInGroup(tg, content, QStringLiteral("btsr"), QStringLiteral("被投诉人"), 1, 0);
    tsly = new ComboEdit(content);
    PlaceInGroup(tg, tsly, QStringLiteral("tsly"), QStringLiteral("投诉来源"), 1, 1);
    tsly->addItems({QStringLiteral("电话"), QStringLiteral("网络")});
    saje = new AmountEdit(2, content);
    PlaceInGroup(tg, saje, QStringLiteral("saje"), QStringLiteral("涉案金额"), 1, 2);
    saje->setGrouping(true);
    saje->setValue(0);
    tsrq = new DateEdit(content);
    PlaceInGroup(tg, tsrq, QStringLiteral("tsrq"), QStringLiteral("投诉日期"), 2, 0);
    tsrq->setDate(DateEdit::today());
    tsdd = LineInGroup(tg, content, QStringLiteral("tsdd"), QStringLiteral("投诉地点"), 2, 1);
    tszt = LineInGroup(tg, content, QStringLiteral("tszt"), QStringLiteral("投诉状态"), 2, 2);
    tszt->setReadOnly(true);
    // bbSaveClick stores 新投诉 whatever this box shows; only a change writes the box's text back.
    tszt->setText(QStringLiteral("新投诉"));
    bxbs = LineInGroup(tg, content, QStringLiteral("bxbs"), QStringLiteral("保险标识"), 3, 0);
    // Set only by lookupWaybill, from the waybill's 保险费.
    bxbs->setEnabled(false);
    sgjg = new MemoEdit(content);
    PlaceInGroup(tg, sgjg, QStringLiteral("sgjg"), QStringLiteral("事故经过"), 4, 0, 3);
    sgjg->setMaximumHeight(70);
    tsyq = new MemoEdit(content);
    PlaceInGroup(tg, tsyq, QStringLiteral("tsyq"), QStringLiteral("投诉要求"), 5, 0, 3);
    tsyq->setMaximumHeight(70);
    form->addWidget(content, 1, 0, 1, 6);

    auto *waybill = new QGroupBox(this);
    auto *wg = new QGridLayout(waybill);
    int i = 0;
    for (const auto &c : waybillColumns()) {
        // Three fields per row: entry i goes to row i/3 and column i%3, so i = 4 lands on row 1,
        // column 1. The object names run yd1 to yd18.
        QLineEdit *e = LineInGroup(wg, waybill, QStringLiteral("yd%1").arg(i + 1), c.first, i / 3, i % 3);
        e->setEnabled(false);
        m_waybill.insert(c.first, e);
        ++i;
    }
    // After the loop i equals the 18 entries, so the number goes on row 6, below the last full
    // row.
    tsxh = LineInGroup(wg, waybill, QStringLiteral("tsxh"), QStringLiteral("投诉序号"), i / 3, 0);
    Check1 = new QCheckBox(QStringLiteral("作废"), waybill);
    Check1->setObjectName(QStringLiteral("Check1"));
    // The void flag can only be set in change mode.
    Check1->setEnabled(false);
    wg->addWidget(Check1, i / 3, 3);
    form->addWidget(waybill, 2, 0, 1, 6);

    jlr = addLine(QStringLiteral("jlr"), QStringLiteral("记录人"), 3, 0);
    dw = addLine(QStringLiteral("dw"), QStringLiteral("单位"), 3, 1);
    czsj = addLine(QStringLiteral("czsj"), QStringLiteral("操作时间"), 3, 2);
    for (QLineEdit *e : {jlr, dw, czsj})
        e->setReadOnly(true);
    jlr->setText(FrmQdck->User_Name);
    dw->setText(FrmQdck->Filiale1ID);
    // The time is shown to the minute and is stored as this text.
    czsj->setText(ServerClock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm")));

    bbSave = addButton(QStringLiteral("bbSave"), QStringLiteral("保存(&S)"), [this] { bbSaveClick(); });
    bbModify = addButton(QStringLiteral("bbModify"), QStringLiteral("修改(&M)"), [this] { bbModifyClick(); });
    bbExit = addButton(QStringLiteral("bbExit"), QStringLiteral("退出(&Q)"), [this] { reject(); });
    // Stays off until loadChange switches the dialog to change mode.
    bbModify->setEnabled(false);
    setEnterOrder({Edit1, Edit2, Edit3, edit51, Edit7, Edit5, Edit6, sglx, gzdh, btsr, tsly, saje, tsrq, tsdd, tsxh});
    // Runs after tsrq is set to today, because the proposal depends on the date text.
    proposeNumber();
}

void TF_kh_tjts::proposeNumber()
{
    // ApplyProposal combines the counter's next number for this date with whatever tsxh already
    // holds.
    tsxh->setText(ApplyProposal(NextDocumentNumber(QStringLiteral("投诉序号"), tsrq->text().trimmed()), tsxh->text()));
}

void TF_kh_tjts::openNew(TF_kh_khts *list)
{
    // The dialog lives on the stack, so F_kh_tjts points to it only while showModal runs; its
    // QPointer clears once the dialog is destroyed.
    TF_kh_tjts dlg(list);
    F_kh_tjts = &dlg;
    dlg.showModal();
}

void TF_kh_tjts::openChange(TF_kh_khts *list)
{
    TF_kh_tjts dlg(list);
    F_kh_tjts = &dlg;
    // Loads before the dialog is shown and replaces the number the constructor proposed.
    dlg.loadChange();
    dlg.showModal();
}

void TF_kh_tjts::loadChange()
{
    takeListRow();
    const DataSet *row = m_list->CDS_SQL;
    const auto t = [row](const char *c) { return row->trimmed(QString::fromUtf8(c)); };
    bbSave->setEnabled(false);
    bbModify->setEnabled(true);
    Check1->setEnabled(true);
    tsxh->setText(t("投诉序号"));
    Edit1->setText(t("客户名称"));
    Edita->setText(t("客户编码"));
    Edit2->setText(t("联系人"));
    setFieldText(sglx, t("投诉类型"));
    Edit3->setText(t("联系方式"));
    Edit5->setText(t("联系地址"));
    Edit6->setText(t("Email"));
    Edit7->setText(t("邮编"));
    edit51->setText(t("传真"));
    gzdh->setText(t("工作单号"));
    btsr->setText(t("被投诉人"));
    saje->setValue(AmountEdit::parse(t("涉案金额")));
    tsdd->setText(t("投诉地点"));
    tszt->setText(t("投诉状态"));
    tsrq->setText(t("投诉日期"));
    sldw->setEditText(t("受理单位"));
    sgjg->setPlainText(t("事故经过"));
    tsyq->setPlainText(t("投诉要求"));
    jlr->setText(t("记录人"));
    dw->setText(t("单位编码"));
    setFieldText(tsly, t("投诉来源"));
    bxbs->setText(t("保险标识"));
    czsj->setText(t("操作时间"));
    // Only a stored value of exactly 1 ticks the void box.
    Check1->setChecked(row->value(QStringLiteral("作废标识")).toInt() == 1);
    // A waybill that is found overwrites the stored 保险标识; if none is found, the stored value
    // stays.
    lookupWaybill();
}

bool TF_kh_tjts::lookupWaybill()
{
    QStringList cols;
    for (const auto &c : waybillColumns())
        cols << c.second;
    // 保险费 is appended last, so after the 18 captions it is read at index 18; any value above 0
    // gives 是.
    cols << QStringLiteral("保险费");
    const RowSet rs = PartyDb().query(
        QStringLiteral("select %1 from 发货单 where 运单号=?").arg(cols.join(u',')), {gzdh->text().trimmed()});
    // With no matching waybill, or an empty number, the fields are left untouched and false is
    // returned.
    if (rs.rows.isEmpty())
        return false;
    const auto &r = rs.rows[0];
    int i = 0;
    for (const auto &c : waybillColumns())
        m_waybill.value(c.first)->setText(r[i++].toString().trimmed());
    bxbs->setText(r[i].toDouble() > 0 ? QStringLiteral("是") : QStringLiteral("否"));
    return true;
}

void TF_kh_tjts::customerClick()
{
    CustomerPicker::open(QStringLiteral("F_kh_tjts"), this, [this](const PickedCustomer &c) { takeCustomer(c); }, this);
}

void TF_kh_tjts::takeCustomer(const PickedCustomer &c)
{
    Edita->setText(c.code);
    Edit1->setText(c.name);
    Edit2->setText(c.contact);
    Edit5->setText(c.address);
    Edit3->setText(c.phone);
    Edit7->setText(c.postcode);
    edit51->setText(c.fax);
}

QString TF_kh_tjts::amountText() const
{
    // Two decimals without separators, so the amount reads back into the box.
    return QString::number(AmountEdit::parse(saje->text()), 'f', 2);
}

RowValues TF_kh_tjts::fieldValues() const
{
    // Every text field is trimmed and passed through Stored before it is written.
    const auto t = [](const QString &s) { return QVariant(Stored(s.trimmed())); };
    return {{QStringLiteral("投诉序号"), t(tsxh->text())},     {QStringLiteral("客户名称"), t(Edit1->text())},
            {QStringLiteral("客户编码"), t(Edita->text())},    {QStringLiteral("联系人"), t(Edit2->text())},
            {QStringLiteral("联系方式"), t(Edit3->text())},    {QStringLiteral("联系地址"), t(Edit5->text())},
            {QStringLiteral("Email"), t(Edit6->text())},       {QStringLiteral("传真"), t(edit51->text())},
            {QStringLiteral("邮编"), t(Edit7->text())},        {QStringLiteral("工作单号"), t(gzdh->text())},
            {QStringLiteral("被投诉人"), t(btsr->text())},     {QStringLiteral("涉案金额"), amountText()},
            {QStringLiteral("投诉地点"), t(tsdd->text())},     {QStringLiteral("投诉状态"), t(tszt->text())},
            {QStringLiteral("投诉日期"), t(tsrq->text())},     {QStringLiteral("受理单位"), t(sldw->currentText())},
            {QStringLiteral("事故经过"), t(sgjg->toPlainText())}, {QStringLiteral("投诉要求"), t(tsyq->toPlainText())},
            {QStringLiteral("记录人"), t(jlr->text())},        {QStringLiteral("投诉类型"), t(sglx->currentText())},
            {QStringLiteral("投诉来源"), t(tsly->currentText())}, {QStringLiteral("保险标识"), t(bxbs->text())}};
}

bool TF_kh_tjts::bbSaveClick()
{
    if (Edit1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("客户名称不能为空"), Edit1, TitleInfo());
    if (tsxh->text().trimmed().isEmpty())
        return refuse(QStringLiteral("投诉序号不能为空"), tsxh, TitleInfo());
    if (sglx->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("事故类型不能为空"), sglx, TitleInfo());
    const QString number = tsxh->text().trimmed();
    // Checked before the write so the user gets the message at once; the UniqueNumber below checks
    // again during the insert.
    if (numberTaken(QStringLiteral("投诉档案"), QStringLiteral("投诉序号"), number))
        return refuse(kDuplicate, nullptr, TitleInfo());
    if (!checkInputText(TitleInfo()))
        return false;
    if (!tsrq->isAcceptable())
        return refuse(DateEdit::formatMessage(), tsrq, TitleInfo());
    RowValues v;
    // 投诉状态 is removed here and written back as 新投诉 together with the branch code and name, the
    // operation time, a void flag of 0 and the server's date.
    for (const auto &f : fieldValues())
        if (f.first != QStringLiteral("投诉状态"))
            v << f;
    v << qMakePair(QStringLiteral("投诉状态"), QVariant(QStringLiteral("新投诉")))
      << qMakePair(QStringLiteral("单位编码"), QVariant(Stored(dw->text().trimmed())))
      << qMakePair(QStringLiteral("单位名称"), QVariant(Stored(FrmQdck->Filiale1)))
      << qMakePair(QStringLiteral("操作时间"), QVariant(Stored(czsj->text().trimmed())))
      << qMakePair(QStringLiteral("作废标识"), QVariant(0))
      << qMakePair(QStringLiteral("操作日期"), QVariant(ServerClock::today()));
    const UniqueNumber unique{QStringLiteral("投诉序号"), number, kDuplicate};
    // The callback advances the 投诉序号 counter. A false result returns without a message of its own
    // and leaves the dialog open.
    if (!insertRecord(QStringLiteral("投诉档案"), v, &unique,
                      [](DbConnection &) { AdvanceDocumentCounter(QStringLiteral("投诉序号")); }, number,
                      QStringLiteral("新增投诉"), QStringLiteral("新增")))
        return false;
    Msg::information(QStringLiteral("保存成功"), TitleInfo(), this);
    accept();
    return true;
}

bool TF_kh_tjts::bbModifyClick()
{
    if (Edit1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("客户名称不能为空"), nullptr, TitleInfo());
    if (tsxh->text().trimmed().isEmpty())
        return refuse(QStringLiteral("投诉序号不能为空"), tsxh, TitleInfo());
    if (sglx->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("事故类型不能为空"), nullptr, TitleInfo());
    const QString number = tsxh->text().trimmed();
    // m_rowId excludes this complaint's own row, so keeping its current number is not a duplicate.
    if (numberTaken(QStringLiteral("投诉档案"), QStringLiteral("投诉序号"), number, m_rowId))
        return refuse(kDuplicate, nullptr, TitleInfo());
    if (!checkInputText(TitleInfo()))
        return false;
    if (!tsrq->isAcceptable())
        return refuse(DateEdit::formatMessage(), tsrq, TitleInfo());
    // Unlike a save, this writes the 投诉状态 loaded from the row and the void flag from Check1, and
    // it leaves the branch and operation-date columns alone.
    RowValues v = fieldValues();
    v << qMakePair(QStringLiteral("作废标识"), QVariant(Check1->isChecked() ? 1 : 0));
    const UniqueNumber unique{QStringLiteral("投诉序号"), number, kDuplicate};
    // A copy for the lambda, which captures only id and number.
    const QVariant id = m_rowId;
    // A renumbered complaint takes its notes along, from the number stored now.
    const auto moveNotes = [id, number](DbConnection &db) {
        // Taken first: a renumber at another workstation has moved the notes
        // from the number read below, or waits for this one.
        db.takeRows(QStringLiteral("投诉档案"), QStringLiteral("ID=?"), {id});
        const QString stored =
            db.scalar(QStringLiteral("select 投诉序号 from 投诉档案 where ID=?"), {id}).toString().trimmed();
        // An empty or unchanged stored number moves nothing. If the stored number is TS001 and the
        // new one is TS002, every note under TS001 is moved to TS002.
        if (!stored.isEmpty() && stored != number)
            db.exec(QStringLiteral("update 投诉处理表 set 投诉序号=? where 投诉序号=?"), {number, stored});
    };
    if (!updateRecord(QStringLiteral("投诉档案"), v, &unique, moveNotes, number, QStringLiteral("修改投诉"),
                      QStringLiteral("修改")))
        return false;
    Msg::information(QStringLiteral("修改成功"), TitleInfo(), this);
    accept();
    return true;
}
