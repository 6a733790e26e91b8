#include "platform/ui/datagrid.h"
#include "platform/ui/detach.h"
#include "platform/db/dataset.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/msg.h"
#include "platform/os/texthash.h"

#include <algorithm>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCache>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHoverEvent>
#include <QImage>
#include <QPaintEvent>
#include <QtMath>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOptionSlider>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSet>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTreeView>
#include <QVBoxLayout>
#include <charconv>
#include <unordered_map>
#include <vector>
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

GridColumn GridColumn::tick(const QString &field, const QString &caption, const QString &checkedValue,
                            const QString &uncheckedValue)
{
    GridColumn c = check(field, caption, checkedValue);
    c.toggles = true;
    c.uncheckedValue = uncheckedValue;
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

GridColumn &GridColumn::alignRight()
{
    rightAligned = true;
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

GridColumn &GridColumn::inBand(const QString &caption)
{
    band = caption;
    return *this;
}

GridColumn &GridColumn::fix()
{
    fixed = true;
    return *this;
}

GridColumn &GridColumn::lock()
{
    locked = true;
    return *this;
}

// A cell's text: amounts in plain decimals (never "1e+05", nor a binary
// leftover such as 0.30000000000000004). Painting asks for a view of it,
// which needs no text of its own: a figure is written into `figures`, any
// other value but a text into `other`.
struct CellText {
    char16_t figures[64];
    QString other;
};

static QStringView valueView(const QVariant &v, CellText &out)
{
    if (v.isNull())
        return {};
    const int t = v.typeId();
    if (t == QMetaType::QString)
        return *static_cast<const QString *>(v.constData());
    if (t != QMetaType::Double && t != QMetaType::Float) {
        out.other = v.toString();
        return out.other;
    }
    // Six decimals, correctly rounded as QString::number gives them, written
    // without its locale machinery: a page of figures is formatted per paint.
    const double d = v.toDouble();
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed, 6);
    if (error != std::errc() || !std::isfinite(d)) {
        out.other = QString::number(d, 'f', 6);
        return out.other;
    }
    const char *last = end;
    if (std::find(static_cast<const char *>(buffer), last, '.') != last) {
        while (last[-1] == '0')
            --last;
        if (last[-1] == '.')
            --last;
    }
    if (last - buffer == 2 && buffer[0] == '-' && buffer[1] == '0')
        return u"0";
    const qsizetype n = last - buffer;
    if (n > qsizetype(std::size(out.figures))) {
        out.other = QString::fromLatin1(buffer, n);
        return out.other;
    }
    std::copy(static_cast<const char *>(buffer), last, out.figures);
    return QStringView(out.figures, n);
}

static QString valueText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    CellText t;
    const QStringView s = valueView(v, t);
    return s.data() == t.other.constData() ? t.other : s.toString();
}

