#pragma once
#include "platform/ui/datagrid.h"
#include "platform/db/blockquery.h"
#include "platform/ui/sqlfilter.h"

#include <QHash>
#include <QMenu>
#include <QSet>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <functional>

class DataSet;
class DateEdit;
class FlowLayout;
class QAbstractItemModel;
class QAction;
class QMenu;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QVBoxLayout;

// The branch scope of a filter: a non-editable choice of the branch codes the
// user may see (his own and those below it, from 单位设置) and "含下级".
class BranchScope : public QWidget {
    Q_OBJECT
public:
    BranchScope(const QString &codeName, const QString &checkName, QWidget *parent = nullptr);
    QComboBox *code;
    QCheckBox *sub;

    // Fills the choice for the logged-in user and selects his own code.
    void load();
    // Offer every branch, also those above the user's own (a few registers
    // do); reloads the choice.
    void setEveryBranch(bool on);
    // Offers a blank choice first (no branch); reloads the choice.
    void setBlankOffered(bool on);
    // Selects a code the choice offers, or the blank; false when not offered.
    bool choose(const QString &code);
    QString branchCode() const;
    bool includeSub() const;
    SqlClause clause(const QString &column) const;

private:
    bool m_every = false;
    bool m_blank = false;
};

// One caption a find panel or field chooser offers and the column it searches.
struct FieldChoice {
    QString caption;
    QString column;
};

// A choice of captions that each stand for a fixed column; nothing typed can
// become a column name.
class FieldChooser : public QWidget {
    Q_OBJECT
public:
    FieldChooser(const QString &name, const QList<FieldChoice> &fields, const QString &defaultCaption,
                 QWidget *parent = nullptr);
    QComboBox *combo;
    QString column() const;           // fixed identifier of the chosen caption
    QString caption() const;
    bool choose(const QString &caption); // false (and unchanged) when not offered
private:
    QList<FieldChoice> m_fields;
};

// The find panel "模糊查询": a field, a value searched anywhere in it, and
// optionally a branch scope.
class FindPanel : public QWidget {
    Q_OBJECT
public:
    FindPanel(const QList<FieldChoice> &fields, const QString &defaultCaption, bool withScope,
              QWidget *parent = nullptr);
    FieldChooser *field;   // editz1
    QComboBox *editz1;
    QLineEdit *editz2;
    BranchScope *scope = nullptr; // editz3 / editz4
    QPushButton *Buttonz5;

    SqlClause condition() const;  // empty when no value is given
};

class ListFrame;

// The drop-down menu of a list command. Its items start as the tool-bar
// commands do: a half-typed date in the filter is refused before an item
// runs, unless it reads no filter. QMenu's own addAction is hidden here so
// that no item can skip the check.
class CommandMenu : public QMenu {
    Q_OBJECT
public:
    enum Filter { ReadsFilter, ReadsNoFilter };
    CommandMenu(ListFrame *frame, QWidget *parent);
    QAction *addAction(const QString &text, const QObject *context, std::function<void()> run,
                       Filter filter = ReadsFilter);
    // An item made by this or another menu of a frame, shown here as well.
    void addAction(QAction *item);

protected:
    void actionEvent(QActionEvent *e) override;

private:
    ListFrame *m_frame;
};

// One of the add, change and delete commands: name, caption and action.
struct EditCommand {
    QString name;
    QString caption;
    std::function<void()> run;
};

// The frame of every list window and list pick dialog: tool bar of commands,
// title panel with the filter fields, find panel, MainGrid over CDS_SQL, a busy
// indicator while a query runs and the empty-result rule. The owner is the
// window: its caption goes into log rows and "退出" closes it.
class ListFrame : public QWidget {
    Q_OBJECT
public:
    explicit ListFrame(QWidget *owner);

    QToolBar *toolBar;
    QWidget *titlePanel;
    QLabel *titleLabel;
    FindPanel *findPanel = nullptr;
    DataGrid *MainGrid;
    DataSet *CDS_SQL;
    QVBoxLayout *contentLayout;  // holds MainGrid; windows may add further grids

    // Commands. A command with a right runs the rights check first and does
    // nothing else when it is refused.
    QAction *addCommand(const QString &name, const QString &caption, std::function<void()> run,
                        const QString &right = QString());
    QAction *command(const QString &name) const;
    // A drop-down menu on a command: beside its button, or (instantPopup)
    // opened by the button itself.
    CommandMenu *commandMenu(const QString &name, bool instantPopup = false);
    // As a click would: nothing when the command is disabled. True when it ran.
    bool run(const QString &name);
    void setCommandEnabled(const QString &name, bool on);
    bool isCommandEnabled(const QString &name) const;
    // A locked command stays disabled whatever the row state says.
    void setLocked(const QString &name, bool locked);

    // Add, change and delete, in that order, behind "新增权限", "修改权限"
    // and "删除权限".
    void addEditCommands(EditCommand add, EditCommand change, EditCommand remove);

