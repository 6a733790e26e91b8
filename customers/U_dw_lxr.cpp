/*
 * Builds and runs the contact dialog for one customer or partner contact, driven by the PartyKind
 * it is given: the kind picks the object name, caption, code column and contact table. The static
 * openings build a modal dialog, set EA to "0" for add or "1" for change, fill it from a contact
 * row where there is one, and record the host to tell. On save, bbSaveClick checks the fields and
 * builds a column list and a bound-value list in matching order. It then either inserts a row
 * carrying the party code and the current branch, or updates the row whose ID is contactId, each
 * inside a transaction with a log entry; after accept, a host that is a ContactHost is given the
 * contact's ID.
 */
#include "customers/U_dw_lxr.h"
#include "shell/U_Qdck.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// The date put into an empty birthday field when Check1 is ticked; a date already there is kept.
const QString kBirthday = QStringLiteral("1960-01-01");
}

// Lays out two columns of fields on the form grid, main data on the left and extra data on the
// right. The read-only recorder fields come from FrmQdck when it exists, and are left empty
// otherwise.
ContactDialog::ContactDialog(const PartyKind &kind, QWidget *parent)
    : EntryDialog(kind.contactCaption(), parent), m_kind(kind)
{
    setObjectName(kind.customer ? QStringLiteral("F_dw_khlxr") : QStringLiteral("F_dw_thlxr"));
    bbAdd = addTool(QStringLiteral("bbAdd"), QStringLiteral("添加"), [this] { bbAddClick(); });
    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("保存"), [this] { bbSaveClick(); });
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });

    auto *main = new QLabel(QStringLiteral("主要信息"));
    auto *more = new QLabel(QStringLiteral("附加信息"));
    form->addWidget(main, 0, 0, 1, 2);
    form->addWidget(more, 0, 2, 1, 2);
    Edit1 = addLine(QStringLiteral("Edit1"), QStringLiteral("姓    名"), 1, 0);
    Edit2 = addChoice(QStringLiteral("Edit2"), QStringLiteral("性    别"), 2, 0);
    Edit2->addItems({QStringLiteral("男"), QStringLiteral("女")});
    Edit3 = addLine(QStringLiteral("Edit3"), QStringLiteral("电    话"), 3, 0);
    Edit4 = addLine(QStringLiteral("Edit4"), QStringLiteral("手    机"), 4, 0);
    Edit5 = addLine(QStringLiteral("Edit5"), QStringLiteral("传    真"), 5, 0);
    edit6 = addLine(QStringLiteral("edit6"), QStringLiteral("单    位"), 6, 0);
    Edit7 = addLine(QStringLiteral("Edit7"), QStringLiteral("邮    编"), 7, 0);
    Edit8 = addLine(QStringLiteral("Edit8"), QStringLiteral("地    址"), 8, 0);
    Edit9 = addLine(QStringLiteral("Edit9"), QStringLiteral("重要提示"), 9, 0);
    Edit10 = addLine(QStringLiteral("Edit10"), QStringLiteral("电子邮件"), 1, 1);
    Edit11 = addLine(QStringLiteral("Edit11"), QStringLiteral("部    门"), 2, 1);
    Edit12 = addLine(QStringLiteral("Edit12"), QStringLiteral("职    位"), 3, 1);
    Edit13 = addLine(QStringLiteral("Edit13"), QStringLiteral("性    格"), 4, 1);
    Edit14 = addLine(QStringLiteral("Edit14"), QStringLiteral("爱    好"), 5, 1);
    Check1 = addCheck(QStringLiteral("Check1"), QStringLiteral("生日"), 6, 1);
    Date1 = addDate(QStringLiteral("Date1"), QString(), 7, 1);
    Date1->setAllowEmpty(true);
    Edit15 = addLine(QStringLiteral("Edit15"), QStringLiteral("记录人"), 8, 1);
    Edit16 = addLine(QStringLiteral("Edit16"), QStringLiteral("记录单位"), 9, 1);
    Edit15->setReadOnly(true);
    Edit16->setReadOnly(true);
    MakeDigitsOnly(Edit4);
    MakeDigitsOnly(Edit7);
    // Ticking enables the date and seeds it only when it is empty, so a birthday loaded by
    // fillFrom survives the tick; unticking clears it.
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
        Date1->setEnabled(on);
        // A stored birthday ticks the box and stays.
        if (on && Date1->text().isEmpty())
            Date1->setText(kBirthday);
        if (!on)
            Date1->clear();
    });
    // Enter walks these fields in this order; the birthday box, the date and the read-only fields
    // are left out.
    setEnterOrder({Edit1, Edit2, Edit3, Edit4, Edit5, edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12, Edit13,
                   Edit14});

    Edit15->setText(FrmQdck ? FrmQdck->User_Name : QString());
    Edit16->setText(FrmQdck ? FrmQdck->Filiale1ID : QString());
    // The dialog starts as a blank add: the first sex item, no birthday and the date disabled.
    Edit2->setCurrentIndex(0);
    Date1->clear();
    Date1->setEnabled(false);
}

