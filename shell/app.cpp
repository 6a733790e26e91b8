#include "shell/app.h"
#include "platform/db/dberror.h"
#include "platform/ui/msg.h"

#include <QFont>
#include <QFontDatabase>

HengtuApplication::HengtuApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("hengtu"));
    SetupApplicationFont();
}

bool HengtuApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError &e) {
        Msg::error(e.message());
    } catch (const std::exception &e) {
        Msg::error(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void SetupApplicationFont()
{
    const QString family = QStringLiteral("WenQuanYi Micro Hei");
    if (QFontDatabase::families().contains(family)) {
        QFont f(family);
        f.setPointSize(10);
        QApplication::setFont(f);
    }
}
