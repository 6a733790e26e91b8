#pragma once
#include <QMainWindow>

class QMdiArea;
class QTreeWidget;
class QToolButton;
class QLabel;
class QWidget;
class QAction;
class QTreeWidgetItem;

// The main window "恒途物流管理软件": menu bar, tool bar, navigation panel,
// work-window area and the twelve status panels.
class TF_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit TF_Main(QWidget *parent = nullptr);
    ~TF_Main() override;

    QMdiArea *mdiArea;
    QWidget *navPanel;
    QTreeWidget *TreeView1;
    QToolButton *treeToggle;   // "目录树"
    QToolButton *navClose;     // "×"
    QLabel *StatusBar1[12];

    // Menu action and tree node of each row of MenuCommands() (node null when
    // the command has none).
    QList<QAction *> commandActions;
    QList<QTreeWidgetItem *> commandNodes;
    // Runs the command of a table row: nothing while its target is not
    // registered, then the rights check, then the target. True when it ran.
    bool runCommand(int row);
    // Greys out the commands whose target is not registered.
    void refreshCommands();
    // "横向排列" (Qt::Horizontal: full-width strips) and "竖向排列" (columns).
    void tileWorkWindows(Qt::Orientation orientation);

    // The three ways of leaving. Each asks first; true when the program ends.
    bool exitFromMenu();
    bool exitFromToolButton();
    void CloseDatabaseAndExit();
    // "切换用户": closes the work windows and offers the login again.
    void switchUser();

    // Runs the start-up login once, when the window is first shown.
    bool runStartupLogin();
    bool exitRequested() const { return m_exitRequested; }
    // The login context's clock drives status panel 8.
    void connectClock();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private slots:
    void onClock(const QString &time);

private:
    void buildCommands();
    void onTreeClicked(QTreeWidgetItem *item);
    void requestExit();
    bool m_loginDone = false;
    bool m_exitRequested = false;
    bool m_closingConfirmed = false;
};

extern TF_Main *F_Main;
