/*
 * Builds the message dialog used to write, view, reply to, forward and send drafts of internal
 * mail stored in 站内邮件. The caller sets EA ("0" new, "1" reply, "2" forward, "3" view), caog and
 * sourceId and fills the fields, and replyStep or forwardStep switch a view into an editable
 * message. The receiver branch in edit2, the 含下级 box and the receiver list in edit4 feed one
 * another through setBranch and chooseReceiver, with edit5 holding the chosen user id. Sending or
 * saving a draft reads the attachment, fills a MailRow and writes its rows through insertMail in
 * one transaction.
 */
#include "system/U_xt_xxfs.h"
#include "platform/ui/memoedit.h"
#include "system/U_xt_xxcl.h"
#include "system/common.h"
#include "shell/U_Qdck.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/msg.h"
#include "platform/ui/sqlfilter.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace {
// Entry whose item data is empty, so choosing it leaves edit5 empty and a send goes to every user
// of the branch.
const QString kAllUsers = QStringLiteral("<全部人员>");
QString mailTip() { return QStringLiteral("提示信息"); }
QString xxfsNow() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
// The English locale groups thousands with commas, e.g. 1024 becomes "1,024"; the mailbox parses
// it back with the same locale.
QString mailBlocksText(int blocks) { return QLocale(QLocale::English).toString(blocks); }
}

TF_xt_xxfs::TF_xt_xxfs(TF_xt_xxcl *centre) : EntryDialog(QStringLiteral("信息发送"), centre), m_centre(centre)
{
    setObjectName(QStringLiteral("F_xt_xxfs"));
    addTool(QStringLiteral("bbTianJia"), QStringLiteral("发送"), [this] { bbTianJiaClick(); });
    addTool(QStringLiteral("bbDetaled"), QStringLiteral("草稿"), [this] { bbDetaledClick(); });
    addTool(QStringLiteral("bbDel"), QStringLiteral("附件"), [this] { bbDelClick(); });
    addTool(QStringLiteral("waybill"), QStringLiteral("回复"), [this] { replyStep(); });
    addTool(QStringLiteral("bbDanju"), QStringLiteral("转发"), [this] { forwardStep(); });
    addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });

    edit1 = addChoice(QStringLiteral("edit1"), QStringLiteral("消息级别"), 0, 0);
    edit1->addItems({QStringLiteral("普通"), QStringLiteral("紧急")});
    edit2 = addChoice(QStringLiteral("edit2"), QStringLiteral("接收单位"), 1, 0, true);
    edit2->setInsertPolicy(QComboBox::NoInsert);
    for (const auto &r : SystemDb().query(QStringLiteral("select 单位编码, 单位名称 from 单位设置 ORDER BY 单位编码")).rows) {
        const QString code = r.value(0).toString().trimmed();
        // Items show the code and the name and carry the code as data; setBranch later sets the
        // edit text to the code alone.
        edit2->addItem(code + QStringLiteral("     ") + r.value(1).toString().trimmed(), code);
    }
    edit2->setCurrentIndex(-1);
    edit2->setEditText(QString());
    // Only a chosen entry sets the branch; its code stays in the field.
    connect(edit2, &QComboBox::activated, this, [this](int i) { setBranch(edit2->itemData(i).toString()); });
    Check1 = addCheck(QStringLiteral("Check1"), QStringLiteral("含下级"), 1, 2);
    // Re-reads the branch from edit2's text, which setBranch keeps as the bare code; toggling
    // rebuilds the receiver list with or without sub-branches.
    connect(Check1, &QCheckBox::toggled, this, [this](bool) { setBranch(edit2->currentText().trimmed()); });
    Edit3 = addLine(QStringLiteral("Edit3"), QStringLiteral("单位名称"), 2, 0);
    Edit3->setReadOnly(true);
    edit4 = addChoice(QStringLiteral("edit4"), QStringLiteral("接收人"), 3, 0);
    connect(edit4, &QComboBox::activated, this, [this](int i) { chooseReceiver(i); });
    edit5 = addLine(QStringLiteral("edit5"), QStringLiteral("人员代码"), 3, 1);
    edit5->setReadOnly(true);
    edit6 = addLine(QStringLiteral("edit6"), QStringLiteral("标题"), 4, 0, 2);
    edit7 = new MemoEdit(this);
    edit7->setObjectName(QStringLiteral("edit7"));
    place(edit7, QStringLiteral("内容"), 5, 0, 2);
    edit8 = addLine(QStringLiteral("edit8"), QStringLiteral("发送人"), 6, 0);
    edit9 = addLine(QStringLiteral("edit9"), QStringLiteral("发送单位"), 6, 1);
    edit10 = addLine(QStringLiteral("edit10"), QStringLiteral("发送时间"), 7, 0);
    for (QLineEdit *e : {edit8, edit9, edit10})
        e->setReadOnly(true);
    // The pick button runs bbDelClick, so in view mode it saves the stored attachment instead of
    // choosing a file.
    edit14 = addPickLine(QStringLiteral("edit14"), QStringLiteral("附件"), 8, 0, [this] { bbDelClick(); });
    sizeLabel = new QLabel(this);
    sizeLabel->setObjectName(QStringLiteral("size"));
    form->addWidget(sizeLabel, 8, 2);

    group = new QGroupBox(QStringLiteral("接收消息"), this);
    group->setObjectName(QStringLiteral("group"));
    auto *g = new QGridLayout(group);
    edit11 = new QLineEdit(group);
    edit12 = new QLineEdit(group);
    edit13 = new MemoEdit(group);
    Check2 = new QCheckBox(QStringLiteral("信息已反馈"), group);
    edit11->setObjectName(QStringLiteral("edit11"));
    edit12->setObjectName(QStringLiteral("edit12"));
    edit13->setObjectName(QStringLiteral("edit13"));
    Check2->setObjectName(QStringLiteral("Check2"));
    g->addWidget(new QLabel(QStringLiteral("操作员"), group), 0, 0);
    g->addWidget(edit11, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("接收时间"), group), 0, 2);
    g->addWidget(edit12, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("回复内容"), group), 1, 0);
    g->addWidget(edit13, 1, 1, 1, 3);
    g->addWidget(Check2, 2, 1);
    form->addWidget(group, 9, 0, 1, 4);

    // Sender fields default to the signed-in user and are read-only; edit9 shows the branch name,
    // while insertMail stores the branch id as 发送单位.
    edit8->setText(FrmQdck->User_Name);
    edit9->setText(FrmQdck->Filiale1);
    edit10->setText(xxfsNow());
    // Before a branch is chosen: the users of the user's own branch and below.
    edit4->addItem(kAllUsers, QString());
    // The scope clause is built twice, once for its text and once for its parameters, with the
    // same arguments, so the two match.
    for (const auto &r : SystemDb().query(QStringLiteral("select User_Id, User_Name from Tab_User where ")
                                              + BranchScopeClause(QStringLiteral("单位编码"), FrmQdck->Filiale1ID, true).text
                                              + QStringLiteral(" ORDER BY 单位编码, User_Id"),
                                          BranchScopeClause(QStringLiteral("单位编码"), FrmQdck->Filiale1ID, true).params).rows)
        edit4->addItem(r.value(1).toString().trimmed(), r.value(0).toString().trimmed());
    edit4->setCurrentIndex(-1);
    resize(560, 560);
}

