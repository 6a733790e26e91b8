#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class MemoEdit;
class TF_xt_xxcl;

// The largest attachment a message carries, in bytes.
constexpr qint64 kMailAttachmentLimit = 128000;

// "信息发送": one message written, sent, kept as a draft, replied to,
// forwarded or viewed. Opened only by the message centre, which sets its mode.
class TF_xt_xxfs : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_xt_xxfs(TF_xt_xxcl *centre);

    QComboBox *edit1;       // 消息级别
    QComboBox *edit2;       // 接收单位: code, five blanks, name; keeps the code
    QCheckBox *Check1;      // 含下级
    QLineEdit *Edit3;       // branch name
    QComboBox *edit4;       // 接收人, each entry with its User_Id
    QLineEdit *edit5;       // receiver code
    QLineEdit *edit6;       // 标题
    MemoEdit *edit7;        // 内容
    QLineEdit *edit8;       // sender
    QLineEdit *edit9;       // sender's branch
    QLineEdit *edit10;      // sent time
    QLineEdit *edit14;      // attachment path
    QLabel *sizeLabel;      // "附件大小：..K"
    QGroupBox *group;       // 接收消息
    QLineEdit *edit11;
    QLineEdit *edit12;
    MemoEdit *edit13;
    QCheckBox *Check2;      // 信息已反馈

    QString EA = QStringLiteral("0");   // 0 new, 1 reply, 2 forward, 3 view
    QString caog = QStringLiteral("0"); // 1: sending a draft
    int size = 0;                       // attachment blocks of 128 bytes
    qint64 sourceId = 0;                // the centre's row: viewed, replied, forwarded or the draft
    QString attachmentName;             // the stored attachment's name (view, draft)

    // The branch step: the code's name and its users into the lists.
    void setBranch(const QString &code);
    // Entry chosen in the receiver list: its code, or none for "<全部人员>".
    void chooseReceiver(int index);
    // Shows only the receiver text with its code (view, reply).
    void setFixedReceiver(const QString &text, const QString &code);
    void setCommandVisible(const QString &name, bool on);
    bool isCommandVisible(const QString &name) const;
    void setReadOnly(bool on);

    bool bbTianJiaClick();     // 发送
    bool bbDetaledClick();     // 草稿
    void bbDelClick();         // 附件
    void replyStep();
    void forwardStep();
    // Takes a file as the attachment, with the size rule; false when refused.
    bool attachFile(const QString &path);

private:
    bool saveAttachment();
    bool readAttachment(QByteArray *bytes, QString *name);
    QString branchName(const QString &code) const;
    QPointer<TF_xt_xxcl> m_centre;
};
