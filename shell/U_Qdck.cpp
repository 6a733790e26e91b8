#include "shell/U_Qdck.h"
#include "shell/DM.h"
#include "shell/U_MsgForm.h"
#include "shell/commands.h"
#include "shell/rights.h"
#include "platform/ui/msg.h"

#include <QTime>

TFrmQdck *FrmQdck = nullptr;

TFrmQdck::TFrmQdck(QObject *parent) : QObject(parent)
{
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        emit clockTick(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    });
    Timer1.start();
    Timer2.setInterval(1000);
    connect(&Timer2, &QTimer::timeout, this, [this] {
        try {
            pollMail();
        } catch (const DbError &e) {
            // One box per failure: the next poll waits the normal interval.
            Timer2.setInterval(1000000);
            Msg::failure(e);
        }
    });
    // The mail notice comes up from the bottom and stays 10 s, for every later notice too.
    mailNotice = [](const QString &text) {
        Popup::edge() = 3;
        Popup::displaySeconds() = 10;
        ShowPopupMessage(text, 1);
    };
    // Its click opens the message centre as the menu command does, rights check included.
    Popup::clickHook() = [] {
        if (CheckRight(QStringLiteral("信息处理")))
            Commands::runTarget(QStringLiteral("TF_xt_xxcl"), QString());
    };
}

QString TFrmQdck::field(const QString &name) const
{
    const QHash<QString, const QString *> fields{
        {"User_Id", &User_Id}, {"User_Name", &User_Name}, {"Dept", &Dept}, {"Role", &Role},
        {"Filiale1", &Filiale1}, {"Filiale1ID", &Filiale1ID}, {"Filiale2", &Filiale2},
        {"Filiale2ID", &Filiale2ID}, {"diqu", &diqu}, {"shuzm", &shuzm}, {"Station", &Station},
        {"IP", &IP}, {"DaYin", &DaYin}, {"XiaoShu", &XiaoShu}, {"gongsmc", &gongsmc},
        {"gongsjc", &gongsjc}, {"MAC", &MAC}, {"ComputerIP", &ComputerIP},
        {"ComputerName", &ComputerName}, {"Sub_Name", &Sub_Name}};
    const QString *p = fields.value(name);
    return p ? *p : QString();
}

void TFrmQdck::startMailPoll()
{
    Timer2.setInterval(1000);
    Timer2.start();
}

int TFrmQdck::pollMail()
{
    int count = 0;
    const QString id = User_Id.trimmed();
    if (!id.isEmpty() && DM) {
        DM->CDS_SQL1.open(QStringLiteral("select count(*) as count from 站内邮件 where 文件夹='收件箱' "
                                         "and 所有者ID=? and 查看状态='0'"),
                          {id});
        count = DM->CDS_SQL1.value(QStringLiteral("count")).toInt();
        if (count > 0 && mailNotice)
            mailNotice(QStringLiteral("你有 %1 封新邮件，单击此处查看！").arg(count));
    }
    Timer2.setInterval(1000000);
    return count;
}
