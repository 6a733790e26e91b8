/*
 * Runs the mailbox window: a folder tree beside a grid of the user's rows from 站内邮件, with a status
 * bar of counts below. A tree click or rebuild passes a node number to chooseNode, which calls
 * list to query that folder, adjust the columns and then set which commands apply through
 * rowCheck. Viewing, replying, forwarding, composing and sending drafts each build a TF_xt_xxfs
 * dialog, run it modally through showMessageWindow and then call rebuild, which recounts the
 * folders and returns to the inbox. m_folder and m_node hold the folder shown and are read by
 * later commands, and every statement filters by the user's id as 所有者ID.
 */
#include "system/U_xt_xxcl.h"
#include "platform/ui/memoedit.h"
#include "system/U_xt_xxfs.h"
#include "system/common.h"
#include "shell/U_Qdck.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QLocale>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

// Guarded pointer that drops to null when the window it holds is destroyed; showMessageWindow
// refreshes only while it still holds this window.
QPointer<TF_xt_xxcl> F_xt_xxcl;

namespace {
// Listings never read the attachment's bytes.
const char *const kMailSelect =
    "select ID, 消息标题, 详细内容, 消息级别, 查看状态, 消息状态, 文件夹, 附件名称, 附件标识, 附件大小, 接收人, "
    "接收单位, 接收人ID, 发送人, 发送单位, 发送人ID, 发送日期, 发送时间, 接收时间, 回复内容, 所有者ID "
    "from 站内邮件 where 文件夹=? and 所有者ID=? ORDER BY 发送时间 DESC, ID DESC";
// Index i is the folder of Node value i (Inbox 0 to Trash 3), so kMailFolders[n] and node(n)
// agree; this order must match the enum.
const QStringList kMailFolders{QStringLiteral("收件箱"), QStringLiteral("发件箱"), QStringLiteral("草稿箱"),
                           QStringLiteral("垃圾箱")};
// Local time in the same layout insertMail uses for 发送时间, shown as the receive time in the
// dialogs.
QString xxclNow() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
}