// Copies a stored contact row into the fields, trimming each text column. The birthday goes into
// Date1 untrimmed, but its trimmed value decides the tick, so a column holding only spaces leaves
// the box clear.
void ContactDialog::fillFrom(const DataSet &c)
{
    auto t = [&c](const char *col) { return c.trimmed(QString::fromUtf8(col)); };
    Edit1->setText(t("联系人"));
    setFieldText(Edit2, t("性别"));
    Edit3->setText(t("电话"));
    Edit4->setText(t("手机"));
    Edit5->setText(t("传真"));
    edit6->setText(t("单位"));
    Edit7->setText(t("邮编"));
    Edit8->setText(t("地址"));
    Edit9->setText(t("重要提示"));
    Edit10->setText(t("邮件"));
    Edit11->setText(t("部门"));
    Edit12->setText(t("职务"));
    Edit13->setText(t("性格"));
    Edit14->setText(t("爱好"));
    const QString birthday = c.text(QStringLiteral("生日"));
    Date1->setText(birthday);
    Check1->setChecked(!birthday.trimmed().isEmpty());
    Date1->setEnabled(Check1->isChecked());
    Edit15->setText(t("操作人"));
    Edit16->setText(t("单位编码"));
    // contactId is the key that the UPDATE in bbSaveClick matches on. code is read from the kind's
    // own code column, so this method serves customers and partners alike.
    contactId = c.value(QStringLiteral("ID")).toLongLong();
    code = t(m_kind.codeColumn.toUtf8().constData());
}

// Clears the entry fields for another contact but leaves EA, code, contactId and the recorder
// fields as they are.
void ContactDialog::bbAddClick()
{
    for (QLineEdit *e : {Edit1, Edit3, Edit4, Edit5, edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12, Edit13, Edit14})
        e->clear();
    Edit2->setCurrentIndex(0);
    Check1->setChecked(false);
    Date1->clear();
    Date1->setEnabled(false);
}

