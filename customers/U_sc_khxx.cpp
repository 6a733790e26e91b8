/*
 * A modal customer picker. The upper grid lists customers filtered by code, a chosen text column,
 * 合作方式 and branch. The lower grid shows the contacts of the current customer and is reloaded as
 * that row changes. Selecting builds a PickedCustomer from both current rows, hands it to the
 * callback stored by setReceiver, and closes the dialog. pick() is the entry point: it builds the
 * dialog on the stack, sets F_sc_khxx, the tag and the receiver, then runs it modally.
 */
#include "customers/U_sc_khxx.h"
#include "customers/U_dw_khsz.h"
#include "customers/U_dw_newkh.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QComboBox>
#include <QLineEdit>

QPointer<TF_sc_khxx> F_sc_khxx;

namespace {
// current() reads 客户编码, 客户名称, 客户简称, 客户地址, 电话 and 传真 from these rows, so each of them must stay in
// this select.
const char *const kPickerSelect = "select ID,客户编码,所在城市,客户名称,客户简称,付款方式,电话,传真,合作方式,企业性质,行业类型,"
                            "客户类型,帐户余额,信用额度,项目客户,客户地址,启用信用度,仓库地址 from 客户";
}

TF_sc_khxx::TF_sc_khxx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_sc_khxx"));
    setWindowTitle(QStringLiteral("选择客户"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("客户"));

    frame->addCommand(QStringLiteral("bbSelect"), QStringLiteral("选择"), [this] { bbSelectClick(); });
    frame->addEditCommands({QStringLiteral("bbAdd"), QStringLiteral("添加"), [this] { bbAddClick(); }},
                           {QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); }},
                           {QStringLiteral("bbshanchu"), QStringLiteral("删除"), [this] { bbshanchuClick(); }});
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addRefresh();
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit();
    // These commands act on the current customer, and they start disabled.
    frame->setRowCommands({QStringLiteral("bbSelect"), QStringLiteral("bbxiugai"), QStringLiteral("bbshanchu"),
                           QStringLiteral("bbshuaxin")},
                          true);
    frame->setRowCommandsEnabled(false);
    // A double click on a customer row runs bbSelect.
    frame->setDoubleClickCommand(QStringLiteral("bbSelect"));

    frame->titleLabel->setText(QStringLiteral("选择客户"));
    Edit1 = frame->addText(QStringLiteral("Edit1"), QStringLiteral("编码"));
    Edit2 = frame->addFieldChooser(QStringLiteral("Edit2"),
                                   {{QStringLiteral("客户名称"), QStringLiteral("客户名称")},
                                    {QStringLiteral("电话"), QStringLiteral("电话")},
                                    {QStringLiteral("客户简称"), QStringLiteral("客户简称")}},
                                   QStringLiteral("客户名称"));
    Edit3 = frame->addText(QStringLiteral("Edit3"), QString());
    edit4 = frame->addChoice(QStringLiteral("edit4"), QStringLiteral("合作方式"),
                             {QString(), QStringLiteral("委托人"), QStringLiteral("收货人")});
    edit5 = frame->addBranchScope(QStringLiteral("edit5"), QStringLiteral("Check1"));
    frame->filterBreak();
    new EnterNavigator({Edit1, Edit2->combo, Edit3, edit4, edit5->code}, Edit1, this);

    QList<GridColumn> cols;
    for (const char *c : {"客户编码", "所在城市", "客户名称", "客户地址", "付款方式", "电话", "传真", "合作方式", "企业性质",
                          "行业类型", "客户类型"})
        cols << GridColumn::text(QString::fromUtf8(c));
    cols << GridColumn::check(QStringLiteral("项目客户"));
    MainGrid->setColumns(cols);
    MainGrid->setAlternateColour(QColor(219, 236, 247));

    // The code and name are read through lambdas at call time, so the contacts part always sees
    // the customer current at that moment.
    contacts = new ContactsPart(PartyKind::customers(), this, QStringLiteral("F_sc_khxx"),
                                [this] { return CDS_SQL->trimmed(QStringLiteral("客户编码")); },
                                [this] { return CDS_SQL->trimmed(QStringLiteral("客户名称")); });
    CDS_SQL1 = contacts->rows;
    MainGrid1 = contacts->grid;
    MainGrid1->setMaximumHeight(180);
    // A double click on a contact picks with that contact.
    disconnect(MainGrid1, &DataGrid::rowDoubleClicked, contacts, nullptr);
    connect(MainGrid1, &DataGrid::rowDoubleClicked, this, [this] { frame->run(QStringLiteral("bbSelect")); });
    frame->contentLayout->addWidget(MainGrid1);
    // Loads the contacts of the current customer, or closes them when the list is closed or has no
    // current row. The contact grid is disabled when no contacts are loaded.
    auto follow = [this] {
        if (CDS_SQL->isOpen() && CDS_SQL->recNo() >= 0)
            contacts->load(CDS_SQL->trimmed(QStringLiteral("客户编码")));
        else
            contacts->close();
        MainGrid1->setEnabled(CDS_SQL1->recordCount() > 0);
    };
    // New rows come with their current row: a reset needs following only
    // when the list was closed.
    connect(CDS_SQL, &DataSet::currentChanged, this, follow);
    connect(CDS_SQL, &DataSet::reset, this, [this, follow] {
        if (!CDS_SQL->isOpen())
            follow();
    });
    resize(1000, 600);
}

