/*
 * The lookup edit's drop-down: a frameless popup whose search edit lies exactly over the owner's
 * edit, with a list of rows, an optional strip of page tabs on its left and an optional panel
 * holding a New button. The model's rows are indices into the owner's items, with -1 for the none
 * row, so filtering and paging only rebuild an index vector through fill. The constructor builds
 * the widgets, tabs and ticks and fills the first page; ShowAt places and masks the popup,
 * installs an application-wide event filter and sets the initial search text, which filters at
 * once through search. Every way out (closeWith, lostFocus, leaveByClick) sets m_closing, removes
 * the filter and reports to the owner through notifyOwner, which clears m_owner so the owner hears
 * only once, before the form deletes itself later.
 */
#include "platform/ui/dropform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kDropWidth = 289;      // the drop-down's own width
// Width of the tick column in the check-box style; its header section is always given this width,
// hidden or not.
constexpr int kTickWidth = 20;
// Fixed height of the New button; the panel that holds it is 4 pixels taller.
constexpr int kNewButtonHeight = 22;
constexpr int kCellPadding = 12;     // text margins of a cell

// Keys compare as whole numbers; a key that is not one counts as 0.
qint64 keyNumber(const QString &k) { return k.toLongLong(); }

// Keeps the style's width hint but reads the row height through a pointer, so every row gets the
// drop-down's m_rowHeight and all rows are the same height.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    RowHeightDelegate(const int *height, QObject *parent) : QStyledItemDelegate(parent), m_height(height) {}
    QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        return {QStyledItemDelegate::sizeHint(o, i).width(), *m_height};
    }

private:
    // Points at the drop-down's m_rowHeight; not owned.
    const int *m_height;
};

} // namespace

// --- Placement -------------------------------------------------------------------------

DropPlacement PlaceDropDown(const DropPlacementInput &in)
{
    DropPlacement p;
    // Fewer than 10 rows leave room for one more row; 10 or more always show 12. For example 3
    // rows give 4 row heights and 25 rows give 12.
    const int visibleRows = in.rows < 10 ? in.rows + 1 : 12;
    // The list is at least as tall as the stacked page tabs, so every tab can be clicked.
    const int listHeight = std::max(visibleRows * in.rowHeight, in.pages * DropPageStrip::kTabHeight);
    const int searchHeight = in.edit.height();
    // Search edit, list and New panel stacked, plus 3 pixels.
    const int height = listHeight + searchHeight + in.panelHeight + 3;
    int width;
    if (in.rows > 0) {
        // Only whether the columns fit matters: when they fit inside the edit, the width is the
        // edit's; otherwise it is 289 or the edit's width if wider, not the full need. With an
        // edit 200 wide, a need of 150 gives 200 and a need of 350 gives 289.
        const int need = in.columnsWidth + in.stripWidth;
        // Never narrower than the lookup edit, which its search edit covers.
        width = need < in.edit.width() ? in.edit.width() : std::max(kDropWidth, in.edit.width());
        // The New button must fit, whatever the columns need.
        width = std::max(width, in.buttonWidth);
    } else {
        // With no rows nothing but the edit and the button set the width.
        width = std::max(in.edit.width(), in.buttonWidth);
    }
    // Right edges aligned; it grows to the left, but not off the screen.
    int left = in.edit.right() + 1 - width;
    // Only the left edge is clamped; a form wider than the work area can still run off its right
    // side.
    left = std::max(left, in.workArea.left());
    int top = in.edit.top();
    // It opens upward when its bottom would pass the work area's bottom; it then ends level with
    // the edit's bottom, so the search edit still covers the lookup edit.
    p.upward = top + height > in.workArea.bottom() + 1;
    if (p.upward)
        top = in.edit.bottom() + 1 - height;
    p.form = QRect(left, top, width, height);
    // The search rectangle is in form coordinates, offset so that it covers the lookup edit
    // exactly even when the form grows to the left.
    const int searchLeft = in.edit.left() - left;
    if (p.upward) {
        // Upward: list at the top inside the one-pixel frame and the search edit in the bottom
        // band.
        p.list = QRect(1, 1, width - 2, listHeight);
        p.search = QRect(searchLeft, height - searchHeight, in.edit.width(), searchHeight);
    } else {
        // Downward: search edit in the top band and the list one pixel under it.
        p.search = QRect(searchLeft, 0, in.edit.width(), searchHeight);
        p.list = QRect(1, searchHeight + 1, width - 2, listHeight);
    }
    // The panel lies directly under the list in both directions.
    if (in.panelHeight > 0)
        p.panel = QRect(1, p.list.bottom() + 1, width - 2, in.panelHeight);
    return p;
}

