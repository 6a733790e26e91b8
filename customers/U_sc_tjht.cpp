/*
 * The contract dialog, in New, Change or View mode. The constructor lays out the fields, sets
 * defaults (today's dates, the user, the branch and the server time) and, in View mode, disables
 * the editors; fillFrom then copies a list row over those defaults. Saving checks the required
 * fields and the uniqueness of the number, reads the chosen attachment file if there is one,
 * builds the column values with values(), and then inserts into or updates 合同. An attachment is
 * only remembered as a path when chosen, and its bytes are read when saving. saveAttachment
 * fetches the stored bytes by the row's ID.
 */
#include "customers/U_sc_tjht.h"
#include "customers/U_sc_htgl.h"
#include "customers/party.h"
#include "fleet_staff/fleet.h"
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
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPointer<TF_sc_tjht> F_sc_tjht;

namespace {
// New has no case of its own; it falls through to the "添加合同" caption.
QString contractCaption(TF_sc_tjht::Mode m)
{
    switch (m) {
    case TF_sc_tjht::Change: return QStringLiteral("编辑合同");
    case TF_sc_tjht::View: return QStringLiteral("查看合同");
    case TF_sc_tjht::New: break;
    }
    return QStringLiteral("添加合同");
}

const QString kContractNone = QStringLiteral("无");
// Turns empty text into "无". An empty-string test, so whitespace alone is kept.
QString contractOrNone(const QString &text) { return text.isEmpty() ? kContractNone : text; }

// The last part of a stored file name: no folder of the author's, no "..".
QString attachmentBaseName(const QString &stored)
{
    // Backslashes are turned into slashes first, so a stored "C:\dir\a.doc" still yields "a.doc".
    // A name of "." or ".." becomes empty.
    QString name = QFileInfo(QString(stored).replace(u'\\', u'/')).fileName().trimmed();
    if (name == QStringLiteral("..") || name == QStringLiteral("."))
        name.clear();
    return name;
}
} // namespace

