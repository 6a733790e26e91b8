/*
 * Opens the waybill entry form, either empty for a new waybill or filled from a stored one. For a
 * stored waybill, the trimmed number selects the 发货单 row and its 发货清单 lines. The form is then
 * created in the requested mode and filled between beginLoad and endLoad. Its stored-waybill
 * commands are wired, and it is shown modally and deleted. RowReader reads the RowSets by column
 * name and gives empty text or zero for a missing column or row.
 */
#include "waybill/zhidan_open.h"
#include "waybill/U_zhidan.h"
#include "platform/ui/amountedit.h"
#include "waybill/freight.h"
#include "waybill/zhidan_modify.h"
#include "shell/DM.h"
#include "shell/U_report.h"
#include "platform/ui/editors.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/msg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Holds a reference to the RowSet rather than a copy, so the RowSet must outlive the reader.
class RowReader {
public:
    explicit RowReader(const RowSet &rs, int row = 0) : m_rs(rs), m_row(row) {}
    QVariant value(const char *name) const
    {
        // A column name that is not in the result, or a row index outside it, yields an invalid
        // QVariant instead of failing, so the form field just gets empty text or 0.
        const int c = m_rs.column(QString::fromUtf8(name));
        if (c < 0 || m_row < 0 || m_row >= m_rs.rows.size())
            return QVariant();
        return m_rs.rows.at(m_row).at(c);
    }
    QString raw(const char *name) const
    {
        const QVariant v = value(name);
        // A SQL NULL becomes an empty string, and the value keeps its surrounding spaces.
        return v.isNull() ? QString() : v.toString();
    }
    QString text(const char *name) const { return raw(name).trimmed(); }
    // An invalid or non-numeric value converts to 0.
    double number(const char *name) const { return value(name).toDouble(); }

private:
    const RowSet &m_rs;
    int m_row;
};

} // namespace

void FillWaybillForm(TF_zhidan *f, const RowSet &waybill, const RowSet &goods)
{
    // Reads row 0 only; CreateStoredWaybillForm has already refused an empty result, so here the
    // row exists.
    const RowReader w(waybill);
    auto put = [](QWidget *field, const QString &text) { setFieldText(field, text); };
    // The stored amounts are shown as stored: the form's recomputation waits
    // until the whole waybill is in.
    f->beginLoad();
    // 1
    put(f->waybill, w.text("运单号"));
    put(f->huoh, w.text("货物编号"));
    put(f->shifz, w.text("始发站"));
    put(f->shouhwd, w.text("收货网点"));
    put(f->xianl, w.text("线路"));
    put(f->mudz, w.text("目的站"));
    // 2: overwritten by the delivering branch below
    put(f->mudwd, w.text("目的网点"));
    put(f->mudwd, w.text("提送网点"));
    // 3
    put(f->tuoyfs, w.text("托运方式"));
    put(f->tydate, w.text("托运日期"));
    // 4, 5
    put(f->Edit5, w.text("发货人"));
    put(f->Edit6, w.text("发货手机"));
    put(f->Edit7, w.text("发货单位"));
    put(f->Edit8, w.text("发货地址"));
    put(f->Edit11, w.text("发货电话"));
    put(f->Edit12, w.text("发货客户编号"));
    put(f->Edit13, w.text("收货人"));
    put(f->Edit14, w.text("收货手机"));
    put(f->Edit15, w.text("收货单位"));
    put(f->Edit16, w.text("收货地址"));
    put(f->Edit19, w.text("收货电话"));
    put(f->Edit20, w.text("收货客户编号"));
    // 6, 7: the goods summary the save writes
    f->sums.names = w.text("品名");
    f->sums.packings = w.text("包装");
    f->sums.quantity = w.number("总数量");
    f->sums.volume = w.number("总体积");
    f->sums.freight = w.number("总运费");
    f->sums.insured = w.number("保险金额");
    f->sums.premium = w.number("保险费");
    f->baozf->setValue(w.number("包装费"));
    f->songhf->setValue(w.number("送货费"));
    f->quhf->setValue(w.number("取货费"));
    // 8, 9
    put(f->fujsrx, w.text("附加项"));
    f->fujf->setValue(w.number("附加费"));
    f->feiyzj->setValue(w.number("运单总金额"));
    f->danmzje->setValue(w.number("单面总金额"));
    // 10
    put(f->jiffs, w.text("计费方式"));
    put(f->fukfs, w.text("付款方式"));
    put(f->tisfs, w.text("提货方式"));
    // 11: only ticks; 12: the stored amounts after the boxes
    if (w.number("现付") > 0)
        f->CheckBox1->setChecked(true);
    if (w.number("月结") > 0)
        f->CheckBox4->setChecked(true);
    if (w.number("回结") > 0)
        f->CheckBox3->setChecked(true);
    if (w.number("提付") > 0)
        f->CheckBox2->setChecked(true);
    f->xianf->setValue(w.number("现付"));
    f->tif->setValue(w.number("提付"));
    f->huidf->setValue(w.number("回结"));
    f->yuef->setValue(w.number("月结"));
    // 13, 14
    f->zhongzf->setValue(w.number("中转费"));
    f->paisf->setValue(w.number("派送费"));
    f->sijyf->setValue(w.number("司机运费"));
    f->bendce->setValue(w.number("本单差额"));
    f->bendpk->setValue(w.number("本单赔款"));
    f->daisk->setValue(w.number("代收货款"));
    put(f->fujcbx, w.text("附加成本项"));
    f->fujcb->setValue(w.number("附加成本"));
    f->maol->setValue(w.number("本单毛利"));
    // 15
    put(f->jiesbz, w.text("结算备注"));
    put(f->beiz, w.text("业务备注"));
    put(f->yewy, w.text("业务员"));
    put(f->zhidr, w.text("制单人"));
    put(f->banyy, w.text("搬运员"));
    put(f->yunssx, w.text("运输时限"));
    // 16: the receipt tick takes only an exact "1"; the transfer tick a trimmed one
    f->shdfs->setValue(int(w.number("送货单份数")));
    f->fpfs->setValue(int(w.number("发票份数")));
    if (w.raw("要求回单") == QLatin1String("1"))
        f->huidCBox->setChecked(true);
    put(f->huidbz, w.raw("回单备注"));
    if (w.text("中转标识") == QLatin1String("1"))
        f->zzcheck->setChecked(true);
    put(f->zzwd, w.text("中转网点"));
    put(f->zzbz, w.text("中转备注"));
    f->yongj->setValue(w.number("佣金"));
    put(f->fapdm, w.text("发票代码"));
    put(f->faphm, w.text("发票号码"));
    f->fapse->setValue(w.number("发票税额"));
    put(f->faprq, w.text("开票日期"));
    put(f->lingpry, w.text("领票人"));
    // 17: the delivering branch, name and code, last
    put(f->zhidr, w.text("制单人"));
    put(f->zdDate, w.text("制单日期"));
    put(f->shoukrq, w.text("收款日期"));
    put(f->mudwd, w.text("Filiale2N"));
    put(f->Edit1, w.text("Filiale2"));
    // 18
    put(f->chengyf, w.text("承运人名称"));
    put(f->chep, w.text("承运人车牌号"));
    put(f->facrq, w.text("发车日期"));
    put(f->zzdh, w.text("中转单号"));
    put(f->qiansr, w.text("回单签收人"));
    put(f->qianssj, w.text("签收日期"));
    put(f->qiansbz, w.text("签收备注"));
    put(f->zhengjh, w.text("签收人证件号"));

    // Goods lines only when there are one to three of them.
    const int lines = goods.rows.size();
    // With no goods lines or more than three, every line field stays empty, while the totals in
    // sums still come from the waybill row. For example, four stored lines show none.
    if (lines >= 1 && lines <= 3) {
        for (int i = 0; i < lines; ++i) {
            const RowReader g(goods, i);
            // Row i fills slot i, so with the ID ordering the oldest line lands in the first slot.
            put(f->pinm[i], g.raw("品名"));
            put(f->baoz[i], g.raw("包装"));
            f->jians[i]->setValue(g.number("数量"));
            f->tij[i]->setValue(g.number("体积"));
            f->zhongl[i]->setValue(g.number("重量"));
            f->feil[i]->setValue(g.number("单价"));
            f->yunf[i]->setValue(g.number("运费"));
            f->Baojje[i]->setValue(g.number("保额"));
            f->baoxf[i]->setValue(g.number("保价费"));
            // The line subtotal is computed rather than stored: 运费 120 plus 保价费 3 gives 123.
            f->xiaoj[i]->setValue(g.number("运费") + g.number("保价费"));
        }
    }
    f->endLoad();
}

