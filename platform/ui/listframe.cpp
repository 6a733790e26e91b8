/*
 * Builds the shared frame of list windows: a tool bar of named commands, a title panel whose
 * filter fields wrap in flow rows, an optional find panel, and one grid over one data set, plus
 * the branch and field choosers that filters use. Commands are QActions kept by name, and whether
 * one is enabled comes from two inputs: what the window wants and whether it is locked. Before it
 * runs, a command checks its right and, unless it reads no filter, that every date field holds a
 * whole date; CommandMenu items apply the same date check. Queries run inside a Busy guard that
 * shows the painted busy panel and the wait cursor, and the empty-result check then switches the
 * row commands.
 */
#include "platform/ui/listframe.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/listwindow.h"
#include "platform/db/dataset.h"
#include "platform/ui/editors.h"
#include "platform/ui/flowlayout.h"
#include "platform/ui/keyboardrules.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Picks a standard style icon from the caption's leading word. The table is searched in order and
// the first prefix match wins, so a caption such as "新增单据" gets the icon of "新增"; a caption that
// matches no entry gets a null QIcon.
QIcon commandIcon(const QString &caption, QStyle *style)
{
    struct Entry {
        const char *text;
        QStyle::StandardPixmap pixmap;
    };
    // Static, so the table is built once; the texts stay UTF-8 bytes and are converted for each
    // comparison.
    static const Entry entries[] = {
        {"新增", QStyle::SP_FileDialogNewFolder}, {"添加", QStyle::SP_FileDialogNewFolder},
        {"修改", QStyle::SP_FileDialogDetailedView}, {"删除", QStyle::SP_TrashIcon},
        {"查询", QStyle::SP_FileDialogContentsView}, {"刷新", QStyle::SP_BrowserReload},
        {"输出", QStyle::SP_DialogSaveButton}, {"打印", QStyle::SP_DriveNetIcon},
        {"过滤", QStyle::SP_FileDialogListView}, {"筛选", QStyle::SP_FileDialogInfoView},
        {"退出", QStyle::SP_DialogCloseButton}, {"选择", QStyle::SP_DialogApplyButton},
        {"权限", QStyle::SP_DialogYesButton}, {"保存", QStyle::SP_DialogSaveButton},
    };
    for (const Entry &e : entries)
        if (caption.startsWith(QString::fromUtf8(e.text)))
            return style->standardIcon(e.pixmap);
    return QIcon();
}

// The busy indicator: a box with its text and a moving bar. It is painted at
// once, before a query blocks the event loop, and the bar cannot move while
// the query runs; so after its first paint the box shows that picture of
// itself instead of painting its widgets again for every query.
class BusyPanel : public QFrame {
public:
    // Starts hidden at a fixed 260 by 70, and setBusy centres it from that size. A range of 0 to 0
    // turns the progress bar into an indeterminate moving bar.
    explicit BusyPanel(QWidget *parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("busyIndicator"));
        setFrameShape(QFrame::Box);
        setAutoFillBackground(true);
        auto *bl = new QVBoxLayout(this);
        m_label = new QLabel(QStringLiteral("正在查询数据，请稍候..."), this);
        bl->addWidget(m_label, 0, Qt::AlignCenter);
        m_bar = new QProgressBar(this);
        m_bar->setRange(0, 0);
        m_bar->setTextVisible(false);
        bl->addWidget(m_bar);
        resize(260, 70);
        hide();
    }

    void paintNow()
    {
        // repaint paints at once rather than scheduling a paint, so the box is on screen before
        // the caller blocks the event loop.
        repaint();
        // Only the first call grabs the painted box and hides the label and bar; later calls
        // repaint from the stored pixmap until forget drops it.
        if (m_picture.isNull()) {
            m_picture = grab();
            showParts(false);
        }
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        // Without a picture the frame paints normally and its visible children paint themselves;
        // with one, a single pixmap drawn at the origin stands for the frame and its hidden
        // children.
        if (m_picture.isNull()) {
            QFrame::paintEvent(e);
            return;
        }
        QPainter p(this);
        p.drawPixmap(0, 0, m_picture);
    }
    void resizeEvent(QResizeEvent *e) override
    {
        // A new size makes the stored picture wrong, so it is dropped and the live label and bar
        // come back; the next paintNow grabs again.
        forget();
        QFrame::resizeEvent(e);
    }
    void changeEvent(QEvent *e) override
    {
        // Any change in how the box looks drops the picture for the same reason; all other events
        // pass through untouched.
        switch (e->type()) {
        case QEvent::PaletteChange:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::EnabledChange:
        case QEvent::LanguageChange:
            forget();
            break;
        default:
            break;
        }
        QFrame::changeEvent(e);
    }

