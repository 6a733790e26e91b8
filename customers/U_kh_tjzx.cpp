/*
 * Builds and runs the consultation dialog over the list's 客户咨询 rows. The constructor lays out a
 * customer group, an enquiry group and read-only operator fields. openNew shows the dialog empty,
 * while openReply first fills it from the list's current row through loadReply. 保存 inserts a new
 * row marked 未回复; 回复 updates the row to 已回复, on condition that it is not already answered. Both
 * paths check required fields with checkFields and build their values with fieldValues. F_kh_tjzx
 * points at the running dialog while it is shown.
 */
#include "customers/U_kh_tjzx.h"
#include "customers/U_kh_khzx.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/memoedit.h"
#include "shell/U_Qdck.h"
#include "shell/customerpicker.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Set by openNew and openReply to the dialog on their stack; being a QPointer, it becomes null
// once that dialog is destroyed on return.
QPointer<TF_kh_tjzx> F_kh_tjzx;


TF_kh_tjzx::TF_kh_tjzx(TF_kh_khzx *list, QWidget *parent)
    : RecordDialog(QStringLiteral("添加咨询"), list, parent)
{
    setObjectName(QStringLiteral("F_kh_tjzx"));
    auto *customer = new QGroupBox(QStringLiteral("客户信息"), this);
    auto *cg = new QGridLayout(customer);
    bbKehu = new QPushButton(QStringLiteral("客户"), customer);
    bbKehu->setObjectName(QStringLiteral("bbKehu"));
    bbKehu->setAutoDefault(false);
    // The 客户 button works only when CustomerPicker reports itself available; Edit1 stays editable,
    // so a name can still be typed by hand.
    bbKehu->setEnabled(CustomerPicker::available());
    connect(bbKehu, &QPushButton::clicked, this, [this] { customerClick(); });
    Edit1 = new QLineEdit(customer);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    cg->addWidget(bbKehu, 0, 0);
    cg->addWidget(Edit1, 0, 1, 1, 3);
    Edit2 = LineInGroup(cg, customer, QStringLiteral("Edit2"), QStringLiteral("客户编码"), 0, 2);
    // The customer code cannot be typed; it comes only from takeCustomer or from a row loaded by
    // loadReply.
    Edit2->setReadOnly(true);
    Edit3 = LineInGroup(cg, customer, QStringLiteral("Edit3"), QStringLiteral("联系人"), 1, 0);
    Edit4 = LineInGroup(cg, customer, QStringLiteral("Edit4"), QStringLiteral("电话"), 1, 1);
    Edit5 = LineInGroup(cg, customer, QStringLiteral("Edit5"), QStringLiteral("手机"), 1, 2);
    Edit6 = LineInGroup(cg, customer, QStringLiteral("Edit6"), QStringLiteral("传真"), 2, 0);
    Edit7 = LineInGroup(cg, customer, QStringLiteral("Edit7"), QStringLiteral("联系地址"), 2, 1);
    Edit8 = LineInGroup(cg, customer, QStringLiteral("Edit8"), QStringLiteral("邮编"), 2, 2);
    Edit9 = LineInGroup(cg, customer, QStringLiteral("Edit9"), QStringLiteral("E-mail"), 3, 0, 2);
    Check1 = new QCheckBox(QStringLiteral("是否合作过"), customer);
    Check1->setObjectName(QStringLiteral("Check1"));
    cg->addWidget(Check1, 3, 5);
    form->addWidget(customer, 0, 0, 1, 6);

    auto *enquiry = new QGroupBox(QStringLiteral("咨询信息"), this);
    auto *eg = new QGridLayout(enquiry);
    zxlx = new ComboEdit(enquiry);
    PlaceInGroup(eg, zxlx, QStringLiteral("zxlx"), QStringLiteral("咨询类型"), 0, 0);
    zxlx->addItems(LookupNames(QStringLiteral("咨询类型")));
    // No item is left selected, so checkFields refuses the form until a 咨询类型 is chosen or typed,
    // instead of silently taking the first lookup name.
    zxlx->setCurrentIndex(-1);
    zxfs = new ComboEdit(enquiry);
    PlaceInGroup(eg, zxfs, QStringLiteral("zxfs"), QStringLiteral("咨询方式"), 0, 1);
    // zxfs is not reset to -1, so it starts on its first item, 电话, and a consultation always has a
    // 咨询方式 unless it is cleared.
    zxfs->addItems({QStringLiteral("电话"), QStringLiteral("网络"), QStringLiteral("传真")});
    hzyx = new ComboEdit(enquiry);
    PlaceInGroup(eg, hzyx, QStringLiteral("hzyx"), QStringLiteral("合作意向"), 0, 2);
    hzyx->addItems({QStringLiteral("很强烈"), QStringLiteral("有意向"), QStringLiteral("无意向")});
    // Like zxlx, left empty so that checkFields forces a choice of 合作意向.
    hzyx->setCurrentIndex(-1);
    zxsj = new DateEdit(enquiry);
    PlaceInGroup(eg, zxsj, QStringLiteral("zxsj"), QStringLiteral("咨询时间"), 1, 0);
    zxsj->setDate(DateEdit::today());
    zxsj->setMinimumWidth(120);
    gzdh = LineInGroup(eg, enquiry, QStringLiteral("gzdh"), QStringLiteral("工作单号"), 1, 1);
    mailLabel = new QLabel(QStringLiteral("<u>点此回复发邮件给客户</u>"), enquiry);
    mailLabel->setObjectName(QStringLiteral("mailLabel"));
    mailLabel->setStyleSheet(QStringLiteral("color: blue"));
    mailLabel->setCursor(Qt::PointingHandCursor);
    eg->addWidget(mailLabel, 1, 5);
    zxnr = new MemoEdit(enquiry);
    PlaceInGroup(eg, zxnr, QStringLiteral("zxnr"), QStringLiteral("咨询内容"), 2, 0, 3);
    zxnr->setMaximumHeight(80);
    zxjg = new MemoEdit(enquiry);
    PlaceInGroup(eg, zxjg, QStringLiteral("zxjg"), QStringLiteral("咨询结果"), 3, 0, 3);
    zxjg->setMaximumHeight(80);
    form->addWidget(enquiry, 1, 0, 1, 6);

    czr = addLine(QStringLiteral("czr"), QStringLiteral("操作人"), 2, 0);
    dw = addLine(QStringLiteral("dw"), QStringLiteral("单位"), 2, 1);
    czsj = addLine(QStringLiteral("czsj"), QStringLiteral("操作时间"), 2, 2);
    // These operator fields are stamped at construction for a new record; in reply mode loadReply
    // overwrites them with the stored values.
    for (QLineEdit *e : {czr, dw, czsj})
        e->setReadOnly(true);
    czr->setText(FrmQdck->User_Name);
    dw->setText(FrmQdck->Filiale1ID);
    // The server clock, not the workstation's, to the minute, e.g. 2-digit fields as in
    // "yyyy-MM-dd hh:mm"; saved as text under 记录时间.
    czsj->setText(ServerClock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm")));

    bbSave = addButton(QStringLiteral("bbSave"), QStringLiteral("保存(&S)"), [this] { bbSaveClick(); });
    bbReply = addButton(QStringLiteral("bbReply"), QStringLiteral("回复(&R)"), [this] { bbReplyClick(); });
    bbCancel = addButton(QStringLiteral("bbCancel"), QStringLiteral("取消(&C)"), [this] { reject(); });
    // Reply stays off for a new consultation; only loadReply can turn it on.
    bbReply->setEnabled(false);
    setEnterOrder({Edit1, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, zxlx, zxfs, hzyx, zxsj, gzdh});
}

void TF_kh_tjzx::openNew(TF_kh_khzx *list)
{
    // The dialog lives on this stack frame; showModal blocks until it is closed, and then
    // F_kh_tjzx clears itself.
    TF_kh_tjzx dlg(list);
    F_kh_tjzx = &dlg;
    dlg.showModal();
}

void TF_kh_tjzx::openReply(TF_kh_khzx *list)
{
    TF_kh_tjzx dlg(list);
    F_kh_tjzx = &dlg;
    // Must run before showModal so the row is shown and the buttons are set when the dialog opens.
    dlg.loadReply();
    dlg.showModal();
}

void TF_kh_tjzx::loadReply()
{
    setWindowTitle(QStringLiteral("查看回复咨询"));
    takeListRow();
    const DataSet *row = m_list->CDS_SQL;
    const auto t = [row](const char *c) { return row->trimmed(QString::fromUtf8(c)); };
    Edit1->setText(t("客户名称"));
    Edit2->setText(t("客户编码"));
    Edit3->setText(t("联系人"));
    Edit4->setText(t("电话"));
    Edit5->setText(t("手机"));
    Edit6->setText(t("传真"));
    Edit7->setText(t("地址"));
    Edit8->setText(t("邮编"));
    Edit9->setText(t("Email"));
    setFieldText(zxlx, t("咨询类型"));
    setFieldText(zxfs, t("咨询方式"));
    setFieldText(hzyx, t("合作意向"));
    zxnr->setPlainText(t("咨询内容"));
    zxjg->setPlainText(t("咨询结果"));
    // 工作单号 and 记录人 are read with text() rather than trimmed(), unlike the other columns.
    gzdh->setText(row->text(QStringLiteral("工作单号")));
    zxsj->setText(t("咨询日期"));
    czr->setText(row->text(QStringLiteral("记录人")));
    dw->setText(t("单位编码"));
    czsj->setText(t("记录时间"));
    // Only the exact text 是 ticks the box; any other value, including an empty one, leaves it
    // unticked.
    Check1->setChecked(t("合作标识") == QStringLiteral("是"));
    // In reply mode nothing can be saved as new. 回复 is enabled only for a row whose 回复标识 is not
    // 已回复, so an answered consultation opens with both buttons off.
    bbSave->setEnabled(false);
    bbReply->setEnabled(t("回复标识") != QStringLiteral("已回复"));
}

void TF_kh_tjzx::customerClick()
{
    // The picker calls back into takeCustomer with the chosen customer.
    CustomerPicker::open(QStringLiteral("F_kh_tjzx"), this, [this](const PickedCustomer &c) { takeCustomer(c); }, this);
}

void TF_kh_tjzx::takeCustomer(const PickedCustomer &c)
{
    // Only code, name, contact, address, phone, fax and mobile are filled; 邮编 and E-mail keep
    // whatever they held.
    Edit2->setText(c.code);
    Edit1->setText(c.name);
    Edit3->setText(c.contact);
    Edit7->setText(c.address);
    Edit4->setText(c.phone);
    Edit6->setText(c.fax);
    Edit5->setText(c.mobile);
}

bool TF_kh_tjzx::checkFields()
{
    // The checks run in this order, and only the first empty field is reported.
    if (Edit1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("客户名称不能为空"), Edit1, TitleInfo());
    if (zxlx->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("咨询类型不能为空"), zxlx, TitleInfo());
    if (zxnr->toPlainText().trimmed().isEmpty())
        return refuse(QStringLiteral("咨询内容不能为空"), zxnr, TitleInfo());
    if (hzyx->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("合作意向不能为空"), hzyx, TitleInfo());
    return true;
}

RowValues TF_kh_tjzx::fieldValues() const
{
    // Every form value is trimmed and passed through Stored. 记录日期 comes from the server's date,
    // not from the form, and 合作标识 becomes 是 or 否 from Check1.
    const auto t = [](const QString &s) { return Stored(s.trimmed()); };
    return {{QStringLiteral("客户名称"), t(Edit1->text())},
            {QStringLiteral("客户编码"), t(Edit2->text())},
            {QStringLiteral("联系人"), t(Edit3->text())},
            {QStringLiteral("电话"), t(Edit4->text())},
            {QStringLiteral("手机"), t(Edit5->text())},
            {QStringLiteral("传真"), t(Edit6->text())},
            {QStringLiteral("地址"), t(Edit7->text())},
            {QStringLiteral("邮编"), t(Edit8->text())},
            {QStringLiteral("Email"), t(Edit9->text())},
            {QStringLiteral("咨询类型"), t(zxlx->currentText())},
            {QStringLiteral("咨询方式"), t(zxfs->currentText())},
            {QStringLiteral("合作意向"), t(hzyx->currentText())},
            {QStringLiteral("咨询内容"), t(zxnr->toPlainText())},
            {QStringLiteral("咨询结果"), t(zxjg->toPlainText())},
            {QStringLiteral("咨询日期"), t(zxsj->text())},
            {QStringLiteral("记录日期"), ServerClock::today()},
            {QStringLiteral("合作标识"), Check1->isChecked() ? QStringLiteral("是") : QStringLiteral("否")}};
}

bool TF_kh_tjzx::bbSaveClick()
{
    // Required fields come first, then checkInputText, then the date format, so a bad date is
    // reported only once everything else passes.
    if (!checkFields() || !checkInputText())
        return false;
    if (!zxsj->isAcceptable())
        return refuse(DateEdit::formatMessage(), zxsj, TitleInfo());
    RowValues v = fieldValues();
    // The work number and the operator fields are appended only on insert; a reply does not send
    // them. A new consultation always starts as 未回复.
    v << qMakePair(QStringLiteral("工作单号"), QVariant(Stored(gzdh->text().trimmed())))
      << qMakePair(QStringLiteral("记录人"), QVariant(Stored(czr->text().trimmed())))
      << qMakePair(QStringLiteral("单位编码"), QVariant(Stored(dw->text().trimmed())))
      << qMakePair(QStringLiteral("记录时间"), QVariant(Stored(czsj->text().trimmed())))
      << qMakePair(QStringLiteral("回复标识"), QVariant(QStringLiteral("未回复")));
    // On failure the method returns false and the dialog stays open with its input.
    if (!insertRecord(QStringLiteral("客户咨询"), v, nullptr, {}, gzdh->text().trimmed(),
                      QStringLiteral("新增客户咨询"), QStringLiteral("新增")))
        return false;
    Msg::information(QStringLiteral("保存成功"), TitleInfo(), this);
    accept();
    return true;
}

bool TF_kh_tjzx::bbReplyClick()
{
    if (!checkFields())
        return false;
    // A reply needs the same required fields as a save, plus a non-empty 咨询结果, which is the reply
    // itself.
    if (zxjg->toPlainText().trimmed().isEmpty())
        return refuse(QStringLiteral("回复内容不能为空"), zxjg, TitleInfo());
    if (!checkInputText())
        return false;
    if (!zxsj->isAcceptable())
        return refuse(DateEdit::formatMessage(), zxsj, TitleInfo());
    RowValues v = fieldValues();
    v << qMakePair(QStringLiteral("回复标识"), QVariant(QStringLiteral("已回复")));
    // A consultation is answered once, also with two workstations at it.
    const StillAllowed open{QStringLiteral("回复标识 IS NULL or 回复标识<>?"), {QStringLiteral("已回复")},
                            QStringLiteral("该咨询已经回复，不能再次回复！")};
    // With open passed, the update is refused with its message when the row is already 已回复.
    if (!updateRecord(QStringLiteral("客户咨询"), v, nullptr, {}, gzdh->text().trimmed(),
                      QStringLiteral("回复客户咨询"), QStringLiteral("修改"), &open))
        return false;
    Msg::information(QStringLiteral("回复成功"), TitleInfo(), this);
    accept();
    return true;
}