// The checks run in order: the shared input check, a name, at least one of phone or mobile, and a
// valid date when the birthday is ticked. Each refusal returns false with the dialog still open;
// for example, an empty 电话 with a mobile given passes the second check.
bool ContactDialog::bbSaveClick()
{
    if (!checkInputText())
        return false;
    if (Edit1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("联系人姓名不能为空！"), Edit1, TitleInfo());
    if (Edit3->text().trimmed().isEmpty() && Edit4->text().trimmed().isEmpty())
        return refuse(QStringLiteral("必须输入一种联系方式！"), Edit3, TitleInfo());
    if (Check1->isChecked() && !Date1->isAcceptable())
        return refuse(DateEdit::formatMessage(), Date1, TitleInfo());
    // Each text is trimmed and passed through Stored before binding; an unticked birthday binds
    // Stored of an empty string.
    auto t = [](QLineEdit *e) { return QVariant(Stored(e->text().trimmed())); };
    const QString birthday = Stored(Check1->isChecked() ? Date1->text() : QString());
    const QList<QPair<QString, QVariant>> values{
        {QStringLiteral("联系人"), t(Edit1)},   {QStringLiteral("性别"), Stored(Edit2->currentText())},
        {QStringLiteral("电话"), t(Edit3)},     {QStringLiteral("手机"), t(Edit4)},
        {QStringLiteral("传真"), t(Edit5)},     {QStringLiteral("单位"), t(edit6)},
        {QStringLiteral("地址"), t(Edit8)},     {QStringLiteral("邮编"), t(Edit7)},
        {QStringLiteral("重要提示"), t(Edit9)}, {QStringLiteral("生日"), birthday},
        {QStringLiteral("邮件"), t(Edit10)},    {QStringLiteral("部门"), t(Edit11)},
        {QStringLiteral("职务"), t(Edit12)},    {QStringLiteral("性格"), t(Edit13)},
        {QStringLiteral("爱好"), t(Edit14)},    {QStringLiteral("操作人"), t(Edit15)},
    };
    // names and bound stay index-aligned, and the appends for add or change keep that pairing,
    // which the placeholders and the SET list rely on.
    QStringList names;
    QVariantList bound;
    for (const auto &v : values) {
        names << v.first;
        bound << v.second;
    }
    DbConnection &db = PartyDb();
    qint64 id = contactId;
    // Any EA other than "1" is an add, the default "0" included; an add with a blank code returns
    // false without a message.
    if (EA != QStringLiteral("1")) {
        if (code.trimmed().isEmpty())
            return false;
        // Only an add writes the party code and the current branch's code and name; a change
        // leaves those columns as stored.
        names << m_kind.codeColumn << QStringLiteral("单位编码") << QStringLiteral("单位名称");
        bound << code.trimmed() << Stored(FrmQdck ? FrmQdck->Filiale1ID : QString())
              << Stored(FrmQdck ? FrmQdck->Filiale1 : QString());
        Transaction tx(db);
        // There is one ? per column: the 16 shared names plus these 3 give 19 placeholders. The
        // new row's ID becomes id for the host.
        id = db.insertReturningId(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(m_kind.contactTable, names.join(u','),
                                           QStringList(names.size(), QStringLiteral("?")).join(u',')),
                                  bound);
        // The log entry is written before commit, inside the same transaction as the insert.
        logAction(code.trimmed(), QStringLiteral("新增") + m_kind.contactCaption(), QStringLiteral("新增"));
        tx.commit();
        Msg::information(QStringLiteral("新增联系人操作成功！"), TitleSystem(), this);
    } else {
        QStringList sets;
        for (const QString &n : names)
            sets << n + QStringLiteral("=?");
        // The ID is bound last, to match the WHERE ID=? that follows the SET list.
        bound << contactId;
        bool gone = false;
        {
            Transaction tx(db);
            // Any count other than exactly one updated row means the record is gone: commit and
            // the log are skipped.
            if (db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE ID=?").arg(m_kind.contactTable, sets.join(u',')), bound)
                != 1) {
                gone = true;
            } else {
                logAction(code.trimmed(), QStringLiteral("修改") + m_kind.contactCaption(), QStringLiteral("修改"));
                tx.commit();
            }
        }
        if (gone)
            return refuse(QStringLiteral("本记录不存在或已被删除，本次操作无效！"), nullptr, TitleSystem());
        Msg::information(QStringLiteral("修改联系人操作成功！"), TitleSystem(), this);
    }
    // The host is told only on success and after accept. The QPointer is null if the host was
    // destroyed while the dialog was open, and a host that is not a ContactHost is skipped.
    accept();
    if (auto *host = dynamic_cast<ContactHost *>(m_host.data()))
        host->contactSaved(id);
    return true;
}

// Starts an add for the party with this code, with 单位 pre-filled from the caller's company.
void ContactDialog::openAdd(const PartyKind &kind, const QString &tag, const QString &code, const QString &company,
                            QObject *host, QWidget *parent)
{
    ContactDialog dlg(kind, parent);
    dlg.EA = QStringLiteral("0");
    dlg.edita = tag;
    dlg.code = code;
    dlg.edit6->setText(company);
    dlg.setHost(host);
    dlg.showModal();
}

// Starts a change of an existing contact; fillFrom sets the contactId and code that the UPDATE and
// the log use.
void ContactDialog::openChange(const PartyKind &kind, const QString &tag, const DataSet &contact, QObject *host,
                               QWidget *parent)
{
    ContactDialog dlg(kind, parent);
    dlg.EA = QStringLiteral("1");
    dlg.edita = tag;
    dlg.fillFrom(contact);
    dlg.setHost(host);
    dlg.showModal();
}

// Shows a contact without saving: Save and Add are disabled, no host is set and EA keeps its
// default.
void ContactDialog::openView(const PartyKind &kind, const DataSet &contact, QWidget *parent)
{
    ContactDialog dlg(kind, parent);
    dlg.fillFrom(contact);
    dlg.bbSave->setEnabled(false);
    dlg.bbAdd->setEnabled(false);
    dlg.showModal();
}
