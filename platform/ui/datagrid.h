#pragma once
#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class DataSet;
class QAbstractItemModel;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QModelIndex;
class QTreeView;
class GridModel;
class GridFooter;
class GridBands;

// One column of a grid: which field it shows, how, and what its footer sums.
struct GridColumn {
    enum Kind { Text, Check, Number };
    enum Summary { NoSummary, Sum, Count };

    QString field;
    QString caption;                               // empty: the field name
    Kind kind = Text;
    QString checkedValue = QStringLiteral("1");    // a Check column is ticked on this text
    bool hidden = false;
    Summary summary = NoSummary;
    QString summaryFormat;                         // "0", "0.00", "票数: 0"
    int width = 0;
    QString band;        // caption of the band header above the column; empty: none
    bool fixed = false;  // kept at the left while the rest scrolls sideways
    bool locked = false; // left as it is by an editable grid
    bool rightAligned = false; // a text column of figures ("12.5%")
    QColor textColour;   // invalid: the grid's own
    // A tick the user toggles in place (click or space): the row is written
    // at once through the data set's edit and post, uncheckedValue when cleared.
    bool toggles = false;
    QString uncheckedValue = QStringLiteral("0");

    static GridColumn text(const QString &field, const QString &caption = QString());
    static GridColumn number(const QString &field, const QString &caption = QString());
    static GridColumn check(const QString &field, const QString &caption = QString(),
                            const QString &checkedValue = QStringLiteral("1"));
    // A Check column the user ticks in place ("选择" of the paged windows).
    static GridColumn tick(const QString &field, const QString &caption = QString(),
                           const QString &checkedValue = QStringLiteral("1"),
                           const QString &uncheckedValue = QStringLiteral("0"));
    GridColumn &sum(const QString &format = QStringLiteral("0"));
    GridColumn &count(const QString &format);
    GridColumn &hide();
    GridColumn &widthOf(int w);
    GridColumn &inBand(const QString &caption);
    GridColumn &fix();
    GridColumn &lock();
    GridColumn &alignRight();
};

// A band header: neighbouring shown columns with the same band caption.
struct GridBand {
    QString caption;
    QStringList fields;
    bool fixed = false;
};

// A number shown by a footer format: the first run of 0, # and , (with an
// optional .00) is replaced by the number; no format shows it plainly.
QString formatSummary(double value, const QString &format);

// The grid of every list (MainGrid): a view over a data set with chosen
// columns, tick columns, row colours, summary footers, the "筛选" column
// filter and grouping with its pop-up menu. Filtering and grouping work on the
// fetched rows only and never reach the database.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setDataSet(DataSet *ds);
    DataSet *dataSet() const { return m_ds; }
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    QTreeView *view() const { return m_view; }
    // The view of the fixed columns at the left (hidden when there are none);
    // it shares the model and the selection with view().
    QTreeView *fixedView() const { return m_fixedView; }
    // The band headers over the shown columns, left to right (fixed first).
    QList<GridBand> bands() const;

    // Background of a data-set row; an invalid colour keeps the default.
    void setRowColour(std::function<QColor(int row)> colour);
    // The text of one column in this colour (invalid: back to the default).
    void setColumnTextColour(const QString &field, const QColor &colour);
    QColor columnTextColour(const QString &field) const;
    // Every second shown row in this colour (rows without a colour of their own).
    void setAlternateColour(const QColor &colour);

    // Rows shown after the column filter. A data set read in blocks shows the
    // rows fetched so far; the view fetches more as it scrolls, and grouping,
    // the column filter, print and export read the rest first. Its footers
    // are the data set's totals while no column filter is set.
    int rowCount() const;
    int dataSetRow(int shownRow) const;   // -1 when out of range
    QString cellText(int shownRow, const QString &field) const;
    QString footerText(const QString &field) const;

    // "筛选"
    void setColumnFilterEnabled(bool on);
    bool columnFilterEnabled() const { return m_filterOn; }
    void setColumnFilter(const QString &field, const QString &value); // empty value: that column unfiltered
    void clearColumnFilters();
    QHash<QString, QString> columnFilters() const { return m_filters; }
    QStringList distinctValues(const QString &field) const;

    // Grouping: the group panel chooses the column the rows are grouped by.
    void setGroupPanelVisible(bool on);
    bool groupPanelVisible() const;
    void setGroupField(const QString &field); // empty: no grouping
    // Groups in descending order of their value (ascending by default).
    void setGroupsDescending(bool on);
    QString groupField() const { return m_groupField; }
    int groupCount() const;
    bool isGroupExpanded(int group) const;
    void expandAll();
    void collapseAll();

    // The pop-up menu: "显示分组"/"隐藏分组", "全部展开", "全部收缩", and what
    // the window adds ("隐藏标题"/"显示标题").
    QMenu *popupMenu() const { return m_menu; }
    QAction *actShowGroups;
    QAction *actExpand;
    QAction *actCollapse;

    // Grids over a window's own work rows: Text and Number cells are edited
    // in place, each edit posted at once by key through the data set, and
    // the footers follow. Grids over server rows stay read-only.
    void setEditable(bool on);
    bool isEditable() const;
    // Writes one shown cell as an edit in the grid would; false when the
    // value was refused (a message says why) or the grid is read-only.
    bool editCell(int shownRow, const QString &field, const QString &text);

    // The shown rows and columns as a flat table (export, print).
    QAbstractItemModel *flatModel();

    // Selects the shown row of this data-set row.
    void selectDataSetRow(int row);

signals:
    void rowDoubleClicked();
    void currentRowChanged(int dataSetRow);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void rebuild();
    void onCurrentIndex(const QModelIndex &index);
    void followDataSet(int row);
    void showFilterMenu(int section);
    void updateFilterBar();
    void updateGroupChoice();
    void applyFixedColumns();
    void updateFixedWidth();
    void invalidateSums();
    void onRowsAppended(int first, int last);
    void readAllRows();
    bool writeCell(int dsRow, const QString &field, const QString &text);
    bool m_fetchingAll = false;

    DataSet *m_ds = nullptr;
    QList<GridColumn> m_columns;
    QTreeView *m_view;
    QTreeView *m_fixedView;
    QWidget *m_fixedPane;
    GridModel *m_model;
    GridFooter *m_footer;
    GridFooter *m_fixedFooter;
    GridBands *m_bands;
    GridBands *m_fixedBands;
    QWidget *m_groupPanel;
    QComboBox *m_groupChoice;
    QWidget *m_filterBar;
    QLabel *m_filterText;
    QMenu *m_menu;
    QAbstractItemModel *m_flat = nullptr;
    bool m_filterOn = false;
    QHash<QString, QString> m_filters;
    QString m_groupField;
    bool m_syncing = false;
    // Footer totals, worked out once per change of the rows, not per paint.
    mutable QHash<QString, double> m_sums;
    mutable bool m_sumsValid = false;
    mutable QHash<QString, QString> m_footerTexts;
    QString workFooterText(const GridColumn &c) const;
};
