#pragma once
#include <QApplication>
#include <QIcon>

// The application object: Chinese standard dialogs, the program's icon and font;
// database and conversion errors that reach the event loop are shown in the
// standard error box and stop only the action that raised them; every window
// opens inside the screen it opens on.
class HengtuApplication : public QApplication {
public:
    HengtuApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// The font every window uses: a CJK font that prints and renders Chinese.
void SetupApplicationFont();

// Installs Qt's own Simplified Chinese (qtbase_zh_CN.qm) from the folder, so
// standard buttons and dialogs read 确定, 是, 否, 取消; false, and nothing
// installed, when the file is missing (the program starts anyway).
bool InstallQtTranslation(const QString &folder);
// The folder Qt's translations are installed in.
QString QtTranslationFolder();

// The program's own icon, carried by every window.
QIcon ApplicationIcon();
