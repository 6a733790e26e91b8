#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

// The login context: who is logged in, where, and on which workstation. Only
// the login writes it; every window reads it.
class TFrmQdck : public QObject {
    Q_OBJECT
public:
    explicit TFrmQdck(QObject *parent = nullptr);

    QString User_Id;
    QString User_Name = QStringLiteral("Label2");
    QString Dept = QStringLiteral("Label2");
    QString Role = QStringLiteral("Label2");
    QString Filiale1 = QStringLiteral("Label2");
    QString Filiale1ID = QStringLiteral("Filiale2");
    QString Filiale2 = QStringLiteral("Filiale2");
    QString Filiale2ID = QStringLiteral("Filiale2");
    QString diqu = QStringLiteral("Filiale2");
    QString shuzm = QStringLiteral("Label2");
    QString Station = QStringLiteral("Filiale2");
    QString IP = QStringLiteral("Filiale2");
    QString DaYin;
    QString XiaoShu = QStringLiteral("5");
    QString gongsmc = QStringLiteral("gongsmc");
    QString gongsjc; // the company's names come from its database only
    QString MAC = QStringLiteral("Label2");
    QString ComputerIP = QStringLiteral("Label2");
    QString ComputerName = QStringLiteral("Label2");
    QString Sub_Name = QStringLiteral("Label2");
    // Older rights flags: never set by the login, so the actions that test them refuse.
    QString QX_XZQX = QStringLiteral("0"), QX_XTGL = QStringLiteral("0"), QX_JBSZ = QStringLiteral("0"),
            QX_DWGX = QStringLiteral("0"), QX_CLGL = QStringLiteral("0"), QX_XZGL = QStringLiteral("0"),
            QX_FXJC = QStringLiteral("0"), QX_JSZX = QStringLiteral("0"), QX_YWZX = QStringLiteral("0"),
            QX_DCQX = QStringLiteral("0"), QX_DYQX = QStringLiteral("0"), QX_JSQX = QStringLiteral("0"),
            QX_SHQX = QStringLiteral("0"), QX_ZFQX = QStringLiteral("0"), QX_XGQX = QStringLiteral("0");

    // A field by its name, for readers that pick one by text.
    QString field(const QString &name) const;

    QTimer Timer1; // status-bar clock, every second from start-up
    QTimer Timer2; // mail poll, enabled by the login

    // Shows the new-mail notice; replaced by the popup notifier when it exists.
    std::function<void(const QString &)> mailNotice;

    void startMailPoll();
    // One poll: returns the unread count it found.
    int pollMail();

signals:
    void clockTick(const QString &hhmmss);
};

extern TFrmQdck *FrmQdck;
