// Every list window as the menu opens it in the main window at its starting
// size: each filter control lies wholly inside what the window shows, and
// each date field shows its whole date.
#include "support/testenv.h"
#include "shell/U_Qdck.h"
#include "shell/commands.h"
#include "shell/main/U_Main.h"
#include "shell/main/commands_table.h"
#include "shell/workwindow.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// A control the clerk filters with: not part of a grid, a tool bar or a tab bar.
bool isFilterControl(QWidget *w, QWidget *window)
{
    if (!qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w) && !qobject_cast<QCheckBox *>(w) &&
        !qobject_cast<QPushButton *>(w) && !qobject_cast<QAbstractSpinBox *>(w))
        return false;
    for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView *>(p) || qobject_cast<QToolBar *>(p) || qobject_cast<QTabBar *>(p) ||
            qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p))
            return false;
    return w->isVisibleTo(window);
}

// Where the control is cut off by one of its parents, or by the work area;
// empty when the whole of it shows.
QString clipped(QWidget *w, QWidget *area)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        const QRect r(w->mapTo(p, QPoint(0, 0)), w->size());
        if (!p->rect().contains(r))
            return QStringLiteral("%1 (%2,%3 %4x%5) outside %6 (%7x%8)")
                .arg(w->objectName())
                .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                .arg(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName())
                .arg(p->width()).arg(p->height());
        if (p == area)
            break;
    }
    return QString();
}

// The field's text is not scrolled: from the cursor at its start to the cursor
// at its end is the width of the whole text.
bool showsWhole(QLineEdit *e)
{
    const int pos = e->cursorPosition();
    e->setCursorPosition(int(e->text().size()));
    e->grab();
    const int end = e->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    e->setCursorPosition(0);
    e->grab();
    const int start = e->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    e->setCursorPosition(pos);
    return end - start >= e->fontMetrics().horizontalAdvance(e->text()) - 1;
}

} // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    static QWidget *front()
    {
        QMdiSubWindow *sub = F_Main->mdiArea->currentSubWindow();
        return sub ? sub->widget() : nullptr;
    }
    static void closeAll()
    {
        WorkArea::closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Opens the command's window as the menu does; null when it is no work window.
    static QWidget *open(int row)
    {
        closeAll();
        F_Main->runCommand(row);
        settle();
        return front();
    }
    // What is wrong with the window as shown: controls cut off, dates not whole.
    static QStringList faults(QWidget *window)
    {
        QStringList out;
        QWidget *area = F_Main->mdiArea->viewport();
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!isFilterControl(w, window))
                continue;
            const QString cut = clipped(w, area);
            if (!cut.isEmpty())
                out << cut;
            if (auto *d = qobject_cast<DateEdit *>(w); d && !d->text().isEmpty() && !showsWhole(d))
                out << QStringLiteral("%1 shows \"%2\" in %3 px").arg(d->objectName(), d->text()).arg(d->width());
        }
        return out;
    }
    static int rowOf(const QString &target)
    {
        const QList<MenuCommand> &table = MenuCommands();
        for (int row = 0; row < table.size(); ++row)
            if (table[row].target == target)
                return row;
        return -1;
    }

private slots:
    void init()
    {
        // Any dialog a command opens instead of a work window is turned down.
        QVERIFY(StartWithMainWindow(env));
        F_Main->show();
        QVERIFY(QTest::qWaitForWindowExposed(F_Main));
        Msg::clearShown();
    }
    void cleanup()
    {
        closeAll();
        EndWithMainWindow(env);
    }

    // Each list window, each of its tabs, with and without its find panel.
    void listWindowsFitTheStartingSize()
    {
        const QList<MenuCommand> &table = MenuCommands();
        QSet<QString> seen;
        int windows = 0;
        QStringList all;
        for (int row = 0; row < table.size(); ++row) {
            const MenuCommand &c = table[row];
            if (!Commands::hasTarget(c.target) || seen.contains(c.target + c.argument))
                continue;
            seen.insert(c.target + c.argument);
            QWidget *window = open(row);
            if (!window)
                continue;
            const QList<ListFrame *> frames = window->findChildren<ListFrame *>();
            if (frames.isEmpty())
                continue;
            ++windows;
            const QString name = window->windowTitle();
            auto look = [&](const QString &state) {
                settle();
                for (const QString &f : faults(window))
                    all << QStringLiteral("%1%2: %3").arg(name, state, f);
            };
            look(QString());
            for (QTabWidget *tabs : window->findChildren<QTabWidget *>())
                for (int i = 0; i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    look(QStringLiteral(" [%1]").arg(tabs->tabText(i).trimmed()));
                }
            for (ListFrame *f : frames)
                if (f->findPanel && f->findPanel->isHidden()) {
                    f->findPanel->show();
                    look(QStringLiteral(" (模糊查询)"));
                }
        }
        QVERIFY2(all.isEmpty(), qPrintable(all.join(QLatin1Char('\n'))));
        QVERIFY(windows > 40);
    }

    // Pictures of a few windows at the starting size, and of the main window
    // after "切换用户" turned down, when HENGTU_GRAB_DIR names a folder.
    void grabs()
    {
        if (qEnvironmentVariableIsEmpty("HENGTU_GRAB_DIR"))
            QSKIP("HENGTU_GRAB_DIR not set");
        const QDir dir(qEnvironmentVariable("HENGTU_GRAB_DIR"));
        const struct {
            const char *target, *file;
        } shots[] = {{"TF_cw_khsk", "khsk"}, {"TF_cw_dshk", "dshk"}, {"TF_fx_ydml", "ydml"},
                     {"TF_dj_zczp", "zczp"}, {"TF_dj_fpgl", "fpgl"}};
        for (const auto &s : shots) {
            QVERIFY(open(rowOf(s.target)));
            QVERIFY(F_Main->grab().save(dir.filePath(QString::fromLatin1(s.file) + QStringLiteral(".png"))));
        }
        QVERIFY(open(rowOf("TF_xt_Log")));
        QVERIFY(Commands::runTarget(kTargetSwitchUser, QString()));
        settle();
        QVERIFY(F_Main->grab().save(dir.filePath(QStringLiteral("switchuser_cancelled.png"))));
    }
};

HENGTU_DB_TEST_MAIN(WindowLayoutTest)
#include "dbt_windowlayout.moc"
