/*
 * Sets up the application object and the start-up helpers it calls. The constructor names the
 * application, installs Qt's Chinese translation, then sets the icon, the font and the keyboard
 * rules. notify wraps every event delivery: a DbError or std::exception escaping a handler is
 * shown and the event is reported as unhandled. After a non-spontaneous show of a widget that is a
 * window, the window is fitted to its screen.
 */
#include "shell/app.h"
#include "platform/db/dberror.h"
#include "platform/ui/keyboardrules.h"
#include "platform/ui/msg.h"
#include "platform/ui/screenfit.h"

#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

HengtuApplication::HengtuApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("hengtu"));
    InstallQtTranslation(QtTranslationFolder());
    setWindowIcon(ApplicationIcon());
    SetupApplicationFont();
    InstallKeyboardRules();
}

bool HengtuApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        // Spontaneous show events come from the window system; only shows that the program
        // triggers itself get the fitting.
        if (event->type() != QEvent::Show || event->spontaneous() || !receiver->isWidgetType())
            return QApplication::notify(receiver, event);
        // Every window opens inside its screen; after its own show handling,
        // where a dialog centres itself on its parent.
        QPointer<QWidget> shown(static_cast<QWidget *>(receiver));
        const bool done = QApplication::notify(receiver, event);
        if (shown && shown->isWindow())
            FitToScreen(shown);
        return done;
    } catch (const DbError &e) {
        Msg::failure(e);
    } catch (const std::exception &e) {
        // The exception text is decoded with the local 8-bit encoding.
        Msg::error(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void SetupApplicationFont()
{
    const QString family = QStringLiteral("WenQuanYi Micro Hei");
    // The font is set only when it is installed; otherwise Qt's default font stays.
    if (QFontDatabase::families().contains(family)) {
        QFont f(family);
        f.setPointSize(10);
        QApplication::setFont(f);
    }
}

QString QtTranslationFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool InstallQtTranslation(const QString &folder)
{
    // Parented to the application so it lives as long as it does; it is deleted at once when the
    // file fails to load.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

QIcon ApplicationIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/hengtu.png"));
    icon.addFile(QStringLiteral(":/icons/hengtu-32.png"));
    return icon;
}
