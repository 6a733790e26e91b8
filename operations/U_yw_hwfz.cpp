/*
 * A dialog that moves part of one stock row onto the trip being loaded. The loading window creates
 * it and calls fill with the current stock row, which shows the row read-only, keeps its ID and
 * resets the count to split. 确定 hands loading::split the trip, that ID, the shown stock quantity
 * and the count. An order-level refusal closes the dialog and passes the outcome to the loading
 * window. Any other failure keeps the dialog open with a message, and success closes it and has
 * the loading window reread its lists.
 */
#include "operations/U_yw_hwfz.h"
#include "operations/U_yw_pzzc.h"
#include "shell/DM.h"
#include "platform/db/dataset.h"
#include "platform/ui/msg.h"

#include <QLineEdit>
#include <QSpinBox>

QPointer<TF_yw_hwfz> F_yw_hwfz;

namespace {

// A quantity as the list shows it: whole pieces without decimals.
QString pieces(const QVariant &v)
{
    const QString t = v.toString().trimmed();
    bool ok = false;
    const double d = t.toDouble(&ok);
    // Numbers are written with up to 15 significant digits and no trailing zeros, so "12.000"
    // shows "12" and "3.50" shows "3.5"; text that is not a number shows as trimmed.
    return ok ? QString::number(d, 'g', 15) : t;
}

}

// m_loading is a QPointer, so bbOKClick can tell when the loading window has gone.
TF_yw_hwfz::TF_yw_hwfz(TF_yw_pzzc *loading) : EntryDialog(QStringLiteral("货物分装"), loading), m_loading(loading)
{
    setObjectName(QStringLiteral("F_yw_hwfz"));
    F_yw_hwfz = this;
    Edit1 = addLine(QStringLiteral("Edit1"), QStringLiteral("货运单号"), 0, 0);
    Edit2 = addLine(QStringLiteral("Edit2"), QStringLiteral("托运日期"), 0, 1);
    Edit3 = addLine(QStringLiteral("Edit3"), QStringLiteral("目的地"), 1, 0);
    Edit4 = addLine(QStringLiteral("Edit4"), QStringLiteral("品名"), 1, 1);
    edit5 = addLine(QStringLiteral("edit5"), QStringLiteral("包装"), 2, 0);
    edit6 = addLine(QStringLiteral("edit6"), QStringLiteral("总数量"), 2, 1);
    edit7 = addLine(QStringLiteral("edit7"), QStringLiteral("总重量"), 3, 0);
    edit8 = addLine(QStringLiteral("edit8"), QStringLiteral("总体积"), 3, 1);
    edit9 = addLine(QStringLiteral("edit9"), QStringLiteral("库存数量"), 4, 0);
    edit10 = addLine(QStringLiteral("edit10"), QStringLiteral("已发数量"), 4, 1);
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, edit5, edit6, edit7, edit8, edit9, edit10})
        e->setReadOnly(true);
    fzjs = new QSpinBox;
    fzjs->setObjectName(QStringLiteral("fzjs"));
    fzjs->setRange(0, 999999);
    place(fzjs, QStringLiteral("分装件数"), 5, 0);
    addButton(QStringLiteral("bbOK"), QStringLiteral("确定"), [this] { bbOKClick(); });
    addButton(QStringLiteral("bbCancel"), QStringLiteral("取消"), [this] { reject(); });
    setEnterOrder({fzjs});
}

void TF_yw_hwfz::fill(const DataSet &stock)
{
    // The row's ID is what split acts on; the shown fields are for reading only.
    m_stockId = stock.value(QStringLiteral("ID"));
    Edit1->setText(stock.trimmed(QStringLiteral("运单号")));
    Edit2->setText(stock.trimmed(QStringLiteral("托运日期")));
    Edit3->setText(stock.trimmed(QStringLiteral("目的站")));
    Edit4->setText(stock.trimmed(QStringLiteral("品名")));
    edit5->setText(stock.trimmed(QStringLiteral("包装")));
    edit6->setText(pieces(stock.value(QStringLiteral("总数量"))));
    edit7->setText(pieces(stock.value(QStringLiteral("总重量"))));
    edit8->setText(pieces(stock.value(QStringLiteral("总体积"))));
    edit9->setText(pieces(stock.value(QStringLiteral("库存数量"))));
    edit10->setText(pieces(stock.value(QStringLiteral("已发数量"))));
    // Each fill starts the split count at 0.
    fzjs->setValue(0);
    fzjs->setFocus();
}

bool TF_yw_hwfz::bbOKClick()
{
    // Without a loading window there is no trip to split onto, so nothing happens.
    if (!m_loading)
        return false;
    // The stock quantity is passed as the dialog shows it, parsed as a double; split itself
    // decides whether the count fits.
    const loading::SplitResult r = loading::split(DM->ADOAccess, m_loading->trip(), m_stockId,
                                                  edit9->text().trimmed().toDouble(), fzjs->value());
    if (loading::orderOutcome(r) != loading::Outcome::Done) {
        // The loading window says so and, for an order that left or went, closes.
        reject();
        // The dialog is rejected first, so the loading window's message and any close of its own
        // follow after this dialog is gone.
        m_loading->orderRefused(loading::orderOutcome(r));
        return false;
    }
    if (r != loading::SplitResult::Done) {
        // Too many pieces is refused with focus back on the count so it can be corrected; other
        // split failures only show their message.
        if (r == loading::SplitResult::TooMany)
            refuse(loading::splitMessage(r), fzjs, QStringLiteral("提示信息"));
        else
            Msg::information(loading::splitMessage(r), QStringLiteral("提示信息"), this);
        return false;
    }
    // The dialog closes before the loading window rereads its lists.
    accept();
    m_loading->afterSplit();
    return true;
}