QString formatSummary(double value, const QString &format)
{
    if (format.isEmpty()) {
        if (value == std::floor(value) && std::fabs(value) < 1e15)
            return QString::number(qint64(value));
        return QString::number(value, 'f', 2);
    }
    // A grid has a few formats and asks for every total on each change of
    // its rows: each format is parsed once.
    struct Parsed {
        qsizetype start = -1, length = 0;
        int decimals = 0;
    };
    static QHash<QString, Parsed> parsed;
    auto known = parsed.constFind(format);
    if (known == parsed.constEnd()) {
        static const QRegularExpression pattern(QStringLiteral("[#0,]*0(\\.0+)?"));
        const QRegularExpressionMatch m = pattern.match(format);
        Parsed f;
        if (m.hasMatch())
            f = {m.capturedStart(), m.capturedLength(), m.captured(1).isEmpty() ? 0 : int(m.captured(1).size()) - 1};
        known = parsed.insert(format, f);
    }
    if (known->start < 0)
        return format;
    const int decimals = known->decimals;
    QString number;
    if (decimals == 0) {
        // Halves go to the even neighbour, as the grid's own formatting did.
        double r = std::nearbyint(value);
        number = QString::number(qint64(r));
    } else {
        number = QString::number(value, 'f', decimals);
    }
    QString out = format;
    out.replace(known->start, known->length, number);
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
    QVector<int> source;       // per shown column: its index in the data set, -1 when absent
    QVector<int> rows;         // data-set rows passing the filter
    QVector<Group> groups;
    bool grouped = false;
    bool descendingGroups = false;
    QString groupCaption;
    // Set when the shown columns change; a reset without it brings new rows
    // only, which the column headers need not hear of.
    bool newColumns = true;
    std::function<QColor(int)> rowColour;
    QColor alternate;
    // A row's colour is asked once per row, not once per painted cell.
    mutable QVector<QColor> colours;
    mutable QVector<bool> coloured;

    // Field lookups by name are linear; cells are many, so resolve once.
    void resolveColumns()
    {
        source.clear();
        for (const GridColumn &c : std::as_const(shown))
            source << (ds ? ds->rows().column(c.field) : -1);
    }

    const QVariant &value(int dsRow, int shownColumn) const
    {
        static const QVariant none;
        const int c = source.value(shownColumn, -1);
        if (!ds || c < 0 || dsRow < 0 || dsRow >= ds->recordCount())
            return none;
        return ds->rows().rows.at(dsRow).at(c);
    }

    QString text(int dsRow, int shownColumn) const { return valueText(value(dsRow, shownColumn)); }
    QStringView textView(int dsRow, int shownColumn, CellText &out) const
    {
        return valueView(value(dsRow, shownColumn), out);
    }

    QColor colourOf(int dsRow) const
    {
        if (!rowColour || dsRow < 0)
            return QColor();
        if (colours.size() <= dsRow) {
            colours.resize(dsRow + 1);
            coloured.resize(dsRow + 1);
        }
        if (!coloured.at(dsRow)) {
            colours[dsRow] = rowColour(dsRow);
            coloured[dsRow] = true;
        }
        return colours.at(dsRow);
    }

    // The row's own colour, else every second shown row (its row under its group).
    QColor background(int shownRow, int dsRow) const
    {
        if (rowColour) {
            const QColor col = colourOf(dsRow);
            if (col.isValid())
                return col;
        }
        if (alternate.isValid() && shownRow % 2 == 1)
            return alternate;
        return QColor();
    }

    void forgetColours()
    {
        colours.clear();
        coloured.clear();
    }

    void rebuild(const QHash<QString, QString> &filters, const QString &groupField,
                 const QString &caption)
    {
        beginResetModel();
        rows.clear();
        groups.clear();
        forgetColours();
        resolveColumns();
        if (ds) {
            QList<QPair<int, QString>> wanted;
            for (auto it = filters.constBegin(); it != filters.constEnd(); ++it)
                wanted.append({ds->rows().column(it.key()), it.value()});
            const auto &all = ds->rows().rows;
            rows.reserve(all.size());
            for (int r = 0; r < all.size(); ++r) {
                bool pass = true;
                for (const auto &w : std::as_const(wanted)) {
                    const QString v = w.first < 0 ? QString() : valueText(all.at(r).at(w.first));
                    if (v != w.second) {
                        pass = false;
                        break;
                    }
                }
                if (pass)
                    rows << r;
            }
        }
        grouped = !groupField.isEmpty();
        groupCaption = caption;
        if (grouped) {
            const int gc = ds ? ds->rows().column(groupField) : -1;
            auto groupValue = [&](int r) { return gc < 0 ? QString() : ds->rows().rows.at(r).at(gc).toString(); };
            QMap<QString, int> index;
            for (int r : std::as_const(rows))
                index.insert(groupValue(r), 0);
            for (auto it = index.begin(); it != index.end(); ++it) {
                it.value() = groups.size();
                groups.append({it.key(), {}});
            }
            if (descendingGroups) {
                std::reverse(groups.begin(), groups.end());
                for (auto it = index.begin(); it != index.end(); ++it)
                    it.value() = groups.size() - 1 - it.value();
            }
            for (int r : std::as_const(rows))
                groups[index.value(groupValue(r))].rows << r;
        }
        endResetModel();
    }

    // The view asks for more whenever it lays out; a block is read only
    // when the rows shown come near the end of what was fetched.
    std::function<bool()> nearEnd;
    bool canFetchMore(const QModelIndex &p) const override
    {
        return !p.isValid() && !grouped && ds && ds->canFetchMore() && (!nearEnd || nearEnd());
    }

    void fetchMore(const QModelIndex &p) override
    {
        if (!p.isValid() && ds)
            ds->fetchMore();
    }

    // Data-set rows first..last, appended at the end (no filter, no groups).
    void append(int first, int last)
    {
        beginInsertRows(QModelIndex(), rows.size(), rows.size() + last - first);
        for (int r = first; r <= last; ++r)
            rows << r;
        endInsertRows();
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
        if (i.column() < shown.size() && shown.at(i.column()).toggles && dsRow(i) >= 0)
            return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
        if (editable && dsRow(i) >= 0 && shown.at(i.column()).kind != GridColumn::Check && !shown.at(i.column()).locked)
            return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    // Cell edits of a grid over a work table: posted through the data set.
    bool editable = false;
    std::function<bool(int dsRow, const QString &field, const QString &text)> write;

    // A tick toggled in place: the data set's row edited and posted at once,
    // so a batch command reads it from the table without a pending edit.
    bool setData(const QModelIndex &i, const QVariant &value, int role) override
    {
        if (role == Qt::EditRole && editable && write && i.isValid() && i.column() < shown.size()) {
            const int r = dsRow(i);
            return r >= 0 && write(r, shown.at(i.column()).field, value.toString());
        }
        if (role != Qt::CheckStateRole || !i.isValid() || i.column() >= shown.size() || !ds)
            return false;
        const GridColumn &c = shown.at(i.column());
        const int r = dsRow(i);
        if (!c.toggles || r < 0)
            return false;
        const bool on = value.toInt() == Qt::Checked;
        ds->moveTo(r);
        ds->edit();
        ds->setValue(c.field, on ? c.checkedValue : c.uncheckedValue);
        try {
            ds->post();
        } catch (...) {
            ds->cancel();
            throw;
        }
        emit dataChanged(index(i.row(), 0, i.parent()), index(i.row(), shown.size() - 1, i.parent()));
        return true;
    }

    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid())
            return QVariant();
        if (grouped && i.internalId() == 0) {
            const Group &g = groups.at(i.row());
            // Any column: the caption spans the row from the first column a view shows.
            if (role == Qt::DisplayRole)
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
            return c.kind == GridColumn::Check ? QVariant() : QVariant(text(r, i.column()));
        case Qt::EditRole:
            return editable && c.kind != GridColumn::Check ? QVariant(text(r, i.column())) : QVariant();
        case Qt::CheckStateRole:
            if (c.kind == GridColumn::Check)
                return text(r, i.column()).trimmed() == c.checkedValue ? Qt::Checked : Qt::Unchecked;
            return QVariant();
        case Qt::ForegroundRole:
            return c.textColour.isValid() ? QVariant(c.textColour) : QVariant();
        case Qt::TextAlignmentRole:
            if (c.kind == GridColumn::Number || c.rightAligned)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            if (c.kind == GridColumn::Check)
                return int(Qt::AlignCenter);
            return QVariant();
        case Qt::BackgroundRole: {
            const QColor col = background(i.row(), r);
            return col.isValid() ? QVariant(col) : QVariant();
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

    // Colours or texts changed: the views paint again. The rows are all of
    // the first row's height, which the views measure again when told of it;
    // a dataChanged over every row would have them measure each laid-out
    // row's cells anew, which for a few hundred rows costs more than the
    // query that read them.
    QList<QWidget *> viewports;
    void touchAll()
    {
        forgetColours();
        for (QWidget *v : std::as_const(viewports))
            v->update();
        if (rowCount() > 0 && !shown.isEmpty())
            emit dataChanged(index(0, 0), index(0, shown.size() - 1));
    }
};

// Paints the grid's plain cells. The style lays a cell's text out twice on
// every paint (once to elide and place it, once to draw it), and shaping the
// text is most of what a page of the grid costs. Here each text is laid out
// once, the way the style lays it out (elided at the right within the cell
// less the style's margins, centred vertically by the first layout's height),
// and kept for the next paint. Ticks, focused cells and group rows are the
// style's, as are texts it would break into lines; a selected cell has its
// highlight from the style and its text from here.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(GridModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int r = m_model->dsRow(index);
        const int column = index.column();
        if (r < 0 || column < 0 || column >= m_model->shown.size()
            || (option.state & (QStyle::State_HasFocus | QStyle::State_Editing))) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const GridColumn &c = m_model->shown.at(column);
        if (c.kind == GridColumn::Check) {
            if (!paintTick(p, option, index, r, c))
                QStyledItemDelegate::paint(p, option, index);
            return;
        }
        if (!paintText(p, option, index, r, rowOf(p, option, index.row(), r)))
            QStyledItemDelegate::paint(p, option, index);
    }

    // What the cells of one row share: worked out once for a row whose cells
    // have the same state and font, as the grid's view hands them.
    struct Row {
        QStyle *style = nullptr;
        int margin = 0;
        bool selected = false;
        QColor background;   // the row's own colour, if any
        QColor pen;          // the palette's text colour for the row
        QColor base;         // the view's plain colour, if it has one
        qreal ratio = 0;     // device pixels per pixel; 0: the glyphs are drawn as they are
    };
    Row rowOf(QPainter *p, const QStyleOptionViewItem &option, int row, int r) const
    {
        Row w;
        const QWidget *widget = option.widget;
        w.style = widget ? widget->style() : QApplication::style();
        w.margin = w.style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        QPalette::ColorGroup cg = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (cg == QPalette::Normal && !(option.state & QStyle::State_Active))
            cg = QPalette::Inactive;
        w.selected = option.state & QStyle::State_Selected;
        if (w.selected) {
            w.pen = option.palette.color(cg, QPalette::HighlightedText);
        } else {
            w.background = m_model->background(row, r);
            w.pen = option.palette.color(cg, QPalette::Text);
            w.base = viewBase(widget, option.palette);
        }
        useFont(option.font);
        w.ratio = pictureRatio(p);
        return w;
    }

    // A text cell of data-set row `r` that neither has the focus nor is
    // edited. False, with nothing painted, when the style must paint it.
    bool paintText(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index, int r, const Row &w) const
    {
        const int column = index.column();
        const GridColumn &c = m_model->shown.at(column);
        CellText cell;
        const QStringView text = m_model->textView(r, column, cell);
        const QWidget *widget = option.widget;
        const QRect textRect = option.rect.adjusted(w.margin, 0, -w.margin, 0);
        // As the model's alignment, which the style would read.
        const Qt::Alignment align = c.kind == GridColumn::Number || c.rightAligned ? Qt::AlignRight | Qt::AlignVCenter
                                                                                   : option.displayAlignment;
        const bool selected = w.selected;
        const QColor &background = w.background;
        const QColor &pen = selected || !c.textColour.isValid() ? w.pen : c.textColour;
        QColor under;   // the cell's plain colour under the text, when it has one
        if (!selected) {
            under = background.isValid() ? background : w.base;
            if (under.alpha() != 255)
                under = QColor();
        }
        // A text painted before in such a cell comes from its picture alone;
        // any other is laid out first.
        PictureKey key;
        const qreal ratio = w.ratio;
        const Picture *picture =
            text.isEmpty() || ratio <= 0 ? nullptr : findPicture(text, textRect.width(), align, pen, under, ratio, &key);
        const Laid *laid = nullptr;
        if (!text.isEmpty() && !picture) {
            laid = layout(text.toString(), option, textRect.width(), align);
            if (!laid)
                return false;
        }
        if (selected) {
            // The highlight as the style fills it (one row a page).
            QStyleOptionViewItem o = option;
            initStyleOption(&o, index);
            w.style->drawPrimitive(QStyle::PE_PanelItemViewItem, &o, p, widget);
        } else if (background.isValid()) {
            p->fillRect(option.rect, background);
        }
        if (text.isEmpty())
            return true;
        if (!picture && ratio > 0)
            picture = makePicture(*laid, key, text, ratio, textRect.width(), pen, under);
        const QSize size = picture ? picture->text : QSize(laid->width, laid->height);
        const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, align & Qt::AlignVertical_Mask, size, textRect);
        const QPoint at(textRect.x(), placed.top());
        // Glyphs may reach past their line, and an elided text past a narrow
        // cell: the style clips both to the cell. A picture in device pixels
        // is cut to the cell instead, which costs less than a clip per cell.
        // An opaque picture is its ink on the colour already under the cell
        // (its fill or the view's own), so only the ink is kept and copied.
        if (picture && picture->image.devicePixelRatio() == 1.0) {
            const QPoint origin = at - QPoint(kPicturePad, kPicturePad);
            const QRect shown = picture->ink.translated(origin).intersected(option.rect);
            if (!shown.isEmpty())
                p->drawImage(shown.topLeft(), picture->image, shown.translated(-origin - picture->ink.topLeft()));
            return true;
        }
        const bool clipped = p->hasClipping();
        if (clipped)
            p->save();
        p->setClipRect(option.rect);
        if (picture) {
            p->drawImage(at - QPoint(kPicturePad, kPicturePad), picture->image);
        } else {
            p->setPen(pen);
            laid->layout.draw(p, at);
        }
        if (clipped)
            p->restore();
        else
            p->setClipping(false);
        return true;
    }

    // A plain cell's size as the style works it out, kept by its text: the
    // view asks for a row's on every new page, and the style lays each of
    // its texts out to answer.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int r = m_model->dsRow(index);
        const int column = index.column();
        if (r < 0 || column < 0 || column >= m_model->shown.size() || m_model->shown.at(column).kind == GridColumn::Check)
            return QStyledItemDelegate::sizeHint(option, index);
        useFont(option.font);
        const SizeKey key{m_model->text(r, column), option.widget ? option.widget->style() : nullptr};
        if (const QSize *hit = m_sizes.object(key))
            return *hit;
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        m_sizes.insert(key, new QSize(size));
        return size;
    }

