#include "shell/main/U_Main.h"
#include "shell/DM.h"
#include "shell/U_Login.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/status.h"
#include "shell/workwindow.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TF_Main *F_Main = nullptr;

namespace {
const QString kExitQuestion = QStringLiteral("请确认是否退出本系统");

// The work area's background: a quiet gradient with the company name.
class BackgroundArea : public QMdiArea {
public:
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
    setWindowTitle(QStringLiteral("恒途物流管理软件"));
    resize(1200, 800);

    mdiArea = new BackgroundArea;
    WorkArea::setMdiArea(mdiArea);

    auto *tools = addToolBar(QStringLiteral("工具"));
    tools->setMovable(false);
    auto addTool = [&](const QString &hint, QStyle::StandardPixmap icon, auto slot) {
        QAction *a = tools->addAction(style()->standardIcon(icon), hint);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    addTool(QStringLiteral("横向排列"), QStyle::SP_TitleBarShadeButton, [this] { mdiArea->tileSubWindows(); });
    addTool(QStringLiteral("竖向排列"), QStyle::SP_TitleBarUnshadeButton, [this] { mdiArea->tileSubWindows(); });
    addTool(QStringLiteral("层叠排列"), QStyle::SP_TitleBarNormalButton, [this] { mdiArea->cascadeSubWindows(); });
    addTool(QStringLiteral("关闭所有窗口"), QStyle::SP_DialogCloseButton, [] { WorkArea::closeAll(); });
    addTool(QStringLiteral("退出系统"), QStyle::SP_DialogCancelButton, [this] { exitFromToolButton(); });
    treeToggle = new QToolButton;
    treeToggle->setText(QStringLiteral("目录树"));
    treeToggle->setToolTip(QStringLiteral("切换目录树操作"));
    treeToggle->setCheckable(true);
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
    StatusPanels::setSink([this](int panel, const QString &text) {
        if (panel >= 0 && panel < 12) {
            StatusBar1[panel]->setText(text);
            StatusBar1[panel]->repaint();
        }
    });
    connectClock();
}

void TF_Main::connectClock()
{
    if (FrmQdck)
        connect(FrmQdck, &TFrmQdck::clockTick, this, &TF_Main::onClock, Qt::UniqueConnection);
}

void TF_Main::onClock(const QString &time) { StatusBar1[8]->setText(time); }

void TF_Main::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_loginDone) {
        m_loginDone = true;
        // After the window is on screen, like the show event of the old frame.
        QTimer::singleShot(0, this, [this] {
            if (!runStartupLogin())
                requestExit();
        });
    }
}

bool TF_Main::runStartupLogin()
{
    m_loginDone = true;
    return TFrmLogin::Run(this, QStringLiteral("0"));
}

void TF_Main::requestExit()
{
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
    if (!Msg::question(kExitQuestion, QStringLiteral("提示信息"), this)) {
        e->ignore();
        return;
    }
    try {
        F_report->log(QString(), QStringLiteral("退出系统"), QStringLiteral("退出"), windowTitle());
        WorkArea::closeAll();
    } catch (...) {
        // Leaving goes on whatever failed here.
    }
    e->accept();
    requestExit();
}

bool TF_Main::exitFromMenu()
{
    if (!Msg::question(kExitQuestion, QStringLiteral("提示信息"), this))
        return false;
    WorkArea::closeAll();
    F_report->log(QString(), QStringLiteral("退出系统"), QStringLiteral("退出"), windowTitle());
    CloseDatabaseAndExit();
    return true;
}

bool TF_Main::exitFromToolButton()
{
    if (!Msg::question(kExitQuestion, QStringLiteral("提示信息"), this))
        return false;
    CloseDatabaseAndExit();
    return true;
}

void TF_Main::CloseDatabaseAndExit()
{
    if (!DM->ADOAccess.isOpen())
        return;
    DM->ADOAccess.close();
    if (DM->ADOAccess.isOpen()) {
        Msg::notice(QStringLiteral("关闭数据库有误！"), this);
        return;
    }
    requestExit();
}

void TF_Main::switchUser()
{
    WorkArea::closeAll();
    TFrmLogin::Run(this, QStringLiteral("1"));
}
