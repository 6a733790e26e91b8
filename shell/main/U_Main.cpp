/*
 * Builds the main window and runs its life. The constructor lays out the tool bar, navigation
 * panel, work area and twelve status panels, registers the shell's targets and the subsystems'
 * commands, then builds the menu bar and navigation tree from MenuCommands(). Menu actions and
 * tree nodes both pass a table row to runCommand, which checks the target and the right before
 * running it. refreshCommands greys rows without a target at build time and whenever a menu opens.
 * The first show runs the login, and each exit path that goes through ends in requestExit, which
 * marks the close as confirmed so closeEvent does not ask again.
 */
#include "shell/main/U_Main.h"
#include "shell/main/commands_table.h"
#include "shell/commands.h"
#include "shell/rights.h"
#include "shell/DM.h"
#include "shell/U_Login.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/status.h"
#include "shell/workwindow.h"
#include "platform/ui/msg.h"
#include "platform/ui/screenfit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

// The destructor clears this only while it still points at the window being destroyed.
TF_Main *F_Main = nullptr;

namespace {
// Asked by closeEvent, exitFromMenu and exitFromToolButton before leaving.
const QString kExitQuestion = QStringLiteral("请确认是否退出本系统");
// The caption the log names; the shown title also carries a maximised child's.
const QString kCaption = QStringLiteral("恒途物流管理软件");
const QColor kTreeText(0, 0, 0xcc);

// The work area's background: a quiet gradient with the company name.
class BackgroundArea : public QMdiArea {
public:
    // A vertical gradient over the first 800 pixels; taller areas keep the end colour below that,
    // by the gradient's default pad spread.
    BackgroundArea()
    {
        QLinearGradient g(0, 0, 0, 800);
        g.setColorAt(0, QColor(0xdf, 0xe9, 0xf5));
        g.setColorAt(1, QColor(0x9f, 0xb8, 0xd6));
        setBackground(QBrush(g));
    }
};
}

