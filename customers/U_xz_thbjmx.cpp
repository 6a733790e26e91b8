/*
 * Shows and edits the price lines in 报价明细 through a filterable grid with an entry box, Panel1,
 * below it. The list window calls setUpFor with its current row; this records the list number in
 * edita and the kind in EA, then loads that list's lines. Clicking a row copies it into the entry
 * box and retargets edita to that row's list. New lines are inserted under a lock on their header
 * row and copy its customer and list name; changes update by line ID. LinesQuiet silences the
 * row-change handler while the grid reloads.
 */
#include "customers/U_xz_thbjmx.h"
#include "customers/U_xz_thbj.h"
#include "customers/party.h"
#include "fleet_staff/fleet.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "system/U_xz_xianl.h"
#include "system/common.h"
#include "system/systemini.h"
#include "platform/db/dataset.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

QPointer<TF_xz_thbjmx> F_xz_thbjmx;

namespace {
// One column list shared by setUpFor and bbchaxClick, so both fill the grid the same way.
const char *const kPriceLineColumns = "ID,报价表号,运输方式,省份,始发站,目的站,城市级别,里程,重量单价,吨位单价,体积单价,件数单价,"
                             "到货时限,价格说明,类别,单位编码,单位名称,客户编码,客户名称,报价表名称";

// Province names for the 省份 filter and the entry box, trimmed and sorted by name.
QStringList priceProvinces()
{
    QStringList out;
    for (const auto &r : PartyDb()
                             .query(QStringLiteral("select 名称 from 通用资料 where 分类=? ORDER BY 名称"),
                                    {QStringLiteral("全国省份")})
                             .rows)
        out << r.value(0).toString().trimmed();
    return out;
}

// Destination places of the routes, used for both the 始发站 and the 地区 filters.
QStringList priceRoutePlaces()
{
    QStringList out;
    for (const auto &r : PartyDb().query(QStringLiteral("select 到达地 from ZL_线路 ORDER BY 到达地")).rows)
        out << r.value(0).toString().trimmed();
    return out;
}

// An editable combo that starts on an empty first item, so an untouched filter passes empty text
// to the query.
QComboBox *priceFilterChoice(const QString &name, const QStringList &items)
{
    auto *c = new ComboEdit;
    c->setObjectName(name);
    c->setEditable(true);
    c->addItem(QString());
    c->addItems(items);
    c->setCurrentIndex(0);
    return c;
}

// Stops the grid's row changes from acting as clicks while the lines are read.
class LinesQuiet {
public:
    // Sets the flag for its own lifetime and then restores the earlier value rather than false, so
    // a nested use keeps the outer one in effect.
    explicit LinesQuiet(bool &flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~LinesQuiet() { m_flag = m_was; }
private:
    bool &m_flag;
    bool m_was;
};
} // namespace

TF_xz_thbjmx::TF_xz_thbjmx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_xz_thbjmx"));
    setWindowTitle(QStringLiteral("同行报价明细"));
    installDialogKeys(this);
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("报价明细"));
    frame->addCommand(QStringLiteral("bbAdd"), QStringLiteral("新增"), [this] { bbAddClick(); });
    // 保存 starts disabled and is enabled only when a row click or 新增 shows the entry box.
    frame->addCommand(QStringLiteral("bbSave"), QStringLiteral("保存"), [this] { bbSaveClick(); },
                      QStringLiteral("新增权限"));
    frame->addCommand(QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); },
                      QStringLiteral("修改权限"));
    frame->addCommand(QStringLiteral("bbshanchu"), QStringLiteral("删除"), [this] { bbshanchuClick(); },
                      QStringLiteral("删除权限"));
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addRefresh();
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { bbPrintClick(); });
    frame->addCommand(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), [this] { bbSaveAsClick(); },
                      QStringLiteral("导出权限"));
    frame->setLocked(QStringLiteral("bbSaveAs"), !UiServices::canExport());
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit();
    frame->setRowCommands({QStringLiteral("bbxiugai"), QStringLiteral("bbshanchu"), QStringLiteral("bbshuaxin"),
                           QStringLiteral("bbPrint")});
    frame->setRowCommandsEnabled(false);
    frame->setCommandEnabled(QStringLiteral("bbSave"), false);

    Label4 = frame->titleLabel;
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setText(QStringLiteral("同行报价明细"));
    const QStringList routePlaces = priceRoutePlaces();
    Edita1 = priceFilterChoice(QStringLiteral("Edita1"), routePlaces);
    frame->addFilterWidget(Edita1, QStringLiteral("始发站"));
    Edita2 = priceFilterChoice(QStringLiteral("Edita2"), routePlaces);
    frame->addFilterWidget(Edita2, QStringLiteral("地区"));
    const QStringList provinceNames = priceProvinces();
    Edita3 = priceFilterChoice(QStringLiteral("Edita3"), provinceNames);
    frame->addFilterWidget(Edita3, QStringLiteral("省份"));
    Edita4 = frame->addBranchScope(QStringLiteral("Edita4"), QStringLiteral("Check1"));
    Check2 = new QCheckBox(QStringLiteral("一级城市"));
    Check2->setObjectName(QStringLiteral("Check2"));
    frame->addFilterWidget(Check2);
    frame->filterBreak();
    // Typed filter text is limited to kMaxFilterLength characters.
    for (QComboBox *c : {Edita1, Edita2, Edita3})
        c->lineEdit()->setMaxLength(kMaxFilterLength);

    MainGrid->setColumns({GridColumn::text(QStringLiteral("始发站")), GridColumn::text(QStringLiteral("省份")),
                          GridColumn::text(QStringLiteral("目的站"), QStringLiteral("地名")),
                          GridColumn::number(QStringLiteral("里程")).widthOf(60),
                          GridColumn::number(QStringLiteral("重量单价"), QStringLiteral("元/Kg")),
                          GridColumn::number(QStringLiteral("吨位单价"), QStringLiteral("元/T")),
                          GridColumn::number(QStringLiteral("体积单价"), QStringLiteral("元/立方")),
                          GridColumn::number(QStringLiteral("件数单价"), QStringLiteral("元/件")),
                          GridColumn::text(QStringLiteral("到货时限"), QStringLiteral("到货时限(天)")),
                          GridColumn::text(QStringLiteral("价格说明"))});
    // Row changes fill the entry box unless m_reading is set. Reloads set it through LinesQuiet,
    // so a reload neither shows the box nor replaces its contents.
    connect(MainGrid, &DataGrid::currentRowChanged, this, [this](int) {
        if (!m_reading)
            MainGridClick();
    });

    // The entry box under the grid.
    Panel1 = new QGroupBox(QStringLiteral("录入报价明细"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *g = new QGridLayout(Panel1);
    int col = 0;
    // Places one labelled field in the given grid row and advances the shared column counter:
    // label at c, field at c+1, and an optional unit at c+2. Starting from col 0, 运输方式 takes
    // columns 0–1 and 始发站 columns 2–3. A field with an empty label, such as Check3, takes a single
    // column.
    auto put = [g](QWidget *w, const QString &label, int row, int &c, const QString &unit = QString()) {
        if (!label.isEmpty()) {
            auto *l = new QLabel(label);
            l->setBuddy(w);
            g->addWidget(l, row, c++, Qt::AlignRight);
        }
        g->addWidget(w, row, c++);
        if (!unit.isEmpty())
            g->addWidget(new QLabel(unit), row, c++);
    };
    Edit1 = new ComboEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->addItems(LookupNames(QStringLiteral("发货方式")));
    put(Edit1, QStringLiteral("运输方式"), 0, col);
    Edit2 = new QLineEdit;
    Edit2->setObjectName(QStringLiteral("Edit2"));
    put(Edit2, QStringLiteral("始发站"), 0, col);
    Edit3 = new ComboEdit;
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setEditable(true);
    Edit3->addItems(provinceNames);
    Edit3->setEditText(QString());
    put(Edit3, QStringLiteral("省份"), 0, col);
    edit8 = new QLineEdit;
    edit8->setObjectName(QStringLiteral("edit8"));
    QAction *route = edit8->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    route->setObjectName(QStringLiteral("edit8_button"));
    connect(route, &QAction::triggered, this, [this] { routeButtonClick(); });
    put(edit8, QStringLiteral("地名"), 0, col);
    Check3 = new QCheckBox(QStringLiteral("一级城市"));
    Check3->setObjectName(QStringLiteral("Check3"));
    put(Check3, QString(), 0, col);
    Edit9 = new ComboEdit;
    Edit9->setObjectName(QStringLiteral("Edit9"));
    put(Edit9, QStringLiteral("单位名称"), 0, col);
    // Each of the three rows starts again at column 0.
    col = 0;
    // Creates an AmountEdit with the given number of decimals that selects its contents on focus.
    // 里程 and 到货时限 use 0 decimals; the prices use 2.
    auto amount = [](const char *name, int decimals) {
        auto *a = new AmountEdit(decimals);
        a->setObjectName(QString::fromUtf8(name));
        selectAllOnFocus(a);
        return a;
    };
    Edit10 = amount("Edit10", 0);
    put(Edit10, QStringLiteral("里程"), 1, col);
    Edit11 = amount("Edit11", 2);
    put(Edit11, QStringLiteral("重量单价"), 1, col, QStringLiteral("(元/Kg)"));
    Edit12 = amount("Edit12", 2);
    put(Edit12, QStringLiteral("吨位单价"), 1, col, QStringLiteral("(元/T)"));
    Edit13 = amount("Edit13", 2);
    put(Edit13, QStringLiteral("体积单价"), 1, col, QStringLiteral("(元/立方)"));
    Edit14 = amount("Edit14", 2);
    put(Edit14, QStringLiteral("件数单价"), 1, col, QStringLiteral("(元/件)"));
    col = 0;
    Edit15 = amount("Edit15", 0);
    put(Edit15, QStringLiteral("到货时限"), 2, col, QStringLiteral("(天)"));
    Edit16 = new QLineEdit;
    Edit16->setObjectName(QStringLiteral("Edit16"));
    g->addWidget(new QLabel(QStringLiteral("价格说明")), 2, col++, Qt::AlignRight);
    // 价格说明 spans 8 columns to the end of row 2.
    g->addWidget(Edit16, 2, col, 1, 8);
    frame->contentLayout->addWidget(Panel1);
    // Stays hidden until a row is clicked or 新增 is pressed; bbxiugaiClick refuses to write while
    // it is hidden.
    Panel1->hide();
    new EnterNavigator({Edit1, Edit2, Edit3, edit8, Check3, Edit9, Edit10, Edit11, Edit12, Edit13, Edit14, Edit15, Edit16},
                       nullptr, this);

    // Defaults of the workstation and the user.
    SetChoice(Edit1, ReadSystemParams(DM->programFolder()).shippingMode);
    Edit2->setText(FrmQdck->diqu);
    // The callback keeps branchName in step with any code that resolves to a branch name.
    FillBranchChoice(Edit9, [this](const QString &code) {
        const QString name = BranchName(code);
        if (!name.isEmpty())
            branchName = name;
    });
    branchName = FrmQdck->Filiale1;
    resize(980, 640);
    F_xz_thbjmx = this;
    // The route pick list writes the chosen place into edit8 by name.
    PickCallers::set(QStringLiteral("F_xz_thbjmx"), this);
}

TF_xz_thbjmx::~TF_xz_thbjmx() = default;

void TF_xz_thbjmx::setUpFor(const DataSet &list)
{
    // edita holds the target list's number; new lines are saved under it until a row click changes
    // it.
    edita = list.trimmed(QStringLiteral("报价表号"));
    // The title label changes only for customer lists; for partner lists it stays 同行报价明细.
    EA = PriceKind::eaOf(list.trimmed(QStringLiteral("类别")));
    setWindowTitle(list.trimmed(QStringLiteral("报价表名称")) + QStringLiteral("[") + edita + QStringLiteral("]"));
    if (EA == QStringLiteral("1"))
        Label4->setText(QStringLiteral("客户报价明细"));
    kehbm = list.trimmed(QStringLiteral("客户编码"));
    kehmc = list.trimmed(QStringLiteral("客户名称"));
    baojmc = list.trimmed(QStringLiteral("报价表名称"));
    // The load runs quiet, so the entry box stays hidden until the user clicks a row.
    LinesQuiet q(m_reading);
    CDS_SQL->open(QStringLiteral("select %1 from 报价明细 where 报价表号=? ORDER BY 省份, ID").arg(QString::fromUtf8(kPriceLineColumns)),
                  {edita});
    frame->setRowCommandsEnabled(CDS_SQL->recordCount() > 0);
}

void TF_xz_thbjmx::showLines()
{
    frame->setRowCommandsEnabled(CDS_SQL->recordCount() > 0);
}

void TF_xz_thbjmx::MainGridClick()
{
    // With no open data set or no current row, the box is hidden and both write commands are
    // disabled.
    if (!CDS_SQL->isOpen() || CDS_SQL->recNo() < 0) {
        Panel1->hide();
        frame->setCommandEnabled(QStringLiteral("bbxiugai"), false);
        frame->setCommandEnabled(QStringLiteral("bbSave"), false);
        return;
    }
    Panel1->show();
    frame->setCommandEnabled(QStringLiteral("bbxiugai"), true);
    frame->setCommandEnabled(QStringLiteral("bbSave"), true);
    // Taking the row's 报价表号 makes the next 保存 add its line to the clicked line's list. After a
    // query across lists, that can differ from the list that was opened.
    edita = CDS_SQL->trimmed(QStringLiteral("报价表号"));
    SetChoice(Edit1, CDS_SQL->trimmed(QStringLiteral("运输方式")));
    Edit3->setEditText(CDS_SQL->trimmed(QStringLiteral("省份")));
    Edit2->setText(CDS_SQL->trimmed(QStringLiteral("始发站")));
    edit8->setText(CDS_SQL->trimmed(QStringLiteral("目的站")));
    // 城市级别 "1" marks a first-tier city; any other value leaves Check3 clear.
    Check3->setChecked(CDS_SQL->trimmed(QStringLiteral("城市级别")) == QStringLiteral("1"));
    Edit10->setValue(CDS_SQL->number(QStringLiteral("里程")));
    Edit11->setValue(CDS_SQL->number(QStringLiteral("重量单价")));
    Edit12->setValue(CDS_SQL->number(QStringLiteral("吨位单价")));
    Edit13->setValue(CDS_SQL->number(QStringLiteral("体积单价")));
    Edit14->setValue(CDS_SQL->number(QStringLiteral("件数单价")));
    // 到货时限 is stored as text, so it is parsed back into the amount box.
    Edit15->setValue(AmountEdit::parse(CDS_SQL->trimmed(QStringLiteral("到货时限"))));
    Edit16->setText(CDS_SQL->trimmed(QStringLiteral("价格说明")));
    const QString code = CDS_SQL->trimmed(QStringLiteral("单位编码"));
    Edit9->setEditText(code);
    const QString name = BranchName(code);
    // The branch name is looked up from the code; if the lookup returns nothing, the stored 单位名称
    // is used instead.
    branchName = name.isEmpty() ? CDS_SQL->trimmed(QStringLiteral("单位名称")) : name;
}

void TF_xz_thbjmx::bbAddClick()
{
    // Clears the place and price fields for a new line. The transport mode and edita stay as they
    // are, so the line goes to the list currently targeted.
    Panel1->show();
    frame->setCommandEnabled(QStringLiteral("bbSave"), true);
    Edit3->setEditText(QString());
    edit8->clear();
    Edit15->clearValue();
    Edit16->clear();
    Edit2->setText(FrmQdck->diqu);
    Check3->setChecked(false);
    Edit9->setEditText(FrmQdck->Filiale1ID);
    branchName = FrmQdck->Filiale1;
    for (AmountEdit *a : {Edit10, Edit11, Edit12, Edit13, Edit14})
        a->setValue(0);
    Edit3->setFocus();
}

// Reads the header row with the lowest ID for the number. found stays false when none exists, and
// the code and names stay empty.
TF_xz_thbjmx::Header TF_xz_thbjmx::headerOf(const QString &number) const
{
    Header h;
    const RowSet rs = PartyDb().query(
        QStringLiteral("select 客户编码, 客户名称, 报价表名称 from 报价表 where 报价表号=? ORDER BY ID"), {number});
    if (rs.rows.isEmpty())
        return h;
    h.found = true;
    h.code = rs.rows[0][0].toString().trimmed();
    h.name = rs.rows[0][1].toString().trimmed();
    h.listName = rs.rows[0][2].toString().trimmed();
    return h;
}

namespace {
// Whole days as text, rounded: 2.5 becomes "3".
QString priceDays(const AmountEdit *e) { return QString::number(qRound64(e->value())); }
}

bool TF_xz_thbjmx::bbSaveClick()
{
    // Shows the message, moves focus to the offending field when one is given, and returns false.
    auto refuse = [this](const QString &text, QWidget *focus) {
        Msg::information(text, TitleInfo(), this);
        if (focus)
            focus->setFocus();
        return false;
    };
    // Origin and destination are required. The free texts must then be storable and the panel's
    // typed fields valid before anything is written.
    if (Edit2->text().trimmed().isEmpty())
        return refuse(QStringLiteral("始发站不能为空"), Edit2);
    if (edit8->text().trimmed().isEmpty())
        return refuse(QStringLiteral("目的站不能为空"), edit8);
    for (QWidget *w : {static_cast<QWidget *>(Edit2), static_cast<QWidget *>(edit8), static_cast<QWidget *>(Edit16)})
        if (!isStorableText(fieldText(w)))
            return refuse(kInvalidTextMessage, w);
    if (!checkTypedFields(Panel1, TitleInfo()))
        return false;
    // The branch code is the first five characters of the choice, trimmed: " AB12 Name" gives "
    // AB12", then "AB12".
    const QString code = Edit9->currentText().trimmed().left(5).trimmed();
    DbConnection &db = PartyDb();
    bool there = false;
    {
        // The line belongs to its target list: it carries that list's header,
        // taken first, so the list's delete at another workstation (its lines
        // with it) is waited out and leaves no line without a header.
        Transaction tx(db);
        // takeRows reports how many headers with that number it took. Zero means the list is gone,
        // and nothing is inserted or committed.
        there = db.takeRows(QStringLiteral("报价表"), QStringLiteral("报价表号=?"), {edita}) > 0;
        if (there) {
            // The customer code, customer name and list name are copied from the header rather
            // than from the values setUpFor kept, so they match the list as it is at save time.
            const Header h = headerOf(edita);
            db.exec(QStringLiteral("insert into 报价明细 (报价表号, 运输方式, 省份, 始发站, 目的站, 城市级别, 里程, 重量单价, "
                                   "吨位单价, 体积单价, 件数单价, 到货时限, 价格说明, 类别, 单位编码, 单位名称, 客户编码, "
                                   "客户名称, 报价表名称) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                    {edita, Stored(Edit1->currentText().trimmed()), Stored(Edit3->currentText().trimmed()),
                     Edit2->text().trimmed(), edit8->text().trimmed(),
                     Check3->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), Edit10->value(), Edit11->value(),
                     Edit12->value(), Edit13->value(), Edit14->value(), priceDays(Edit15),
                     Stored(Edit16->text().trimmed()), PriceKind::categoryOf(EA), Stored(code), Stored(branchName),
                     Stored(h.code), Stored(h.name), Stored(h.listName)});
            tx.commit();
        }
    }
    if (!there)
        return refuse(UiServices::rowGoneText(), nullptr);
    // After an insert the box hides and the lines reload quietly; showLines then refreshes the row
    // commands.
    Panel1->hide();
    {
        LinesQuiet q(m_reading);
        CDS_SQL->reopen();
    }
    showLines();
    return true;
}