TF_xt_xxcl::TF_xt_xxcl() : WorkWindow(QStringLiteral("信息处理"))
{
    setObjectName(QStringLiteral("F_xt_xxcl"));
    setUpFrame(this);
    frame->titlePanel->hide();
    // Command names do not match their captions (bbDel composes, bbCopy deletes, waybill replies);
    // rowCheck and the dialog code refer to them by these names.
    frame->addCommand(QStringLiteral("bbSend"), QStringLiteral("发送"), [this] { bbSendClick(); });
    frame->addCommand(QStringLiteral("bbAll"), QStringLiteral("收取"), [this] { bbAllClick(); });
    frame->addCommand(QStringLiteral("bbDetaled"), QStringLiteral("查看"), [this] { bbDetaledClick(); });
    frame->addCommand(QStringLiteral("bbDel"), QStringLiteral("撰写"), [this] { bbDelClick(); });
    frame->addCommand(QStringLiteral("waybill"), QStringLiteral("回复"), [this] { waybillClick(); });
    frame->addCommand(QStringLiteral("bbDanju"), QStringLiteral("转发"), [this] { bbDanjuClick(); });
    frame->addCommand(QStringLiteral("bbCopy"), QStringLiteral("删除"), [this] { bbCopyClick(); });
    frame->addCommand(QStringLiteral("bbAlldel"), QStringLiteral("清空"), [this] { bbAlldelClick(); });
    frame->addColumnFilterToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("信息处理.xlsx"),
                     QStringLiteral("导出信件列表"));
    frame->addExit();
    // Double-clicking a row runs bbDetaled, which opens the message read-only.
    frame->setDoubleClickCommand(QStringLiteral("bbDetaled"));
    CDS_SQL->setTable(QStringLiteral("站内邮件"));

    // N1 and N2 are enabled only while the drafts folder is listed; list and rowCheck keep them in
    // step with the 发送 command.
    N1 = MainGrid->popupMenu()->addAction(QStringLiteral("立即发送"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, [this] { bbSendClick(); });
    N2 = MainGrid->popupMenu()->addAction(QStringLiteral("删除信息"));
    N2->setObjectName(QStringLiteral("N2"));
    connect(N2, &QAction::triggered, this, [this] { bbCopyClick(); });

    // The folder tree beside the list, the status panels below.
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *root = new QTreeWidgetItem(TreeView1, {QStringLiteral("我的邮件")});
    // Each item carries its Node value in UserRole and the click handler passes it to chooseNode,
    // so the root lists nothing and each child lists its folder.
    root->setData(0, Qt::UserRole, int(Root));
    for (int i = 0; i < kMailFolders.size(); ++i)
        (new QTreeWidgetItem(root, {kMailFolders[i]}))->setData(0, Qt::UserRole, i);
    TreeView1->expandAll();
    connect(TreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { chooseNode(item->data(0, Qt::UserRole).toInt()); });
    // MainGrid is taken out of the frame's layout and put into the splitter with the tree; stretch
    // factor 1 gives any extra width to the grid.
    frame->contentLayout->removeWidget(MainGrid);
    auto *split = new QSplitter(this);
    split->addWidget(TreeView1);
    split->addWidget(MainGrid);
    split->setStretchFactor(1, 1);
    split->setSizes({180, 800});
    frame->contentLayout->addWidget(split, 1);
    auto *status = new QStatusBar(this);
    panel0 = new QLabel(status);
    panel1 = new QLabel(status);
    panel0->setObjectName(QStringLiteral("panel0"));
    panel1->setObjectName(QStringLiteral("panel1"));
    status->addWidget(panel0);
    status->addWidget(panel1, 1);
    frame->contentLayout->addWidget(status);

    MainGrid->setColumns({GridColumn::check(QStringLiteral("查看状态"), QStringLiteral("已读")).widthOf(40),
                          GridColumn::text(QStringLiteral("消息级别")).widthOf(60),
                          GridColumn::text(QStringLiteral("发送人"), QStringLiteral("发件人")).widthOf(140),
                          GridColumn::text(QStringLiteral("接收人"), QStringLiteral("收件人")).widthOf(140).hide(),
                          GridColumn::text(QStringLiteral("消息标题"), QStringLiteral("主题")).widthOf(300),
                          GridColumn::check(QStringLiteral("附件标识"), QStringLiteral("附件")).widthOf(40),
                          GridColumn::text(QStringLiteral("发送时间"), QStringLiteral("日期")).widthOf(140)});
    // The opening itself is logged by the work window.
    rebuild(false);
}

// Trimmed so it matches the 所有者ID values insertMail writes from the same trimmed User_Id.
QString TF_xt_xxcl::owner() const { return FrmQdck->User_Id.trimmed(); }

QTreeWidgetItem *TF_xt_xxcl::node(int n) const
{
    QTreeWidgetItem *root = TreeView1->topLevelItem(0);
    // Root gives the top-level item; any other n is used as a child index, so it must be 0 to 3.
    return n == Root ? root : root->child(n);
}