private:
    void useFont(const QFont &font) const
    {
        if (font == m_font && m_fontId >= 0)
            return;
        m_laid.clear();
        m_sizes.clear();
        m_font = font;
        static QHash<QString, int> fonts;
        const QString key = m_font.key();
        auto known = fonts.constFind(key);
        if (known == fonts.constEnd())
            known = fonts.insert(key, int(fonts.size()));
        m_fontId = *known;
    }
    struct SizeKey {
        QString text;
        const QStyle *style;
        bool operator==(const SizeKey &o) const { return style == o.style && text == o.text; }
    };
    friend size_t qHash(const SizeKey &k, size_t seed) { return qHashMulti(textHash(k.text, seed), quintptr(k.style)); }
    mutable QCache<SizeKey, QSize> m_sizes{4000};

    // A tick box of a row that is not selected, from a picture of the style's
    // own drawing of it on the cell's colour: the style lays the whole cell
    // out to place the box, which costs a page of ticks more than its
    // figures. False when the style must paint it (a painter that scales or
    // turns, a cell without one plain colour).
    bool paintTick(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index, int r,
                   const GridColumn &c) const
    {
        if ((option.state & QStyle::State_Selected) || p->transform().type() > QTransform::TxTranslate)
            return false;
        const QTransform device = p->deviceTransform();
        if (device.type() > QTransform::TxTranslate)
            return false;
        const QColor background = m_model->background(index.row(), r);
        const QColor under = background.isValid() ? background : viewBase(option.widget, option.palette);
        if (!under.isValid() || under.alpha() != 255)
            return false;
        const bool on = m_model->text(r, index.column()).trimmed() == c.checkedValue;
        const QStyle::State states = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_MouseOver;
        const TickKey key{option.rect.size(), int(option.state & states), on, int(option.direction),
                          option.palette.cacheKey(), under.rgba(), option.widget};
        QImage *picture = m_ticks.object(key);
        if (!picture) {
            QStyleOptionViewItem o = option;
            initStyleOption(&o, index);
            o.rect.moveTo(0, 0);
            o.backgroundBrush = QBrush();
            o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
            picture = new QImage(option.rect.size(), QImage::Format_RGB32);
            picture->fill(under);
            {
                QPainter ip(picture);
                QStyle *style = option.widget ? option.widget->style() : QApplication::style();
                style->drawControl(QStyle::CE_ItemViewItem, &o, &ip, option.widget);
            }
            m_ticks.insert(key, picture);
        }
        p->drawImage(option.rect.topLeft(), *picture);
        return true;
    }
    struct TickKey {
        QSize size;
        int state;
        bool on;
        int direction;
        qint64 palette;
        QRgb under;
        const QWidget *widget;
        bool operator==(const TickKey &o) const
        {
            return size == o.size && state == o.state && on == o.on && direction == o.direction
                   && palette == o.palette && under == o.under && widget == o.widget;
        }
    };
    friend size_t qHash(const TickKey &k, size_t seed)
    {
        return qHashMulti(seed, k.size.width(), k.size.height(), k.state, k.on, k.direction, k.palette, k.under,
                          quintptr(k.widget));
    }
    mutable QCache<TickKey, QImage> m_ticks{64};

    struct Key {
        QString text;
        int width;
        int align;
        bool operator==(const Key &o) const { return width == o.width && align == o.align && text == o.text; }
    };
    friend size_t qHash(const Key &k, size_t seed) { return qHashMulti(textHash(k.text, seed), k.width, k.align); }

    struct Laid {
        QTextLayout layout;
        int width = 0;
        int height = 0; // of the whole text's layout, which places it
    };

    static void layLine(QTextLayout &l, const QTextOption &option, int width)
    {
        l.setTextOption(option);
        l.setCacheEnabled(true);
        l.beginLayout();
        QTextLine line = l.createLine();
        if (line.isValid()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, 0));
        }
        l.endLayout();
    }

    // Null when the style would draw the text otherwise (lines, right-to-left).
    const Laid *layout(const QString &text, const QStyleOptionViewItem &option, int width, Qt::Alignment align) const
    {
        if (width <= 0)
            return nullptr;
        useFont(option.font);
        const Key key{text, width, int(align)};
        if (const Laid *hit = m_laid.object(key))
            return hit;
        for (const QChar ch : text) {
            if (ch.unicode() < 0x20 || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
                return nullptr;
        }
        if (option.direction != Qt::LeftToRight || text.isRightToLeft())
            return nullptr;
        QTextOption to;
        to.setWrapMode(QTextOption::ManualWrap);
        to.setTextDirection(option.direction);
        to.setAlignment(QStyle::visualAlignment(option.direction, align));
        // A text that fits is drawn from the layout that measured it.
        auto *laid = new Laid;
        laid->layout.setText(text);
        laid->layout.setFont(m_font);
        layLine(laid->layout, to, width);
        if (laid->layout.lineCount() != 1) {
            delete laid;
            return nullptr;
        }
        const QSize size = laid->layout.boundingRect().size().toSize();
        laid->width = size.width();
        laid->height = size.height();
        if (laid->layout.lineAt(0).naturalTextWidth() > width) {
            laid->layout.setText(QFontMetrics(m_font).elidedText(text, option.textElideMode, width));
            layLine(laid->layout, to, width);
        }
        m_laid.insert(key, laid);
        return laid;
    }

    // A cell's text as a picture, drawn again with one blit. Drawing its
    // glyphs blends each one's coverage pixel by pixel, which for a page of
    // figures costs more than everything else the grid paints. The pictures
    // are shared by every grid, within a budget.
    static constexpr int kPicturePad = 2;   // glyphs may reach past their line
    // A picture's text is asked for by a view of it; the cache keeps its own copy.
    struct PictureKey {
        int font = -1;
        int width = 0;
        int align = 0;
        QRgb colour = 0;
        QRgb under = 0;  // 0: transparent
        int ratio = 0;   // device pixels per pixel, in hundredths
        bool operator==(const PictureKey &o) const
        {
            return width == o.width && font == o.font && align == o.align && colour == o.colour && under == o.under
                   && ratio == o.ratio;
        }
    };
    static size_t pictureHash(QStringView text, const PictureKey &k)
    {
        return qHashMulti(textHash(text, 0), k.font, k.width, k.align, k.colour, k.under, k.ratio);
    }
    // The colour a view's rows lie on where nothing else is painted; invalid
    // when it is not one plain colour.
    QColor viewBase(const QWidget *view, const QPalette &palette) const
    {
        // The view's own palette, which its viewport takes on unless given
        // one of its own: asking the viewport works its colour group out again.
        if (view != m_baseView || palette.cacheKey() != m_baseKey) {
            const auto *v = qobject_cast<const QAbstractScrollArea *>(view);
            const QWidget *port = v ? v->viewport() : nullptr;
            m_base = QColor();
            if (port && port->autoFillBackground()) {
                const QBrush b = port->testAttribute(Qt::WA_SetPalette) ? port->palette().brush(port->backgroundRole())
                                                                        : palette.brush(port->backgroundRole());
                if (b.style() == Qt::SolidPattern)
                    m_base = b.color();
            }
            // A viewport with a palette of its own is asked each time.
            m_baseView = port && port->testAttribute(Qt::WA_SetPalette) ? nullptr : view;
            m_baseKey = palette.cacheKey();
        }
        return m_base;
    }
    mutable const QWidget *m_baseView = nullptr;
    mutable qint64 m_baseKey = 0;
    mutable QColor m_base;
    // A cell's text with its placing size. ratio stays 0 where the glyphs
    // are drawn as they are: a painter that scales or turns what it paints.
    struct Picture {
        QImage image;
        QSize text;   // of the whole text's layout, which places it
        QRect ink;    // where the image lies in the whole text's picture
    };

    // The pictures of every grid, within a budget; the least recently
    // painted go first. A painted cell costs one lookup that writes only its
    // own entry: a linked recency list touched two more entries per cell.
    class Pictures {
    public:
        const Picture *find(QStringView text, const PictureKey &key)
        {
            const size_t h = pictureHash(text, key);
            for (auto [i, end] = m_entries.equal_range(h); i != end; ++i) {
                Entry &e = i->second;
                if (e.key == key && e.text == text) {
                    e.used = ++m_clock;
                    return &e.picture;
                }
            }
            return nullptr;
        }
        const Picture *insert(QStringView text, const PictureKey &key, Picture &&picture)
        {
            const qint64 cost = picture.image.sizeInBytes();
            if (cost > kBudget)
                return nullptr;
            if (m_cost + cost > kBudget)
                shed(kBudget * 3 / 4 - cost);
            m_cost += cost;
            auto i = m_entries.emplace(pictureHash(text, key), Entry{text.toString(), key, std::move(picture), ++m_clock});
            return &i->second.picture;
        }

    private:
        static constexpr qint64 kBudget = 16 * 1024 * 1024;
        struct Entry {
            QString text;
            PictureKey key;
            Picture picture;
            quint64 used = 0;
        };
        // Down to `keep` bytes, the oldest first.
        void shed(qint64 keep)
        {
            std::vector<std::pair<quint64, decltype(m_entries)::iterator>> byAge;
            byAge.reserve(m_entries.size());
            for (auto i = m_entries.begin(); i != m_entries.end(); ++i)
                byAge.emplace_back(i->second.used, i);
            std::sort(byAge.begin(), byAge.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            for (const auto &[used, i] : byAge) {
                if (m_cost <= keep)
                    break;
                m_cost -= i->second.picture.image.sizeInBytes();
                m_entries.erase(i);
            }
        }
        std::unordered_multimap<size_t, Entry> m_entries;
        qint64 m_cost = 0;
        quint64 m_clock = 0;
    };
    static Pictures &pictures()
    {
        static Pictures cache;
        return cache;
    }
    // Where an opaque picture differs from its plain colour.
    static QRect inkOf(const QImage &image, QRgb under)
    {
        const QRgb plain = 0xff000000u | (under & 0x00ffffffu);
        int top = image.height(), bottom = -1, left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if ((line[x] | 0xff000000u) == plain)
                    continue;
                top = qMin(top, y);
                bottom = y;
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
        return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    }
    // The device's pixels per pixel, from the painter (asking the widget
    // walks up to its screen); 0 when the painter scales unevenly or turns.
    static qreal pictureRatio(QPainter *p)
    {
        if (p->transform().type() > QTransform::TxTranslate)
            return 0;
        const QTransform device = p->deviceTransform();
        const qreal r = device.m11();
        if (device.type() > QTransform::TxScale || r <= 0 || !qFuzzyCompare(r, device.m22()))
            return 0;
        return r;
    }
    const Picture *findPicture(QStringView text, int width, Qt::Alignment align, const QColor &pen,
                               const QColor &under, qreal ratio, PictureKey *key) const
    {
        *key = PictureKey{m_fontId, width, int(align), pen.rgba(), under.isValid() ? under.rgba() : 0,
                          qRound(ratio * 100)};
        return pictures().find(text, *key);
    }
    const Picture *makePicture(const Laid &laid, const PictureKey &key, QStringView text, qreal ratio, int width,
                               const QColor &pen, const QColor &under) const
    {
        const QRectF bounds = laid.layout.boundingRect();
        const QSize size(qCeil(qMax<qreal>(bounds.right(), width)) + 2 * kPicturePad,
                         qCeil(bounds.bottom()) + 2 * kPicturePad);
        // On a plain colour the picture is opaque, and copied rather than blended.
        Picture picture;
        picture.text = QSize(laid.width, laid.height);
        picture.image = QImage(size * ratio, under.isValid() ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        picture.image.setDevicePixelRatio(ratio);
        picture.image.fill(under.isValid() ? under : QColor(Qt::transparent));
        {
            QPainter ip(&picture.image);
            ip.setPen(pen);
            laid.layout.draw(&ip, QPointF(kPicturePad, kPicturePad));
        }
        picture.ink = picture.image.rect();
        if (under.isValid() && ratio == 1.0) {
            // Fewer bytes to read per paint: a page's pictures outgrow the
            // processor's nearer caches.
            picture.ink = inkOf(picture.image, under.rgb());
            picture.image = picture.image.copy(picture.ink);
        }
        return pictures().insert(text, key, std::move(picture));
    }

    GridModel *m_model;
    mutable QFont m_font;
    mutable int m_fontId = -1;   // one number for each font any grid paints with
    // Texts of two or three pages; each keeps its shaped glyphs.
    mutable QCache<Key, Laid> m_laid{2000};
};

// The grid's views. For each cell of a row the tree view works a style
// option out, asks the selection model about the cell and the style for its
// row panel, then calls the delegate: for a page of figures, a fifth of its
// paint. A row that is neither current, selected nor hovered, in a list
// without groups, has its cells handed to the grid's delegate straight, as
// the tree view would hand them; any other row is the tree view's.
class GridView : public QTreeView {
public:
    explicit GridView(QWidget *parent) : QTreeView(parent) {}
    GridModel *gridModel = nullptr;
    GridDelegate *gridDelegate = nullptr;

protected:
    bool viewportEvent(QEvent *e) override
    {
        // The tree view marks the hovered row for the style; that row is
        // left to it, as is the row under the mouse.
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverMove)
            m_hoverRow = indexAt(static_cast<QHoverEvent *>(e)->position().toPoint()).row();
        return QTreeView::viewportEvent(e);
    }

    void paintEvent(QPaintEvent *e) override
    {
        // The columns the tree view paints for this region: all of those in
        // view when it has several parts.
        const QRegion &region = e->region();
        const QRect area = region.rectCount() > 1 ? QRect(0, 0, viewport()->width(), 1) : region.boundingRect();
        const int start = header()->visualIndexAt(area.left()), end = header()->visualIndexAt(area.right());
        m_left = start < 0 ? 0 : start;
        m_right = end < 0 ? header()->count() - 1 : end;
        m_mouseRow = viewport()->underMouse() ? indexAt(viewport()->mapFromGlobal(QCursor::pos())).row() : -1;
        m_painting = true;
        QTreeView::paintEvent(e);
        m_painting = false;
    }

    void drawRow(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!drawPlainRow(p, option, index))
            QTreeView::drawRow(p, option, index);
    }

private:
    bool drawPlainRow(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        if (!m_painting || !gridModel || !gridDelegate || itemDelegate() != gridDelegate || gridModel->grouped
            || index.parent().isValid() || isRightToLeft() || alternatingRowColors() || rootIsDecorated()
            || m_left > m_right)
            return false;
        const int row = index.row();
        const int r = gridModel->dsRow(index);
        if (r < 0 || row == m_hoverRow || row == m_mouseRow || isFirstColumnSpanned(row, QModelIndex()))
            return false;
        const QModelIndex current = currentIndex();
        if (current.isValid() && current.row() == row && !current.parent().isValid())
            return false;
        const QItemSelectionModel *selection = selectionModel();
        if (selection && selection->rowIntersectsSelection(row, QModelIndex()))
            return false;
        const QHeaderView *h = header();
        QStyleOptionViewItem opt = option;
        opt.showDecorationSelected = true;   // rows are selected whole
        const GridDelegate::Row shared = gridDelegate->rowOf(p, opt, row, r);
        const int count = h->count();
        for (int v = m_left; v <= m_right && v < count; ++v) {
            const int logical = h->logicalIndex(v);
            if (logical < 0 || h->isSectionHidden(logical))
                continue;
            const QModelIndex cell = gridModel->index(row, logical);
            if (!cell.isValid())
                continue;
            opt.rect = QRect(h->sectionViewportPosition(logical), option.rect.y(), h->sectionSize(logical),
                             option.rect.height());
            if (gridModel->shown.at(logical).kind != GridColumn::Check && gridDelegate->paintText(p, opt, cell, r, shared))
                continue;
            QStyleOptionViewItem o = opt;
            o.viewItemPosition = itemPosition(v, logical);
            if (o.state & QStyle::State_Enabled)
                o.palette.setCurrentColorGroup((o.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive);
            gridDelegate->paint(p, o, cell);
        }
        return true;
    }

    // Where the cell lies among the shown columns, as the tree view tells the style.
    QStyleOptionViewItem::ViewItemPosition itemPosition(int visual, int logical) const
    {
        const QHeaderView *h = header();
        auto shown = [h](int v, int step) {
            for (v += step; v >= 0 && v < h->count(); v += step) {
                const int l = h->logicalIndex(v);
                if (!h->isSectionHidden(l))
                    return l;
            }
            return -1;
        };
        const int prev = shown(visual, -1), next = shown(visual, 1);
        if (h->count() == 1 || (next == 0 && prev == -1) || (logical == 0 && next == -1))
            return QStyleOptionViewItem::OnlyOne;
        if (logical == 0 || (next != 0 && prev == -1))
            return QStyleOptionViewItem::Beginning;
        if (next == 0 || next == -1)
            return QStyleOptionViewItem::End;
        return QStyleOptionViewItem::Middle;
    }

    bool m_painting = false;
    int m_left = 0, m_right = -1;   // visual columns
    int m_hoverRow = -1;
    int m_mouseRow = -1;
};

// The shown rows as a plain table.
class FlatModel : public QAbstractTableModel {
public:
    FlatModel(DataGrid *g) : QAbstractTableModel(g), m_g(g) { resolve(); }
    void reset()
    {
        beginResetModel();
        resolve();
        endResetModel();
    }
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : m_g->rowCount(); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : m_columns.size(); }
    bool canFetchMore(const QModelIndex &p) const override
    {
        return !p.isValid() && m_g->dataSet() && m_g->dataSet()->canFetchMore();
    }
    void fetchMore(const QModelIndex &p) override
    {
        if (!p.isValid() && m_g->dataSet())
            m_g->dataSet()->fetchMore();
    }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return QVariant();
        const GridColumn &c = m_columns.at(i.column());
        DataSet *ds = m_g->dataSet();
        const int r = m_g->dataSetRow(i.row());
        const int col = m_source.value(i.column(), -1);
        QVariant v = (ds && col >= 0 && r >= 0 && r < ds->recordCount()) ? ds->rows().rows.at(r).at(col) : QVariant();
        if (c.kind == GridColumn::Number && role == Qt::EditRole)
            return v;
        return valueText(v);
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole || s < 0 || s >= m_columns.size())
            return QVariant();
        const GridColumn &c = m_columns.at(s);
        return c.caption.isEmpty() ? c.field : c.caption;
    }

