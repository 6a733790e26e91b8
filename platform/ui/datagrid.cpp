#include "platform/ui/datagrid.h"
#include "platform/db/dataset.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

GridColumn GridColumn::text(const QString &field, const QString &caption)
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    return c;
}

GridColumn GridColumn::number(const QString &field, const QString &caption)
{
    GridColumn c = text(field, caption);
    c.kind = Number;
    return c;
}

GridColumn GridColumn::check(const QString &field, const QString &caption, const QString &checkedValue)
{
    GridColumn c = text(field, caption);
    c.kind = Check;
    c.checkedValue = checkedValue;
    return c;
}

GridColumn &GridColumn::sum(const QString &format)
{
    summary = Sum;
    summaryFormat = format;
    return *this;
}

GridColumn &GridColumn::count(const QString &format)
{
    summary = Count;
    summaryFormat = format;
    return *this;
}

GridColumn &GridColumn::hide()
{
    hidden = true;
    return *this;
}

GridColumn &GridColumn::widthOf(int w)
{
    width = w;
    return *this;
}

QString formatSummary(double value, const QString &format)
{
    if (format.isEmpty()) {
        if (value == std::floor(value) && std::fabs(value) < 1e15)
            return QString::number(qint64(value));
        return QString::number(value, 'f', 2);
    }
    static const QRegularExpression pattern(QStringLiteral("[#0,]*0(\\.0+)?"));
    QRegularExpressionMatch m = pattern.match(format);
    if (!m.hasMatch())
        return format;
    const int decimals = m.captured(1).isEmpty() ? 0 : m.captured(1).size() - 1;
    QString number;
    if (decimals == 0) {
        // Halves go to the even neighbour, as the grid's own formatting did.
        double r = std::nearbyint(value);
        number = QString::number(qint64(r));
    } else {
        number = QString::number(value, 'f', decimals);
    }
    QString out = format;
    out.replace(m.capturedStart(), m.capturedLength(), number);
    return out;
}

// The grid's item model: flat rows, or group rows with the data rows below.
// internalId 0 marks a top-level item; n > 0 a data row of group n - 1.
class GridModel : public QAbstractItemModel {
public:
    struct Group {
        QString value;
        QVector<int> rows; // data-set rows
    };

    explicit GridModel(QObject *parent) : QAbstractItemModel(parent) {}

    DataSet *ds = nullptr;
    QList<GridColumn> shown;   // visible columns, in order
    QVector<int> rows;         // data-set rows passing the filter
    QVector<Group> groups;
    bool grouped = false;
    QString groupCaption;
    std::function<QColor(int)> rowColour;
    QColor alternate;

    QString text(int dsRow, const GridColumn &c) const
    {
        if (!ds)
            return QString();
        QVariant v = ds->valueAt(dsRow, c.field);
        if (v.isNull())
            return QString();
        return v.toString();
    }

    void rebuild(const QHash<QString, QString> &filters, const QString &groupField,
                 const QString &caption)
    {
        beginResetModel();
        rows.clear();
        groups.clear();
        if (ds) {
            for (int r = 0; r < ds->recordCount(); ++r) {
                bool pass = true;
                for (auto it = filters.constBegin(); it != filters.constEnd() && pass; ++it)
                    pass = ds->valueAt(r, it.key()).toString() == it.value();
                if (pass)
                    rows << r;
            }
        }
        grouped = !groupField.isEmpty();
        groupCaption = caption;
        if (grouped) {
            QMap<QString, int> index;
            for (int r : std::as_const(rows)) {
                const QString v = ds->valueAt(r, groupField).toString();
                index.insert(v, 0);
            }
            for (auto it = index.begin(); it != index.end(); ++it) {
                it.value() = groups.size();
                groups.append({it.key(), {}});
            }
            for (int r : std::as_const(rows))
                groups[index.value(ds->valueAt(r, groupField).toString())].rows << r;
        }
        endResetModel();
    }

    int dsRow(const QModelIndex &i) const
    {
        if (!i.isValid())
            return -1;
        const quintptr id = i.internalId();
        if (grouped) {
            if (id == 0)
                return -1;
            return groups.value(int(id) - 1).rows.value(i.row(), -1);
        }
        return rows.value(i.row(), -1);
    }

