/*
 * Builds the partner editor on PartyEditor in the same way as the customer editor: partner widgets
 * laid out on two pages, the column map in m_fields, and overrides for the reset, the checks and
 * the extra columns. Unlike the customer editor, it has no credit or project settings, it requires
 * a short name, and a change writes no extra columns. The static openings build one editor per
 * call and pass it to showModal, runChange or runView.
 */
#include "customers/U_dw_newth.h"
#include "shell/U_Qdck.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

// Set to each partner editor as it is built; it becomes null once that editor is destroyed.
QPointer<TF_dw_newth> F_dw_newth;

namespace {
QLineEdit *newthLine(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromUtf8(name));
    return e;
}
QComboBox *newthChoice(const char *name, const QStringList &items, bool editable)
{
    auto *c = new ComboEdit;
    c->setObjectName(QString::fromUtf8(name));
    c->setEditable(editable);
    c->addItems(items);
    return c;
}
} // namespace

TF_dw_newth::TF_dw_newth(QWidget *parent) : PartyEditor(PartyKind::partners(), QStringLiteral("同行档案"), parent)
{
    setObjectName(QStringLiteral("F_dw_newth"));
    // 合作方式 is a fixed choice of two. 付款方式 offers three choices but accepts other text and starts
    // empty, and 同行类型 starts with no selection.
    hezfs = newthChoice("hezfs", {QStringLiteral("委托方"), QStringLiteral("派送方")}, false);
    thlx = newthChoice("thlx", LookupNames(QStringLiteral("同行类型")), false);
    thlx->setCurrentIndex(-1);
    fukfs = newthChoice("fukfs", {QStringLiteral("现付"), QStringLiteral("月结"), QStringLiteral("回结")}, true);
    fukfs->setEditText(QString());
    dianh = newthLine("dianh");
    chuanz = newthLine("chuanz");
    youb = newthLine("youb");
    city = newthLine("city");
    zerr = newthLine("zerr");
    dizhi = newthLine("dizhi");
    htbh = newthLine("htbh");
    thdz = newthLine("thdz");
    beiz = newthLine("beiz");
    auto *g1 = new QGridLayout(page1);
    int i = 0;
    // There are 18 pairs at three per row, which make six full rows on the first page.
    for (auto [label, field] : QList<QPair<const char *, QWidget *>>{
             {"同行名称", Edit1}, {"同行编码", edit2}, {"合作方式", hezfs}, {"同行类型", thlx}, {"付款方式", fukfs},
             {"办公电话", dianh}, {"传真", chuanz}, {"邮编", youb}, {"同行简称", shortField}, {"所在城市", city},
             {"责任人", zerr}, {"办公地址", dizhi}, {"合同号", htbh}, {"提货地址", thdz}, {"备注信息", beiz},
             {"合作日期", dateField}, {"操作单位", branchField}, {"操作人", recorder}})
        put(g1, i++, 3, QString::fromUtf8(label), field);
    g1->setRowStretch(g1->rowCount(), 1);

    khyh = newthLine("khyh");
    khm = newthLine("khm");
    zhangh = newthLine("zhangh");
    shuih = newthLine("shuih");
    qsr = newthLine("qsr");
    jsr = newthLine("jsr");
    MakeDigitsOnly(qsr);
    MakeDigitsOnly(jsr);
    auto *g2 = new QGridLayout(page2);
    i = 0;
    for (auto [label, field] : QList<QPair<const char *, QWidget *>>{
             {"开户银行", khyh}, {"开户名", khm}, {"银行帐号", zhangh}, {"税号", shuih}, {"结算日  从", qsr},
             {"日至", jsr}})
        put(g2, i++, 2, QString::fromUtf8(label), field);
    // Only the portal settings are added here and hidden; this editor has no credit widgets.
    for (QWidget *w : {static_cast<QWidget *>(portalBox), static_cast<QWidget *>(passwordField)}) {
        g2->addWidget(w, g2->rowCount(), 1);
        w->hide();
    }
    g2->setRowStretch(g2->rowCount(), 1);

    // The date and recorder are not mapped here; extraValues writes the recorder as 操作人, and only
    // on add.
    m_fields = {{edit2, QStringLiteral("同行编码")},   {Edit1, QStringLiteral("同行名称")},
                {shortField, QStringLiteral("同行简称")}, {hezfs, QStringLiteral("合作方式")},
                {thlx, QStringLiteral("同行类型")},    {fukfs, QStringLiteral("付款方式")},
                {dianh, QStringLiteral("办公电话")},   {chuanz, QStringLiteral("传真")},
                {youb, QStringLiteral("邮编")},        {city, QStringLiteral("所在城市")},
                {zerr, QStringLiteral("责任人")},      {dizhi, QStringLiteral("同行地址")},
                {thdz, QStringLiteral("提货地址")},    {htbh, QStringLiteral("合同号")},
                {beiz, QStringLiteral("备注")},        {branchField, QStringLiteral("操作单位")},
                {khyh, QStringLiteral("开户银行")},    {khm, QStringLiteral("开户名")},
                {zhangh, QStringLiteral("银行帐号")},  {shuih, QStringLiteral("税号")},
                {qsr, QStringLiteral("起始日")},       {jsr, QStringLiteral("结束日")}};
    // Enter walks the first page in layout order except for 操作人, which is left out; the bank and
    // settlement fields have their own navigator.
    setEnterOrder({Edit1, edit2, hezfs, thlx, fukfs, dianh, chuanz, youb, shortField, city, zerr, dizhi, htbh, thdz,
                   beiz, dateField, branchField});
    new EnterNavigator({khyh, khm, zhangh, shuih, qsr, jsr}, khyh, this);
    F_dw_newth = this;
}

// Resets the shared fields, then selects the first cooperation choice and clears the partner type.
void TF_dw_newth::bbAddClick()
{
    resetCommon();
    hezfs->setCurrentIndex(0);
    thlx->setCurrentIndex(-1);
}

// Requires the name, the code and the short name, in that order; each refusal focuses the empty
// field.
bool TF_dw_newth::checkFields()
{
    if (Edit1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("同行名称不能为空！"), Edit1, TitleSystem());
    if (edit2->text().trimmed().isEmpty())
        return refuse(QStringLiteral("同行编码不能为空！"), edit2, TitleSystem());
    if (shortField->text().trimmed().isEmpty())
        return refuse(QStringLiteral("同行简称不能为空！"), shortField, TitleSystem());
    return true;
}

QList<QPair<QString, QVariant>> TF_dw_newth::extraValues(bool add) const
{
    // 单位名称 and 操作人 are those of the partner's first save; 帐户余额 only
    // the top-up changes.
    if (add)
        return {{QStringLiteral("操作人"), Stored(recorder->text().trimmed())}};
    return {};
}

void TF_dw_newth::openAdd(QWidget *parent)
{
    TF_dw_newth dlg(parent);
    dlg.showModal();
}

// Returns what runChange reports to its caller.
bool TF_dw_newth::openChange(const QString &code, const QString &tag, QObject *host, QWidget *parent)
{
    TF_dw_newth dlg(parent);
    return dlg.runChange(code, tag, host, parent);
}

void TF_dw_newth::openView(const QString &code, QWidget *parent)
{
    TF_dw_newth dlg(parent);
    dlg.runView(code);
}