TF_Main::TF_Main(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(kCaption);
    resize(1200, 800);

    mdiArea = new BackgroundArea;
    // WorkArea::closeAll, used by the tool bar, switchUser and two of the exit paths, acts on the
    // area handed over here.
    WorkArea::setMdiArea(mdiArea);

    auto *tools = addToolBar(QStringLiteral("工具"));
    tools->setMovable(false);
    // Each action is connected with this window as context, so its slot is dropped along with the
    // window.
    auto addTool = [&](const QString &hint, QStyle::StandardPixmap icon, auto slot) {
        QAction *a = tools->addAction(style()->standardIcon(icon), hint);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    addTool(QStringLiteral("横向排列"), QStyle::SP_TitleBarShadeButton, [this] { tileWorkWindows(Qt::Horizontal); });
    addTool(QStringLiteral("竖向排列"), QStyle::SP_TitleBarUnshadeButton, [this] { tileWorkWindows(Qt::Vertical); });
    addTool(QStringLiteral("层叠排列"), QStyle::SP_TitleBarNormalButton, [this] { mdiArea->cascadeSubWindows(); });
    addTool(QStringLiteral("关闭所有窗口"), QStyle::SP_DialogCloseButton, [] { WorkArea::closeAll(); });
    addTool(QStringLiteral("退出系统"), QStyle::SP_DialogCancelButton, [this] { exitFromToolButton(); });
    treeToggle = new QToolButton;
    treeToggle->setText(QStringLiteral("目录树"));
    treeToggle->setToolTip(QStringLiteral("切换目录树操作"));
    treeToggle->setCheckable(true);
    // Checked because the panel starts visible; the toggled signal below shows or hides the panel,
    // and the panel's × unchecks the toggle rather than hiding the panel itself, so button and
    // panel stay in step.
    treeToggle->setChecked(true);
    tools->addWidget(treeToggle);

    navPanel = new QWidget;
    navPanel->setFixedWidth(177);
    auto *navLayout = new QVBoxLayout(navPanel);
    navLayout->setContentsMargins(0, 0, 0, 0);
    navLayout->setSpacing(0);
    auto *navTitle = new QWidget;
    navTitle->setStyleSheet(QStringLiteral("background:#3b5b8c; color:white;"));
    auto *titleLayout = new QHBoxLayout(navTitle);
    titleLayout->setContentsMargins(6, 2, 2, 2);
    titleLayout->addWidget(new QLabel(QStringLiteral("操作目录")));
    titleLayout->addStretch();
    navClose = new QToolButton;
    navClose->setText(QStringLiteral("×"));
    navClose->setToolTip(QStringLiteral("关闭"));
    navClose->setAutoRaise(true);
    titleLayout->addWidget(navClose);
    navLayout->addWidget(navTitle);
    TreeView1 = new QTreeWidget;
    TreeView1->header()->hide();
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { onTreeClicked(item); });
    navLayout->addWidget(TreeView1);

    connect(treeToggle, &QToolButton::toggled, navPanel, &QWidget::setVisible);
    connect(navClose, &QToolButton::clicked, this, [this] { treeToggle->setChecked(false); });

    auto *central = new QWidget;
    auto *h = new QHBoxLayout(central);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(navPanel);
    h->addWidget(mdiArea, 1);
    setCentralWidget(central);

    // Minimum widths and fixed texts by panel index: a width of 0 sets no minimum, panels 1, 3, 5,
    // 7 and 9 carry fixed captions, panel 8 shows the clock, 9 is bold, 10 and 11 are left-aligned
    // and 11 takes the spare width.
    static const int widths[12] = {70, 30, 100, 40, 80, 35, 70, 35, 60, 0, 220, 0};
    static const char *fixed[12] = {"", "网点", "", "操作员", "", "日期", "", "时间", "", "网络版", "", ""};
    for (int i = 0; i < 12; ++i) {
        auto *l = new QLabel(QString::fromUtf8(fixed[i]));
        l->setAlignment(i >= 10 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        if (widths[i] > 0)
            l->setMinimumWidth(widths[i]);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i == 9) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        statusBar()->addWidget(l, i == 11 ? 1 : 0);
        StatusBar1[i] = l;
    }
    // The sink outlives a main window only in tests, which build several.
    StatusPanels::setSink([self = QPointer<TF_Main>(this)](int panel, const QString &text) {
        // Panels outside 0 to 11 are ignored, and nothing is written once the window is gone;
        // repaint draws the text at once, before control returns to the event loop.
        if (self && panel >= 0 && panel < 12) {
            self->StatusBar1[panel]->setText(text);
            self->StatusBar1[panel]->repaint();
        }
    });
    connectClock();

    // The shell's own targets and the subsystems' are registered before buildCommands, so its
    // closing refreshCommands already enables them.
    const QPointer<TF_Main> self(this);
    Commands::registerTarget(kTargetSwitchUser, [self](const QString &) {
        if (self)
            self->switchUser();
    });
    Commands::registerTarget(kTargetExit, [self](const QString &) {
        if (self)
            self->exitFromMenu();
    });
    RegisterSubsystemCommands();
    buildCommands();
}

TF_Main::~TF_Main()
{
    if (F_Main == this)
        F_Main = nullptr;
}