    QModelIndex indexOf(int dsRowWanted) const
    {
        if (grouped) {
            for (int g = 0; g < groups.size(); ++g) {
                int k = groups[g].rows.indexOf(dsRowWanted);
                if (k >= 0)
                    return createIndex(k, 0, quintptr(g + 1));
            }
            return QModelIndex();
        }
        int k = rows.indexOf(dsRowWanted);
        return k >= 0 ? createIndex(k, 0, quintptr(0)) : QModelIndex();
    }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override
    {
        if (row < 0 || column < 0 || column >= shown.size())
            return QModelIndex();
        if (!parent.isValid()) {
            if (row >= (grouped ? groups.size() : rows.size()))
                return QModelIndex();
            return createIndex(row, column, quintptr(0));
        }
        if (grouped && parent.internalId() == 0 && parent.row() < groups.size()) {
            if (row >= groups[parent.row()].rows.size())
                return QModelIndex();
            return createIndex(row, column, quintptr(parent.row() + 1));
        }
        return QModelIndex();
    }

    QModelIndex parent(const QModelIndex &child) const override
    {
        if (!child.isValid() || child.internalId() == 0)
            return QModelIndex();
        return createIndex(int(child.internalId()) - 1, 0, quintptr(0));
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        if (!parent.isValid())
            return grouped ? groups.size() : rows.size();
        if (grouped && parent.internalId() == 0 && parent.column() == 0)
            return groups.value(parent.row()).rows.size();
        return 0;
    }

    int columnCount(const QModelIndex & = {}) const override { return shown.size(); }

    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        if (!i.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid())
            return QVariant();
        if (grouped && i.internalId() == 0) {
            const Group &g = groups.at(i.row());
            if (role == Qt::DisplayRole && i.column() == 0)
                return QStringLiteral("%1: %2 (%3)").arg(groupCaption, g.value).arg(g.rows.size());
            if (role == Qt::FontRole) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return QVariant();
        }
        const int r = dsRow(i);
        if (r < 0)
            return QVariant();
        const GridColumn &c = shown.at(i.column());
        switch (role) {
        case Qt::DisplayRole:
            return c.kind == GridColumn::Check ? QVariant() : QVariant(text(r, c));
        case Qt::CheckStateRole:
            if (c.kind == GridColumn::Check)
                return text(r, c).trimmed() == c.checkedValue ? Qt::Checked : Qt::Unchecked;
            return QVariant();
        case Qt::TextAlignmentRole:
            if (c.kind == GridColumn::Number)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            if (c.kind == GridColumn::Check)
                return int(Qt::AlignCenter);
            return QVariant();
        case Qt::BackgroundRole: {
            if (rowColour) {
                QColor col = rowColour(r);
                if (col.isValid())
                    return col;
            }
            if (alternate.isValid() && i.row() % 2 == 1)
                return alternate;
            return QVariant();
        }
        default:
            return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= shown.size())
            return QVariant();
        const GridColumn &c = shown.at(section);
        return c.caption.isEmpty() ? c.field : c.caption;
    }

    void touchAll()
    {
        if (rowCount() > 0 && !shown.isEmpty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, shown.size() - 1));
    }
};

// The shown rows as a plain table.
class FlatModel : public QAbstractTableModel {
public:
    FlatModel(DataGrid *g) : QAbstractTableModel(g), m_g(g) {}
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : m_g->rowCount(); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : visible().size(); }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return QVariant();
        const GridColumn c = visible().at(i.column());
        DataSet *ds = m_g->dataSet();
        QVariant v = ds ? ds->valueAt(m_g->dataSetRow(i.row()), c.field) : QVariant();
        if (c.kind == GridColumn::Number && role == Qt::EditRole)
            return v;
        return v.isNull() ? QString() : v.toString();
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole || s < 0 || s >= visible().size())
            return QVariant();
        const GridColumn c = visible().at(s);
        return c.caption.isEmpty() ? c.field : c.caption;
    }

private:
    QList<GridColumn> visible() const
    {
        QList<GridColumn> out;
        for (const GridColumn &c : m_g->columns())
            if (!c.hidden)
                out << c;
        return out;
    }
    DataGrid *m_g;
};