void TF_sc_khxx::setReceiver(QObject *receiver, CustomerPicker::Callback onPick)
{
    m_receiver = receiver;
    m_onPick = std::move(onPick);
}

void TF_sc_khxx::pick(const QString &tag, QPointer<QObject> receiver, CustomerPicker::Callback onPick,
                      QWidget *parent)
{
    TF_sc_khxx dlg(parent);
    // F_sc_khxx points at a stack object. As a QPointer, it becomes null when dlg is destroyed at
    // the end of this call.
    F_sc_khxx = &dlg;
    dlg.Edita = tag;
    dlg.setReceiver(receiver, std::move(onPick));
    Modal::exec(&dlg);
}

bool TF_sc_khxx::bbchaxClick()
{
    // Each filter takes the trimmed text of its field. The branch clause from edit5 is matched on
    // 操作单位.
    SqlWhere where;
    where.contains(QStringLiteral("合作方式"), edit4->currentText().trimmed())
        .contains(QStringLiteral("客户编码"), Edit1->text().trimmed())
        .contains(Edit2->column(), Edit3->text().trimmed())
        .add(edit5->clause(QStringLiteral("操作单位")));
    return frame->runQuery(QString::fromUtf8(kPickerSelect) + where.text() + QStringLiteral(" ORDER BY 客户编码"),
                           where.params());
}

// With no current customer, every field is left empty. Contact, mobile and postcode are filled
// only when the contact list is open and has a current row.
PickedCustomer TF_sc_khxx::current() const
{
    PickedCustomer c;
    if (CDS_SQL->recNo() < 0)
        return c;
    c.code = CDS_SQL->trimmed(QStringLiteral("客户编码"));
    c.name = CDS_SQL->trimmed(QStringLiteral("客户名称"));
    c.shortName = CDS_SQL->trimmed(QStringLiteral("客户简称"));
    c.address = CDS_SQL->trimmed(QStringLiteral("客户地址"));
    c.phone = CDS_SQL->trimmed(QStringLiteral("电话"));
    c.fax = CDS_SQL->trimmed(QStringLiteral("传真"));
    if (CDS_SQL1->isOpen() && CDS_SQL1->recNo() >= 0) {
        c.contact = CDS_SQL1->trimmed(QStringLiteral("联系人"));
        c.mobile = CDS_SQL1->trimmed(QStringLiteral("手机"));
        c.postcode = CDS_SQL1->trimmed(QStringLiteral("邮编"));
    }
    return c;
}

void TF_sc_khxx::bbSelectClick()
{
    if (!CDS_SQL->isOpen() || CDS_SQL->recNo() < 0)
        return;
    // The pick is read before accept() so that both current rows are still in place.
    const PickedCustomer c = current();
    const QString tag = Edita.trimmed();
    // "F_dw_khrz" and tags the picker does not serve get nothing; a caller
    // closed meanwhile is left alone.
    if (tag != QStringLiteral("F_dw_khrz") && CustomerPicker::serves(tag) && m_receiver && m_onPick)
        m_onPick(c);
    // The dialog closes even when no callback was run.
    accept();
}

void TF_sc_khxx::bbAddClick() { TF_dw_newkh::openAdd(this); }

void TF_sc_khxx::bbxiugaiClick()
{
    // A customer can be changed only when there is a current row and its 客户编码 is not empty.
    const QString code = CDS_SQL->trimmed(QStringLiteral("客户编码"));
    if (CDS_SQL->recNo() < 0 || code.isEmpty())
        return;
    TF_dw_newkh::openChange(code, QStringLiteral("F_sc_khxx"), this, this);
}

void TF_sc_khxx::bbshanchuClick() { DeleteCurrentParty(PartyKind::customers(), frame, CDS_SQL, this); }

// After TF_dw_newkh saves a customer, CDS_SQL is reopened through ReopenKeeping with the saved
// code and the 客户编码 column.
void TF_sc_khxx::partySaved(const QString &code) { ReopenKeeping(CDS_SQL, QStringLiteral("客户编码"), code); }