void TF_Main::buildCommands()
{
    const QList<MenuCommand> &table = MenuCommands();
    QHash<QString, QMenu *> menus;
    // Menus and sub-menus appear where the table first names them.
    std::function<QMenu *(const QString &)> menuFor = [&](const QString &path) -> QMenu * {
        if (QMenu *m = menus.value(path))
            return m;
        // Parents are built first and cached by full path: "结算中心/批量收款" makes or reuses the top
        // menu "结算中心", then adds "批量收款" under it; every menu refreshes the commands as it opens.
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        QMenu *m = slash < 0 ? menuBar()->addMenu(path) : menuFor(path.left(slash))->addMenu(path.mid(slash + 1));
        connect(m, &QMenu::aboutToShow, this, &TF_Main::refreshCommands);
        menus.insert(path, m);
        return m;
    };
    for (int row = 0; row < table.size(); ++row) {
        QAction *a = menuFor(table[row].menu)->addAction(table[row].caption);
        // The action's index in commandActions equals its table row, which refreshCommands relies
        // on; the row is captured by value for runCommand.
        connect(a, &QAction::triggered, this, [this, row] { runCommand(row); });
        commandActions.append(a);
    }

    QList<int> treeRows;
    for (int row = 0; row < table.size(); ++row)
        if (table[row].inTree())
            treeRows.append(row);
    // Stable, so nodes with the same treeOrder keep their table order.
    std::stable_sort(treeRows.begin(), treeRows.end(),
                     [&](int a, int b) { return table[a].treeOrder < table[b].treeOrder; });
    QHash<QString, QTreeWidgetItem *> groups;
    std::function<QTreeWidgetItem *(const QString &)> groupFor = [&](const QString &path) -> QTreeWidgetItem * {
        if (QTreeWidgetItem *g = groups.value(path))
            return g;
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        auto *g = slash < 0 ? new QTreeWidgetItem(TreeView1) : new QTreeWidgetItem(groupFor(path.left(slash)));
        g->setText(0, path.mid(slash + 1));
        g->setForeground(0, kTreeText);
        groups.insert(path, g);
        return g;
    };
    // Sized to the table and filled with nulls, so it is indexed by row like commandActions.
    commandNodes = QList<QTreeWidgetItem *>(table.size(), nullptr);
    for (int row : treeRows) {
        auto *node = new QTreeWidgetItem(groupFor(table[row].treeGroup));
        node->setText(0, table[row].nodeText());
        // The row in UserRole marks a command node; group items lack it, which is how
        // onTreeClicked tells them apart.
        node->setData(0, Qt::UserRole, row);
        node->setData(0, Qt::UserRole + 1, table[row].treeNumber);
        commandNodes[row] = node;
    }
    // Only the top-level groups start expanded; deeper groups stay collapsed.
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        TreeView1->topLevelItem(i)->setExpanded(true);
    refreshCommands();
}

void TF_Main::refreshCommands()
{
    const QList<MenuCommand> &table = MenuCommands();
    for (int row = 0; row < table.size(); ++row) {
        const bool ready = Commands::hasTarget(table[row].target);
        commandActions[row]->setEnabled(ready);
        if (QTreeWidgetItem *node = commandNodes[row]) {
            // A node without its target gets no flags, so it is greyed and onTreeClicked ignores
            // it.
            node->setFlags(ready ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
            // A brush would override the greyed text of a disabled node.
            node->setData(0, Qt::ForegroundRole, ready ? QVariant(QBrush(kTreeText)) : QVariant());
        }
    }
}

bool TF_Main::runCommand(int row)
{
    const MenuCommand &c = MenuCommands().at(row);
    // A command whose window does not exist yet does nothing, however reached.
    if (!Commands::hasTarget(c.target))
        return false;
    // An empty right skips CheckRight; the target check comes first, so CheckRight is not called
    // for a window that is not registered.
    if (!c.right.isEmpty() && !CheckRight(c.right))
        return false;
    return Commands::runTarget(c.target, c.argument);
}

void TF_Main::onTreeClicked(QTreeWidgetItem *item)
{
    // Group titles carry no command and only expand or collapse.
    if (!item || !item->data(0, Qt::UserRole).isValid() || !(item->flags() & Qt::ItemIsEnabled))
        return;
    runCommand(item->data(0, Qt::UserRole).toInt());
}

void TF_Main::tileWorkWindows(Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> subs;
    // Only visible, non-minimised windows share the area; minimised ones keep their place.
    for (QMdiSubWindow *sub : mdiArea->subWindowList())
        if (sub->isVisible() && !sub->isMinimized())
            subs.append(sub);
    if (subs.isEmpty())
        return;
    const QRect area = mdiArea->viewport()->rect();
    const int n = int(subs.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = subs[i];
        // showNormal comes first, so a maximised window takes the geometry set next.
        sub->showNormal();
        if (orientation == Qt::Horizontal) {
            // Integer bounds spread the remainder: a 100-pixel-high area with three windows gives
            // strips 0–33, 33–66 and 66–100, heights 33, 33 and 34, with no gap at the bottom.
            const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
            sub->setGeometry(0, top, area.width(), bottom - top);
        } else {
            const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
            sub->setGeometry(left, 0, right - left, area.height());
        }
    }
}

void TF_Main::connectClock()
{
    // Does nothing while the login context is null; UniqueConnection lets this run again later
    // without delivering each tick twice.
    if (FrmQdck)
        connect(FrmQdck, &TFrmQdck::clockTick, this, &TF_Main::onClock, Qt::UniqueConnection);
}

void TF_Main::onClock(const QString &time) { StatusBar1[8]->setText(time); }

void TF_Main::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Show events also come after a restore or a re-show, so the flag lets the login run only on
    // the first.
    if (!m_loginDone) {
        m_loginDone = true;
        // After the window is on screen, like the show event of the old frame,
        // and placed: the log-in opens over the middle of where it stays.
        WhenPlaced(this, [this] {
            // When the login returns false the program ends.
            if (!runStartupLogin())
                requestExit();
        });
    }
}

