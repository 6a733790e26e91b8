/*
 * A dialog that edits m_t, a copy of the report's template: a tree lists the page setup, the bands
 * and their items, a stacked panel shows the page, band or item pane for the selected node, and a
 * PageViewer previews m_work, a separate Report holding m_t. Every field edit runs storeFields
 * into m_t and then changed, which relabels the tree node, pushes m_t into m_work, redraws and
 * marks the title. The original report receives m_t only on a successful save, and closing with
 * unsaved changes asks first. m_loading is raised while fields are filled from m_t so their change
 * signals do not write back.
 */
#include "platform/report/designer.h"

#include "platform/report/engine.h"
#include "platform/report/pageview.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/memoedit.h"
#include "platform/ui/msg.h"
#include "platform/ui/wheelguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Rpt {

namespace {

// Every tree node carries its band and item index in these roles; -1 marks none, so the page node
// has -1 in both and a band node -1 as its item.
constexpr int kBandRole = Qt::UserRole;
constexpr int kItemRole = Qt::UserRole + 1;

// Millimetre field with two decimals, 0.5-mm steps and a " mm" suffix.
QDoubleSpinBox *mmSpin(const QString &name, double min, double max, QWidget *parent)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setRange(min, max);
    s->setDecimals(2);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}

// Each entry's data is its family name; the default entry has empty data, so choosing it stores an
// empty family.
QComboBox *fontCombo(const QString &name, bool withDefault, QWidget *parent)
{
    auto *c = new ComboEdit(parent);
    c->setObjectName(name);
    if (withDefault)
        c->addItem(QStringLiteral("（默认）"), QString());
    for (const QString &f : QFontDatabase::families())
        c->addItem(f, f);
    return c;
}