namespace {
// The receiver as stored: the name and its branch. A reply's receiver is a
// stored sender text and already carries the suffix.
QString receiverText(const QString &receiver, const QString &branch)
{
    // Example: receiver "A" with branch "B" is stored as "A[B]", and a receiver already ending in
    // "[B]" is kept as it is.
    const QString suffix = u'[' + branch + u']';
    return receiver.endsWith(suffix) ? receiver : receiver + suffix;
}
} // namespace

QString TF_xt_xxfs::branchName(const QString &code) const
{
    return SystemDb().scalar(QStringLiteral("select 单位名称 from 单位设置 where 单位编码=?"), {code}).toString().trimmed();
}

void TF_xt_xxfs::setBranch(const QString &code)
{
    // Puts the bare code in the editable combo, so later reads of currentText, by the 含下级 toggle
    // and by sending, get the code.
    edit2->setEditText(code);
    const bool sub = Check1->isChecked();
    // With 含下级 ticked the branch name is followed by "(含下级)"; an empty code clears the name.
    Edit3->setText(code.isEmpty() ? QString() : branchName(code) + (sub ? QStringLiteral("(含下级)") : QString()));
    edit4->clear();
    edit4->addItem(kAllUsers, QString());
    // An empty code leaves only the all-users entry.
    if (!code.isEmpty()) {
        const SqlClause c = BranchScopeClause(QStringLiteral("单位编码"), code, sub);
        for (const auto &r : SystemDb().query(QStringLiteral("select User_Id, User_Name from Tab_User where ") + c.text
                                                  + QStringLiteral(" ORDER BY 单位编码, User_Id"), c.params).rows)
            edit4->addItem(r.value(1).toString().trimmed(), r.value(0).toString().trimmed());
    }
    // Another branch: the receiver and his code go together.
    edit5->clear();
    // With sub-branches included, the receiver is forced to the all-users entry and locked, so the
    // send reaches every user in the scope; otherwise no receiver is selected until the user picks
    // one.
    edit4->setCurrentIndex(sub ? 0 : -1);
    edit4->setEnabled(!sub);
}

