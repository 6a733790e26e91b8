/*
 * Builds the customer editor on top of PartyEditor. It creates the customer-only widgets, lays
 * them out on the editor's two pages and maps each one to its column through m_fields, alongside
 * the shared name, code, short name, date, recorder and branch fields. The overrides supply what
 * the shared flow lacks: the defaults for a new customer, the customer checks, the extra columns
 * written on add or change, and the project and credit flags read back from a row. The static
 * openings build one editor per call and hand the work to showModal, runChange or runView.
 */
#include "customers/U_dw_newkh.h"
#include "shell/U_Qdck.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <cmath>

// Set to each editor as it is built; the QPointer becomes null once that editor is destroyed.
QPointer<TF_dw_newkh> F_dw_newkh;

namespace {
QLineEdit *newkhLine(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromUtf8(name));
    return e;
}
// Every choice is a ComboEdit; an editable one also accepts text that is not in its list.
QComboBox *newkhChoice(const char *name, const QStringList &items, bool editable)
{
    auto *c = new ComboEdit;
    c->setObjectName(QString::fromUtf8(name));
    c->setEditable(editable);
    c->addItems(items);
    return c;
}
const QString kProxy = QStringLiteral("委托人");
} // namespace

TF_dw_newkh::TF_dw_newkh(QWidget *parent) : PartyEditor(PartyKind::customers(), QStringLiteral("客户档案"), parent)
{
    setObjectName(QStringLiteral("F_dw_newkh"));
    dizhi = newkhLine("dizhi");
    ckdz = newkhLine("ckdz");
    youb = newkhLine("youb");
    dianh = newkhLine("dianh");
    chuanz = newkhLine("chuanz");
    tishi = newkhLine("tishi");
    shic = newkhLine("shic");
    jyhw = newkhLine("jyhw");
    ysp = newkhLine("ysp");
    city = newkhLine("city");
    htbh = newkhLine("htbh");
    // The editable lookups start with empty text rather than their first item, and khlx with no
    // selection, so the form opens without those choices made.
    fukfs = newkhChoice("fukfs", LookupNames(QStringLiteral("付款方式")), true);
    fukfs->setEditText(QString());
    hezfs = newkhChoice("hezfs", {QStringLiteral("发货人"), QStringLiteral("收货人"), QStringLiteral("收发皆是"),
                             QStringLiteral("其他")}, false);
    qyxz = newkhChoice("qyxz", {QStringLiteral("民营"), QStringLiteral("国营"), QStringLiteral("外资"), QStringLiteral("合资"),
                           QStringLiteral("其他")}, false);
    hylx = newkhChoice("hylx", LookupNames(QStringLiteral("行业类型")), true);
    hylx->setEditText(QString());
    khlx = newkhChoice("khlx", LookupNames(QStringLiteral("客户类型")), false);
    khlx->setCurrentIndex(-1);
    xmkh = new QCheckBox(QStringLiteral("项目客户"));
    xmkh->setObjectName(QStringLiteral("xmkh"));

    auto *g1 = new QGridLayout(page1);
    int i = 0;
    for (auto [label, field] : QList<QPair<const char *, QWidget *>>{
             {"客户名称", Edit1}, {"客户编码", edit3}, {"客户简称", shortField}, {"办公地址", dizhi},
             {"提货地址", ckdz}, {"付款方式", fukfs}, {"邮政编码", youb}, {"电话", dianh}, {"传真", chuanz},
             {"合作方式", hezfs}, {"企业性质", qyxz}, {"行业", hylx}, {"客户类型", khlx}, {"市场人员", shic},
             {"经营产品", jyhw}, {"运输物品", ysp}, {"所在城市", city}, {"合同编号", htbh}, {"合作日期", dateField},
             {"记录人", recorder}, {"操作单位", branchField}, {"重要提示", tishi}})
        put(g1, i++, 3, QString::fromUtf8(label), field);
    // The project box goes into the cell after the last pair: with 22 pairs i ends at 22, giving
    // row 22/3 = 7 and column (22%3)*2+1 = 3.
    g1->addWidget(xmkh, i / 3, (i % 3) * 2 + 1);
    g1->setRowStretch(g1->rowCount(), 1);

    khyh = newkhLine("khyh");
    khm = newkhLine("khm");
    zhangh = newkhLine("zhangh");
    shuih = newkhLine("shuih");
    qsr = newkhLine("qsr");
    jsr = newkhLine("jsr");
    // The settlement start and end days take digits only.
    MakeDigitsOnly(qsr);
    MakeDigitsOnly(jsr);
    auto *g2 = new QGridLayout(page2);
    i = 0;
    for (auto [label, field] : QList<QPair<const char *, QWidget *>>{
             {"开户银行", khyh}, {"开户名", khm}, {"银行帐号", zhangh}, {"税号", shuih}, {"结算日  从", qsr},
             {"日至", jsr}})
        put(g2, i++, 2, QString::fromUtf8(label), field);
    xinyong = new QCheckBox(QStringLiteral("是否启用信用额度"));
    xinyong->setObjectName(QStringLiteral("xinyong"));
    xyed = new AmountEdit(2);
    xyed->setObjectName(QStringLiteral("xyed"));
    xyed->setValue(0);
    xyed->setEnabled(false);
    // Unticking credit disables the amount and sets it back to 0.
    connect(xinyong, &QCheckBox::toggled, this, [this](bool on) {
        xyed->setEnabled(on);
        if (!on)
            xyed->setValue(0);
    });
    // The credit and portal settings exist but are not shown.
    for (QWidget *w : {static_cast<QWidget *>(xinyong), static_cast<QWidget *>(xyed),
                       static_cast<QWidget *>(portalBox), static_cast<QWidget *>(passwordField)}) {
        g2->addWidget(w, g2->rowCount(), 1);
        w->hide();
    }
    g2->setRowStretch(g2->rowCount(), 1);

    // Pairs each widget with its column. The project flag, credit flag, credit amount, date and
    // recorder are not listed here; extraValues writes the project and credit values itself.
    m_fields = {{edit3, QStringLiteral("客户编码")},   {Edit1, QStringLiteral("客户名称")},
                {shortField, QStringLiteral("客户简称")}, {dizhi, QStringLiteral("客户地址")},
                {ckdz, QStringLiteral("仓库地址")},    {fukfs, QStringLiteral("付款方式")},
                {youb, QStringLiteral("邮政编码")},    {dianh, QStringLiteral("电话")},
                {chuanz, QStringLiteral("传真")},      {hezfs, QStringLiteral("合作方式")},
                {tishi, QStringLiteral("重要提示")},   {qyxz, QStringLiteral("企业性质")},
                {hylx, QStringLiteral("行业类型")},    {khlx, QStringLiteral("客户类型")},
                {shic, QStringLiteral("市场人员")},    {jyhw, QStringLiteral("经营产品")},
                {ysp, QStringLiteral("运输物品")},     {city, QStringLiteral("所在城市")},
                {htbh, QStringLiteral("合同编号")},    {branchField, QStringLiteral("操作单位")},
                {khyh, QStringLiteral("开户银行")},    {khm, QStringLiteral("开户名")},
                {zhangh, QStringLiteral("帐号")},      {shuih, QStringLiteral("税号")},
                {qsr, QStringLiteral("起始日")},       {jsr, QStringLiteral("结束日")}};

    // The Enter order on the first page differs from the layout order; the second page has its own
    // EnterNavigator over the bank and settlement fields, the hidden amount among them.
    setEnterOrder({Edit1, fukfs, edit3, dizhi, ckdz, youb, dianh, chuanz, hezfs, tishi, branchField, shortField, city,
                   khlx, qyxz, hylx, htbh, shic, jyhw, dateField, ysp});
    new EnterNavigator({khyh, khm, zhangh, shuih, xyed, qsr, jsr}, zhangh, this);
    F_dw_newkh = this;
}