// --- Model ---------------------------------------------------------------------------------

DropListModel::DropListModel(TDropFM *form) : QAbstractTableModel(form), m_form(form) {}

int DropListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the root has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DropListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant DropListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    // The view's row is mapped to an item index; item() resolves -1 to the none row.
    const int i = m_rows[size_t(index.row())];
    const DropItem &it = m_form->item(i);
    switch (role) {
    case Qt::DisplayRole:
        // Data1 shows the name and Data2 the code; the check-box column shows no text, only its
        // check state.
        if (index.column() == Data1)
            return it.name();
        if (index.column() == Data2)
            return it.code();
        return {};
    case Qt::TextAlignmentRole:
        // Codes are right-aligned, everything else left-aligned.
        if (index.column() == Data2)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // An other-info part that is a "$BBGGRR" colour paints the row's text in that colour.
        if (const auto c = DropOtherColor(it.other()))
            return QBrush(*c);
        return {};
    case Qt::CheckStateRole:
        // Ticks show only in the check-box style and come from whether the row's key is among the
        // ticked keys.
        if (index.column() == CheckBox && m_form->checkBoxStyle())
            return m_form->isTicked(i) ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

void DropListModel::reset(std::vector<int> rows)
{
    // A reset drops the view's current index and selection, so callers set the current row again
    // afterwards.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// Only the tick cell of that row is repainted.
void DropListModel::tickChanged(int row) { emit dataChanged(index(row, CheckBox), index(row, CheckBox)); }

// --- Page strip ----------------------------------------------------------------------------

DropPageStrip::DropPageStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PnlPage"));
    // The strip never takes the focus, so the search edit keeps the keyboard while tabs are
    // clicked.
    setFocusPolicy(Qt::NoFocus);
}

void DropPageStrip::setTabs(const QStringList &captions, const QList<std::optional<QColor>> &colors)
{
    m_captions = captions;
    // Colours run parallel to the captions; a missing entry or nullopt paints the caption in the
    // window text colour.
    m_colors = colors;
    update();
}

void DropPageStrip::setCurrent(int tab)
{
    m_current = tab;
    update();
}

int DropPageStrip::preferredWidth() const
{
    int w = 0;
    for (const QString &c : m_captions)
        w = std::max(w, fontMetrics().horizontalAdvance(c));
    // The widest caption plus 30 pixels of margin.
    return w + 30;
}

void DropPageStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Background a little darker than the window colour, so the current tab, painted in the list's
    // colour, stands out.
    p.fillRect(rect(), palette().color(QPalette::Window).darker(106));
    for (int i = 0; i < m_captions.size(); ++i) {
        const QRect r(0, i * kTabHeight, width(), kTabHeight);
        if (i == m_current) {
            // The current tab has the list's colour and runs into it.
            p.fillRect(r, palette().color(QPalette::Base));
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.bottomLeft(), r.bottomRight());
        } else {
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(r.bottomLeft(), r.bottomRight());
            // Other tabs get a right edge line that separates them from the list; the current one
            // has none, so it runs into the list.
            p.drawLine(r.topRight(), r.bottomRight());
        }
        const std::optional<QColor> c = i < m_colors.size() ? m_colors[i] : std::nullopt;
        p.setPen(c ? *c : palette().color(QPalette::WindowText));
        p.drawText(r.adjusted(15, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, m_captions[i]);
    }
}

void DropPageStrip::mousePressEvent(QMouseEvent *e)
{
    // Tabs are stacked from the top at a fixed height, so the tab is the press's y divided by that
    // height; presses below the last tab do nothing.
    const int tab = int(e->position().y()) / kTabHeight;
    if (tab >= 0 && tab < m_captions.size())
        emit tabClicked(tab);
}

// --- The drop-down ---------------------------------------------------------------------