// The summary footer under the grid, cell for cell under the columns.
class GridFooter : public QWidget {
public:
    GridFooter(DataGrid *g, QWidget *parent) : QWidget(parent), m_g(g)
    {
        setMinimumHeight(fontMetrics().height() + 8);
    }
    QSize sizeHint() const override { return QSize(100, fontMetrics().height() + 8); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        QTreeView *v = m_g->view();
        QHeaderView *h = v->header();
        const int x0 = v->viewport()->geometry().x();
        int col = 0;
        for (const GridColumn &c : m_g->columns()) {
            if (c.hidden)
                continue;
            const int section = col++;
            if (h->isSectionHidden(section))
                continue;
            QRect r(x0 + h->sectionViewportPosition(section), 1, h->sectionSize(section), height() - 2);
            p.setPen(palette().mid().color());
            p.drawRect(r.adjusted(0, 0, -1, -1));
            if (c.summary == GridColumn::NoSummary)
                continue;
            p.setPen(palette().text().color());
            p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight,
                       m_g->footerText(c.field));
        }
    }

private:
    DataGrid *m_g;
};

DataGrid::DataGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainGrid"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_groupPanel = new QWidget(this);
    auto *gl = new QHBoxLayout(m_groupPanel);
    gl->setContentsMargins(4, 2, 4, 2);
    gl->addWidget(new QLabel(QStringLiteral("分组列："), m_groupPanel));
    m_groupChoice = new QComboBox(m_groupPanel);
    m_groupChoice->setObjectName(QStringLiteral("groupChoice"));
    gl->addWidget(m_groupChoice);
    gl->addStretch();
    m_groupPanel->hide();
    layout->addWidget(m_groupPanel);

    m_filterBar = new QWidget(this);
    auto *fl = new QHBoxLayout(m_filterBar);
    fl->setContentsMargins(4, 2, 4, 2);
    m_filterText = new QLabel(m_filterBar);
    fl->addWidget(m_filterText, 1);
    auto *clear = new QPushButton(QStringLiteral("清除筛选"), m_filterBar);
    fl->addWidget(clear);
    connect(clear, &QPushButton::clicked, this, &DataGrid::clearColumnFilters);
    m_filterBar->hide();
    layout->addWidget(m_filterBar);

    m_view = new QTreeView(this);
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setSectionsClickable(true);
    m_view->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_view->viewport()->installEventFilter(this);
    layout->addWidget(m_view, 1);

    m_footer = new GridFooter(this, this);
    layout->addWidget(m_footer);

    m_model = new GridModel(this);
    m_view->setModel(m_model);

    m_menu = new QMenu(this);
    actShowGroups = m_menu->addAction(QStringLiteral("显示分组"));
    actExpand = m_menu->addAction(QStringLiteral("全部展开"));
    actCollapse = m_menu->addAction(QStringLiteral("全部收缩"));
    actExpand->setEnabled(false);
    actCollapse->setEnabled(false);
    connect(actShowGroups, &QAction::triggered, this, [this] { setGroupPanelVisible(!groupPanelVisible()); });
    connect(actExpand, &QAction::triggered, this, &DataGrid::expandAll);
    connect(actCollapse, &QAction::triggered, this, &DataGrid::collapseAll);

    connect(m_groupChoice, &QComboBox::activated, this,
            [this](int i) { setGroupField(m_groupChoice->itemData(i).toString()); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &cur) { onCurrentIndex(cur); });
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex &i) {
        if (m_model->dsRow(i) >= 0)
            emit rowDoubleClicked();
    });
    connect(m_view->header(), &QHeaderView::sectionClicked, this, [this](int s) {
        if (m_filterOn)
            showFilterMenu(s);
    });
    auto repaintFooter = [this] { m_footer->update(); };
    connect(m_view->header(), &QHeaderView::sectionResized, this, repaintFooter);
    connect(m_view->header(), &QHeaderView::sectionMoved, this, repaintFooter);
    connect(m_view->header(), &QHeaderView::geometriesChanged, this, repaintFooter);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFooter);
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataSet(DataSet *ds)
{
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    m_model->ds = ds;
    if (ds) {
        // The data set's own model tells of every change: reopen, post, delete.
        DataSetModel *src = ds->model();
        connect(src, &QAbstractItemModel::modelReset, this, &DataGrid::rebuild);
        connect(src, &QAbstractItemModel::dataChanged, this, [this] {
            m_model->touchAll();
            m_footer->update();
        });
        connect(ds, &DataSet::currentChanged, this, &DataGrid::followDataSet);
    }
    rebuild();
}

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    m_model->shown.clear();
    for (const GridColumn &c : m_columns)
        if (!c.hidden)
            m_model->shown << c;
    rebuild();
    for (int i = 0; i < m_model->shown.size(); ++i) {
        const GridColumn &c = m_model->shown.at(i);
        int w = c.width;
        if (w <= 0) {
            const QString cap = c.caption.isEmpty() ? c.field : c.caption;
            w = qMax(fontMetrics().horizontalAdvance(cap) + 24, c.kind == GridColumn::Check ? 48 : 80);
        }
        m_view->setColumnWidth(i, w);
    }
    updateGroupChoice();
    bool sums = false;
    for (const GridColumn &c : m_columns)
        sums = sums || (c.summary != GridColumn::NoSummary && !c.hidden);
    m_footer->setVisible(sums);
}