private:
    // Fixed columns first, as the grid shows them.
    void resolve()
    {
        m_columns.clear();
        m_source.clear();
        for (int pass = 0; pass < 2; ++pass)
            for (const GridColumn &c : m_g->columns())
                if (!c.hidden && c.fixed == (pass == 0))
                    m_columns << c;
        DataSet *ds = m_g->dataSet();
        for (const GridColumn &c : std::as_const(m_columns))
            m_source << (ds ? ds->rows().column(c.field) : -1);
    }
    DataGrid *m_g;
    QList<GridColumn> m_columns;
    QVector<int> m_source;
};

// A strip that fills itself whole with one brush of its palette: where that
// brush is opaque, the widgets under it need not paint their backgrounds
// first each time it changes.
static void FillsItself(QWidget *w, QPalette::ColorRole role)
{
    w->setAttribute(Qt::WA_OpaquePaintEvent, w->palette().brush(role).isOpaque());
}

// The summary footer under one view of the grid, cell for cell under its columns.
class GridFooter : public QWidget {
public:
    GridFooter(DataGrid *g, QTreeView *view, QWidget *parent) : QWidget(parent), m_g(g), m_v(view)
    {
        setMinimumHeight(fontMetrics().height() + 8);
        FillsItself(this, QPalette::Window);
    }
    QSize sizeHint() const override { return QSize(100, fontMetrics().height() + 8); }

protected:
    void changeEvent(QEvent *e) override
    {
        if (e->type() == QEvent::PaletteChange)
            FillsItself(this, QPalette::Window);
        QWidget::changeEvent(e);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        QHeaderView *h = m_v->header();
        const int x0 = m_v->viewport()->geometry().x();
        const QString fontKey = font().key();
        int col = 0;
        for (const GridColumn &c : m_g->columns()) {
            if (c.hidden)
                continue;
            const int section = col++;
            if (h->isSectionHidden(section))
                continue;
            QRect r(x0 + h->sectionViewportPosition(section), 1, h->sectionSize(section), height() - 2);
            border(p, r, palette().mid().color());
            if (c.summary == GridColumn::NoSummary)
                continue;
            text(p, r.adjusted(4, 0, -4, 0), m_g->footerText(c.field), fontKey);
        }
    }

private:
    // A total as drawText puts it in its cell, from a picture of the first
    // drawing: laying a text out costs more than blitting it, and a footer
    // is painted again with each new row. drawText cuts a text wider than
    // its cell at the cell, and so does the picture.
    static constexpr int kPad = 2;   // glyphs may reach past their advance
    struct Key {
        QString text;
        QString font;
        QSize size;
        QRgb pen;
        bool operator==(const Key &o) const { return size == o.size && pen == o.pen && text == o.text && font == o.font; }
    };
    friend size_t qHash(const Key &k, size_t seed)
    {
        return qHashMulti(textHash(k.text, seed), textHash(k.font, 0), k.size.width(), k.size.height(), k.pen);
    }
    struct Picture {
        QImage image;
    };
    void text(QPainter &p, const QRect &r, const QString &text, const QString &fontKey)
    {
        const QColor pen = palette().text().color();
        const int flags = Qt::AlignVCenter | Qt::AlignRight;
        const bool plain = p.deviceTransform().type() <= QTransform::TxTranslate && !text.isEmpty() && r.isValid();
        const Key key{text, fontKey, r.size(), pen.rgba()};
        static QCache<Key, Picture> pictures(1000);
        if (const Picture *hit = plain ? pictures.object(key) : nullptr) {
            p.drawImage(r.topLeft() - QPoint(kPad, kPad), hit->image);
            return;
        }
        if (plain) {
            auto *picture = new Picture;
            picture->image = QImage(r.size() + QSize(2 * kPad, 2 * kPad), QImage::Format_ARGB32_Premultiplied);
            picture->image.fill(Qt::transparent);
            QPainter ip(&picture->image);
            ip.setFont(font());
            ip.setPen(pen);
            ip.drawText(QRect(QPoint(kPad, kPad), r.size()), flags, text);
            ip.end();
            pictures.insert(key, picture);
        }
        p.setPen(pen);
        p.drawText(r, flags, text);
    }