TF_zhidan *CreateStoredWaybillForm(const QString &number, bool editable, QWidget *parent)
{
    DbConnection &db = DM->ADOAccess;
    // The trimmed number is used for both queries and for the not-found message, so padding from
    // the caller does not matter.
    const QString n = number.trimmed();
    const RowSet w = db.query(QStringLiteral("select * from 发货单 where 运单号=?"), {n});
    if (w.rows.isEmpty()) {
        Msg::information(QStringLiteral("运单 %1 不存在！").arg(n), QStringLiteral("提示信息"), parent);
        return nullptr;
    }
    const RowSet goods = db.query(QStringLiteral("select * from 发货清单 where 运单号=? ORDER BY ID"), {n});
    auto *f = new TF_zhidan(parent);
    // The mode is set before filling and wiring; the commands other than 货运单套打 are enabled
    // according to this mode.
    f->setMode(editable ? TF_zhidan::Mode::StoredEditable : TF_zhidan::Mode::StoredReadOnly);
    FillWaybillForm(f, w, goods);
    WireStoredWaybillCommands(f);
    return f;
}

bool OpenStoredWaybill(const QString &number, bool editable, QWidget *parent)
{
    // Returns true once the waybill exists, whatever the clerk then does in the form; false only
    // when no waybill has the number.
    TF_zhidan *f = CreateStoredWaybillForm(number, editable, parent);
    if (!f)
        return false;
    // Blocks until the form closes; the form is then deleted here, so no command may keep a
    // pointer to it.
    f->showModal();
    delete f;
    return true;
}

void OpenNewWaybill(QWidget *parent)
{
    // No fill happens here, but the same commands are wired; 入库 from this form offers the save
    // first.
    auto *f = new TF_zhidan(parent);
    f->setMode(TF_zhidan::Mode::New);
    WireStoredWaybillCommands(f);
    f->showModal();
    delete f;
}

// Edita is passed untrimmed; trimming happens in CreateStoredWaybillForm.
bool DClick() { return OpenStoredWaybill(F_report->Edita, true, nullptr); }
bool CYClick() { return OpenStoredWaybill(F_report->Edita, false, nullptr); }