private:
    void forget()
    {
        // Returns early when no picture is held, so repeated resizes do not show the children over
        // and over.
        if (m_picture.isNull())
            return;
        m_picture = QPixmap();
        showParts(true);
    }
    void showParts(bool on)
    {
        m_label->setVisible(on);
        m_bar->setVisible(on);
    }
    QLabel *m_label;
    QProgressBar *m_bar;
    // Null until the first paintNow; whether it is null decides both how paintEvent draws and
    // whether the children are shown.
    QPixmap m_picture;
};

} // namespace

// --- BranchScope -----------------------------------------------------------

BranchScope::BranchScope(const QString &codeName, const QString &checkName, QWidget *parent) : QWidget(parent)
{
    auto *l = new QHBoxLayout(this);
    // Zero margins let the scope sit inside a filter group without adding space of its own.
    l->setContentsMargins(0, 0, 0, 0);
    code = new ComboEdit(this);
    code->setObjectName(codeName);
    // Not editable, so branchCode can only return a code that load put into the list.
    code->setEditable(false);
    code->setMinimumContentsLength(14);
    // The width comes from 14 characters rather than from the longest item, so reloading with
    // other branches does not shift the layout.
    code->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    sub = new QCheckBox(QStringLiteral("含下级"), this);
    sub->setObjectName(checkName);
    l->addWidget(code);
    l->addWidget(sub);
}

void BranchScope::load()
{
    // The list is rebuilt from scratch on each call, so setEveryBranch and setBlankOffered can
    // call it again; any earlier selection is lost.
    code->clear();
    const QString own = UiServices::userBranch().trimmed();
    if (own.isEmpty())
        return; // no scope: the clause then matches nothing
    // Without m_every, likeEscape prepares the user's code for the LIKE with a backslash as escape
    // character, and the appended '%' makes it a prefix match: code 01 lists 01, 0101 and 0102 but
    // not 02.
    RowSet rs = m_every ? UiServices::database()->query(
                              QStringLiteral("select 单位编码, 单位名称 from 单位设置 ORDER BY 单位编码"))
                        : UiServices::database()->query(
                              QStringLiteral("select 单位编码, 单位名称 from 单位设置 where 单位编码 LIKE ? "
                                             "ESCAPE '\\' ORDER BY 单位编码"),
                              {likeEscape(own) + u'%'});
    bool ownListed = false;
    for (const auto &row : rs.rows) {
        const QString c = row.value(0).toString().trimmed();
        const QString n = row.value(1).toString().trimmed();
        // Rows with a blank code are skipped, so a blank entry can only come from m_blank.
        if (c.isEmpty())
            continue;
        ownListed = ownListed || c == own;
        // The shown text is the code, spaces and the name; the item data holds the bare code,
        // which branchCode, choose and findData use.
        code->addItem(c + QStringLiteral("     ") + n, c);
    }
    // Adding the user's own code when 单位设置 has no row for it guarantees that the findData below
    // finds an item.
    if (!ownListed)
        code->insertItem(0, own, own);
    // Inserted last at index 0, so the blank stands above the user's code. It is offered but not
    // selected, because the next line selects the user's code.
    if (m_blank)
        code->insertItem(0, QString(), QString());
    code->setCurrentIndex(code->findData(own));
}

void BranchScope::setBlankOffered(bool on)
{
    m_blank = on;
    load();
}

bool BranchScope::choose(const QString &c)
{
    // Matches item data, not shown text, so callers pass the bare code; the blank entry has empty
    // data and is found this way when it is offered.
    const int i = code->findData(c);
    if (i < 0)
        return false;
    code->setCurrentIndex(i);
    return true;
}

void BranchScope::setEveryBranch(bool on)
{
    m_every = on;
    load();
}

// Empty when load found no user branch, because the choice then holds no items.
QString BranchScope::branchCode() const { return code->currentData().toString(); }
bool BranchScope::includeSub() const { return sub->isChecked(); }