    // The cell's outline, as drawRect(r.adjusted(0, 0, -1, -1)) draws it with
    // a thin pen, but in four fills: a pen's outline costs many times more.
    static void border(QPainter &p, const QRect &r, const QColor &c)
    {
        if (r.width() < 2 || r.height() < 2 || c.alpha() != 255) {
            p.setPen(c);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            return;
        }
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
    }

    DataGrid *m_g;
    QTreeView *m_v;
};

// The band headers over one view: a cell spanning each run of neighbouring
// columns with the same band caption.
class GridBands : public QWidget {
public:
    GridBands(DataGrid *g, QTreeView *view, QWidget *parent) : QWidget(parent), m_g(g), m_v(view)
    {
        setMinimumHeight(fontMetrics().height() + 8);
        FillsItself(this, QPalette::Button);
    }
    QSize sizeHint() const override { return QSize(100, fontMetrics().height() + 8); }

protected:
    void changeEvent(QEvent *e) override
    {
        if (e->type() == QEvent::PaletteChange)
            FillsItself(this, QPalette::Button);
        QWidget::changeEvent(e);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        QHeaderView *h = m_v->header();
        const int x0 = m_v->viewport()->geometry().x();
        // Sections in visual order with their band.
        QList<QPair<int, QString>> sections;
        QList<GridColumn> shown;
        for (const GridColumn &c : m_g->columns())
            if (!c.hidden)
                shown << c;
        for (int v = 0; v < h->count(); ++v) {
            const int logical = h->logicalIndex(v);
            if (logical < 0 || logical >= shown.size() || h->isSectionHidden(logical))
                continue;
            sections.append({logical, shown.at(logical).band});
        }
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        for (int i = 0; i < sections.size();) {
            int j = i;
            while (j + 1 < sections.size() && sections.at(j + 1).second == sections.at(i).second)
                ++j;
            const int left = x0 + h->sectionViewportPosition(sections.at(i).first);
            const int right = x0 + h->sectionViewportPosition(sections.at(j).first) + h->sectionSize(sections.at(j).first);
            QRect r(left, 0, right - left, height());
            p.setPen(palette().mid().color());
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(palette().buttonText().color());
            // A wide band keeps its caption in the part that is in view.
            p.drawText(r.intersected(rect()), Qt::AlignCenter, sections.at(i).second);
            i = j + 1;
        }
    }

private:
    DataGrid *m_g;
    QTreeView *m_v;
};