void DataGrid::setRowColour(std::function<QColor(int)> colour)
{
    m_model->rowColour = std::move(colour);
    m_model->touchAll();
}

void DataGrid::setAlternateColour(const QColor &colour)
{
    m_model->alternate = colour;
    m_model->touchAll();
}

void DataGrid::rebuild()
{
    QString caption;
    for (const GridColumn &c : m_columns)
        if (c.field == m_groupField)
            caption = c.caption.isEmpty() ? c.field : c.caption;
    // Filters on columns the data set no longer has would hide every row.
    m_syncing = true;
    m_model->rebuild(m_filters, m_groupField, caption);
    m_syncing = false;
    m_view->setRootIsDecorated(m_model->grouped);
    if (m_model->grouped) {
        // A group's caption runs across the row, not cut at the first column.
        for (int g = 0; g < m_model->groups.size(); ++g)
            m_view->setFirstColumnSpanned(g, QModelIndex(), true);
        m_view->collapseAll();
    }
    if (m_flat)
        static_cast<FlatModel *>(m_flat)->reset();
    if (m_ds && m_ds->recNo() >= 0)
        followDataSet(m_ds->recNo());
    m_footer->update();
    updateFilterBar();
}

int DataGrid::rowCount() const { return m_model->rows.size(); }

int DataGrid::dataSetRow(int shownRow) const
{
    if (m_model->grouped) {
        int k = shownRow;
        for (const GridModel::Group &g : m_model->groups) {
            if (k < g.rows.size())
                return g.rows.at(k);
            k -= g.rows.size();
        }
        return -1;
    }
    return m_model->rows.value(shownRow, -1);
}

QString DataGrid::cellText(int shownRow, const QString &field) const
{
    const int r = dataSetRow(shownRow);
    if (r < 0 || !m_ds)
        return QString();
    QVariant v = m_ds->valueAt(r, field);
    return v.isNull() ? QString() : v.toString();
}

QString DataGrid::footerText(const QString &field) const
{
    for (const GridColumn &c : m_columns) {
        if (c.field != field)
            continue;
        if (c.summary == GridColumn::Count)
            return formatSummary(m_model->rows.size(), c.summaryFormat);
        if (c.summary == GridColumn::Sum) {
            double total = 0;
            if (m_ds)
                for (int r : std::as_const(m_model->rows))
                    total += m_ds->valueAt(r, field).toDouble();
            return formatSummary(total, c.summaryFormat);
        }
        return QString();
    }
    return QString();
}

void DataGrid::setColumnFilterEnabled(bool on)
{
    m_filterOn = on;
    if (!on && !m_filters.isEmpty()) {
        m_filters.clear();
        rebuild();
    }
    updateFilterBar();
}

void DataGrid::setColumnFilter(const QString &field, const QString &value)
{
    if (value.isEmpty())
        m_filters.remove(field);
    else
        m_filters.insert(field, value);
    rebuild();
}

void DataGrid::clearColumnFilters()
{
    m_filters.clear();
    rebuild();
}

QStringList DataGrid::distinctValues(const QString &field) const
{
    QStringList out;
    if (!m_ds)
        return out;
    for (int r = 0; r < m_ds->recordCount(); ++r) {
        const QString v = m_ds->valueAt(r, field).toString();
        if (!out.contains(v))
            out << v;
    }
    std::sort(out.begin(), out.end());
    return out;
}