TDropFM::TDropFM(TMHDropDownList *owner, const Setup &setup)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), m_owner(owner), m_setup(setup)
{
    setObjectName(QStringLiteral("DropFM"));
    setFont(owner->font());
    // The form is never deleted by a close; every close path ends in deleteLater.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A press outside is sent on to where it was aimed by the drop-down itself.
    setAttribute(Qt::WA_NoMouseReplay);

    // An item with key 0 is hidden from every page (m_replaced) and the none row stands in its
    // place; with no such item m_replaced is -1, which no index equals.
    if (noneRowShown()) {
        m_none = DropItem::plain(m_setup.noneText, 0);
        m_replaced = m_setup.items.indexOfKey(0);
    }
    // Closing without moving the current row reports the key the owner held before opening.
    m_picked = m_setup.keyBefore;

    edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("edit"));
    edit->setFont(owner->font());
    edit->setPalette(owner->palette());
    edit->setFrame(owner->hasFrame());
    // The drop button inside the search edit cancels, with code 997 in the simple style and 0
    // otherwise.
    QAction *button = edit->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    button->setObjectName(QStringLiteral("dropButton"));
    connect(button, &QAction::triggered, this,
            [this] { closeWith(Outcome::Cancelled, m_setup.simple ? 997 : 0); });
    // The filter turns arrows, Enter, Escape, Tab, Space and the wheel into list actions.
    edit->installEventFilter(this);
    // Every text change filters the list again; search() ignores changes made while closing.
    connect(edit, &QLineEdit::textChanged, this, [this] { search(); });

    // Rows are the font's height plus 4 pixels; the delegate reads this value.
    m_rowHeight = QFontMetrics(font()).height() + 4;
    m_model = new DropListModel(this);
    dxTreeList = new QTreeView(this);
    dxTreeList->setObjectName(QStringLiteral("dxTreeList"));
    dxTreeList->setModel(m_model);
    dxTreeList->setItemDelegate(new RowHeightDelegate(&m_rowHeight, dxTreeList));
    dxTreeList->setRootIsDecorated(false);
    dxTreeList->setItemsExpandable(false);
    dxTreeList->setHeaderHidden(true);
    dxTreeList->header()->setStretchLastSection(false);
    dxTreeList->header()->setMinimumSectionSize(1); // the tick column is 20 pixels
    dxTreeList->setUniformRowHeights(true);
    dxTreeList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxTreeList->setSelectionMode(QAbstractItemView::SingleSelection);
    dxTreeList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxTreeList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dxTreeList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The search edit keeps the keyboard; the list only shows and takes clicks.
    dxTreeList->setFocusPolicy(Qt::NoFocus);
    // Tracking makes entered() fire on hover, so the row under the mouse becomes current without a
    // click.
    dxTreeList->setMouseTracking(true);
    dxTreeList->viewport()->setMouseTracking(true);
    // The tick column shows only in the check-box style.
    dxTreeList->setColumnHidden(DropListModel::CheckBox, !m_setup.checkBox);
    QPalette pal = dxTreeList->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        // The same highlight in the active and inactive groups, so the current row looks the same
        // whether or not the popup is active.
        pal.setColor(g, QPalette::Highlight, QColor(0, 128, 255));
        pal.setColor(g, QPalette::HighlightedText, Qt::white);
    }
    dxTreeList->setPalette(pal);
    // The viewport's wheel events come through eventFilter too.
    dxTreeList->viewport()->installEventFilter(this);
    connect(dxTreeList, &QAbstractItemView::entered, this, [this](const QModelIndex &i) { setCurrentRow(i.row()); });
    connect(dxTreeList, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) { clickRow(i.row()); });
    // Whichever way the current row changes, m_picked holds its key, and that key is what the
    // owner receives on close.
    connect(dxTreeList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &cur) {
                if (cur.isValid())
                    m_picked = rowKey(cur.row());
            });

    PnlPage = new DropPageStrip(this);
    connect(PnlPage, &DropPageStrip::tabClicked, this, [this](int tab) { showPage(tab); });
    pnlNew = new QWidget(this);
    pnlNew->setObjectName(QStringLiteral("pnlNew"));
    newButton = new QPushButton(m_setup.newText, pnlNew);
    newButton->setObjectName(QStringLiteral("newButton"));
    newButton->setFlat(true);
    newButton->setFocusPolicy(Qt::NoFocus);
    // Button as wide as its text plus 10 pixels.
    newButton->setFixedSize(newButton->fontMetrics().horizontalAdvance(m_setup.newText) + 10, kNewButtonHeight);
    newButton->move(0, 2);
    // New closes as accepted with code -1.
    connect(newButton, &QPushButton::clicked, this, [this] { closeWith(Outcome::Accepted, -1); });
    pnlNew->setVisible(m_setup.newEntry);

    // Pages: the all page first or last, the owner's pages between.
    if (m_setup.pages) {
        // An empty caption for the all page falls back to a default one.
        const QString all =
            m_setup.showAllCaption.isEmpty() ? QStringLiteral("全部") : m_setup.showAllCaption;
        if (m_setup.showAll && m_setup.showAllFirst)
            m_tabs.push_back({all, std::nullopt});
        for (int i = 0; i < m_setup.pageCaptions.size(); ++i)
            m_tabs.push_back({m_setup.pageCaptions[i], m_setup.pageValues[i]});
        if (m_setup.showAll && !m_setup.showAllFirst)
            m_tabs.push_back({all, std::nullopt});
        QStringList captions;
        QList<std::optional<QColor>> colors;
        for (const Tab &t : m_tabs) {
            captions << t.caption;
            // The all page has no value, so no colour; an owner page's value colours its caption,
            // decimal integers included.
            colors << (t.value ? DropOtherColor(*t.value, true) : std::nullopt);
        }
        PnlPage->setTabs(captions, colors);
    }
    // No tabs, no strip: every row then shows on one unpaged list.
    PnlPage->setVisible(!m_tabs.empty());

    // Ticks: the owner's keys, then the rows named in its text.
    for (const QString &k : m_setup.tickedKeys) {
        bool ok = false;
        const DropItem *it = m_setup.items.byKey(k.toInt(&ok));
        m_tickedKeys << k;
        m_tickedNames << (ok && it ? it->name() : QString());
    }
    // Rows whose name appears in the owner's text are ticked too, unless their key already is, in
    // numeric key order: "10" goes after "9". Each item with such a name is ticked, so a name held
    // by two keys ticks both.
    if (m_setup.checkBox && !m_setup.tickNames.isEmpty()) {
        for (const DropItem &it : m_setup.items.list())
            if (m_setup.tickNames.contains(it.name()) && !m_tickedKeys.contains(QString::number(it.key))) {
                const QString k = QString::number(it.key);
                qsizetype at = 0;
                while (at < m_tickedKeys.size() && keyNumber(m_tickedKeys[at]) <= it.key)
                    ++at;
                m_tickedKeys.insert(at, k);
                m_tickedNames.insert(at, it.name());
            }
    }

    // The first tab's value chooses the rows shown first (all rows when it is the all page); with
    // no tabs every item shows.
    fill(pageRows(m_tabs.empty() ? std::nullopt : m_tabs.front().value), false);
}

