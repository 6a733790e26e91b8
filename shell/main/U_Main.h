#pragma once
#include <QMainWindow>

class QMdiArea;
class QTreeWidget;
class QToolButton;
class QLabel;
class QWidget;

// The main window "恒途物流管理软件": menu bar, tool bar, navigation panel,
// work-window area and the twelve status panels.
class TF_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit TF_Main(QWidget *parent = nullptr);

    QMdiArea *mdiArea;
    QWidget *navPanel;
    QTreeWidget *TreeView1;
    QToolButton *treeToggle;   // "目录树"
    QToolButton *navClose;     // "×"
    QLabel *StatusBar1[12];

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
    void requestExit();
    bool m_loginDone = false;
    bool m_exitRequested = false;
    bool m_closingConfirmed = false;
};

extern TF_Main *F_Main;