TF_sc_tjht::TF_sc_tjht(Mode m, TF_sc_htgl *list, QWidget *parent)
    : RecordDialog(contractCaption(m), list, parent), mode(m)
{
    setObjectName(QStringLiteral("F_sc_tjht"));
    int row = 0;
    Edit1 = addLine(QStringLiteral("Edit1"), QStringLiteral("合同编号"), row, 0);
    Edit2 = addLine(QStringLiteral("Edit2"), QStringLiteral("客户编号"), row, 1);
    Edit2->setReadOnly(true);
    Edit3 = addLine(QStringLiteral("Edit3"), QStringLiteral("签约地点"), row++, 2);
    Edit4 = addChoice(QStringLiteral("Edit4"), QStringLiteral("合同类型"), row, 0);
    Edit5 = addLine(QStringLiteral("Edit5"), QStringLiteral("记录单位"), row, 1);
    Edit5->setReadOnly(true);
    Edit25 = addLine(QStringLiteral("Edit25"), QStringLiteral("合同名称"), row++, 2);
    Date1 = addDate(QStringLiteral("Date1"), QStringLiteral("合同生效时间"), row, 0);
    Date2 = addDate(QStringLiteral("Date2"), QStringLiteral("合同结束时间"), row, 1);
    Edit6 = addLine(QStringLiteral("Edit6"), QStringLiteral("记录人"), row++, 2);
    Edit6->setReadOnly(true);
    Date3 = addDate(QStringLiteral("Date3"), QStringLiteral("记录时间"), row++, 0);

    // Party A: its button stands where the name's label would.
    Button1 = new QPushButton(QStringLiteral("甲方"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { partyAClick(); });
    Edit7 = addLine(QStringLiteral("Edit7"), QString(), row, 0);
    form->addWidget(Button1, row, 0);
    Edit8 = addLine(QStringLiteral("Edit8"), QStringLiteral("法人代表或委托人"), row, 1);
    Edit9 = addLine(QStringLiteral("Edit9"), QStringLiteral("地址"), row++, 2);
    Edit10 = addLine(QStringLiteral("Edit10"), QStringLiteral("电话"), row, 0);
    Edit11 = addLine(QStringLiteral("Edit11"), QStringLiteral("传真"), row, 1);
    Date4 = addDate(QStringLiteral("Date4"), QStringLiteral("签字时间"), row++, 2);
    Edit12 = addLine(QStringLiteral("Edit12"), QStringLiteral("乙方"), row, 0);
    Edit13 = addLine(QStringLiteral("Edit13"), QStringLiteral("法人代表或委托人"), row, 1);
    Edit14 = addLine(QStringLiteral("Edit14"), QStringLiteral("地址"), row++, 2);
    Edit15 = addLine(QStringLiteral("Edit15"), QStringLiteral("电话"), row, 0);
    Edit16 = addLine(QStringLiteral("Edit16"), QStringLiteral("传真"), row, 1);
    Date5 = addDate(QStringLiteral("Date5"), QStringLiteral("签字时间"), row++, 2);

    auto memo = [this, &row](const char *name, const char *label) {
        auto *m = new MemoEdit;
        m->setObjectName(QString::fromUtf8(name));
        m->setMaximumHeight(70);
        place(m, QString::fromUtf8(label), row++, 0, 3);
        return m;
    };
    Edit17 = memo("Edit17", "合同概述");
    Edit18 = memo("Edit18", "操作要求");

    Edit19 = addLine(QStringLiteral("Edit19"), QStringLiteral("附件"), row, 0, 2);
    Edit19->setReadOnly(true);
    auto *files = new QWidget(this);
    auto *fl = new QHBoxLayout(files);
    fl->setContentsMargins(0, 0, 0, 0);
    Button2 = new QPushButton(QStringLiteral("添加附件"), files);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("保存附件"), files);
    Button3->setObjectName(QStringLiteral("Button3"));
    for (QPushButton *b : {Button2, Button3}) {
        b->setAutoDefault(false);
        fl->addWidget(b);
    }
    fl->addStretch();
    form->addWidget(files, row++, 5);
    connect(Button2, &QPushButton::clicked, this, [this] { chooseAttachment(); });
    connect(Button3, &QPushButton::clicked, this, [this] { saveAttachment(); });
    // 保存附件 starts hidden. It is shown in View mode, and in Change mode when the contract has an
    // attachment.
    Button3->hide();

    Edit20 = addLine(QStringLiteral("Edit20"), QStringLiteral("报价"), row, 0);
    Edit21 = addChoice(QStringLiteral("Edit21"), QStringLiteral("结算方式"), row, 1);
    Check1 = new QCheckBox(QStringLiteral("作废"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    form->addWidget(Check1, row++, 5);
    Edit22 = addLine(QStringLiteral("Edit22"), QStringLiteral("操作人"), row, 0);
    Edit22->setReadOnly(true);
    Edit23 = addLine(QStringLiteral("Edit23"), QStringLiteral("操作时间"), row++, 1);
    Edit23->setReadOnly(true);
    // Hidden, and holding the 单位编码 to store: the user's branch at first, replaced by the row's own
    // value in fillFrom.
    Edit24 = new QLineEdit(this);
    Edit24->setObjectName(QStringLiteral("Edit24"));
    Edit24->hide();

    bbSave = addButton(QStringLiteral("bbSave"), QStringLiteral("保存 (&S)"), [this] { bbSaveClick(); });
    bbxiugai = addButton(QStringLiteral("bbxiugai"), QStringLiteral("修改 (&S)"), [this] { bbxiugaiClick(); });
    bbExit = addButton(QStringLiteral("bbExit"), QStringLiteral("退出(&Q)"), [this] { reject(); });
    setEnterOrder({Edit1, Edit3, Edit4, Edit25, Date1, Date2, Date3, Edit7, Edit8, Edit9, Edit10, Edit11, Date4, Edit12,
                   Edit13, Edit14, Edit15, Edit16, Date5, Edit20, Edit21},
                  nullptr);

    // Every mode starts from today, the user and his branch.
    for (DateEdit *d : {Date1, Date2, Date3, Date4, Date5})
        d->setDate(DateEdit::today());
    // The time comes from the server clock, to the minute. fillFrom replaces it with the stored
    // 操作时间.
    Edit23->setText(ServerClock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    Edit5->setText(FrmQdck->Filiale1ID);
    Edit24->setText(FrmQdck->Filiale1ID);
    Edit6->setText(FrmQdck->User_Name);
    Edit22->setText(FrmQdck->User_Name);
    Edit4->addItems(LookupNames(QStringLiteral("合同类型")));
    // Index -1 leaves the type empty, so checkRequired refuses to save until a type is chosen.
    Edit4->setCurrentIndex(-1);
    Edit21->addItems(LookupNames(QStringLiteral("付款方式")));
    Edit21->setCurrentIndex(-1);

    // 甲方 can be picked only while the customer picker is available.
    Button1->setEnabled(CustomerPicker::available());
    bbxiugai->setVisible(mode == Change);
    bbSave->setVisible(mode != Change);
    // View mode disables every line, combo, memo and check editor and the editing buttons. 保存附件 is
    // shown but stays disabled until fillFrom finds an attachment.
    if (mode == View) {
        for (QWidget *w : findChildren<QWidget *>()) {
            if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<MemoEdit *>(w)
                || qobject_cast<QCheckBox *>(w))
                w->setEnabled(false);
        }
        for (QPushButton *b : {Button1, Button2, bbSave})
            b->setEnabled(false);
        Button3->show();
        Button3->setEnabled(false);
    }
    resize(820, 620);
    F_sc_tjht = this;
}

TF_sc_tjht::~TF_sc_tjht() = default;

void TF_sc_tjht::fillFrom(const DataSet &row)
{
    // Text fields are trimmed. Dates and the two memos take the row's text as it stands.
    takeListRow();
    auto t = [&row](const char *c) { return row.trimmed(QString::fromUtf8(c)); };
    Edit1->setText(t("合同编号"));
    Edit25->setText(t("合同名称"));
    Edit2->setText(t("客户编码"));
    Edit7->setText(t("甲方"));
    Edit8->setText(t("甲方委托人"));
    Edit9->setText(t("甲方地址"));
    Edit10->setText(t("甲方电话"));
    Edit11->setText(t("甲方传真"));
    Date4->setText(row.text(QStringLiteral("甲方签字日期")));
    Edit12->setText(t("乙方"));
    Edit13->setText(t("乙方委托人"));
    Edit14->setText(t("乙方地址"));
    Edit15->setText(t("乙方电话"));
    Edit16->setText(t("乙方传真"));
    Date5->setText(row.text(QStringLiteral("乙方签字日期")));
    Edit17->setPlainText(row.text(QStringLiteral("合同概述")));
    Edit18->setPlainText(row.text(QStringLiteral("操作要求")));
    Edit19->setText(t("附件名"));
    Edit20->setText(t("报价"));
    SetChoice(Edit21, t("结算方式"));
    SetChoice(Edit4, t("合同类型"));
    Edit3->setText(t("签约地点"));
    Date1->setText(row.text(QStringLiteral("生效日期")));
    Date2->setText(row.text(QStringLiteral("结束日期")));
    Edit5->setText(t("记录单位"));
    Edit6->setText(t("记录人"));
    Date3->setText(row.text(QStringLiteral("记录日期")));
    Edit22->setText(t("操作人"));
    Edit24->setText(t("单位编码"));
    Edit23->setText(t("操作时间"));
    // Only "是" counts as voided; any other value leaves the box unchecked.
    Check1->setChecked(t("作废标识") == QStringLiteral("是"));
    const bool attached = !t("附件名").isEmpty();
    // In Change mode, an existing attachment can be saved out, and the add button is renamed 编辑附件.
    if (mode == Change && attached) {
        Button3->show();
        Button2->setText(QStringLiteral("编辑附件"));
    }
    if (mode == View)
        Button3->setEnabled(attached);
}

void TF_sc_tjht::partyAClick()
{
    // The picked customer fills the customer code and all 甲方 fields. The contact comes from the
    // picker's current contact row and may be empty.
    CustomerPicker::open(QStringLiteral("F_sc_tjht"), this, [this](const PickedCustomer &c) {
        Edit2->setText(c.code);
        Edit7->setText(c.name);
        Edit8->setText(c.contact);
        Edit9->setText(c.address);
        Edit10->setText(c.phone);
        Edit11->setText(c.fax);
    }, this);
}

bool TF_sc_tjht::chooseAttachment()
{
    // Only .xls and .doc filters are offered. Cancelling returns false and keeps any earlier
    // choice.
    const QString path =
        ChooseOpenFile(this, QStringLiteral("请选择相应的文件"), QStringLiteral("Excel(*.xls);;Word(*.doc)"));
    if (path.isEmpty())
        return false;
    Edit19->setText(path);
    m_chosen = path;
    // The two save methods read the file only when m_size is non-negative, so setting it here
    // marks a new attachment.
    m_size = records(QFileInfo(path).size());
    return true;
}

bool TF_sc_tjht::saveAttachment()
{
    // Needs the row's ID; a dialog without one does nothing here.
    const QVariant id = rowId();
    if (!id.isValid() || id.isNull())
        return false;
    const RowSet rs = PartyDb().query(QStringLiteral("select 附件名, 附件 from 合同 where ID=?"), {id});
    // No row means the contract was deleted after the list was read.
    if (rs.rows.isEmpty()) {
        Msg::information(QStringLiteral("该记录已被删除，本次操作无效！"), TitleInfo(), this);
        return false;
    }
    // The suggested file name is only the base of the stored name.
    const QString target = ChooseSaveFile(this, QStringLiteral("保存附件"), attachmentBaseName(rs.rows[0][0].toString()),
                                          QStringLiteral("请输入全名 (*)"));
    if (target.isEmpty())
        return false;
    const QByteArray bytes = rs.rows[0][1].toByteArray();
    QFile out(target);
    // A failed open and a short write are both reported, and so is a failed flush.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
        Msg::error(out.errorString(), this);
        return false;
    }
    if (!out.flush()) {
        Msg::error(out.errorString(), this);
        return false;
    }
    out.close();
    Msg::notice(QStringLiteral("导出完成"), this);
    return true;
}

bool TF_sc_tjht::checkRequired()
{
    // Checks the number, then the name, then the type. The first empty one is refused with focus
    // on its field, before checkInputText runs.
    if (Edit1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("合同编号不能为空"), Edit1, TitleInfo());
    if (Edit25->text().trimmed().isEmpty())
        return refuse(QStringLiteral("合同名称不能为空"), Edit25, TitleInfo());
    if (Edit4->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("合同类型不能为空"), Edit4, TitleInfo());
    return checkInputText();
}

bool TF_sc_tjht::readAttachment(QByteArray *bytes)
{
    // The whole file is read into memory. Both a failed open and a read error stop the save.
    QFile in(m_chosen);
    if (!in.open(QIODevice::ReadOnly)) {
        Msg::error(QStringLiteral("无法读取文件：%1\n%2").arg(m_chosen, in.errorString()), this);
        return false;
    }
    *bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        Msg::error(QStringLiteral("无法读取文件：%1\n%2").arg(m_chosen, in.errorString()), this);
        return false;
    }
    return true;
}