SqlClause BranchScope::clause(const QString &column) const
{
    // Reads the selection at the moment of the call, so a query built later uses whatever the user
    // has chosen by then.
    return BranchScopeClause(column, branchCode(), includeSub());
}

// --- FieldChooser ----------------------------------------------------------

FieldChooser::FieldChooser(const QString &name, const QList<FieldChoice> &fields, const QString &defaultCaption,
                           QWidget *parent)
    : QWidget(parent), m_fields(fields)
{
    // Each column goes through requireIdentifier once, when the chooser is built, rather than each
    // time a query is assembled.
    for (const FieldChoice &f : fields)
        requireIdentifier(f.column);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    combo = new ComboEdit(this);
    combo->setObjectName(name);
    combo->setEditable(false);
    // The caption is the shown text and the column is the item data; column() reads the data, so
    // only a column from this list can come out.
    for (const FieldChoice &f : fields)
        combo->addItem(f.caption, f.column);
    // If the default caption is not offered, the first item stays selected, because QComboBox
    // selects index 0 when its first item is added.
    choose(defaultCaption);
    l->addWidget(combo);
}

QString FieldChooser::column() const { return combo->currentData().toString(); }
QString FieldChooser::caption() const { return combo->currentText(); }

bool FieldChooser::choose(const QString &caption)
{
    // findText matches the whole caption and respects case by default; on a miss the current
    // choice stays.
    int i = combo->findText(caption);
    if (i < 0)
        return false;
    combo->setCurrentIndex(i);
    return true;
}

// --- FindPanel -------------------------------------------------------------

FindPanel::FindPanel(const QList<FieldChoice> &fields, const QString &defaultCaption, bool withScope, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panelz"));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(6, 4, 6, 4);
    l->addWidget(new QLabel(QStringLiteral("查找项目"), this));
    field = new FieldChooser(QStringLiteral("editz1"), fields, defaultCaption, this);
    editz1 = field->combo;
    l->addWidget(field);
    l->addWidget(new QLabel(QStringLiteral("查找值"), this));
    editz2 = new QLineEdit(this);
    editz2->setObjectName(QStringLiteral("editz2"));
    editz2->setMinimumWidth(160);
    // Capped at kMaxFilterLength, as the title panel's text fields are.
    editz2->setMaxLength(kMaxFilterLength);
    l->addWidget(editz2);
    if (withScope) {
        l->addWidget(new QLabel(QStringLiteral("单位"), this));
        scope = new BranchScope(QStringLiteral("editz3"), QStringLiteral("editz4"), this);
        l->addWidget(scope);
    }
    Buttonz5 = new QPushButton(QStringLiteral("模糊查询"), this);
    Buttonz5->setObjectName(QStringLiteral("Buttonz5"));
    l->addWidget(Buttonz5);
    l->addStretch();
    // Return in the value field clicks the button, so it runs the same slot that addFindPanel
    // wires, including that slot's date check.
    connect(editz2, &QLineEdit::returnPressed, Buttonz5, &QPushButton::click);
}

SqlClause FindPanel::condition() const
{
    try {
        // likeContains searches the chosen fixed column for the trimmed value anywhere in it; a
        // DbError is thrown again with the same kind and server text and a prefixed message.
        return likeContains(field->column(), editz2->text().trimmed());
    } catch (const DbError &e) {
        // Name the field the refused value was typed for.
        throw DbError(QStringLiteral("%1：%2").arg(field->caption(), e.message()), e.kind(), e.serverText());
    }
}

// --- ListFrame -------------------------------------------------------------