bool TF_Main::runStartupLogin()
{
    // Set here too, so a direct call stops the first show from logging in again.
    m_loginDone = true;
    return TFrmLogin::Run(this, QStringLiteral("0"));
}

void TF_Main::requestExit()
{
    // Marks the close as confirmed, so a later close of this window is accepted without the exit
    // question; QCoreApplication::exit only ends the event loop.
    m_exitRequested = true;
    m_closingConfirmed = true;
    QCoreApplication::exit(0);
}

void TF_Main::closeEvent(QCloseEvent *e)
{
    if (m_closingConfirmed) {
        e->accept();
        return;
    }
    if (!Msg::question(kExitQuestion, QStringLiteral("提示信息"), this, Msg::Icon::Information)) {
        e->ignore();
        return;
    }
    try {
        F_report->log(QString(), QStringLiteral("退出系统"), QStringLiteral("退出"), kCaption);
        WorkArea::closeAll();
    } catch (...) {
        // Leaving goes on whatever failed here.
    }
    e->accept();
    requestExit();
}

bool TF_Main::exitFromMenu()
{
    if (!Msg::question(kExitQuestion, QStringLiteral("提示信息"), this, Msg::Icon::Information))
        return false;
    // Closes the work windows and logs the exit before the database is closed.
    WorkArea::closeAll();
    F_report->log(QString(), QStringLiteral("退出系统"), QStringLiteral("退出"), kCaption);
    CloseDatabaseAndExit();
    return true;
}

bool TF_Main::exitFromToolButton()
{
    if (!Msg::question(kExitQuestion, QStringLiteral("提示信息"), this, Msg::Icon::Information))
        return false;
    // Unlike the menu path, this neither closes the work windows nor writes the log.
    CloseDatabaseAndExit();
    return true;
}

void TF_Main::CloseDatabaseAndExit()
{
    if (!DM->ADOAccess.isOpen())
        return;
    DM->ADOAccess.close();
    // Still open after close: the notice is shown and the program goes on.
    if (DM->ADOAccess.isOpen()) {
        Msg::notice(QStringLiteral("关闭数据库有误！"), this);
        return;
    }
    requestExit();
}

void TF_Main::switchUser()
{
    WorkArea::closeAll();
    // The login is run with "1" where start-up passes "0"; its result is ignored, and the work
    // windows are already closed.
    TFrmLogin::Run(this, QStringLiteral("1"));
}