void TF_xt_xxfs::chooseReceiver(int index)
{
    // The entry's own code: two users of a branch may share a name.
    edit5->setText(index < 0 ? QString() : edit4->itemData(index).toString());
}

void TF_xt_xxfs::setFixedReceiver(const QString &text, const QString &code)
{
    edit4->clear();
    // The list holds only this entry, so a view or reply cannot change the receiver.
    edit4->addItem(text, code);
    edit4->setCurrentIndex(0);
    edit5->setText(code);
}

void TF_xt_xxfs::setCommandVisible(const QString &name, bool on)
{
    // Looks the action up by object name among the dialog's children; a name with no action is
    // ignored.
    if (auto *a = findChild<QAction *>(name))
        a->setVisible(on);
}

bool TF_xt_xxfs::isCommandVisible(const QString &name) const
{
    auto *a = findChild<QAction *>(name);
    return a && a->isVisible();
}

void TF_xt_xxfs::setReadOnly(bool on)
{
    for (QLineEdit *e : {edit6, edit14})
        e->setReadOnly(on);
    edit7->setReadOnly(on);
    // Only the text, level and recipient controls change here; the receive group and the sender
    // fields are handled by the callers.
    for (QWidget *w : std::initializer_list<QWidget *>{edit1, edit2, Check1, edit4})
        w->setEnabled(!on);
}

bool TF_xt_xxfs::attachFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened clears the attachment without a message.
    if (!f.open(QIODevice::ReadOnly)) {
        edit14->clear();
        size = 0;
        sizeLabel->clear();
        return false;
    }
    const qint64 len = f.size();
    // Over the limit the attachment is cleared and refused; the message text states the limit.
    if (len > kMailAttachmentLimit) {
        edit14->clear();
        size = 0;
        sizeLabel->clear();
        Msg::information(QStringLiteral("注意：附件文件最大容量不能超过100K，本附件添加无效！"), mailTip(), this);
        return false;
    }
    edit14->setText(path);
    // Example: a 2,560-byte file gives 20 blocks, and the label shows "附件大小：2K".
    size = int(len / 128);
    sizeLabel->setText(size > 0 ? QStringLiteral("附件大小：%1K").arg(size / 10.0) : QString());
    // Clearing attachmentName makes readAttachment use this file rather than a draft's stored
    // attachment.
    attachmentName.clear();
    return true;
}