// Removing a filter that is no longer installed does nothing, so this is harmless after a close
// path has already removed it.
TDropFM::~TDropFM() { qApp->removeEventFilter(this); }

std::vector<int> TDropFM::pageRows(const std::optional<QString> &value) const
{
    // The none row first as -1, then the items in insertion order whose other-info part equals the
    // page value; with no value every item is listed.
    std::vector<int> rows;
    rows.reserve(size_t(m_setup.items.size()) + 1);
    if (noneRowShown())
        rows.push_back(-1);
    const QList<DropItem> &items = m_setup.items.list();
    for (int i = 0; i < items.size(); ++i)
        if (i != m_replaced && (!value || items[i].otherView() == *value))
            rows.push_back(i);
    return rows;
}

void TDropFM::fill(const std::vector<int> &set, bool filtered)
{
    // The none row heads every unfiltered page, with that page's value.
    if (!filtered && noneRowShown()) {
        // Unfiltered, the none row takes the current page's value as its other-info part, so it is
        // coloured like that page; m_page must index m_tabs whenever tabs exist.
        m_noneValue = m_tabs.empty() || !m_tabs[size_t(m_page)].value ? QString() : *m_tabs[size_t(m_page)].value;
        m_none = DropItem::plain(m_setup.noneText, 0, m_noneValue);
    }
    m_model->reset(set);
    // The code column shows only when some listed row has a code.
    m_codeShown = false;
    for (int i : set)
        if (item(i).codeLength() > 0) {
            m_codeShown = true;
            break;
        }
    dxTreeList->setColumnHidden(DropListModel::Data2, !m_codeShown);
    // Widths from the texts with the most characters, measured once.
    int nameRow = -1, codeRow = -1, nameMost = -1, codeMost = -1;
    for (int i : set) {
        const DropItem &it = item(i);
        if (it.nameLength() > nameMost)
            nameMost = it.nameLength(), nameRow = i;
        if (it.codeLength() > codeMost)
            codeMost = it.codeLength(), codeRow = i;
    }
    const QFontMetrics fm(dxTreeList->font());
    m_nameWidth = nameMost > 0 ? fm.horizontalAdvance(item(nameRow).name()) + kCellPadding : kCellPadding;
    m_codeWidth = m_codeShown ? fm.horizontalAdvance(item(codeRow).code()) + kCellPadding : 0;
    sizeColumns();
}