void TF_xt_xxcl::rebuild(bool logOpening)
{
    // One grouped query yields, per folder, the row count and the unread count (查看状态 '0'); folder
    // names are trimmed before they are used as keys.
    QHash<QString, int> total, unread;
    for (const auto &r : SystemDb().query(QStringLiteral("select 文件夹, count(*), sum(case when 查看状态='0' then 1 else 0 end) "
                                                         "from 站内邮件 where 所有者ID=? GROUP BY 文件夹"),
                                          {owner()}).rows) {
        total[r.value(0).toString().trimmed()] = r.value(1).toInt();
        unread[r.value(0).toString().trimmed()] = r.value(2).toInt();
    }
    for (int i = 0; i < kMailFolders.size(); ++i) {
        // The inbox label shows unread mail, the other folders their total, and a zero count
        // leaves the bare name. Example: 3 unread in 收件箱 gives "收件箱 (3)", while an empty 垃圾箱 stays
        // "垃圾箱".
        const int n = i == Inbox ? unread.value(kMailFolders[i]) : total.value(kMailFolders[i]);
        node(i)->setText(0, n > 0 ? QStringLiteral("%1 (%2)").arg(kMailFolders[i]).arg(n) : kMailFolders[i]);
    }
    TreeView1->expandAll();
    // Always ends on the inbox, whatever folder was shown before, so every caller that rebuilds
    // after a change returns the user there.
    TreeView1->setCurrentItem(node(Inbox));
    chooseNode(Inbox);
    if (logOpening)
        UiServices::log(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"), windowTitle());
}

void TF_xt_xxcl::setColumnsFor(int n)
{
    // Works on the grid's current columns, so a caption not set for this node keeps whatever an
    // earlier call gave it.
    QList<GridColumn> cols = MainGrid->columns();
    for (GridColumn &c : cols) {
        if (c.field == QStringLiteral("发送人")) {
            if (n == Outbox)
                c.caption = QStringLiteral("发件人");
            else if (n == Trash || n == Root)
                c.caption = QStringLiteral("名字");
            // Outbox and drafts hold the user's own outgoing mail, so they show the receiver
            // instead of the sender; every other node shows the sender.
            c.hidden = n == Outbox || n == Drafts;
        } else if (c.field == QStringLiteral("接收人")) {
            c.hidden = !(n == Outbox || n == Drafts);
        }
    }
    MainGrid->setColumns(cols);
}

void TF_xt_xxcl::list(const QString &f, int n)
{
    // Read later by rowCheck, viewWindow, bbSendClick and bbAlldelClick.
    m_folder = f;
    m_node = n;
    setColumnsFor(n);
    const bool drafts = n == Drafts;
    frame->setCommandEnabled(QStringLiteral("bbSend"), drafts);
    N1->setEnabled(drafts);
    N2->setEnabled(drafts);
    // The root lists no folder: the dataset is closed, so rowCheck finds no rows and disables the
    // row commands.
    if (n == Root) {
        CDS_SQL->close();
        panel0->setText(QStringLiteral("我的邮件"));
        panel1->clear();
        rowCheck();
        return;
    }
    panel0->setText(QStringLiteral("我的邮件<%1>").arg(f));
    // Rows come newest first; the unread count is asked of the database separately for the second
    // panel, e.g. "共：12，未读：2".
    frame->runQuery(QString::fromUtf8(kMailSelect), {f, owner()}, false);
    const int unread = SystemDb().scalar(QStringLiteral("select count(*) from 站内邮件 where 文件夹=? and 所有者ID=? "
                                                        "and 查看状态='0'"), {f, owner()}).toInt();
    panel1->setText(QStringLiteral("共：%1，未读：%2").arg(CDS_SQL->recordCount()).arg(unread));
    rowCheck();
}

void TF_xt_xxcl::rowCheck()
{
    // Row commands need a listed folder with at least one row, and reply is further limited to the
    // inbox.
    const bool rows = m_node != Root && CDS_SQL->isOpen() && !CDS_SQL->isEmpty();
    for (const char *c : {"bbDetaled", "waybill", "bbDanju", "bbCopy", "bbAlldel", "bbSaveAs"})
        frame->setCommandEnabled(QString::fromLatin1(c), rows);
    if (m_node != Inbox)
        frame->setCommandEnabled(QStringLiteral("waybill"), false);
    if (m_node == Root) {
        N1->setEnabled(false);
        N2->setEnabled(false);
    }
}

void TF_xt_xxcl::chooseNode(int n)
{
    // Values outside 0..Root are ignored, so bad item data cannot index kMailFolders.
    if (n < 0 || n > Root)
        return;
    list(n == Root ? QString() : kMailFolders[n], n);
}

void TF_xt_xxcl::bbAllClick()
{
    // Lists the 发件箱 node and logs a 接收 action; nothing else is fetched.
    list(kMailFolders[Outbox], Outbox);
    UiServices::log(QString(), QStringLiteral("接收信件"), QStringLiteral("接收"), windowTitle());
}

TF_xt_xxfs *TF_xt_xxcl::viewWindow()
{
    // A recNo below 0 means there is no current row; callers then get null and showMessageWindow
    // does nothing.
    if (CDS_SQL->recNo() < 0)
        return nullptr;
    const qint64 id = CDS_SQL->value(QStringLiteral("ID")).toLongLong();
    // The read state is taken before marking, so wasRead reflects the row as listed. The update
    // changes only the database, and the grid shows the change after the rebuild that follows the
    // dialog.
    const bool wasRead = CDS_SQL->trimmed(QStringLiteral("查看状态")) != QStringLiteral("0");
    if (!wasRead)
        SystemDb().exec(QStringLiteral("update 站内邮件 set 查看状态='1', 消息状态='已查看' where ID=? and 所有者ID=?"),
                        {id, owner()});
    auto *w = new TF_xt_xxfs(this);
    w->sourceId = id;
    w->edit6->setText(CDS_SQL->trimmed(QStringLiteral("消息标题")));
    w->edit7->setPlainText(CDS_SQL->text(QStringLiteral("详细内容")));
    w->edit1->setCurrentText(CDS_SQL->trimmed(QStringLiteral("消息级别")));
    w->edit2->setEditText(CDS_SQL->trimmed(QStringLiteral("接收单位")));
    // The receiver is fixed to the stored text and id, so the read-only view shows exactly who got
    // the message.
    w->setFixedReceiver(CDS_SQL->trimmed(QStringLiteral("接收人")), CDS_SQL->trimmed(QStringLiteral("接收人ID")));
    w->edit8->setText(CDS_SQL->trimmed(QStringLiteral("发送人")));
    w->edit9->setText(CDS_SQL->trimmed(QStringLiteral("发送单位")));
    w->edit10->setText(CDS_SQL->trimmed(QStringLiteral("发送时间")));
    w->Check2->setChecked(CDS_SQL->trimmed(QStringLiteral("消息状态")) == QStringLiteral("已回复"));
    w->edit11->setText(FrmQdck->User_Name);
    w->edit12->setText(xxclNow());
    const bool attached = CDS_SQL->trimmed(QStringLiteral("附件标识")) == QStringLiteral("1");
    if (attached) {
        // Sizes are written as English-locale number strings, so group separators such as "1,024"
        // parse back; a string that does not parse gives 0.
        w->size = QLocale(QLocale::English).toInt(CDS_SQL->trimmed(QStringLiteral("附件大小")));
        w->attachmentName = CDS_SQL->trimmed(QStringLiteral("附件名称"));
        w->edit14->setText(w->attachmentName);
    }
    w->setReadOnly(true);
    for (QLineEdit *e : {w->edit6, w->edit14})
        e->setReadOnly(true);
    w->edit11->setReadOnly(true);
    w->edit12->setReadOnly(true);
    w->edit13->setReadOnly(true);
    w->Check2->setEnabled(false);
    // EA "3" marks a view: the dialog's 附件 command then saves the stored attachment instead of
    // choosing a file.
    w->EA = QStringLiteral("3");
    w->setCommandVisible(QStringLiteral("bbTianJia"), false);
    w->setCommandVisible(QStringLiteral("bbDetaled"), false);
    // 附件 is shown only with an attachment and 回复 only for inbox mail; 发送 and 草稿 stay hidden until
    // replyStep or forwardStep shows them.
    w->setCommandVisible(QStringLiteral("bbDel"), attached);
    w->setCommandVisible(QStringLiteral("waybill"), m_folder == kMailFolders[Inbox]);
    w->setCommandVisible(QStringLiteral("bbDanju"), true);
    // The reply action is enabled only when the row was unread before this opening.
    if (auto *reply = w->findChild<QAction *>(QStringLiteral("waybill")))
        reply->setEnabled(!wasRead);
    return w;
}

void TF_xt_xxcl::showMessageWindow(TF_xt_xxfs *w)
{
    if (!w)
        return;
    // The dialog is deleted as soon as it closes; the refresh is skipped when the global pointer
    // no longer refers to this window.
    w->showModal();
    delete w;
    if (!F_xt_xxcl || F_xt_xxcl != this)
        return;
    // rebuild with its default argument also logs the 打开窗口 action and moves the view back to the
    // inbox.
    rebuild();
}

void TF_xt_xxcl::bbDetaledClick() { showMessageWindow(viewWindow()); }

void TF_xt_xxcl::waybillClick()
{
    // replyStep turns the read-only view into an editable reply before it is shown; with no row, w
    // is null and nothing opens.
    TF_xt_xxfs *w = viewWindow();
    if (w)
        w->replyStep();
    showMessageWindow(w);
}

void TF_xt_xxcl::bbDanjuClick()
{
    TF_xt_xxfs *w = viewWindow();
    if (w)
        w->forwardStep();
    showMessageWindow(w);
}

void TF_xt_xxcl::bbDelClick()
{
    auto *w = new TF_xt_xxfs(this);
    // EA "0" is a new message: there is no source row, so sending updates no status, and 附件 picks
    // a file.
    w->EA = QStringLiteral("0");
    for (const char *n : {"waybill", "bbDanju"})
        w->setCommandVisible(QString::fromLatin1(n), false);
    w->Check2->setVisible(false);
    showMessageWindow(w);
}

void TF_xt_xxcl::bbSendClick()
{
    // Only a row of the drafts folder can be sent; anywhere else the command does nothing.
    if (m_node != Drafts || CDS_SQL->recNo() < 0)
        return;
    auto *w = new TF_xt_xxfs(this);
    w->EA = QStringLiteral("0");
    // caog "1" tells the dialog this is a stored draft: its stored attachment is reused, and the
    // draft is removed after a successful send.
    w->caog = QStringLiteral("1");
    w->sourceId = CDS_SQL->value(QStringLiteral("ID")).toLongLong();
    for (const char *n : {"bbDetaled", "waybill", "bbDanju"})
        w->setCommandVisible(QString::fromLatin1(n), false);
    w->Check2->setVisible(false);
    w->edit6->setText(CDS_SQL->trimmed(QStringLiteral("消息标题")));
    w->edit7->setPlainText(CDS_SQL->text(QStringLiteral("详细内容")));
    w->edit1->setCurrentText(CDS_SQL->trimmed(QStringLiteral("消息级别")));
    if (CDS_SQL->trimmed(QStringLiteral("附件标识")) == QStringLiteral("1")) {
        w->size = QLocale(QLocale::English).toInt(CDS_SQL->trimmed(QStringLiteral("附件大小")));
        w->attachmentName = CDS_SQL->trimmed(QStringLiteral("附件名称"));
        // size counts 128-byte blocks and the label shows blocks/10 as K, e.g. 256 blocks gives
        // "附件大小：25.6K".
        w->sizeLabel->setText(w->size > 0 ? QStringLiteral("附件大小：%1K").arg(w->size / 10.0) : QString());
    }
    const QString code = CDS_SQL->trimmed(QStringLiteral("接收单位"));
    const QString receiverId = CDS_SQL->trimmed(QStringLiteral("接收人ID"));
    // Signals are blocked so the toggled handler does not call setBranch with the combo's old
    // text; setBranch runs once below. The box is ticked when the draft stored no single receiver
    // id.
    w->Check1->blockSignals(true);
    w->Check1->setChecked(receiverId.isEmpty());
    w->Check1->blockSignals(false);
    w->setBranch(code);
    if (!receiverId.isEmpty()) {
        // setBranch refills edit4 from the branch. A stored receiver missing from that list is
        // added back so the draft keeps its addressee, and chooseReceiver copies its id to edit5.
        int i = w->edit4->findData(receiverId);
        if (i < 0) {
            w->edit4->addItem(CDS_SQL->trimmed(QStringLiteral("接收人")), receiverId);
            i = w->edit4->count() - 1;
        }
        w->edit4->setCurrentIndex(i);
        w->chooseReceiver(i);
    }
    w->edit8->setText(CDS_SQL->trimmed(QStringLiteral("发送人")));
    w->edit9->setText(CDS_SQL->trimmed(QStringLiteral("发送单位")));
    w->edit10->setText(CDS_SQL->trimmed(QStringLiteral("发送时间")));
    w->edit11->setText(FrmQdck->User_Name);
    w->edit12->setText(xxclNow());
    showMessageWindow(w);
}

bool TF_xt_xxcl::deleteMail(qint64 id)
{
    // The question comes before the id check, so a click with no current row still asks and then
    // does nothing.
    if (!Msg::question(QStringLiteral("注意：是否确定删除本邮件？"), QStringLiteral("提示"), this))
        return false;
    if (id == 0)
        return false;
    DbConnection &db = SystemDb();
    int changed = 0;
    {
        // Reading the folder and changing the row share one transaction: a row outside the trash
        // is moved there, and a row already in the trash is deleted. The owner filter means an id
        // belonging to another user's row changes nothing.
        Transaction tx(db);
        const QString f = db.scalar(QStringLiteral("select 文件夹 from 站内邮件 where ID=? and 所有者ID=?"), {id, owner()})
                              .toString().trimmed();
        if (f == kMailFolders[Trash])
            changed = db.exec(QStringLiteral("delete from 站内邮件 where ID=? and 所有者ID=?"), {id, owner()});
        else
            changed = db.exec(QStringLiteral("update 站内邮件 set 文件夹=? where ID=? and 所有者ID=?"),
                              {kMailFolders[Trash], id, owner()});
        if (changed > 0)
            UiServices::log(QString(), QStringLiteral("删除信件"), QStringLiteral("删除"), windowTitle());
        tx.commit();
    }
    // The tree is rebuilt even when nothing changed, which returns the view to the inbox.
    rebuild();
    return changed > 0;
}

void TF_xt_xxcl::bbCopyClick()
{
    // With no current row the id is 0, which deleteMail rejects after its question.
    deleteMail(CDS_SQL->recNo() >= 0 ? CDS_SQL->value(QStringLiteral("ID")).toLongLong() : 0);
}

void TF_xt_xxcl::bbAlldelClick()
{
    const bool current = CDS_SQL->recNo() >= 0;
    // The folder named in the question comes from the current row and is empty when the list has
    // no row.
    const QString rowFolder = current ? CDS_SQL->trimmed(QStringLiteral("文件夹")) : QString();
    if (!Msg::question(QStringLiteral("注意：是否确定清空 <%1> 中的所有邮件？").arg(rowFolder), QStringLiteral("提示"), this))
        return;
    if (!current)
        return;
    DbConnection &db = SystemDb();
    {
        Transaction tx(db);
        // In the trash, every row of the user's trash is deleted, listed or not. Elsewhere only
        // the rows loaded in the grid are moved, one update each, inside one transaction.
        if (m_folder == kMailFolders[Trash]) {
            db.exec(QStringLiteral("delete from 站内邮件 where 所有者ID=? and 文件夹=?"), {owner(), kMailFolders[Trash]});
        } else {
            for (int r = 0; r < CDS_SQL->recordCount(); ++r)
                db.exec(QStringLiteral("update 站内邮件 set 文件夹=? where ID=? and 所有者ID=?"),
                        {kMailFolders[Trash], CDS_SQL->valueAt(r, QStringLiteral("ID")), owner()});
        }
        UiServices::log(QString(), QStringLiteral("清空信件"), QStringLiteral("清空"), windowTitle());
        tx.commit();
    }
    rebuild();
}