void TF_xt_xxfs::bbDelClick()
{
    // In view mode the command saves the stored attachment; in any other mode it chooses a file to
    // attach.
    if (EA == QStringLiteral("3")) {
        saveAttachment();
        return;
    }
    QFileDialog dlg(this, QStringLiteral("请选择相应的文件"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    if (Modal::exec(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    attachFile(dlg.selectedFiles().first());
}

bool TF_xt_xxfs::saveAttachment()
{
    // Without a stored name or a source row there is nothing to fetch.
    if (attachmentName.isEmpty() || sourceId == 0)
        return false;
    // Only the base name, without folders or control characters.
    QString proposed = QFileInfo(QString(attachmentName).replace(u'\\', u'/')).fileName();
    proposed.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    QFileDialog dlg(this, QStringLiteral("另存为"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.selectFile(proposed);
    if (Modal::exec(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    const QString file = dlg.selectedFiles().first();
    // The bytes are fetched only now, filtered by the user's own id, since the listings never load
    // them.
    const QByteArray bytes = SystemDb().scalar(QStringLiteral("select 附件内容 from 站内邮件 where ID=? and 所有者ID=?"),
                                               {sourceId, FrmQdck->User_Id.trimmed()}).toByteArray();
    QFile out(file);
    // A failure to open, a short write or a failed flush shows the file's error text and keeps the
    // dialog open.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush()) {
        Msg::error(out.errorString(), this);
        return false;
    }
    out.close();
    Msg::information(QStringLiteral("附件导出完成！"), mailTip(), this);
    return true;
}

bool TF_xt_xxfs::readAttachment(QByteArray *bytes, QString *name)
{
    // Outputs start empty, so a true return with an empty name means the message has no
    // attachment.
    bytes->clear();
    name->clear();
    const QString path = edit14->text();
    if (!path.isEmpty()) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            Msg::error(QStringLiteral("%1：%2").arg(path, f.errorString()), this);
            return false;
        }
        *bytes = f.readAll();
        // The limit is checked again on the bytes actually read, since the file can change after
        // attachFile accepted it.
        if (bytes->size() > kMailAttachmentLimit) {
            Msg::information(QStringLiteral("注意：附件文件最大容量不能超过100K，本附件添加无效！"), mailTip(), this);
            return false;
        }
        *name = QFileInfo(path).fileName();
        return true;
    }
    // A draft's stored attachment goes with its send unless another file was chosen.
    if (caog == QStringLiteral("1") && !attachmentName.isEmpty() && sourceId != 0) {
        // Only a row still flagged 附件标识 '1' supplies bytes; if none is found the send goes on
        // without an attachment.
        const RowSet rs = SystemDb().query(QStringLiteral("select 附件内容 from 站内邮件 where ID=? and 所有者ID=? "
                                                          "and 附件标识='1'"),
                                           {sourceId, FrmQdck->User_Id.trimmed()});
        if (!rs.rows.isEmpty()) {
            *bytes = rs.rows.first().value(0).toByteArray();
            *name = attachmentName;
        }
    }
    return true;
}

namespace {
// The content of one message as written to every copy of a send; blocks is the byte size divided
// by 128.
struct MailRow {
    QString subject, body, level;
    QByteArray bytes;
    QString attachName;
    bool attached = false;
    int blocks = 0;
    QString receiver, receiverBranch;
};

// Texts are stored empty, never NULL.
QString mailText(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

// blobFrom: a row of this send already holding the attachment; the server
// copies it from there instead of receiving the bytes again.
qint64 insertMail(DbConnection &db, const MailRow &m, const QString &folder, const QString &receiverId,
                  const QString &owner, qint64 blobFrom = 0)
{
    const QDateTime t = QDateTime::currentDateTime();
    // In copy mode the attachment column is filled by INSERT ... SELECT from row blobFrom, so the
    // bytes travel once; this needs both an attachment and a source row.
    const bool copy = m.attached && blobFrom != 0;
    const QString values = QStringLiteral("?, ?, ?, '0', '新邮件', ?, %1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', ?")
                               .arg(copy ? QStringLiteral("附件内容") : QStringLiteral("?"));
    const QString head = QStringLiteral("insert into 站内邮件 (消息标题, 详细内容, 消息级别, 查看状态, 消息状态, 文件夹, "
                                        "附件内容, 附件名称, 附件标识, 附件大小, 接收人, 接收单位, 接收人ID, 发送人, "
                                        "发送单位, 发送人ID, 发送日期, 发送时间, 接收时间, 回复内容, 所有者ID) ");
    QVariantList params{mailText(m.subject), mailText(m.body), mailText(m.level), folder};
    if (!copy)
        params << (m.attached ? QVariant(m.bytes) : QVariant(QMetaType(QMetaType::QByteArray)));
    // The sender is stored as user name with the branch name in brackets, and 发送单位 as the branch
    // id; 接收时间 and 回复内容 start empty.
    params << (m.attached ? m.attachName : QStringLiteral("")) << (m.attached ? QStringLiteral("1") : QStringLiteral("0"))
           << (m.attached ? mailBlocksText(m.blocks) : QStringLiteral("")) << mailText(m.receiver)
           << mailText(m.receiverBranch) << mailText(receiverId)
           << FrmQdck->User_Name.trimmed() + u'[' + FrmQdck->Filiale1.trimmed() + u']' << FrmQdck->Filiale1ID.trimmed()
           << FrmQdck->User_Id.trimmed() << t.toString(QStringLiteral("yyyy-MM-dd"))
           << t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << owner;
    if (copy) {
        params << blobFrom;
        // Parameters follow the value list with blobFrom last for the WHERE; copy mode returns no
        // id and gives back 0.
        db.exec(head + QStringLiteral("select ") + values + QStringLiteral(" from 站内邮件 where ID=?"), params);
        return 0;
    }
    // A plain insert returns the new row's id, which bbTianJiaClick passes to the later copies as
    // blobFrom.
    return db.insertReturningId(head + QStringLiteral("values (") + values + u')', params);
}
}

bool TF_xt_xxfs::bbTianJiaClick()
{
    const QString code = edit2->currentText().trimmed();
    // Checks run in order: branch, receiver entry, subject, not oneself, then checkInputText; the
    // first failure refuses and points at its field.
    if (code.isEmpty())
        return refuse(QStringLiteral("注意：接收单位不能为空！"), edit2, mailTip());
    if (edit4->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("注意：人员代码不能为空！"), edit4, mailTip());
    if (edit6->text().trimmed().isEmpty())
        return refuse(QStringLiteral("注意：标题不能为空！"), edit6, mailTip());
    const QString self = FrmQdck->User_Id.trimmed();
    const QString receiverId = edit5->text().trimmed();
    // An empty edit5 means the all-users entry, so only a named receiver is compared with the
    // sender.
    if (!receiverId.isEmpty() && receiverId == self)
        return refuse(QStringLiteral("注意：不能给自己发送信件，请重新选择接收人！"), edit4, mailTip());
    if (!checkInputText())
        return false;

    DbConnection &db = SystemDb();
    QStringList owners;
    // A named receiver must still exist in Tab_User; a branch send takes every user in the scope
    // except the sender. An empty list stops the send.
    if (!receiverId.isEmpty()) {
        if (db.scalar(QStringLiteral("select count(*) from Tab_User where User_Id=?"), {receiverId}).toInt() > 0)
            owners << receiverId;
    } else {
        const SqlClause c = BranchScopeClause(QStringLiteral("单位编码"), code, Check1->isChecked());
        for (const auto &r : db.query(QStringLiteral("select User_Id from Tab_User where ") + c.text
                                          + QStringLiteral(" ORDER BY 单位编码, User_Id"), c.params).rows) {
            const QString id = r.value(0).toString().trimmed();
            if (id != self)
                owners << id;
        }
    }
    if (owners.isEmpty())
        return refuse(QStringLiteral("注意：没有可以接收此信件的人员！"), edit4, mailTip());

    MailRow m;
    if (!readAttachment(&m.bytes, &m.attachName))
        return false;
    m.attached = !m.attachName.isEmpty();
    // Example: a 1,000-byte attachment gives 7 blocks, stored as "7".
    m.blocks = int(m.bytes.size() / 128);
    m.subject = edit6->text().trimmed();
    m.body = edit7->toPlainText();
    m.level = edit1->currentText();
    const QString name = branchName(code);
    // The stored receiver carries the branch name in brackets, and the confirmation message below
    // uses the same name.
    m.receiver = receiverText(edit4->currentText().trimmed(), name);
    m.receiverBranch = code;

    {
        Transaction tx(db);
        // The sender's own copy goes to 发件箱 first, and its id lets each receiver's 收件箱 copy take
        // the attachment from it. All copies, the source's status and the log commit together.
        const qint64 first = insertMail(db, m, QStringLiteral("发件箱"), edit5->text().trimmed(), self);
        for (const QString &owner : owners)
            insertMail(db, m, QStringLiteral("收件箱"), owner, owner, first);
        // A reply (EA "1") or a forward (EA "2") marks the source row 已回复 or 已转发 in the sender's
        // own mailbox.
        if (sourceId != 0 && (EA == QStringLiteral("1") || EA == QStringLiteral("2")))
            db.exec(QStringLiteral("update 站内邮件 set 消息状态=? where ID=? and 所有者ID=?"),
                    {EA == QStringLiteral("1") ? QStringLiteral("已回复") : QStringLiteral("已转发"), sourceId, self});
        logAction(QString(), QStringLiteral("发送信件"), QStringLiteral("发送"));
        tx.commit();
    }
    // For a sent draft, the centre's deleteMail runs after the commit with its own question and,
    // when confirmed, moves the draft to 垃圾箱; caog is reset either way.
    if (caog == QStringLiteral("1")) {
        if (m_centre && sourceId != 0)
            m_centre->deleteMail(sourceId);
        caog = QStringLiteral("0");
    }
    Msg::information(QStringLiteral("提示：信件已成功发送到‘<%1>%2’的信箱中！").arg(name, edit4->currentText().trimmed()),
                     mailTip(), this);
    accept();
    return true;
}

bool TF_xt_xxfs::bbDetaledClick()
{
    // A draft needs no receiver: only checkInputText and the attachment are checked.
    if (!checkInputText())
        return false;
    MailRow m;
    if (!readAttachment(&m.bytes, &m.attachName))
        return false;
    m.attached = !m.attachName.isEmpty();
    m.blocks = int(m.bytes.size() / 128);
    m.subject = edit6->text().trimmed();
    m.body = edit7->toPlainText();
    m.level = edit1->currentText();
    const QString code = edit2->currentText().trimmed();
    // With no branch chosen the name part is empty, so a receiver "A" is stored as "A[]".
    m.receiver = receiverText(edit4->currentText().trimmed(), code.isEmpty() ? QString() : branchName(code));
    m.receiverBranch = code;
    DbConnection &db = SystemDb();
    {
        Transaction tx(db);
        // Written only to the user's 草稿箱, with the edit5 text as receiver id; no receiver copies
        // are made.
        insertMail(db, m, QStringLiteral("草稿箱"), edit5->text(), FrmQdck->User_Id.trimmed());
        logAction(QString(), QStringLiteral("保存信件到草稿箱"), QStringLiteral("保存"));
        tx.commit();
    }
    Msg::information(QStringLiteral("提示：信件已成功保存到草稿箱！"), mailTip(), this);
    accept();
    return true;
}

void TF_xt_xxfs::replyStep()
{
    // The sender id comes from the mailbox's current row, so the centre must still exist and its
    // current row must be the viewed message.
    if (!m_centre)
        return;
    // The viewed message's subject, sender branch and sender text are read before these fields are
    // overwritten with the replier's own values.
    const QString subject = edit6->text();
    const QString senderBranch = edit9->text();
    const QString senderText = edit8->text();
    const QString senderId = m_centre->CDS_SQL->trimmed(QStringLiteral("发送人ID"));
    EA = QStringLiteral("1");
    setReadOnly(false);
    edit6->setText(QStringLiteral("回复：") + subject);
    // In a view, edit9 holds the stored 发送单位, which is the sender's branch id, so here it serves
    // as the branch code.
    edit2->setEditText(senderBranch);
    Edit3->setText(branchName(senderBranch));
    // The sender text already ends in its bracketed branch, so receiverText keeps it unchanged
    // when the reply is sent.
    setFixedReceiver(senderText, senderId);
    edit8->setText(FrmQdck->User_Name);
    edit9->setText(FrmQdck->Filiale1);
    edit14->clear();
    size = 0;
    sizeLabel->clear();
    attachmentName.clear();
    edit7->clear();
    edit10->setText(xxfsNow());
    // setReadOnly(false) has just enabled the recipient controls; they are disabled again so the
    // reply stays addressed to the sender.
    edit2->setEnabled(false);
    Check1->setEnabled(false);
    edit4->setEnabled(false);
    edit1->setCurrentIndex(0);
    Check2->setVisible(false);
    // Send, draft and attach are shown, and reply and forward are hidden, so neither step can run
    // a second time.
    for (const char *n : {"bbTianJia", "bbDetaled", "bbDel"})
        setCommandVisible(QString::fromLatin1(n), true);
    for (const char *n : {"waybill", "bbDanju"})
        setCommandVisible(QString::fromLatin1(n), false);
}

void TF_xt_xxfs::forwardStep()
{
    // Keeps the subject, now prefixed, and the body, but clears the receiver, branch and
    // attachment, so the forward is addressed anew and goes without the original attachment.
    EA = QStringLiteral("2");
    setReadOnly(false);
    edit6->setText(QStringLiteral("转发：") + edit6->text());
    Check1->setChecked(false);
    edit2->setCurrentIndex(-1);
    edit2->setEditText(QString());
    Edit3->clear();
    edit4->clear();
    edit4->addItem(kAllUsers, QString());
    // The all-users entry is selected; its empty data leaves edit5 empty until a branch and a
    // receiver are chosen.
    edit4->setCurrentIndex(0);
    edit5->clear();
    edit14->clear();
    size = 0;
    sizeLabel->clear();
    attachmentName.clear();
    edit8->setText(FrmQdck->User_Name);
    edit9->setText(FrmQdck->Filiale1);
    edit10->setText(xxfsNow());
    Check2->setVisible(false);
    for (const char *n : {"bbTianJia", "bbDetaled", "bbDel"})
        setCommandVisible(QString::fromLatin1(n), true);
    for (const char *n : {"waybill", "bbDanju"})
        setCommandVisible(QString::fromLatin1(n), false);
}