ListFrame::ListFrame(QWidget *owner) : QWidget(owner), m_owner(owner)
{
    // Called from every frame, so any window built on a frame gets the rules.
    InstallKeyboardRules();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setIconSize(QSize(24, 24));
    // The frame's layout holds the tool bar, title panel and content at indexes 0, 1 and 2;
    // addFindPanel inserts at 2, which puts the find panel between the title panel and the grid.
    layout->addWidget(toolBar);

    titlePanel = new QFrame(this);
    titlePanel->setObjectName(QStringLiteral("titlePanel"));
    static_cast<QFrame *>(titlePanel)->setFrameShape(QFrame::StyledPanel);
    auto *tl = new QHBoxLayout(titlePanel);
    tl->setContentsMargins(8, 4, 8, 4);
    titleLabel = new QLabel(titlePanel);
    QFont f = titleLabel->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    titleLabel->setFont(f);
    titleLabel->setMinimumWidth(120);
    tl->addWidget(titleLabel);
    m_titleRows = new QVBoxLayout;
    m_titleRows->setSpacing(4);
    // The filter rows take the stretch, so the title label keeps its width at the left.
    tl->addLayout(m_titleRows, 1);
    layout->addWidget(titlePanel);
    // The title toggle hides the title panel until setTitleToggleTarget names another widget.
    m_titleTarget = titlePanel;

    auto *content = new QWidget(this);
    contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    layout->addWidget(content, 1);

    CDS_SQL = new DataSet(nullptr, this);
    CDS_SQL->setObjectName(QStringLiteral("CDS_SQL"));
    // The data set gets a connection only when the database hook is set; otherwise it is left
    // without one.
    if (UiServices::hooks().database)
        CDS_SQL->setConnection(UiServices::hooks().database());
    MainGrid = new DataGrid(content);
    MainGrid->setDataSet(CDS_SQL);
    contentLayout->addWidget(MainGrid, 1);

    // A child of the content area but not in its layout, so it floats over the grid at the place
    // where setBusy moves it.
    busyIndicator = new BusyPanel(content);

    actTitle = MainGrid->popupMenu()->addAction(QStringLiteral("隐藏标题"));
    // Flips the visibility of whichever widget is the target when the item is clicked.
    connect(actTitle, &QAction::triggered, this, [this] { m_titleTarget->setVisible(m_titleTarget->isHidden()); });
    // The caption follows the panel, which "过滤" may also have switched.
    connect(MainGrid->popupMenu(), &QMenu::aboutToShow, this, [this] {
        actTitle->setText(m_titleTarget->isHidden() ? QStringLiteral("显示标题") : QStringLiteral("隐藏标题"));
    });
    // Goes through run, so a disabled command, a refused right or a refused date stops a
    // double-click just as it stops a click.
    connect(MainGrid, &DataGrid::rowDoubleClicked, this, [this] {
        if (!m_doubleClick.isEmpty())
            run(m_doubleClick);
    });
    // Without an owner the title label stays empty and caption() returns an empty string.
    if (owner)
        titleLabel->setText(owner->windowTitle());
}

QString ListFrame::caption() const { return m_owner ? m_owner->windowTitle() : QString(); }

namespace {
// Marks the actions that check the filter themselves where they are wired.
const char *const kChecksFilter = "checksFilter";
} // namespace

CommandMenu::CommandMenu(ListFrame *frame, QWidget *parent) : QMenu(parent), m_frame(frame) {}

QAction *CommandMenu::addAction(const QString &text, const QObject *context, std::function<void()> run,
                                Filter filter)
{
    // Marked with kChecksFilter before the action is added, so the assertion in actionEvent
    // passes.
    auto *a = new QAction(text, this);
    a->setProperty(kChecksFilter, true);
    // Held through a QPointer: once the frame is gone, the date check is skipped and the item
    // still runs. ReadsNoFilter items never check.
    QPointer<ListFrame> frame = m_frame;
    // The slot lives with context, so destroying context disconnects it.
    connect(a, &QAction::triggered, context, [frame, filter, run = std::move(run)] {
        if (filter == ReadsFilter && frame && !frame->filterDatesAcceptable())
            return;
        run();
    });
    QWidget::addAction(a);
    return a;
}

// Adds an existing action without marking it; the assertion passes only when the action is already
// marked, as those made by addAction or addCommand are.
void CommandMenu::addAction(QAction *item) { QWidget::addAction(item); }

void CommandMenu::actionEvent(QActionEvent *e)
{
    // Q_ASSERT_X is active only in debug builds: there, each added action that is not a separator
    // must carry kChecksFilter.
    Q_ASSERT_X(e->type() != QEvent::ActionAdded || e->action()->isSeparator()
                   || e->action()->property(kChecksFilter).toBool(),
               "CommandMenu", "an item added past CommandMenu::addAction skips the filter check");
    QMenu::actionEvent(e);
}