RowValues TF_sc_tjht::values(bool change, const QByteArray *bytes) const
{
    auto t = [](const QLineEdit *e) { return Stored(e->text().trimmed()); };
    // A change writes "无" into thirteen empty fields, a new contract into three.
    auto filled = [change](const QString &text) { return change ? contractOrNone(text) : text; };
    RowValues v{
        {QStringLiteral("合同编号"), t(Edit1)},
        {QStringLiteral("合同名称"), t(Edit25)},
        {QStringLiteral("合同类型"), Stored(Edit4->currentText().trimmed())},
        {QStringLiteral("客户编码"), t(Edit2)},
        {QStringLiteral("甲方"), t(Edit7)},
        {QStringLiteral("甲方委托人"), filled(t(Edit8))},
        {QStringLiteral("甲方地址"), filled(t(Edit9))},
        {QStringLiteral("甲方电话"), filled(t(Edit10))},
        {QStringLiteral("甲方传真"), filled(t(Edit11))},
        {QStringLiteral("甲方签字日期"), Stored(Date4->text())},
        {QStringLiteral("乙方"), t(Edit12)},
        {QStringLiteral("乙方委托人"), filled(t(Edit13))},
        {QStringLiteral("乙方地址"), filled(t(Edit14))},
        {QStringLiteral("乙方电话"), filled(t(Edit15))},
        {QStringLiteral("乙方传真"), filled(t(Edit16))},
        {QStringLiteral("乙方签字日期"), Stored(Date5->text())},
        {QStringLiteral("合同概述"), contractOrNone(Edit17->toPlainText())},
        {QStringLiteral("操作要求"), contractOrNone(Edit18->toPlainText())},
        {QStringLiteral("报价"), contractOrNone(t(Edit20))},
        {QStringLiteral("结算方式"), filled(Stored(Edit21->currentText().trimmed()))},
        {QStringLiteral("签约地点"), filled(t(Edit3))},
        {QStringLiteral("生效日期"), Stored(Date1->text())},
        {QStringLiteral("结束日期"), Stored(Date2->text())},
        {QStringLiteral("记录单位"), t(Edit5)},
        {QStringLiteral("记录人"), t(Edit6)},
        {QStringLiteral("记录日期"), Stored(Date3->text())},
        {QStringLiteral("操作人"), t(Edit22)},
        {QStringLiteral("操作时间"), t(Edit23)},
        {QStringLiteral("单位编码"), t(Edit24)},
        {QStringLiteral("作废标识"), Check1->isChecked() ? QStringLiteral("是") : QStringLiteral("否")},
    };
    // 单位名称 is written only for a new contract, from the user's branch name.
    if (!change)
        v.append({QStringLiteral("单位名称"), Stored(FrmQdck->Filiale1)});
    // With new bytes, the name, size and content are written together, the name being the file
    // part of m_chosen.
    if (bytes) {
        v.append({QStringLiteral("附件名"), QFileInfo(m_chosen).fileName()});
        v.append({QStringLiteral("附件大小"), records(bytes->size())});
        v.append({QStringLiteral("附件"), *bytes});
    } else if (change && Edit19->text().trimmed().isEmpty()) {
        v.append({QStringLiteral("附件名"), QString(QStringLiteral(""))});
    }
    return v;
}

