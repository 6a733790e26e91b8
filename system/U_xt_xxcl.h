#pragma once
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

class QAction;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TF_xt_xxfs;

// "信息处理": the user's mailbox. Folder tree with counts, the chosen
// folder's messages, and writing, viewing, replying, forwarding, sending
// drafts, deleting, emptying and exporting. Every statement names the
// user's own mailbox beside the row.
class TF_xt_xxcl : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    TF_xt_xxcl();

    enum Node { Inbox = 0, Outbox = 1, Drafts = 2, Trash = 3, Root = 4 };

    QTreeWidget *TreeView1;
    QLabel *panel0;
    QLabel *panel1;
    QAction *N1;  // 立即发送
    QAction *N2;  // 删除信息

    // Tree counts and the inbox; logs "打开窗口" unless told not to.
    void rebuild(bool logOpening = true);
    void chooseNode(int node);
    QString folder() const { return m_folder; }
    QTreeWidgetItem *node(int n) const;

    void bbAllClick();       // 收取
    void bbDetaledClick();   // 查看
    void bbDelClick();       // 撰写
    void waybillClick();     // 回复
    void bbDanjuClick();     // 转发
    void bbSendClick();      // 发送 / 立即发送
    void bbCopyClick();      // 删除
    void bbAlldelClick();    // 清空
    // Moves the row to the trash, or deletes it there, after the question.
    bool deleteMail(qint64 id);

private:
    QString owner() const;
    void list(const QString &folder, int node);
    void setColumnsFor(int node);
    void rowCheck();
    TF_xt_xxfs *viewWindow();
    void showMessageWindow(TF_xt_xxfs *w);
    QString m_folder;
    int m_node = Inbox;
};

extern QPointer<TF_xt_xxcl> F_xt_xxcl;