QAction *ListFrame::addCommand(const QString &name, const QString &caption, std::function<void()> run,
                               const QString &right)
{
    // The action goes on the tool bar and is also added to the frame itself. The name keys both
    // m_commands and m_wanted, and a new command starts as wanted.
    auto *a = new QAction(commandIcon(caption, style()), caption, this);
    a->setObjectName(name);
    a->setProperty(kChecksFilter, true);
    toolBar->addAction(a);
    // Its shortcut works from anywhere in the frame, also where the window
    // keeps it to the frame (a work window beside others).
    addAction(a);
    m_commands.insert(name, a);
    m_wanted.insert(name, true);
    connect(a, &QAction::triggered, this, [this, name, run = std::move(run), right] {
        // A refused right stops the command before the date check runs.
        if (!right.isEmpty() && !UiServices::checkRight(right))
            return;
        // m_readsNoFilter is read when the command fires, not when it is made, so addEditCommands
        // and the standard commands may list a name either before or after creating it.
        if (!m_readsNoFilter.contains(name) && !filterDatesAcceptable())
            return;
        run();
    });
    return a;
}

bool ListFrame::filterDatesAcceptable()
{
    // A half-typed date is refused, never read as the date it held before.
    const QString title = QStringLiteral("物流管理系统");
    // The find panel is checked only when the title panel passes and a find panel exists; the
    // first refused field ends the check.
    return DateEdit::checkAll(titlePanel, title) && (!findPanel || DateEdit::checkAll(findPanel, title));
}

void ListFrame::addEditCommands(EditCommand add, EditCommand change, EditCommand remove)
{
    // Each of the three commands is created with its own right; all three are then exempt from the
    // date check.
    addCommand(add.name, add.caption, std::move(add.run), QStringLiteral("新增权限"));
    addCommand(change.name, change.caption, std::move(change.run), QStringLiteral("修改权限"));
    addCommand(remove.name, remove.caption, std::move(remove.run), QStringLiteral("删除权限"));
    m_readsNoFilter << add.name << change.name << remove.name;
}

QAction *ListFrame::command(const QString &name) const { return m_commands.value(name); }