int TDropFM::columnsNeed() const
{
    // The same visible-row rule as PlaceDropDown: a scroll bar width is added only past the
    // visible rows, so 11 rows (12 visible) need none and 13 rows do.
    const int visible = rowCount() < 10 ? rowCount() + 1 : 12;
    const int scroll = rowCount() > visible ? dxTreeList->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    return (m_setup.checkBox ? kTickWidth : 0) + m_nameWidth + m_codeWidth + scroll + 2 * dxTreeList->frameWidth();
}

void TDropFM::sizeColumns()
{
    const int tick = m_setup.checkBox ? kTickWidth : 0;
    // Before the form is shown the viewport may have no width yet; the natural widths are then
    // used.
    int avail = dxTreeList->viewport()->width() - tick;
    if (avail <= 0)
        avail = m_nameWidth + m_codeWidth;
    int name = m_nameWidth, code = m_codeWidth;
    // Fitted to the width: extra room goes to the name, too little shrinks both.
    if (name + code <= avail) {
        name = avail - code;
    } else if (name + code > 0) {
        // Too narrow, both shrink in proportion: 200 pixels for a name of 240 and a code of 160
        // give 120 and 80.
        name = avail * m_nameWidth / (m_nameWidth + m_codeWidth);
        code = avail - name;
    }
    QHeaderView *h = dxTreeList->header();
    h->resizeSection(DropListModel::CheckBox, kTickWidth);
    // A section is never narrower than one pixel.
    h->resizeSection(DropListModel::Data1, std::max(name, 1));
    h->resizeSection(DropListModel::Data2, std::max(code, 1));
}