void setFontChoice(QComboBox *c, const QString &family)
{
    int i = c->findData(family);
    if (i < 0) { // a family this machine lacks stays as written
        c->addItem(family, family);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

// Fields stay at the top however tall the pane is.
QFormLayout *formOf(QWidget *pane)
{
    auto *outer = new QVBoxLayout(pane);
    auto *f = new QFormLayout;
    outer->addLayout(f);
    outer->addStretch(1);
    return f;
}

// The order of the add-band menu.
const BandType kBandTypes[] = {BandType::Title,       BandType::PageHeader, BandType::ColumnHeader,
                               BandType::GroupHeader, BandType::Detail,     BandType::SubDetail,
                               BandType::GroupFooter, BandType::ListFooter, BandType::Summary,
                               BandType::PageFooter,  BandType::Overlay};

} // namespace

DesignerWindow::DesignerWindow(Report *report, QWidget *parent) : QDialog(parent), m_report(report)
{
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // An empty report starts from a default Template.
    m_t = report->isEmpty() ? Template() : report->tmpl();
    m_work = new Report;
    // The preview report gets the original's bindings and file name so it renders as the original
    // would.
    m_work->copyBindings(*report);
    m_work->setTemplate(m_t);
    m_work->setFileName(report->fileName());

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *bandButton = new QToolButton(bar);
    bandButton->setText(QStringLiteral("增加区域"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto *bandMenu = new QMenu(bandButton);
    for (BandType t : kBandTypes)
        bandMenu->addAction(bandTypeCaption(t), this, [this, t] { addBand(t); });
    bandButton->setMenu(bandMenu);
    bar->addWidget(bandButton);
    bar->addAction(QStringLiteral("增加文本"), this, [this] { addItem(ItemType::Text); });
    bar->addAction(QStringLiteral("增加线条"), this, [this] { addItem(ItemType::Line); });
    bar->addAction(QStringLiteral("增加方框"), this, [this] { addItem(ItemType::Box); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("删除"), this, [this] { removeSelected(); });
    bar->addAction(QStringLiteral("上移"), this, [this] { moveSelected(-1); });
    bar->addAction(QStringLiteral("下移"), this, [this] { moveSelected(1); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("保存"), this, [this] { save(); })->setObjectName(QStringLiteral("saveAction"));
    // Closing goes through done, which asks about unsaved changes.
    bar->addAction(QStringLiteral("关闭"), this, &QDialog::accept);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("bandTree"));
    m_tree->setHeaderLabel(QStringLiteral("区域与项目"));
    m_stack = new QStackedWidget(this);
    // Pane indices 0, 1 and 2 are the page, band and item panes that onTreeSelection chooses
    // between.
    m_stack->addWidget(buildPagePane());
    m_stack->addWidget(buildBandPane());
    m_stack->addWidget(buildItemPane());
    // Only the pane shown counts for the panel's size, not the tallest one:
    // a bar shows only where the shown fields need it.
    auto sizeByShownPane = [this] {
        for (int i = 0; i < m_stack->count(); ++i) {
            QWidget *pane = m_stack->widget(i);
            QSizePolicy p = pane->sizePolicy();
            p.setVerticalPolicy(i == m_stack->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
            pane->setSizePolicy(p);
        }
    };
    sizeByShownPane();
    // Rerun on each pane switch so the newly shown pane gets its preferred height.
    connect(m_stack, &QStackedWidget::currentChanged, this, sizeByShownPane);
    auto *propScroll = new QScrollArea(this);
    propScroll->setObjectName(QStringLiteral("propertyPanel"));
    propScroll->setWidgetResizable(true);
    propScroll->setWidget(m_stack);
    // The fields take the focus and the wheel scrolls past them, as in every form.
    propScroll->setFocusPolicy(Qt::NoFocus);
    GuardFieldWheel(propScroll);

    auto *left = new QSplitter(Qt::Vertical, this);
    left->addWidget(m_tree);
    left->addWidget(propScroll);
    left->setStretchFactor(0, 2);
    left->setStretchFactor(1, 3);

    // The viewer draws m_work and must be deleted before it, as the destructor does.
    m_viewer = new PageViewer(m_work, this);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(m_viewer);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({360, 840});

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(bar);
    lay->addWidget(split, 1);
    resize(1200, 800);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { onTreeSelection(); });
    // select(-1) picks the page node and fills its pane.
    rebuildTree();
    select(-1);
    updateTitle();
}

DesignerWindow::~DesignerWindow()
{
    delete m_viewer; // uses m_work
    m_viewer = nullptr;
    delete m_work;
}

QWidget *DesignerWindow::buildPagePane()
{
    auto *w = new QWidget;
    auto *f = formOf(w);
    pName = new QLineEdit(w);
    pName->setObjectName(QStringLiteral("pageName"));
    pPaper = new ComboEdit(w);
    pPaper->setObjectName(QStringLiteral("pagePaper"));
    for (const char *p : {"A3", "A4", "A5", "B5", "Letter", "Custom"})
        pPaper->addItem(
            QString::fromLatin1(p) == QLatin1String("Custom") ? QStringLiteral("自定义") : QString::fromLatin1(p),
            QString::fromLatin1(p));
    pW = mmSpin(QStringLiteral("pageWidth"), 10, 2000, w);
    pH = mmSpin(QStringLiteral("pageHeight"), 10, 5000, w);
    pOrient = new ComboEdit(w);
    pOrient->setObjectName(QStringLiteral("pageOrientation"));
    pOrient->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    pLeft = mmSpin(QStringLiteral("marginLeft"), 0, 500, w);
    pTop = mmSpin(QStringLiteral("marginTop"), 0, 500, w);
    pRight = mmSpin(QStringLiteral("marginRight"), 0, 500, w);
    pBottom = mmSpin(QStringLiteral("marginBottom"), 0, 500, w);
    pFont = fontCombo(QStringLiteral("pageFont"), false, w);
    pFontSize = new QDoubleSpinBox(w);
    pFontSize->setObjectName(QStringLiteral("pageFontSize"));
    pFontSize->setRange(1, 200);
    f->addRow(QStringLiteral("报表名称"), pName);
    f->addRow(QStringLiteral("纸张"), pPaper);
    f->addRow(QStringLiteral("纸宽"), pW);
    f->addRow(QStringLiteral("纸高"), pH);
    f->addRow(QStringLiteral("方向"), pOrient);
    f->addRow(QStringLiteral("左边距"), pLeft);
    f->addRow(QStringLiteral("上边距"), pTop);
    f->addRow(QStringLiteral("右边距"), pRight);
    f->addRow(QStringLiteral("下边距"), pBottom);
    f->addRow(QStringLiteral("默认字体"), pFont);
    f->addRow(QStringLiteral("默认字号"), pFontSize);

    // Filling fields from m_t also emits these signals; m_loading keeps those from being stored
    // back.
    auto edit = [this] {
        if (m_loading)
            return;
        storeFields();
        changed();
    };
    connect(pName, &QLineEdit::textChanged, this, edit);
    // A paper change stores the fields, and storeFields then refills width and height from the
    // paper.
    connect(pPaper, &QComboBox::currentIndexChanged, this, edit);
    connect(pOrient, &QComboBox::currentIndexChanged, this, edit);
    connect(pFont, &QComboBox::currentIndexChanged, this, edit);
    for (QDoubleSpinBox *s : {pW, pH, pLeft, pTop, pRight, pBottom, pFontSize})
        connect(s, &QDoubleSpinBox::valueChanged, this, edit);
    return w;
}

QWidget *DesignerWindow::buildBandPane()
{
    auto *w = new QWidget;
    auto *f = formOf(w);
    bType = new QLabel(w);
    bHeight = mmSpin(QStringLiteral("bandHeight"), 0, 2000, w);
    bSource = new QSpinBox(w);
    bSource->setObjectName(QStringLiteral("bandSource"));
    // Data sources are numbered 1 to 3.
    bSource->setRange(1, 3);
    bMaster = new QSpinBox(w);
    bMaster->setRange(1, 3);
    bMasterField = new QLineEdit(w);
    bLinkField = new QLineEdit(w);
    bGroup = new QLineEdit(w);
    bGroup->setObjectName(QStringLiteral("bandGroup"));
    bBefore = new QCheckBox(QStringLiteral("之前换页"), w);
    bAfter = new QCheckBox(QStringLiteral("之后换页"), w);
    f->addRow(QStringLiteral("类型"), bType);
    f->addRow(QStringLiteral("高度"), bHeight);
    f->addRow(QStringLiteral("数据源"), bSource);
    f->addRow(QStringLiteral("主数据源"), bMaster);
    f->addRow(QStringLiteral("主表字段"), bMasterField);
    f->addRow(QStringLiteral("关联字段"), bLinkField);
    f->addRow(QStringLiteral("分组字段"), bGroup);
    f->addRow(QString(), bBefore);
    f->addRow(QString(), bAfter);
    auto edit = [this] {
        if (m_loading)
            return;
        storeFields();
        changed();
    };
    connect(bHeight, &QDoubleSpinBox::valueChanged, this, edit);
    connect(bSource, &QSpinBox::valueChanged, this, edit);
    connect(bMaster, &QSpinBox::valueChanged, this, edit);
    for (QLineEdit *e : {bMasterField, bLinkField, bGroup})
        connect(e, &QLineEdit::textChanged, this, edit);
    for (QCheckBox *c : {bBefore, bAfter})
        connect(c, &QCheckBox::toggled, this, edit);
    return w;
}

QWidget *DesignerWindow::buildItemPane()
{
    auto *w = new QWidget;
    auto *f = formOf(w);
    iType = new QLabel(w);
    iText = new MemoEdit(w);
    iText->setObjectName(QStringLiteral("itemText"));
    iText->setMaximumHeight(80);
    iText->setPlaceholderText(QStringLiteral("文字与表达式，如 [发货单号]、[SUM(金额)]"));
    // Item positions and sizes may be negative, down to -1000 mm.
    iX = mmSpin(QStringLiteral("itemX"), -1000, 5000, w);
    iY = mmSpin(QStringLiteral("itemY"), -1000, 5000, w);
    iW = mmSpin(QStringLiteral("itemW"), -1000, 5000, w);
    iH = mmSpin(QStringLiteral("itemH"), -1000, 5000, w);
    iFont = fontCombo(QStringLiteral("itemFont"), true, w);
    iFontSize = new QDoubleSpinBox(w);
    iFontSize->setObjectName(QStringLiteral("itemFontSize"));
    iFontSize->setRange(0, 200);
    iFontSize->setToolTip(QStringLiteral("0：用报表的默认字号"));
    iBold = new QCheckBox(QStringLiteral("粗体"), w);
    iBold->setObjectName(QStringLiteral("itemBold"));
    iItalic = new QCheckBox(QStringLiteral("斜体"), w);
    iUnderline = new QCheckBox(QStringLiteral("下划线"), w);
    auto *style = new QHBoxLayout;
    style->addWidget(iBold);
    style->addWidget(iItalic);
    style->addWidget(iUnderline);
    iHAlign = new ComboEdit(w);
    iHAlign->setObjectName(QStringLiteral("itemAlign"));
    // Each alignment entry holds a Qt alignment flag as data; storeFields ORs the horizontal and
    // vertical ones.
    iHAlign->addItem(QStringLiteral("左"), int(Qt::AlignLeft));
    iHAlign->addItem(QStringLiteral("中"), int(Qt::AlignHCenter));
    iHAlign->addItem(QStringLiteral("右"), int(Qt::AlignRight));
    iVAlign = new ComboEdit(w);
    iVAlign->addItem(QStringLiteral("上"), int(Qt::AlignTop));
    iVAlign->addItem(QStringLiteral("中"), int(Qt::AlignVCenter));
    iVAlign->addItem(QStringLiteral("下"), int(Qt::AlignBottom));
    iL = new QCheckBox(QStringLiteral("左"), w);
    iT = new QCheckBox(QStringLiteral("上"), w);
    iR = new QCheckBox(QStringLiteral("右"), w);
    iB = new QCheckBox(QStringLiteral("下"), w);
    iL->setObjectName(QStringLiteral("frameLeft"));
    auto *frame = new QHBoxLayout;
    for (QCheckBox *c : {iL, iT, iR, iB})
        frame->addWidget(c);
    // Line width cannot go below 0.05 mm.
    iLine = mmSpin(QStringLiteral("itemLineWidth"), 0.05, 10, w);
    iLine->setSingleStep(0.1);
    iWrap = new QCheckBox(QStringLiteral("自动换行"), w);
    iShrink = new QCheckBox(QStringLiteral("缩小字体填充"), w);
    iShrink->setObjectName(QStringLiteral("itemShrink"));
    iFormat = new QLineEdit(w);
    iFormat->setObjectName(QStringLiteral("itemFormat"));
    iFormat->setPlaceholderText(QStringLiteral("如 0.00、#,##0.00、yyyy-MM-dd"));
    f->addRow(QStringLiteral("类型"), iType);
    f->addRow(QStringLiteral("文本"), iText);
    f->addRow(QStringLiteral("左"), iX);
    f->addRow(QStringLiteral("上"), iY);
    f->addRow(QStringLiteral("宽"), iW);
    f->addRow(QStringLiteral("高"), iH);
    f->addRow(QStringLiteral("字体"), iFont);
    f->addRow(QStringLiteral("字号"), iFontSize);
    f->addRow(QStringLiteral("字形"), style);
    f->addRow(QStringLiteral("水平对齐"), iHAlign);
    f->addRow(QStringLiteral("垂直对齐"), iVAlign);
    f->addRow(QStringLiteral("边框"), frame);
    f->addRow(QStringLiteral("线宽"), iLine);
    f->addRow(QString(), iWrap);
    f->addRow(QString(), iShrink);
    f->addRow(QStringLiteral("格式"), iFormat);

    auto edit = [this] {
        if (m_loading)
            return;
        storeFields();
        changed();
    };
    connect(iText, &MemoEdit::textChanged, this, edit);
    for (QDoubleSpinBox *s : {iX, iY, iW, iH, iFontSize, iLine})
        connect(s, &QDoubleSpinBox::valueChanged, this, edit);
    for (QComboBox *c : {iFont, iHAlign, iVAlign})
        connect(c, &QComboBox::currentIndexChanged, this, edit);
    for (QCheckBox *c : {iBold, iItalic, iUnderline, iWrap, iShrink, iL, iT, iR, iB})
        connect(c, &QCheckBox::toggled, this, edit);
    connect(iFormat, &QLineEdit::textChanged, this, edit);
    return w;
}

// A Detail band on source 2 of 8 mm shows its caption, " · 数据源2" and "（8 mm）"; only list bands
// show a source, only bands with a group show it.
QString DesignerWindow::bandLabel(int band) const
{
    const Band &b = m_t.bands[band];
    QString s = bandTypeCaption(b.type);
    if (b.type == BandType::Detail || b.type == BandType::SubDetail || b.type == BandType::ColumnHeader
        || b.type == BandType::ListFooter)
        s += QStringLiteral(" · 数据源%1").arg(b.source);
    if (!b.group.isEmpty())
        s += QStringLiteral(" · [%1]").arg(b.group);
    return s + QStringLiteral("（%1 mm）").arg(b.height);
}

// Lines and boxes show only their kind; texts show their simplified text, cut to 23 characters
// plus an ellipsis when longer than 24.
QString DesignerWindow::itemLabel(const Item &it) const
{
    switch (it.type) {
    case ItemType::Line: return QStringLiteral("线条");
    case ItemType::Box: return QStringLiteral("方框");
    case ItemType::Text: break;
    }
    QString t = it.text.simplified();
    if (t.size() > 24)
        t = t.left(23) + QChar(0x2026);
    return QStringLiteral("文本 ") + t;
}

void DesignerWindow::rebuildTree()
{
    // Signals stay blocked so clearing the tree does not run onTreeSelection on stale indices;
    // callers follow with select.
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    // The page node is top-level item 0, so band b sits at top-level b + 1, as select relies on.
    auto *page = new QTreeWidgetItem(m_tree, {QStringLiteral("页面设置")});
    page->setData(0, kBandRole, -1);
    page->setData(0, kItemRole, -1);
    for (int b = 0; b < m_t.bands.size(); ++b) {
        auto *bi = new QTreeWidgetItem(m_tree, {bandLabel(b)});
        bi->setData(0, kBandRole, b);
        bi->setData(0, kItemRole, -1);
        for (int i = 0; i < m_t.bands[b].items.size(); ++i) {
            auto *ii = new QTreeWidgetItem(bi, {itemLabel(m_t.bands[b].items[i])});
            ii->setData(0, kBandRole, b);
            ii->setData(0, kItemRole, i);
        }
    }
    m_tree->expandAll();
}

// An out-of-range band falls back to the page node and an out-of-range item to its band node:
// select(2, 5) on a band with three items selects band 2.
void DesignerWindow::select(int band, int item)
{
    if (band >= m_t.bands.size())
        band = -1;
    if (band < 0 || item >= m_t.bands[band].items.size())
        item = -1;
    QTreeWidgetItem *target = m_tree->topLevelItem(band + 1);
    if (target && item >= 0)
        target = target->child(item);
    m_tree->setCurrentItem(target);
    // Called directly too, so the pane is reloaded even when the current node is unchanged and no
    // signal comes.
    onTreeSelection();
}

void DesignerWindow::onTreeSelection()
{
    QTreeWidgetItem *cur = m_tree->currentItem();
    m_band = cur ? cur->data(0, kBandRole).toInt() : -1;
    m_item = cur ? cur->data(0, kItemRole).toInt() : -1;
    m_stack->setCurrentIndex(m_band < 0 ? 0 : m_item < 0 ? 1 : 2);
    loadFields();
}

void DesignerWindow::loadFields()
{
    m_loading = true;
    if (m_band < 0) {
        const PageSetup &p = m_t.page;
        pName->setText(m_t.name);
        // An unknown paper name finds no entry, lands on entry 0, fails the comparison and shows
        // Custom.
        pPaper->setCurrentIndex(std::max(0, pPaper->findData(p.paper)));
        if (pPaper->currentData().toString() != p.paper)
            pPaper->setCurrentIndex(pPaper->findData(QStringLiteral("Custom")));
        pW->setValue(p.width);
        pH->setValue(p.height);
        // Width and height are editable only for a custom paper.
        const bool custom = pPaper->currentData().toString() == QLatin1String("Custom");
        pW->setEnabled(custom);
        pH->setEnabled(custom);
        pOrient->setCurrentIndex(p.landscape ? 1 : 0);
        pLeft->setValue(p.left);
        pTop->setValue(p.top);
        pRight->setValue(p.right);
        pBottom->setValue(p.bottom);
        setFontChoice(pFont, m_t.font.family);
        pFontSize->setValue(m_t.font.size);
    } else if (m_item < 0) {
        const Band &b = m_t.bands[m_band];
        bType->setText(bandTypeCaption(b.type));
        bHeight->setValue(b.height);
        bSource->setValue(b.source);
        bMaster->setValue(b.master);
        bMasterField->setText(b.masterField);
        bLinkField->setText(b.linkField);
        bGroup->setText(b.group);
        bBefore->setChecked(b.breakBefore);
        bAfter->setChecked(b.breakAfter);
        // Master source and link fields apply only to SubDetail bands, the group field only to
        // group headers and footers.
        const bool sub = b.type == BandType::SubDetail;
        bMaster->setEnabled(sub);
        bMasterField->setEnabled(sub);
        bLinkField->setEnabled(sub);
        bGroup->setEnabled(b.type == BandType::GroupHeader || b.type == BandType::GroupFooter);
    } else {
        const Item &it = m_t.bands[m_band].items[m_item];
        const bool text = it.type == ItemType::Text;
        iType->setText(it.type == ItemType::Text ? QStringLiteral("文本")
                       : it.type == ItemType::Line ? QStringLiteral("线条")
                                                   : QStringLiteral("方框"));
        iText->setPlainText(it.text);
        iX->setValue(it.x);
        iY->setValue(it.y);
        iW->setValue(it.w);
        iH->setValue(it.h);
        setFontChoice(iFont, it.font.family);
        iFontSize->setValue(it.font.size);
        iBold->setChecked(it.font.bold);
        iItalic->setChecked(it.font.italic);
        iUnderline->setChecked(it.font.underline);
        // Right wins over centre, otherwise left; vertically, neither top nor bottom means middle.
        iHAlign->setCurrentIndex(it.align & Qt::AlignRight ? 2 : it.align & Qt::AlignHCenter ? 1 : 0);
        iVAlign->setCurrentIndex(it.align & Qt::AlignTop ? 0 : it.align & Qt::AlignBottom ? 2 : 1);
        iL->setChecked(it.frame & FrameLeft);
        iT->setChecked(it.frame & FrameTop);
        iR->setChecked(it.frame & FrameRight);
        iB->setChecked(it.frame & FrameBottom);
        iLine->setValue(it.lineWidth);
        iWrap->setChecked(it.wrap);
        iShrink->setChecked(it.shrink);
        iFormat->setText(it.format);
        // For lines and boxes only position, size and line width stay editable.
        for (QWidget *e : std::initializer_list<QWidget *>{iText, iFont, iFontSize, iBold, iItalic, iUnderline,
                                                           iHAlign, iVAlign, iL, iT, iR, iB, iWrap, iShrink,
                                                           iFormat})
            e->setEnabled(text);
    }
    m_loading = false;
}

void DesignerWindow::storeFields()
{
    if (m_band < 0) {
        PageSetup &p = m_t.page;
        m_t.name = pName->text();
        p.paper = pPaper->currentData().toString();
        // paperSize fills width and height for a known paper; when it returns false the spin box
        // values are taken instead.
        const bool custom = !paperSize(p.paper, &p.width, &p.height);
        if (custom) {
            p.width = pW->value();
            p.height = pH->value();
        }
        p.landscape = pOrient->currentIndex() == 1;
        p.left = pLeft->value();
        p.top = pTop->value();
        p.right = pRight->value();
        p.bottom = pBottom->value();
        m_t.font.family = pFont->currentData().toString();
        m_t.font.size = pFontSize->value();
        // Writing the resolved size back would fire the edit handlers again, so m_loading is
        // raised around it.
        m_loading = true;
        pW->setValue(p.width);
        pH->setValue(p.height);
        pW->setEnabled(custom);
        pH->setEnabled(custom);
        m_loading = false;
    } else if (m_item < 0) {
        Band &b = m_t.bands[m_band];
        b.height = bHeight->value();
        b.source = bSource->value();
        b.master = bMaster->value();
        // Field names are stored trimmed.
        b.masterField = bMasterField->text().trimmed();
        b.linkField = bLinkField->text().trimmed();
        b.group = bGroup->text().trimmed();
        b.breakBefore = bBefore->isChecked();
        b.breakAfter = bAfter->isChecked();
    } else {
        Item &it = m_t.bands[m_band].items[m_item];
        it.text = iText->toPlainText();
        it.x = iX->value();
        it.y = iY->value();
        it.w = iW->value();
        it.h = iH->value();
        it.font.family = iFont->currentData().toString();
        it.font.size = iFontSize->value();
        it.font.bold = iBold->isChecked();
        it.font.italic = iItalic->isChecked();
        it.font.underline = iUnderline->isChecked();
        it.align = iHAlign->currentData().toInt() | iVAlign->currentData().toInt();
        it.frame = (iL->isChecked() ? FrameLeft : 0) | (iT->isChecked() ? FrameTop : 0)
            | (iR->isChecked() ? FrameRight : 0) | (iB->isChecked() ? FrameBottom : 0);
        it.lineWidth = iLine->value();
        it.wrap = iWrap->isChecked();
        it.shrink = iShrink->isChecked();
        it.format = iFormat->text();
    }
}

void DesignerWindow::changed()
{
    m_modified = true;
    // Only the current node is relabelled, so the tree keeps its selection and expansion.
    if (QTreeWidgetItem *cur = m_tree->currentItem()) {
        if (m_band >= 0 && m_item < 0)
            cur->setText(0, bandLabel(m_band));
        else if (m_item >= 0)
            cur->setText(0, itemLabel(m_t.bands[m_band].items[m_item]));
    }
    refreshPreview();
    updateTitle();
}

void DesignerWindow::refreshPreview()
{
    // The whole preview is rebuilt from m_t on every edit.
    m_work->setTemplate(m_t);
    m_viewer->refresh();
}

void DesignerWindow::updateTitle()
{
    // The original report's file name changes only on save, so an unsaved new template shows as
    // unnamed.
    const QString file = m_report->fileName();
    setWindowTitle(QStringLiteral("报表设计 - %1%2")
                       .arg(file.isEmpty() ? QStringLiteral("（未命名）") : file,
                            m_modified ? QStringLiteral(" *") : QString()));
}

void DesignerWindow::addBand(BandType type)
{
    Band b;
    b.type = type;
    // Title bands start 15 mm high, all others 8 mm.
    b.height = type == BandType::Title ? 15 : 8;
    // Inserted after the selected band, or at the end when the page node is selected.
    const int at = m_band < 0 ? int(m_t.bands.size()) : m_band + 1;
    m_t.bands.insert(at, b);
    rebuildTree();
    select(at);
    changed();
}

void DesignerWindow::addItem(ItemType type)
{
    // m_band is set for an item node too, so adding beside a selected item goes into its band.
    if (m_band < 0) {
        Msg::information(QStringLiteral("请先选择一个区域。"), QStringLiteral("提示信息"), this);
        return;
    }
    Item it;
    it.type = type;
    if (type == ItemType::Text)
        it.text = QStringLiteral("文本");
    else if (type == ItemType::Line)
        it.h = 0;
    else
        it.h = std::min(10.0, m_t.bands[m_band].height);
    // select rewrites m_band through onTreeSelection, so the index is kept first.
    const int band = m_band;
    m_t.bands[band].items.append(it);
    rebuildTree();
    select(band, int(m_t.bands[band].items.size()) - 1);
    changed();
}

void DesignerWindow::removeSelected()
{
    if (m_band < 0)
        return;
    const int band = m_band;
    if (m_item >= 0) {
        const int item = m_item;
        m_t.bands[band].items.removeAt(item);
        rebuildTree();
        // The following item takes the selection, or the new last one: removing item 2 of 3
        // selects item 1; an emptied band gives -1 and selects the band node.
        select(band, std::min(item, int(m_t.bands[band].items.size()) - 1));
    } else {
        if (!Msg::question(
                QStringLiteral("确定删除区域“%1”及其中的所有项目吗？").arg(bandTypeCaption(m_t.bands[band].type)),
                QStringLiteral("提示信息"), this))
            return;
        m_t.bands.removeAt(band);
        rebuildTree();
        // Removing the only band gives -1, which selects the page node.
        select(std::min(band, int(m_t.bands.size()) - 1));
    }
    changed();
}

void DesignerWindow::moveSelected(int delta)
{
    if (m_band < 0)
        return;
    const int band = m_band;
    if (m_item >= 0) {
        auto &items = m_t.bands[band].items;
        const int to = m_item + delta;
        if (to < 0 || to >= items.size())
            return;
        // The selection follows the moved node to its new place.
        items.swapItemsAt(m_item, to);
        rebuildTree();
        select(band, to);
    } else {
        const int to = band + delta;
        if (to < 0 || to >= m_t.bands.size())
            return;
        m_t.bands.swapItemsAt(band, to);
        rebuildTree();
        select(to);
    }
    changed();
}

bool DesignerWindow::save()
{
    // Group bands without a group field stop the save and the first such band is selected.
    for (int b = 0; b < m_t.bands.size(); ++b) {
        const Band &band = m_t.bands[b];
        if ((band.type == BandType::GroupHeader || band.type == BandType::GroupFooter) && band.group.isEmpty()) {
            Msg::information(
                QStringLiteral("第 %1 个区域（%2）没有指定分组字段。").arg(b + 1).arg(bandTypeCaption(band.type)),
                QStringLiteral("提示信息"), this);
            select(b);
            return false;
        }
    }
    QString file = m_report->fileName();
    // A new template asks for a file; cancelling aborts the save.
    if (file.isEmpty()) {
        QFileDialog dlg(this, QStringLiteral("保存报表模板"), QString(), QStringLiteral("报表模板 (*.rmf)"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("rmf"));
        if (Modal::exec(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return false;
        file = dlg.selectedFiles().constFirst();
    }
    // m_work writes the file, so the original report is untouched when writing fails.
    m_work->setTemplate(m_t);
    QString error;
    if (!m_work->save(file, &error)) {
        m_saveFailed = true;
        Msg::error(error, this);
        return false;
    }
    m_saveFailed = false;
    // Only after a successful write does the original report take the template and file name.
    m_report->setTemplate(m_t);
    m_report->setFileName(file);
    m_modified = false;
    updateTitle();
    return true;
}

void DesignerWindow::done(int r)
{
    // Answering yes and then failing or cancelling the save keeps the dialog open; answering no
    // closes it and drops the edits.
    if (m_modified && Msg::question(QStringLiteral("报表模板已修改，是否保存？"), QStringLiteral("提示信息"), this)
        && !save())
        return;
    QDialog::done(r);
}

} // namespace Rpt