CommandMenu *ListFrame::commandMenu(const QString &name, bool instantPopup)
{
    // false gives MenuButtonPopup, an arrow beside the button; true gives InstantPopup, where the
    // whole button opens the menu.
    return commandMenu(command(name), instantPopup ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
}

bool ListFrame::run(const QString &name)
{
    QAction *a = command(name);
    // Unknown names and disabled commands return false without running anything.
    if (!a || !a->isEnabled())
        return false;
    // trigger goes through the same slot as a click, so true is returned even when the right or
    // the date check then stops the command.
    a->trigger();
    return true;
}

void ListFrame::applyState(const QString &name)
{
    if (QAction *a = command(name))
        a->setEnabled(m_wanted.value(name, true) && !m_locked.contains(name));
}

void ListFrame::setCommandEnabled(const QString &name, bool on)
{
    m_wanted.insert(name, on);
    applyState(name);
}

bool ListFrame::isCommandEnabled(const QString &name) const
{
    QAction *a = command(name);
    // Reports the action's actual state, which includes locks, not the stored wish.
    return a && a->isEnabled();
}

void ListFrame::setLocked(const QString &name, bool locked)
{
    if (locked)
        m_locked.insert(name);
    else
        m_locked.remove(name);
    applyState(name);
}

QAction *ListFrame::addRefresh(const QString &name, const QString &caption)
{
    // Listed as reading no filter, since refresh only reruns the last query.
    m_readsNoFilter << name;
    return addCommand(name, caption, [this] { refresh(); });
}

QAction *ListFrame::addColumnFilterToggle(const QString &name, const QString &caption)
{
    m_readsNoFilter << name;
    // The new state is read from MainGrid and applied to every grid registered by addFilterGrid,
    // so all grids follow MainGrid. The check mark is found by name because the action does not
    // exist yet when the lambda is made.
    QAction *a = addCommand(name, caption, [this, name] {
        const bool on = !MainGrid->columnFilterEnabled();
        MainGrid->setColumnFilterEnabled(on);
        for (DataGrid *g : std::as_const(m_filterGrids))
            g->setColumnFilterEnabled(on);
        if (QAction *self = command(name))
            self->setChecked(MainGrid->columnFilterEnabled());
    });
    a->setCheckable(true);
    return a;
}

QAction *ListFrame::addFindToggle(const QString &name, const QString &caption)
{
    m_readsNoFilter << name;
    return addCommand(name, caption, [this] {
        // Does nothing when the window has no find panel.
        if (findPanel)
            findPanel->setVisible(findPanel->isHidden());
    });
}

QAction *ListFrame::addExit(const QString &name, const QString &caption)
{
    m_readsNoFilter << name;
    return addCommand(name, caption, [this] {
        if (m_owner)
            m_owner->close();
    });
}

QAction *ListFrame::addExport(const QString &name, const QString &caption, const QString &fileName,
                              const QString &remark)
{
    m_readsNoFilter << name;
    QAction *a = addCommand(name, caption, [this, fileName, remark] { exportGrid(MainGrid, fileName, remark); });
    // Locked when export is not available at the moment the command is made; the right is asked
    // later, inside exportGrid.
    setLocked(name, !UiServices::canExport());
    return a;
}

bool ListFrame::exportGrid(DataGrid *grid, const QString &fileName, const QString &remark)
{
    // Returns false without logging when export is unavailable, when 导出权限 is refused, or when the
    // export hook reports that nothing was written.
    if (!UiServices::canExport() || !UiServices::checkRight(QStringLiteral("导出权限")))
        return false;
    if (!UiServices::hooks().exportGrid(m_owner, grid->flatModel(), fileName))
        return false;
    // Only a written file is logged, with the remark and the window's caption.
    UiServices::log(QString(), remark, QStringLiteral("导出"), caption());
    return true;
}

void ListFrame::printRows(const QString &folder, const QString &report, QAbstractItemModel *rows)
{
    // Does nothing when printing is unavailable; otherwise the request carries the folder, the
    // report, the caption and one model.
    if (!UiServices::canPrint())
        return;
    UiServices::PrintRequest request{folder, report, caption(), {rows}};
    UiServices::hooks().print(m_owner, request);
}

void ListFrame::addFilterGrid(DataGrid *grid) { m_filterGrids << grid; }

QAction *ListFrame::addPrint(const QString &name, const QString &caption, const QString &folder,
                             const QString &report)
{
    // The print service asks for "打印权限" and logs the print itself.
    m_readsNoFilter << name;
    QAction *a = addCommand(name, caption, [this, folder, report] {
        // m_printRows, when set, is asked for its model on each click, so it can return rows made
        // after the command was added.
        printRows(folder, report, m_printRows ? m_printRows() : MainGrid->flatModel());
    });
    setLocked(name, !UiServices::canPrint());
    return a;
}

void ListFrame::setPrintRows(std::function<QAbstractItemModel *()> rows) { m_printRows = std::move(rows); }

void ListFrame::setRowCommands(const QStringList &names, bool gridFollows)
{
    // Only stored here; setRowCommandsEnabled and checkEmpty act on these names later.
    m_rowCommands = names;
    m_gridFollows = gridFollows;
}

void ListFrame::setRowCommandsEnabled(bool on)
{
    // Each name's wish is set through setCommandEnabled, so locks still win; the grid is switched
    // too only when setRowCommands asked for it.
    for (const QString &n : std::as_const(m_rowCommands))
        setCommandEnabled(n, on);
    if (m_gridFollows)
        MainGrid->setEnabled(on);
}

void ListFrame::setDoubleClickCommand(const QString &name) { m_doubleClick = name; }

FlowLayout *ListFrame::filterRow()
{
    // A flow row is made lazily and fields keep joining it until filterBreak clears m_row; the
    // next field then starts a new row below the earlier ones.
    if (!m_row) {
        m_row = new FlowLayout(10, 4);
        m_titleRows->addLayout(m_row);
    }
    return m_row;
}

// Only forgets the current row; that row and its fields stay in m_titleRows.
void ListFrame::filterBreak() { m_row = nullptr; }

void ListFrame::addFilterGroup(const QList<QWidget *> &widgets)
{
    auto *group = new QHBoxLayout;
    group->setSpacing(4);
    for (QWidget *w : widgets) {
        // Given the title panel as parent before the group joins a row. The group keeps its
        // widgets on one line, so a label never wraps away from its field.
        w->setParent(titlePanel);
        group->addWidget(w);
    }
    filterRow()->addLayout(group);
}

void ListFrame::addFilterWidget(QWidget *w, const QString &label)
{
    // Without a label the widget joins the row on its own; with one, a new QLabel and the widget
    // form one group.
    if (label.isEmpty()) {
        w->setParent(titlePanel);
        filterRow()->addWidget(w);
        return;
    }
    addFilterGroup({new QLabel(label), w});
}

QLineEdit *ListFrame::addText(const QString &name, const QString &label)
{
    auto *e = new QLineEdit;
    e->setObjectName(name);
    e->setMinimumWidth(100);
    e->setMaxLength(kMaxFilterLength);
    addFilterWidget(e, label);
    return e;
}

QComboBox *ListFrame::addChoice(const QString &name, const QString &label, const QStringList &items, bool editable)
{
    auto *c = new ComboEdit;
    c->setObjectName(name);
    c->setEditable(editable);
    // lineEdit exists only for an editable choice, so the length cap applies only then.
    if (c->lineEdit())
        c->lineEdit()->setMaxLength(kMaxFilterLength);
    c->addItems(items);
    c->setMinimumContentsLength(8);
    addFilterWidget(c, label);
    return c;
}

QLineEdit *ListFrame::addPickField(const QString &name, const QString &label, std::function<void()> pick)
{
    QLineEdit *e = addText(name, label);
    // Read-only, so the value comes only from pick(); the trailing button is named after the
    // field, as "code" gives "code_button".
    e->setReadOnly(true);
    QAction *b = e->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    b->setObjectName(name + QStringLiteral("_button"));
    connect(b, &QAction::triggered, this, [pick = std::move(pick)] { pick(); });
    return e;
}

void ListFrame::addDateRange(const QString &label, const QString &between)
{
    date1 = new DateEdit;
    date1->setObjectName(QStringLiteral("date1"));
    date2 = new DateEdit;
    date2->setObjectName(QStringLiteral("date2"));
    const QDate today = DateEdit::today();
    // date1 starts on the first day of the month of DateEdit::today(), and date2 on that day
    // itself; if today is the 15th, the range is the 1st to the 15th.
    date1->setDate(QDate(today.year(), today.month(), 1));
    date2->setDate(today);
    // The range wraps as a whole.
    QList<QWidget *> range;
    if (!label.isEmpty())
        range << new QLabel(label);
    range << date1;
    if (!between.isEmpty())
        range << new QLabel(between);
    range << date2;
    addFilterGroup(range);
}

BranchScope *ListFrame::addBranchScope(const QString &codeName, const QString &checkName, const QString &label,
                                       bool everyBranch)
{
    auto *s = new BranchScope(codeName, checkName);
    // Placed before setEveryBranch, whose reload fills the choice, so the list shows the branches
    // of the user logged in when the scope is made.
    addFilterWidget(s, label);
    s->setEveryBranch(everyBranch);
    return s;
}

FieldChooser *ListFrame::addFieldChooser(const QString &name, const QList<FieldChoice> &fields,
                                         const QString &defaultCaption, const QString &label)
{
    auto *c = new FieldChooser(name, fields, defaultCaption);
    addFilterWidget(c, label);
    return c;
}

FindPanel *ListFrame::addFindPanel(const QList<FieldChoice> &fields, const QString &defaultCaption, bool withScope,
                                   std::function<void()> onFind)
{
    findPanel = new FindPanel(fields, defaultCaption, withScope, this);
    // Index 2 puts the panel below the title panel; it stays hidden until the find toggle shows
    // it.
    static_cast<QVBoxLayout *>(layout())->insertWidget(2, findPanel);
    findPanel->hide();
    if (findPanel->scope)
        findPanel->scope->load();
    connect(findPanel->Buttonz5, &QPushButton::clicked, this, [this, onFind = std::move(onFind)] {
        // Dates are checked before onFind, so onFind never runs against a half-typed date.
        if (filterDatesAcceptable())
            onFind();
    });
    return findPanel;
}

void ListFrame::setBusy(bool on)
{
    if (on) {
        QWidget *area = busyIndicator->parentWidget();
        // Centred from the panel's fixed size: an 800 by 600 area gives (270, 265), and a smaller
        // area gives negative offsets, so part of the panel falls outside it.
        busyIndicator->move((area->width() - busyIndicator->width()) / 2,
                            (area->height() - busyIndicator->height()) / 2);
        busyIndicator->show();
        busyIndicator->raise();
        // Pushed for each call with on true and popped for each call with false, so calls must
        // come in pairs, as the Busy guard ensures.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Painted before the query blocks the event loop.
        if (isVisible())
            static_cast<BusyPanel *>(busyIndicator)->paintNow();
    } else {
        busyIndicator->hide();
        QApplication::restoreOverrideCursor();
    }
}

// The panel's hidden state is the only record of being busy.
bool ListFrame::isBusy() const { return !busyIndicator->isHidden(); }

CommandMenu *ListFrame::commandMenu(QAction *command, QToolButton::ToolButtonPopupMode mode)
{
    // The menu's parent is the owner window, not the frame. The popup mode is set only when the
    // action has a tool button on the tool bar.
    auto *menu = new CommandMenu(this, m_owner);
    command->setMenu(menu);
    if (auto *b = qobject_cast<QToolButton *>(toolBar->widgetForAction(command)))
        b->setPopupMode(mode);
    return menu;
}

// A long list is let go before the next one is read, so that two never sit in
// memory at once; next to reading that many rows, the extra reset of the grid
// costs nothing.
static void letGoOfLongList(DataSet *ds)
{
    // Above 20000 rows the old list is closed first; a shorter list stays open and is replaced in
    // the single reset done by open.
    if (ds->recordCount() > 20000)
        ds->close();
}

bool ListFrame::runQuery(const QString &sql, const QVariantList &params, bool emptyCheck)
{
    {
        // The guard's scope ends before checkEmpty, so the panel is hidden and the cursor restored
        // before any message box appears.
        Busy busy(this);
        emit queryStarted();
        letGoOfLongList(CDS_SQL);
        try {
            // The new rows replace the old in one reset of the grid.
            CDS_SQL->open(sql, params);
        } catch (...) {
            // Nothing is listed, so nothing may act on a row.
            CDS_SQL->close();
            setRowCommandsEnabled(false);
            throw;
        }
    }
    if (emptyCheck)
        return checkEmpty();
    // Without the check, the result only tells whether rows came back, and the row commands stay
    // as they were.
    return !CDS_SQL->isEmpty();
}

bool ListFrame::runBlockQuery(BlockQuery q, bool emptyCheck)
{
    // q is a copy, so adding every GridColumn::Sum column not yet listed in q.sums leaves the
    // caller's request unchanged while giving the block read totals for all of them.
    for (const GridColumn &c : MainGrid->columns())
        if (c.summary == GridColumn::Sum && !q.sums.contains(c.field))
            q.sums << c.field;
    {
        Busy busy(this);
        emit queryStarted();
        letGoOfLongList(CDS_SQL);
        try {
            CDS_SQL->openBlocks(q);
        } catch (...) {
            CDS_SQL->close();
            setRowCommandsEnabled(false);
            throw;
        }
    }
    if (emptyCheck)
        return checkEmpty();
    return !CDS_SQL->isEmpty();
}

bool ListFrame::checkEmpty()
{
    // The row commands follow whether any row came back; on zero rows the owner is shown the
    // message first.
    const bool rows = CDS_SQL->recordCount() > 0;
    if (!rows)
        Msg::information(QStringLiteral("没有相关数据！"), QStringLiteral("物流管理系统"), m_owner);
    setRowCommandsEnabled(rows);
    return rows;
}

void ListFrame::refresh()
{
    // With no rows, including a set that is closed or was never opened, nothing is run again.
    if (CDS_SQL->recordCount() > 0)
        CDS_SQL->reopen();
}

void ListFrame::setTitleToggleTarget(QWidget *w)
{
    // A null argument makes the title panel the target again.
    m_titleTarget = w ? w : titlePanel;
}

void ListFrame::findPanelAsTitle()
{
    // Without a find panel the target falls back to the title panel, which is hidden here, so the
    // toggle would show it again.
    setTitleToggleTarget(findPanel);
    titlePanel->hide();
}

void ListWindowParts::setUpFrame(QWidget *owner)
{
    // The owner gets a margin-free layout that holds only the frame, and the data set and grid
    // pointers are copied for the window's own use.
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    frame = new ListFrame(owner);
    layout->addWidget(frame);
    CDS_SQL = frame->CDS_SQL;
    MainGrid = frame->MainGrid;
}