void TDropFM::ShowAt(const QRect &editRect)
{
    // editRect is in global coordinates; with no screen at its centre the primary screen is used,
    // and with none at all a fixed area.
    QScreen *screen = QGuiApplication::screenAt(editRect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    DropPlacementInput in;
    in.edit = editRect;
    in.workArea = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    in.rows = rowCount();
    in.rowHeight = m_rowHeight;
    in.pages = int(m_tabs.size());
    in.stripWidth = m_tabs.empty() ? 0 : PnlPage->preferredWidth();
    in.columnsWidth = columnsNeed();
    // The New button needs 2 pixels beside its width, and its panel 4 beside its height.
    in.buttonWidth = m_setup.newEntry ? newButton->width() + 2 : 0;
    in.panelHeight = m_setup.newEntry ? kNewButtonHeight + 4 : 0;
    m_place = PlaceDropDown(in);

    setGeometry(m_place.form);
    edit->setGeometry(m_place.search);
    const QRect l = m_place.list;
    // The strip takes the left part of the list area and the tree the rest.
    PnlPage->setGeometry(l.left(), l.top(), in.stripWidth, l.height());
    dxTreeList->setGeometry(l.left() + in.stripWidth, l.top(), l.width() - in.stripWidth, l.height());
    if (m_setup.newEntry)
        pnlNew->setGeometry(m_place.panel);
    // Nothing but the search edit shows over the lookup edit's row.
    const int band = m_place.search.height();
    // In the search band only the search edit shows; the rest of that band is cut out of the mask,
    // so what lies beside the lookup edit stays visible.
    QRegion shape(m_place.upward ? QRect(0, 0, width(), height() - band) : QRect(0, band, width(), height() - band));
    shape += m_place.search;
    setMask(shape);

    show();
    // Set after show(), so a hide before the form was ever shown is not taken as a loss of focus.
    m_shown = true;
    // Every press in the application passes here while open, so a click on
    // another field leaves the drop-down whichever way it is delivered.
    qApp->installEventFilter(this);
    // Sized again now that the viewport has its real width.
    sizeColumns();
    edit->setFocus(Qt::PopupFocusReason);

    // The initial search text filters at once; the caret goes to its end.
    edit->setText(m_initialSearch);
    edit->end(false);
    // The key held before opening is the current row, on its page.
    if (m_setup.keyBefore > 0) {
        const int index = m_setup.items.indexOfKey(m_setup.keyBefore);
        auto listedRow = [&] {
            const auto &rows = m_model->rows();
            const auto it = std::find(rows.begin(), rows.end(), index);
            return it == rows.end() ? -1 : int(it - rows.begin());
        };
        // Only when the key's row is not listed, there are pages, and no search text is filtering:
        // the first tab that is the all page or holds the item's value is shown.
        if (index >= 0 && index != m_replaced && listedRow() < 0 && !m_tabs.empty()
            && edit->text().trimmed().isEmpty()) {
            const QString value = m_setup.items.at(index).other();
            for (size_t t = 0; t < m_tabs.size(); ++t)
                if (!m_tabs[t].value || *m_tabs[t].value == value) {
                    m_page = int(t);
                    PnlPage->setCurrent(m_page);
                    fill(pageRows(m_tabs[t].value), false);
                    break;
                }
        }
        // The previous key's row becomes current when it is listed.
        if (const int row = index >= 0 ? listedRow() : -1; row >= 0)
            setCurrentRow(row);
    }
    // The item the search text begins (or whose first initial it is) is picked.
    if (!m_initialSearch.isEmpty() && (m_setup.simple || !m_setup.items.isEmpty())) {
        const QString folded = m_initialSearch.toCaseFolded();
        int found = -2;
        // The none row is tried first, then the items in insertion order, skipping the replaced
        // key-0 item.
        if (noneRowShown() && m_none.beginsWith(folded, m_initialSearch))
            found = -1;
        for (int i = 0; found == -2 && i < m_setup.items.size(); ++i)
            if (i != m_replaced && m_setup.items.at(i).beginsWith(folded, m_initialSearch))
                found = i;
        if (found != -2) {
            // The located key is picked even when its row is not listed, and it is made current
            // only if it is.
            m_picked = item(found).key;
            const auto &rows = m_model->rows();
            if (const auto it = std::find(rows.begin(), rows.end(), found); it != rows.end())
                setCurrentRow(int(it - rows.begin()));
        }
    }
}

void TDropFM::search()
{
    if (m_closing)
        return;
    const QString filter = edit->text().trimmed();
    // With an all page, a search covers all rows.
    for (size_t t = 0; t < m_tabs.size(); ++t)
        if (!m_tabs[t].value) {
            m_page = int(t);
            PnlPage->setCurrent(m_page);
            break;
        }
    const std::optional<QString> value = m_tabs.empty() ? std::nullopt : m_tabs[size_t(m_page)].value;
    if (filter.isEmpty()) {
        fill(pageRows(value), false);
    } else {
        const QString folded = filter.toCaseFolded();
        std::vector<int> rows;
        // The none row is tested like any item.
        if (noneRowShown() && m_none.matches(folded, filter))
            rows.push_back(-1);
        const QList<DropItem> &items = m_setup.items.list();
        for (int i = 0; i < items.size(); ++i) {
            const DropItem &it = items[i];
            if (i != m_replaced && (!value || it.otherView() == *value) && it.matches(folded, filter))
                rows.push_back(i);
        }
        fill(rows, true);
    }
    // A search that lists nothing leaves no current row, so m_picked keeps the key it had.
    if (rowCount() > 0)
        setCurrentRow(0);
}

void TDropFM::showPage(int page)
{
    if (page < 0 || page >= int(m_tabs.size()))
        return;
    m_page = page;
    PnlPage->setCurrent(page);
    {
        // Blocked so that clearing the text does not run search(), which would jump back to the
        // all page.
        const QSignalBlocker block(edit);
        edit->clear();
    }
    fill(pageRows(m_tabs[size_t(page)].value), false);
    if (rowCount() > 0)
        setCurrentRow(0);
}

QString TDropFM::pageCaption(int page) const
{
    return page >= 0 && page < int(m_tabs.size()) ? m_tabs[size_t(page)].caption : QString();
}

int TDropFM::rowCount() const { return int(m_model->rows().size()); }

// row is a position in the list; the model maps it to the item index.
int TDropFM::rowKey(int row) const { return item(m_model->rows()[size_t(row)]).key; }

QString TDropFM::rowName(int row) const { return item(m_model->rows()[size_t(row)]).name(); }

// Takes an item index (-1 for the none row) and compares its key as a decimal string.
bool TDropFM::isTicked(int index) const { return m_tickedKeys.contains(QString::number(item(index).key)); }

bool TDropFM::rowTicked(int row) const { return isTicked(m_model->rows()[size_t(row)]); }

int TDropFM::currentRow() const
{
    const QModelIndex i = dxTreeList->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TDropFM::setCurrentRow(int row)
{
    // Positions outside the list are ignored.
    if (row < 0 || row >= rowCount())
        return;
    const QModelIndex i = m_model->index(row, DropListModel::Data1);
    dxTreeList->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    dxTreeList->scrollTo(i);
    // Set here as well, because setCurrentIndex on the row that is already current emits no
    // currentRowChanged.
    m_picked = rowKey(row);
}

void TDropFM::moveCurrent(int step)
{
    if (rowCount() == 0)
        return;
    const int cur = currentRow();
    // With no current row any step goes to the first row; steps stop at the ends and never wrap.
    setCurrentRow(cur < 0 ? 0 : std::clamp(cur + step, 0, rowCount() - 1));
}

void TDropFM::toggleTick(int row)
{
    if (!m_setup.checkBox || row < 0 || row >= rowCount())
        return;
    const int key = rowKey(row);
    const QString k = QString::number(key);
    // A ticked key is unticked at the same position in both lists.
    if (const qsizetype at = m_tickedKeys.indexOf(k); at >= 0) {
        m_tickedKeys.removeAt(at);
        m_tickedNames.removeAt(at);
    } else {
        // Before the first ticked key that is greater, so the lists stay in key order.
        qsizetype pos = 0;
        while (pos < m_tickedKeys.size() && keyNumber(m_tickedKeys[pos]) <= key)
            ++pos;
        m_tickedKeys.insert(pos, k);
        m_tickedNames.insert(pos, rowName(row));
    }
    // After each tick the cell is repainted and the owner is told the whole lists.
    m_model->tickChanged(row);
    dxTreeList->viewport()->update();
    if (m_owner)
        m_owner->TicksChanged(m_tickedKeys, m_tickedNames);
}

void TDropFM::clickRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // In the check-box style a click ticks and the drop-down stays open.
    if (m_setup.checkBox) {
        setCurrentRow(row);
        toggleTick(row);
        return;
    }
    setCurrentRow(row);
    closeWith(Outcome::Accepted, 0);
}

void TDropFM::enterPressed()
{
    if (rowCount() > 0) {
        // With search text and no current row the first row is taken; with neither, the key picked
        // so far is reported.
        if (currentRow() < 0 && !edit->text().trimmed().isEmpty())
            setCurrentRow(0);
        closeWith(Outcome::Accepted, 0);
    } else if (m_setup.newEntry) {
        closeWith(Outcome::Accepted, 0);
    } else {
        closeWith(Outcome::Cancelled, 999);
    }
}

bool TDropFM::eventFilter(QObject *o, QEvent *e)
{
    // Presses are handled only while this form is the active popup and not closing; every press in
    // the application passes here.
    if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) && o->isWidgetType()
        && !m_closing && QApplication::activePopupWidget() == this) {
        auto *w = static_cast<QWidget *>(o);
        auto *m = static_cast<QMouseEvent *>(e);
        const QPoint global = m->globalPosition().toPoint();
        // A press inside the form that falls on a shown part works as usual; on a cut-out part it
        // leaves, and the press is eaten here and sent on to the widget under it.
        if (w == this || isAncestorOf(w)) {
            if (showsPoint(global))
                return false;
            leaveByClick(nullptr, global, m);
            return true;
        }
        // Delivered straight to another widget: it goes on there.
        leaveByClick(w, global, nullptr);
        return false;
    }
    if (o == edit && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        switch (k->key()) {
        // Up and Down move the current row, Enter accepts, Escape cancels with code 0 and Tab with
        // 999; Backtab is swallowed.
        case Qt::Key_Up:
            moveCurrent(-1);
            return true;
        case Qt::Key_Down:
            moveCurrent(1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            enterPressed();
            return true;
        case Qt::Key_Escape:
            closeWith(Outcome::Cancelled, 0);
            return true;
        case Qt::Key_Tab:
            closeWith(Outcome::Cancelled, 999);
            return true;
        case Qt::Key_Backtab:
            return true;
        // Space ticks only in the check-box style; otherwise it is typed into the search edit.
        case Qt::Key_Space:
            if (m_setup.checkBox) {
                toggleTick(currentRow());
                return true;
            }
            break;
        default:
            break;
        }
    }
    if ((o == edit || o == dxTreeList->viewport()) && e->type() == QEvent::Wheel) {
        // One row per wheel event, whatever its size; turning away from the user moves up.
        moveCurrent(static_cast<QWheelEvent *>(e)->angleDelta().y() > 0 ? -1 : 1);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TDropFM::closeWith(Outcome outcome, int code)
{
    // Only the first close counts; later calls return.
    if (m_closing)
        return;
    m_closing = true;
    qApp->removeEventFilter(this);
    m_outcome = outcome;
    m_code = code;
    // Hiding with m_closing already set keeps hideEvent from taking this as a lost focus.
    hide();
    notifyOwner();
    deleteLater();
}

void TDropFM::notifyOwner()
{
    if (TMHDropDownList *o = m_owner) {
        // Cleared before the call, so a close re-entered from the owner's handler does not notify
        // again.
        m_owner = nullptr;
        // The owner gets the outcome, the code, the picked key and the search text as it stands.
        o->DropDownClosed(m_outcome, m_code, m_picked, edit->text());
    }
}

// Runs when the popup is closed or hidden from outside; the owner is told from the event loop
// rather than from inside the close or hide.
void TDropFM::lostFocus()
{
    // Closed from outside (another window took the focus): no outcome.
    m_closing = true;
    qApp->removeEventFilter(this);
    m_outcome = Outcome::None;
    // Code 998 in the simple style, 0 otherwise, as for leaving by a click.
    m_code = m_setup.simple ? 998 : 0;
    QTimer::singleShot(0, this, [this] {
        notifyOwner();
        deleteLater();
    });
}

bool TDropFM::showsPoint(const QPoint &global) const
{
    const QPoint local = mapFromGlobal(global);
    // An empty mask counts as no mask at all.
    return rect().contains(local) && (mask().isEmpty() || mask().contains(local));
}

QWidget *TDropFM::widgetUnder(const QPoint &global) const
{
    // The widget at the point, unless it belongs to the drop-down itself.
    QWidget *w = QApplication::widgetAt(global);
    if (w && w->window() != this)
        return w;
    // The platform may not know yet that the drop-down is gone: the lookup
    // edit's window is what lies under it.
    QWidget *win = m_owner ? m_owner->window() : nullptr;
    if (!win || !win->frameGeometry().contains(global))
        return nullptr;
    QWidget *child = win->childAt(win->mapFromGlobal(global));
    return child ? child : win;
}

void TDropFM::leaveByClick(QWidget *target, const QPoint &global, const QMouseEvent *forward)
{
    // As a Tab: typed text stays in the simple style, the key goes back in
    // the standard one; no Tab is sent, the click says where to go.
    m_closing = true;
    m_outcome = Outcome::None;
    m_code = m_setup.simple ? 998 : 0;
    qApp->removeEventFilter(this);
    hide();
    // Taken before the owner is notified, as a QPointer that becomes null if the widget is
    // destroyed meanwhile.
    QPointer<QWidget> to = target ? target : widgetUnder(global);
    notifyOwner();
    deleteLater();
    if (!to)
        return;
    // The focus follows the click as it would with no drop-down open.
    for (QWidget *w = to; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            w->setFocus(Qt::MouseFocusReason);
            break;
        }
    // Its window takes the keyboard again; a platform may still have the
    // drop-down's own activation on its way, so this is asked for always.
    to->window()->activateWindow();
    // Only a press eaten by the filter is forwarded; it is rebuilt in the target's coordinates and
    // sent straight to it.
    if (forward && to) {
        const QPointF g = forward->globalPosition();
        QMouseEvent press(forward->type(), to->mapFromGlobal(g), to->window()->mapFromGlobal(g), g,
                          forward->button(), forward->buttons(), forward->modifiers(), forward->pointingDevice());
        QCoreApplication::sendEvent(to, &press);
    }
}

void TDropFM::closeEvent(QCloseEvent *e)
{
    // Accepted; a close from outside the close paths becomes a lost focus.
    e->accept();
    if (!m_closing)
        lostFocus();
}

void TDropFM::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // A hide that comes from none of the close paths after the form was shown, such as the popup
    // being closed from outside, is a lost focus.
    if (!m_closing && m_shown)
        lostFocus();
}

void TDropFM::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Dark));
    // The frame goes round everything but the search band, which the mask leaves to the search
    // edit.
    const QRect frame = m_place.upward ? QRect(0, 0, width(), height() - m_place.search.height())
                                       : QRect(0, m_place.search.height(), width(), height() - m_place.search.height());
    p.drawRect(frame.adjusted(0, 0, -1, -1));
}