bool TF_sc_tjht::bbSaveClick()
{
    // Only New mode saves here. The steps run in order: required fields, unique number, file read,
    // insert, each one able to stop the save.
    if (mode != New || !checkRequired())
        return false;
    const QString number = Edit1->text().trimmed();
    const UniqueNumber unique{QStringLiteral("合同编号"), number, QStringLiteral("该合同编号重复！"), Edit1};
    if (numberTaken(QStringLiteral("合同"), unique.column, number))
        return refuse(unique.message, unique.field, TitleInfo());
    QByteArray bytes;
    if (m_size >= 0 && !readAttachment(&bytes))
        return false;
    // Attachment values are added only when a file was chosen in this dialog.
    if (!insertRecord(QStringLiteral("合同"), values(false, m_size >= 0 ? &bytes : nullptr), &unique, {}, number,
                      QStringLiteral("新增合同"), QStringLiteral("新增")))
        return false;
    Msg::information(QStringLiteral("保存成功"), TitleInfo(), this);
    accept();
    return true;
}

bool TF_sc_tjht::bbxiugaiClick()
{
    // The uniqueness check passes rowId() so that this contract's own number does not count as
    // taken.
    if (mode != Change || !checkRequired())
        return false;
    const QString number = Edit1->text().trimmed();
    const UniqueNumber unique{QStringLiteral("合同编号"), number, QStringLiteral("该合同编号重复！"), Edit1};
    if (numberTaken(QStringLiteral("合同"), unique.column, number, rowId()))
        return refuse(unique.message, unique.field, TitleInfo());
    QByteArray bytes;
    if (m_size >= 0 && !readAttachment(&bytes))
        return false;
    // Without a newly chosen file, the attachment bytes already stored stay untouched.
    if (!updateRecord(QStringLiteral("合同"), values(true, m_size >= 0 ? &bytes : nullptr), &unique, {}, number,
                      QStringLiteral("修改合同"), QStringLiteral("修改")))
        return false;
    Msg::information(QStringLiteral("修改成功"), TitleInfo(), this);
    accept();
    return true;
}