    // The standard commands.
    QAction *addRefresh(const QString &name = QStringLiteral("bbshuaxin"), const QString &caption = QStringLiteral("刷新"));
    QAction *addColumnFilterToggle(const QString &name, const QString &caption = QStringLiteral("筛选"));
    QAction *addFindToggle(const QString &name, const QString &caption = QStringLiteral("过滤"));
    QAction *addExit(const QString &name = QStringLiteral("bbExit"), const QString &caption = QStringLiteral("退出"));
    // Spreadsheet export of the grid after "导出权限", logged only when written;
    // disabled while the report layer offers no export.
    QAction *addExport(const QString &name, const QString &caption, const QString &fileName,
                       const QString &remark);
    // Template print through the print service, which asks for "打印权限";
    // disabled while no print service exists.
    QAction *addPrint(const QString &name, const QString &caption, const QString &folder,
                      const QString &report);
    // The same for any grid or rows of the window (windows with pages):
    // true when a file was written, and only then logged.
    bool exportGrid(DataGrid *grid, const QString &fileName, const QString &remark);
    void printRows(const QString &folder, const QString &report, QAbstractItemModel *rows);
    // "筛选" switches this grid's column filter with MainGrid's.
    void addFilterGrid(DataGrid *grid);
    // What "打印" binds instead of the grid's shown rows.
    void setPrintRows(std::function<QAbstractItemModel *()> rows);

    // The commands the empty-result rule switches, and whether it also
    // switches the grid.
    void setRowCommands(const QStringList &names, bool gridFollows = false);
    void setRowCommandsEnabled(bool on);
    void setDoubleClickCommand(const QString &name);

    // Filter fields, laid out left to right and wrapping onto further lines
    // where the window is too narrow; a label stays with its field.
    // filterBreak() starts a new line.
    QLineEdit *addText(const QString &name, const QString &label);
    QComboBox *addChoice(const QString &name, const QString &label, const QStringList &items,
                         bool editable = false);
    // A read-only field whose button runs pick().
    QLineEdit *addPickField(const QString &name, const QString &label, std::function<void()> pick);
    // date1 .. date2, this month's first day to today; the word between them is the window's.
    void addDateRange(const QString &label, const QString &between = QStringLiteral("至"));
    DateEdit *date1 = nullptr;
    DateEdit *date2 = nullptr;
    BranchScope *addBranchScope(const QString &codeName, const QString &checkName,
                                const QString &label = QStringLiteral("单位"), bool everyBranch = false);
    FieldChooser *addFieldChooser(const QString &name, const QList<FieldChoice> &fields,
                                  const QString &defaultCaption, const QString &label = QString());
    void addFilterWidget(QWidget *w, const QString &label = QString());
    void filterBreak();

    FindPanel *addFindPanel(const QList<FieldChoice> &fields, const QString &defaultCaption, bool withScope,
                            std::function<void()> onFind);

    // Runs a query into CDS_SQL with the busy indicator shown; with the check,
    // an empty result says "没有相关数据！" and disables the row commands.
    bool runQuery(const QString &sql, const QVariantList &params, bool emptyCheck = true);
    // The same for a long list read in blocks (BlockQuery); the totals of the
    // grid's summed columns come from its aggregate.
    bool runBlockQuery(BlockQuery q, bool emptyCheck = true);
    bool checkEmpty();
    // "刷新": the last query again, only when it holds rows.
    void refresh();
    bool isBusy() const;
    QWidget *busyIndicator;
    // The busy indicator for as long as a window's own query runs, also when
    // it throws.
    class Busy {
    public:
        explicit Busy(ListFrame *frame) : m_frame(frame) { m_frame->setBusy(true); }
        ~Busy() { m_frame->setBusy(false); }
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;
    private:
        ListFrame *m_frame;
    };

    // A drop-down menu under a command's tool-bar button.
    CommandMenu *commandMenu(QAction *command, QToolButton::ToolButtonPopupMode mode);

    // "隐藏标题"/"显示标题" hides this widget (the title panel by default).
    void setTitleToggleTarget(QWidget *w);
    // For lists searched by the find panel only: the title panel hidden and
    // the toggle showing or hiding the find panel instead.
    void findPanelAsTitle();
    QAction *actTitle;

    QString caption() const;
    QWidget *owner() const { return m_owner; }

    // Every date field of the title and find panels holds a whole date (or
    // nothing where allowed); otherwise the first is refused and false
    // returned. Commands other than the standard ones check it first.
    bool filterDatesAcceptable();

signals:
    void queryStarted();   // the indicator is showing and the query about to run

private:
    void applyState(const QString &name);
    void setBusy(bool on);
    FlowLayout *filterRow();
    void addFilterGroup(const QList<QWidget *> &widgets);

    QWidget *m_owner;
    QVBoxLayout *m_titleRows;
    FlowLayout *m_row = nullptr;
    QHash<QString, QAction *> m_commands;
    QHash<QString, bool> m_wanted;
    QSet<QString> m_locked;
    // Commands that read no filter field: they run whatever a date field holds.
    QSet<QString> m_readsNoFilter;
    QStringList m_rowCommands;
    bool m_gridFollows = false;
    QString m_doubleClick;
    QWidget *m_titleTarget;
    std::function<QAbstractItemModel *()> m_printRows;
    QList<DataGrid *> m_filterGrids;
};