// The views' column header. A reset of the rows alone leaves its sections as
// they are, yet the header would lay itself out, work every section's size out
// from its caption and paint itself again on each one: it skips the reset
// while the grid says only rows changed.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // As the tree view's own header.
        setSectionsMovable(true);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    bool rowsOnly = false;
    void reset() override
    {
        if (!rowsOnly) {
            m_laidOut = false;
            QHeaderView::reset();
        }
    }
    void setRootIndex(const QModelIndex &index) override
    {
        if (!rowsOnly || index != rootIndex()) {
            m_laidOut = false;
            QHeaderView::setRootIndex(index);
        }
    }
    // The tree view has its header lay out again whenever it lays out its
    // rows, and the header then repaints itself whole. Once laid out after
    // a reset, sections whose count and sizes stay as they were need no new
    // paint; any other change of them repaints what it changed by itself.
    void doItemsLayout() override
    {
        if (!m_laidOut) {
            m_laidOut = true;
            QHeaderView::doItemsLayout();
            return;
        }
        const int count = this->count();
        const int length = this->length();
        initializeSections();
        updateGeometries();
        if (count != this->count() || length != this->length())
            viewport()->update();
    }

protected:
    // The header shares the view's selection, but shows it only when it
    // highlights sections; otherwise a new current row repainted it unchanged.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        if (highlightSections())
            QHeaderView::currentChanged(current, previous);
    }
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override
    {
        if (highlightSections())
            QHeaderView::selectionChanged(selected, deselected);
    }

private:
    bool m_laidOut = false;
};

// The views' style. The tree view asks for a row panel before every cell,
// which is empty unless the row is selected or alternate, and the style works
// its frame colours out again on each call: a tenth of a page's paint.
class GridViewStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    // The application's style for the grid's views; null when it cannot be had.
    static QStyle *make(QObject *owner)
    {
        QStyle *base = QStyleFactory::create(QApplication::style()->name());
        if (!base)
            return nullptr;
        auto *s = new GridViewStyle(base);
        s->setParent(owner);
        return s;
    }

    void drawPrimitive(PrimitiveElement pe, const QStyleOption *o, QPainter *p, const QWidget *w) const override
    {
        if (pe == PE_PanelItemViewRow) {
            const auto *v = qstyleoption_cast<const QStyleOptionViewItem *>(o);
            if (v && !(v->state & State_Selected) && !(v->features & QStyleOptionViewItem::Alternate))
                return;
        }
        QProxyStyle::drawPrimitive(pe, o, p, w);
    }

    // A grid's scroll bars are painted again whenever its rows are laid out,
    // mostly unchanged, and a long bar costs the style a millisecond or two:
    // an unchanged bar is drawn from the picture of its last paint.
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex *o, QPainter *p, const QWidget *w) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(o);
        if (cc != CC_ScrollBar || !bar || !p->device() || bar->rect.isEmpty()) {
            QProxyStyle::drawComplexControl(cc, o, p, w);
            return;
        }
        const qreal dpr = p->device()->devicePixelRatio();
        const QString key = QStringLiteral("grid-bar %1 %2x%3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13 %14 %15 %16")
                                .arg(int(bar->orientation)).arg(bar->rect.width()).arg(bar->rect.height()).arg(dpr)
                                .arg(bar->minimum).arg(bar->maximum).arg(bar->sliderPosition).arg(bar->sliderValue)
                                .arg(bar->pageStep).arg(bar->singleStep).arg(int(bar->upsideDown)).arg(int(bar->state))
                                .arg(int(bar->activeSubControls)).arg(int(bar->subControls)).arg(int(bar->direction))
                                .arg(bar->palette.cacheKey());
        QPixmap picture;
        if (!QPixmapCache::find(key, &picture)) {
            picture = QPixmap((QSizeF(bar->rect.size()) * dpr).toSize());
            picture.setDevicePixelRatio(dpr);
            picture.fill(Qt::transparent);
            QStyleOptionSlider at(*bar);
            at.rect.moveTo(0, 0);
            QPainter pp(&picture);
            QProxyStyle::drawComplexControl(cc, &at, &pp, w);
            pp.end();
            QPixmapCache::insert(key, picture);
        }
        p->drawPixmap(bar->rect.topLeft(), picture);
    }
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
    m_groupChoice = new ComboEdit(m_groupPanel);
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

    // Two views side by side over one model: the fixed columns at the left,
    // the rest scrolling sideways at the right; rows and selection shared.
    auto *body = new QWidget(this);
    auto *bl = new QHBoxLayout(body);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(0);
    auto makeView = [this](QWidget *parent) {
        auto *v = new GridView(parent);
        v->setHeader(new GridHeader(v));
        v->setRootIsDecorated(false);
        v->setUniformRowHeights(true);
        v->setAllColumnsShowFocus(true);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->header()->setStretchLastSection(false);
        v->header()->setSectionsClickable(true);
        v->setContextMenuPolicy(Qt::DefaultContextMenu);
        v->viewport()->installEventFilter(this);
        return v;
    };

    m_fixedPane = new QWidget(body);
    auto *fp = new QVBoxLayout(m_fixedPane);
    fp->setContentsMargins(0, 0, 0, 0);
    fp->setSpacing(0);
    m_fixedView = makeView(m_fixedPane);
    m_fixedView->setObjectName(QStringLiteral("fixedView"));
    m_fixedView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Same viewport height as the right view, whose sideways bar is always there.
    m_fixedView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_fixedBands = new GridBands(this, m_fixedView, m_fixedPane);
    m_fixedFooter = new GridFooter(this, m_fixedView, m_fixedPane);
    fp->addWidget(m_fixedBands);
    fp->addWidget(m_fixedView, 1);
    fp->addWidget(m_fixedFooter);
    m_fixedPane->hide();
    bl->addWidget(m_fixedPane);

    auto *mainPane = new QWidget(body);
    auto *mp = new QVBoxLayout(mainPane);
    mp->setContentsMargins(0, 0, 0, 0);
    mp->setSpacing(0);
    m_view = makeView(mainPane);
    m_bands = new GridBands(this, m_view, mainPane);
    m_footer = new GridFooter(this, m_view, mainPane);
    mp->addWidget(m_bands);
    mp->addWidget(m_view, 1);
    mp->addWidget(m_footer);
    m_bands->hide();
    m_fixedBands->hide();
    bl->addWidget(mainPane, 1);
    layout->addWidget(body, 1);

    m_model = new GridModel(this);
    m_view->setModel(m_model);
    m_fixedView->setModel(m_model);
    m_model->viewports = {m_view->viewport(), m_fixedView->viewport()};
    auto *delegate = new GridDelegate(m_model, this);
    for (QTreeView *v : {m_view, m_fixedView}) {
        v->setItemDelegate(delegate);
        static_cast<GridView *>(v)->gridModel = m_model;
        static_cast<GridView *>(v)->gridDelegate = delegate;
    }
    if (QStyle *style = GridViewStyle::make(this)) {
        for (QTreeView *v : {m_view, m_fixedView}) {
            v->setStyle(style);
            v->horizontalScrollBar()->setStyle(style);
            v->verticalScrollBar()->setStyle(style);
        }
    }
    QItemSelectionModel *own = m_fixedView->selectionModel();
    m_fixedView->setSelectionModel(m_view->selectionModel());
    delete own;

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
    for (QTreeView *v : {m_view, m_fixedView}) {
        connect(v, &QTreeView::doubleClicked, this, [this](const QModelIndex &i) {
            if (m_model->dsRow(i) >= 0)
                emit rowDoubleClicked();
        });
        connect(v->header(), &QHeaderView::sectionClicked, this, [this](int s) {
            if (m_filterOn)
                showFilterMenu(s);
        });
    }
    // Rows scroll together; groups open and close together.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_fixedView->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_fixedView->verticalScrollBar(), &QScrollBar::valueChanged, m_view->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_view, &QTreeView::expanded, m_fixedView, &QTreeView::expand);
    connect(m_view, &QTreeView::collapsed, m_fixedView, &QTreeView::collapse);
    connect(m_fixedView, &QTreeView::expanded, m_view, &QTreeView::expand);
    connect(m_fixedView, &QTreeView::collapsed, m_view, &QTreeView::collapse);

    auto repaintMain = [this] {
        m_footer->update();
        m_bands->update();
    };
    connect(m_view->header(), &QHeaderView::sectionResized, this, repaintMain);
    connect(m_view->header(), &QHeaderView::sectionMoved, this, repaintMain);
    connect(m_view->header(), &QHeaderView::geometriesChanged, this, repaintMain);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintMain);
    auto repaintFixed = [this] {
        updateFixedWidth();
        m_fixedFooter->update();
        m_fixedBands->update();
    };
    connect(m_fixedView->header(), &QHeaderView::sectionResized, this, repaintFixed);
    connect(m_fixedView->header(), &QHeaderView::geometriesChanged, this, repaintFixed);
    connect(m_fixedView->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFixed);
}