bool TF_xz_thbjmx::bbxiugaiClick()
{
    // Only a line shown in the entry box is written: a hidden box holds no line.
    if (CDS_SQL->recNo() < 0 || Panel1->isHidden())
        return false;
    const QVariant id = CDS_SQL->value(QStringLiteral("ID"));
    for (QWidget *w : {static_cast<QWidget *>(Edit2), static_cast<QWidget *>(edit8), static_cast<QWidget *>(Edit16)})
        if (!isStorableText(fieldText(w))) {
            Msg::information(kInvalidTextMessage, TitleInfo(), this);
            return false;
        }
    if (!checkTypedFields(Panel1, TitleInfo()))
        return false;
    // The header is looked up by the row's own 报价表号, not by edita.
    const Header h = headerOf(CDS_SQL->trimmed(QStringLiteral("报价表号")));
    if (!h.found) {
        Msg::information(QStringLiteral("该报价表已被删除，不能保存报价明细！"), TitleInfo(), this);
        return false;
    }
    // The update leaves the line's list number, 类别 and branch fields as they are. Zero or several
    // matched rows count as failure, and that path reloads the grid as well.
    const int changed =
        PartyDb().exec(QStringLiteral("update 报价明细 set 运输方式=?, 省份=?, 始发站=?, 目的站=?, 城市级别=?, 里程=?, "
                                      "重量单价=?, 吨位单价=?, 体积单价=?, 件数单价=?, 到货时限=?, 价格说明=?, 客户编码=?, "
                                      "客户名称=?, 报价表名称=? where ID=?"),
                       {Stored(Edit1->currentText().trimmed()), Stored(Edit3->currentText().trimmed()),
                        Stored(Edit2->text().trimmed()), Stored(edit8->text().trimmed()),
                        Check3->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), Edit10->value(),
                        Edit11->value(), Edit12->value(), Edit13->value(), Edit14->value(), priceDays(Edit15),
                        Stored(Edit16->text().trimmed()), Stored(h.code), Stored(h.name), Stored(h.listName), id});
    if (changed != 1) {
        Msg::information(QStringLiteral("该记录已被删除，本次修改无效！"), TitleInfo(), this);
        LinesQuiet q(m_reading);
        CDS_SQL->reopen();
        showLines();
        return false;
    }
    {
        LinesQuiet q(m_reading);
        CDS_SQL->reopen();
        // The grid reloads quietly, and the cursor is then put back on the changed line by its ID.
        CDS_SQL->locate(QStringLiteral("ID"), id);
    }
    showLines();
    return true;
}