// Resets the shared fields, then applies the customer defaults: 委托人 as cooperation, the first
// enterprise kind, no customer type, project and credit off, and an amount of 0.
void TF_dw_newkh::bbAddClick()
{
    resetCommon();
    setFieldText(hezfs, kProxy);
    qyxz->setCurrentIndex(0);
    khlx->setCurrentIndex(-1);
    xmkh->setChecked(false);
    xinyong->setChecked(false);
    xyed->setValue(0);
}

// Checks the name, then the code, then the credit rules. The amount is compared in cents after
// rounding: 0.004 gives llround(0.4) = 0 and is refused, while 0.01 gives 1 and passes. Credit
// also needs 委托人 as cooperation; these two refusals name no field to focus.
bool TF_dw_newkh::checkFields()
{
    if (Edit1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("客户名称不能为空！"), Edit1, TitleSystem());
    if (edit3->text().trimmed().isEmpty())
        return refuse(QStringLiteral("客户编码不能为空！"), edit3, TitleSystem());
    if (xinyong->isChecked() && std::llround(xyed->value() * 100) == 0)
        return refuse(QStringLiteral("启用信用额度后必须输入信用额度！"), nullptr, TitleSystem());
    if (xinyong->isChecked() && hezfs->currentText() != kProxy)
        return refuse(QStringLiteral("合作方式必须为委托人才能启用信用额度！"), nullptr, TitleSystem());
    return true;
}

// Adds the columns the shared save lacks: the project and credit flags as 1 or 0, the amount only
// when credit is on (0.0 otherwise), and ServerClock's timestamp. An add also writes the recorder
// and a zero balance; a change writes the branch name instead.
QList<QPair<QString, QVariant>> TF_dw_newkh::extraValues(bool add) const
{
    const bool credit = xinyong->isChecked();
    QList<QPair<QString, QVariant>> v{
        {QStringLiteral("项目客户"), xmkh->isChecked() ? 1 : 0},
        {QStringLiteral("启用信用度"), credit ? 1 : 0},
        {QStringLiteral("信用额度"), credit ? xyed->value() : 0.0},
        {QStringLiteral("记录时间"), ServerClock::timestamp()},
    };
    if (add) {
        v.append({QStringLiteral("记录人"), Stored(recorder->text().trimmed())});
        v.append({QStringLiteral("帐户余额"), 0.0});
    } else {
        v.append({QStringLiteral("单位名称"), Stored(branchName->text().trimmed())});
    }
    return v;
}

// A flag reads as ticked only when it equals 1; any other value, null included, reads as unticked.
// The amount is set after the tick, so the toggled handler's zeroing cannot overwrite it.
void TF_dw_newkh::fillExtra(const DataSet &row)
{
    xmkh->setChecked(row.value(QStringLiteral("项目客户")).toInt() == 1);
    const bool credit = row.value(QStringLiteral("启用信用度")).toInt() == 1;
    xinyong->setChecked(credit);
    xyed->setValue(credit ? row.number(QStringLiteral("信用额度")) : 0.0);
}

void TF_dw_newkh::openAdd(QWidget *parent)
{
    TF_dw_newkh dlg(parent);
    dlg.showModal();
}

// Returns what runChange reports to its caller.
bool TF_dw_newkh::openChange(const QString &code, const QString &tag, QObject *host, QWidget *parent)
{
    TF_dw_newkh dlg(parent);
    return dlg.runChange(code, tag, host, parent);
}

void TF_dw_newkh::openView(const QString &code, QWidget *parent)
{
    TF_dw_newkh dlg(parent);
    dlg.runView(code);
}