void DataGrid::showFilterMenu(int section)
{
    if (section < 0 || section >= m_model->shown.size())
        return;
    const GridColumn c = m_model->shown.at(section);
    QMenu menu(this);
    QAction *all = menu.addAction(QStringLiteral("(全部)"));
    all->setData(QString());
    menu.addSeparator();
    const QStringList values = distinctValues(c.field);
    for (int i = 0; i < values.size() && i < 500; ++i) {
        QAction *a = menu.addAction(values[i].isEmpty() ? QStringLiteral("(空白)") : values[i]);
        a->setData(values[i]);
        a->setCheckable(true);
        a->setChecked(m_filters.value(c.field, QStringLiteral("\x01")) == values[i]);
    }
    QAction *chosen = menu.exec(QCursor::pos());
    if (!chosen)
        return;
    if (chosen == all) {
        setColumnFilter(c.field, QString());
    } else {
        // A blank cell is a value of its own here, so no setColumnFilter.
        m_filters.insert(c.field, chosen->data().toString());
        rebuild();
    }
}

void DataGrid::updateFilterBar()
{
    m_filterBar->setVisible(m_filterOn);
    QStringList parts;
    for (const GridColumn &c : m_columns)
        if (m_filters.contains(c.field))
            parts << QStringLiteral("%1 = %2").arg(c.caption.isEmpty() ? c.field : c.caption,
                                                  m_filters.value(c.field));
    m_filterText->setText(parts.isEmpty() ? QStringLiteral("筛选：点击列标题选择要显示的值")
                                          : QStringLiteral("筛选：") + parts.join(QStringLiteral("；")));
}

void DataGrid::setGroupPanelVisible(bool on)
{
    m_groupPanel->setVisible(on);
    actShowGroups->setText(on ? QStringLiteral("隐藏分组") : QStringLiteral("显示分组"));
    if (on) {
        collapseAll();
    } else {
        setGroupField(QString());
        actExpand->setEnabled(false);
        actCollapse->setEnabled(false);
    }
}

bool DataGrid::groupPanelVisible() const { return !m_groupPanel->isHidden(); }

void DataGrid::setGroupField(const QString &field)
{
    if (field == m_groupField)
        return;
    m_groupField = field;
    int i = m_groupChoice->findData(field);
    m_groupChoice->setCurrentIndex(i < 0 ? 0 : i);
    rebuild();
    if (groupPanelVisible())
        collapseAll();
}

int DataGrid::groupCount() const { return m_model->grouped ? m_model->groups.size() : 0; }

bool DataGrid::isGroupExpanded(int group) const
{
    return m_model->grouped && m_view->isExpanded(m_model->index(group, 0));
}

void DataGrid::expandAll()
{
    m_view->expandAll();
    actExpand->setEnabled(false);
    actCollapse->setEnabled(groupPanelVisible());
}

void DataGrid::collapseAll()
{
    m_view->collapseAll();
    actCollapse->setEnabled(false);
    actExpand->setEnabled(groupPanelVisible());
}

void DataGrid::updateGroupChoice()
{
    m_groupChoice->clear();
    m_groupChoice->addItem(QStringLiteral("(不分组)"), QString());
    for (const GridColumn &c : m_columns)
        if (!c.hidden)
            m_groupChoice->addItem(c.caption.isEmpty() ? c.field : c.caption, c.field);
    int i = m_groupChoice->findData(m_groupField);
    m_groupChoice->setCurrentIndex(i < 0 ? 0 : i);
}

QAbstractItemModel *DataGrid::flatModel()
{
    if (!m_flat)
        m_flat = new FlatModel(this);
    return m_flat;
}

void DataGrid::selectDataSetRow(int row)
{
    QModelIndex i = m_model->indexOf(row);
    if (!i.isValid())
        return;
    m_syncing = true;
    if (i.parent().isValid())
        m_view->expand(i.parent());
    m_view->setCurrentIndex(i);
    m_view->scrollTo(i);
    m_syncing = false;
}

void DataGrid::onCurrentIndex(const QModelIndex &index)
{
    if (m_syncing || !m_ds)
        return;
    const int r = m_model->dsRow(index);
    if (r < 0)
        return;
    m_syncing = true;
    m_ds->moveTo(r);
    m_syncing = false;
    emit currentRowChanged(r);
}

void DataGrid::followDataSet(int row)
{
    if (m_syncing)
        return;
    selectDataSetRow(row);
}

bool DataGrid::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_view->viewport() && e->type() == QEvent::ContextMenu) {
        m_menu->exec(static_cast<QContextMenuEvent *>(e)->globalPos());
        return true;
    }
    return QWidget::eventFilter(o, e);
}