bool TF_xz_thbjmx::bbshanchuClick()
{
    if (CDS_SQL->recNo() < 0)
        return false;
    if (!Msg::question(QStringLiteral("请确认是否要删除"), TitleSystem(), this))
        return false;
    if (CDS_SQL->trimmed(QStringLiteral("ID")).isEmpty())
        return false;
    // removeLogged receives the list number and the log texts for its log row. Afterwards the row
    // commands and the entry box are refreshed for whatever row is current.
    const bool went = UiServices::removeLogged(*CDS_SQL, CDS_SQL->trimmed(QStringLiteral("报价表号")),
                                               QStringLiteral("删除报价表明细"), QStringLiteral("删除"), windowTitle());
    showLines();
    MainGridClick();
    return went;
}

bool TF_xz_thbjmx::bbchaxClick()
{
    SqlWhere w;
    // SqlWhere combines 省份, 始发站 and 目的站 by containment, 类别 derived from EA, and the branch scope
    // on 单位编码; Check2 adds first-tier cities only. The query is not limited to edita's list, so
    // the grid can show lines from several lists.
    w.contains(QStringLiteral("省份"), Edita3->currentText().trimmed())
        .contains(QStringLiteral("始发站"), Edita1->currentText().trimmed())
        .contains(QStringLiteral("目的站"), Edita2->currentText().trimmed())
        .equals(QStringLiteral("类别"), PriceKind::categoryOf(EA))
        .add(Edita4->clause(QStringLiteral("单位编码")));
    if (Check2->isChecked())
        w.equals(QStringLiteral("城市级别"), QStringLiteral("1"));
    bool rows = false;
    {
        // The query runs quiet, and MainGridClick then runs once for the current row it leaves.
        LinesQuiet q(m_reading);
        rows = frame->runQuery(QStringLiteral("select %1 from 报价明细").arg(QString::fromUtf8(kPriceLineColumns)) + w.text()
                                   + QStringLiteral(" ORDER BY 省份, ID"),
                               w.params());
    }
    MainGridClick();
    return rows;
}

void TF_xz_thbjmx::bbPrintClick()
{
    PrintList(QStringLiteral("公司"), QStringLiteral("报价明细"), QStringLiteral("报表名称:报价明细"), windowTitle(),
              CDS_SQL->model());
}

bool TF_xz_thbjmx::bbSaveAsClick()
{
    if (!UiServices::canExport())
        return false;
    // The file is named after the caption, which setUpFor sets to the list name and number. The
    // export is logged only after it succeeds.
    if (!UiServices::hooks().exportGrid(this, MainGrid->flatModel(), windowTitle() + QStringLiteral(".xlsx")))
        return false;
    UiServices::log(QString(), QStringLiteral("导出同行报价明细"), QStringLiteral("导出"), windowTitle());
    return true;
}

// The route pick list writes the chosen place into edit8, addressed by form and field name.
void TF_xz_thbjmx::routeButtonClick() { TF_xz_xianl::pick(QStringLiteral("F_xz_thbjmx.edit8"), this); }