DataGrid::~DataGrid() { DetachChildSignals(this); }

void DataGrid::setDataSet(DataSet *ds)
{
    if (m_ds) {
        disconnect(m_ds, nullptr, this, nullptr);
        disconnect(m_ds->model(), nullptr, this, nullptr);
    }
    m_ds = ds;
    m_model->ds = ds;
    if (ds) {
        // The data set's own model tells of every change: reopen, post, delete.
        DataSetModel *src = ds->model();
        connect(src, &QAbstractItemModel::modelReset, this, &DataGrid::rebuild);
        connect(src, &QAbstractItemModel::dataChanged, this, [this] {
            invalidateSums();
            m_model->touchAll();
            m_footer->update();
            m_fixedFooter->update();
        });
        connect(ds, &DataSet::currentChanged, this, &DataGrid::followDataSet);
        connect(ds, &DataSet::rowsAppended, this, &DataGrid::onRowsAppended);
        m_model->nearEnd = [this] {
            // Worked out from the viewport, not from the rows laid out: the
            // view asks while it lays out a fresh list, when no row is placed
            // yet, and a first block that fills the view needs no second one.
            // A row is never lower than the font, so the page is never short.
            const int shown = m_model->rows.size();
            const int page = m_view->viewport()->height() / qMax(1, m_view->fontMetrics().height()) + 1;
            const QModelIndex top = m_view->indexAt(QPoint(1, 1));
            return (top.isValid() ? top.row() : 0) + 2 * page >= shown;
        };
    }
    rebuild();
}

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    m_model->newColumns = true;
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
        m_fixedView->setColumnWidth(i, w);
    }
    updateGroupChoice();
    bool sums = false;
    bool bands = false;
    for (const GridColumn &c : m_columns) {
        sums = sums || (c.summary != GridColumn::NoSummary && !c.hidden);
        bands = bands || (!c.band.isEmpty() && !c.hidden);
    }
    m_footer->setVisible(sums);
    m_fixedFooter->setVisible(sums);
    m_bands->setVisible(bands);
    m_fixedBands->setVisible(bands);
    applyFixedColumns();
}

void DataGrid::applyFixedColumns()
{
    bool anyFixed = false;
    for (int i = 0; i < m_model->shown.size(); ++i) {
        const bool fixed = m_model->shown.at(i).fixed;
        anyFixed = anyFixed || fixed;
        m_view->setColumnHidden(i, fixed);
        m_fixedView->setColumnHidden(i, !fixed);
    }
    m_fixedPane->setVisible(anyFixed);
    // Without fixed columns the right view is the whole grid, as before.
    m_view->setHorizontalScrollBarPolicy(anyFixed ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    updateFixedWidth();
}

void DataGrid::updateFixedWidth()
{
    if (m_fixedPane->isHidden())
        return;
    int w = 0;
    for (int i = 0; i < m_model->shown.size(); ++i)
        if (!m_fixedView->isColumnHidden(i))
            w += m_fixedView->columnWidth(i);
    w += 2 * m_fixedView->frameWidth();
    m_fixedPane->setFixedWidth(w);
}

QList<GridBand> DataGrid::bands() const
{
    QList<GridBand> out;
    for (int pass = 0; pass < 2; ++pass) {
        for (const GridColumn &c : m_columns) {
            if (c.hidden || c.fixed != (pass == 0))
                continue;
            if (out.isEmpty() || out.last().caption != c.band || out.last().fixed != c.fixed)
                out.append({c.band, {}, c.fixed});
            out.last().fields << c.field;
        }
    }
    return out;
}

void DataGrid::invalidateSums()
{
    m_sumsValid = false;
    m_sums.clear();
    m_footerTexts.clear();
}

void DataGrid::setRowColour(std::function<QColor(int)> colour)
{
    m_model->rowColour = std::move(colour);
    m_model->touchAll();
}

void DataGrid::setColumnTextColour(const QString &field, const QColor &colour)
{
    for (GridColumn &c : m_columns)
        if (c.field == field)
            c.textColour = colour;
    for (GridColumn &c : m_model->shown)
        if (c.field == field)
            c.textColour = colour;
    m_model->touchAll();
}

QColor DataGrid::columnTextColour(const QString &field) const
{
    for (const GridColumn &c : m_columns)
        if (c.field == field)
            return c.textColour;
    return QColor();
}

void DataGrid::readAllRows()
{
    m_fetchingAll = true;
    m_ds->fetchAll();
    m_fetchingAll = false;
    rebuild();
}

void DataGrid::onRowsAppended(int first, int last)
{
    if (m_fetchingAll)
        return;
    if (m_model->grouped || !m_filters.isEmpty()) {
        rebuild();
        return;
    }
    invalidateSums();
    m_model->append(first, last);
    if (m_flat)
        static_cast<FlatModel *>(m_flat)->reset();
    m_footer->update();
    m_fixedFooter->update();
}

void DataGrid::setAlternateColour(const QColor &colour)
{
    m_model->alternate = colour;
    m_model->touchAll();
}

void DataGrid::rebuild()
{
    // Groups and the column filter work on every row, so a list read in
    // blocks reads the rest first.
    if (m_ds && (!m_groupField.isEmpty() || !m_filters.isEmpty()) && m_ds->canFetchMore()) {
        m_fetchingAll = true;
        m_ds->fetchAll();
        m_fetchingAll = false;
    }
    QString caption;
    for (const GridColumn &c : m_columns)
        if (c.field == m_groupField)
            caption = c.caption.isEmpty() ? c.field : c.caption;
    // Filters on columns the data set no longer has would hide every row.
    invalidateSums();
    m_syncing = true;
    const bool rowsOnly = !m_model->newColumns;
    for (QTreeView *v : {m_view, m_fixedView})
        static_cast<GridHeader *>(v->header())->rowsOnly = rowsOnly;
    m_model->rebuild(m_filters, m_groupField, caption);
    for (QTreeView *v : {m_view, m_fixedView})
        static_cast<GridHeader *>(v->header())->rowsOnly = false;
    m_model->newColumns = false;
    m_syncing = false;
    for (QTreeView *v : {m_view, m_fixedView}) {
        v->setRootIsDecorated(m_model->grouped);
        if (m_model->grouped) {
            // A group's caption runs across the row, not cut at the first column.
            for (int g = 0; g < m_model->groups.size(); ++g)
                v->setFirstColumnSpanned(g, QModelIndex(), true);
            v->collapseAll();
        }
    }
    // The tree of the grouped rows takes the branch indent in the fixed view.
    if (m_model->grouped && !m_fixedPane->isHidden())
        m_view->setRootIsDecorated(false);
    updateFixedWidth();
    if (m_flat)
        static_cast<FlatModel *>(m_flat)->reset();
    if (m_ds && m_ds->recNo() >= 0)
        followDataSet(m_ds->recNo());
    m_footer->update();
    m_fixedFooter->update();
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
    return valueText(m_ds->valueAt(r, field));
}

QString DataGrid::footerText(const QString &field) const
{
    // Kept until the rows or columns change: the footer asks for each
    // column on every paint. A field's first column gives its text.
    if (m_footerTexts.isEmpty())
        for (const GridColumn &c : m_columns)
            if (!m_footerTexts.contains(c.field))
                m_footerTexts.insert(c.field, workFooterText(c));
    return m_footerTexts.value(field);
}

QString DataGrid::workFooterText(const GridColumn &c) const
{
    const QString &field = c.field;
    // A list read in blocks: its totals came from the database.
    const bool whole = m_ds && m_ds->isBlockOpen() && m_filters.isEmpty();
    if (c.summary == GridColumn::Count)
        return formatSummary(whole ? double(m_ds->totals().count) : double(m_model->rows.size()), c.summaryFormat);
    if (c.summary == GridColumn::Sum && whole && m_ds->totals().sums.contains(field))
        return formatSummary(m_ds->totals().sums.value(field), c.summaryFormat);
    if (c.summary == GridColumn::Sum) {
        if (!m_sumsValid) {
            // Every summed column in one pass over the shown rows.
            QList<QPair<QString, int>> summed;
            for (const GridColumn &k : m_columns)
                if (k.summary == GridColumn::Sum)
                    summed.append({k.field, m_ds ? m_ds->rows().column(k.field) : -1});
            QVector<double> totals(summed.size(), 0.0);
            if (m_ds) {
                const auto &all = m_ds->rows().rows;
                for (int r : std::as_const(m_model->rows)) {
                    if (r < 0 || r >= all.size())
                        continue;
                    const auto &row = all.at(r);
                    for (int k = 0; k < summed.size(); ++k)
                        if (summed.at(k).second >= 0)
                            totals[k] += row.at(summed.at(k).second).toDouble();
                }
            }
            for (int k = 0; k < summed.size(); ++k)
                m_sums.insert(summed.at(k).first, totals.at(k));
            m_sumsValid = true;
        }
        return formatSummary(m_sums.value(field), c.summaryFormat);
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
    if (m_ds->canFetchMore())
        const_cast<DataGrid *>(this)->readAllRows();
    const int c = m_ds->rows().column(field);
    QSet<QString> seen;
    for (int r = 0; r < m_ds->recordCount(); ++r) {
        const QString v = c < 0 ? QString() : valueText(m_ds->rows().rows.at(r).at(c));
        if (!seen.contains(v)) {
            seen.insert(v);
            out << v;
        }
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
    // Hiding hides the panel only: the rows stay grouped (a window may group
    // by a column it does not show, which could not be chosen back).
    if (on) {
        collapseAll();
    } else {
        actExpand->setEnabled(false);
        actCollapse->setEnabled(false);
    }
}

bool DataGrid::groupPanelVisible() const { return !m_groupPanel->isHidden(); }

void DataGrid::setGroupsDescending(bool on)
{
    m_model->descendingGroups = on;
    rebuild();
}

void DataGrid::setGroupField(const QString &field)
{
    if (field == m_groupField)
        return;
    m_groupField = field;
    updateGroupChoice();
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
    // Each view expands itself: the per-group signals that keep the two in
    // step would lay the other view out once per group.
    const QSignalBlocker quiet(m_view), quietFixed(m_fixedView);
    m_view->expandAll();
    m_fixedView->expandAll();
    actExpand->setEnabled(false);
    actCollapse->setEnabled(groupPanelVisible());
}

void DataGrid::collapseAll()
{
    const QSignalBlocker quiet(m_view), quietFixed(m_fixedView);
    m_view->collapseAll();
    m_fixedView->collapseAll();
    actCollapse->setEnabled(false);
    actExpand->setEnabled(groupPanelVisible());
}

void DataGrid::updateGroupChoice()
{
    m_groupChoice->clear();
    m_groupChoice->addItem(QStringLiteral("(不分组)"), QString());
    // Shown columns, and the one grouped by even when the window hides it.
    for (const GridColumn &c : m_columns)
        if (!c.hidden || c.field == m_groupField)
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
    // Stay in the column the user is in, so the grid does not jump sideways.
    int column = m_view->currentIndex().isValid() ? m_view->currentIndex().column() : -1;
    for (int c = 0; (column < 0 || m_view->isColumnHidden(column)) && c < m_model->shown.size(); ++c)
        column = c;
    if (column > 0)
        i = i.sibling(i.row(), column);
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
    if ((o == m_view->viewport() || o == m_fixedView->viewport()) && e->type() == QEvent::ContextMenu) {
        m_menu->exec(static_cast<QContextMenuEvent *>(e)->globalPos());
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void DataGrid::setEditable(bool on)
{
    m_model->editable = on;
    m_model->write = [this](int row, const QString &field, const QString &text) {
        return writeCell(row, field, text);
    };
    const auto triggers = on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers;
    m_view->setEditTriggers(triggers);
    m_fixedView->setEditTriggers(triggers);
}

bool DataGrid::isEditable() const { return m_model->editable; }

bool DataGrid::editCell(int shownRow, const QString &field, const QString &text)
{
    const int row = dataSetRow(shownRow);
    if (!m_model->editable || row < 0)
        return false;
    return writeCell(row, field, text);
}

bool DataGrid::writeCell(int row, const QString &field, const QString &text)
{
    if (!m_ds || row < 0 || row >= m_ds->recordCount())
        return false;
    const GridColumn *col = nullptr;
    for (const GridColumn &c : std::as_const(m_columns))
        if (c.field == field)
            col = &c;
    if (!col || col->kind == GridColumn::Check || col->locked)
        return false;
    QVariant value = text;
    if (col->kind == GridColumn::Number) {
        const QString t = text.trimmed();
        bool ok = true;
        value = t.isEmpty() ? QVariant() : QVariant(t.toDouble(&ok));
        if (!ok) {
            Msg::information(QStringLiteral("请输入数字！"), QStringLiteral("物流管理系统"), this);
            return false;
        }
    }
    try {
        m_ds->moveTo(row);
        m_ds->edit();
        m_ds->setValue(field, value);
        m_ds->post();
    } catch (const DbError &e) {
        m_ds->cancel();
        Msg::failure(e, this);
        return false;
    }
    return true;
}
