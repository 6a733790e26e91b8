// What the waybill register does through the entry form: the opening of a
// stored waybill (every group of fields, read-only and editable), the modify
// with its guard and transaction, stock-in, the audits and the form print;
// and the register and the form under the keyboard alone.
#include "zdlistfixture.h"
#include "support/halfdate.h"
#include "waybill/U_zhidan.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/dropdownlist.h"
#include "waybill/zhidan_modify.h"
#include "waybill/zhidan_open.h"
#include "platform/report/engine.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>

using namespace zdlisttest;

using Check = std::function<QString(TF_zhidan *)>;

namespace {

// QString::number uses its shortest general form, so a stored 12.0 reads "12", 1.5 reads "1.5" and
// 5000.0 reads "5000". That is why the expected strings in storedWaybill carry no trailing zeros.
QString num(double v) { return QString::number(v); }
QString text(QWidget *w) { return fieldText(w); }
// Rows for 现付, 提付, 回结 and 月结 join this flag with the amount, so both parts are checked at once.
// For example, 现付 ticked with 55 reads "1"+"55" = "155", and 回结 unticked with 0 reads "00".
QString ticked(QCheckBox *b) { return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

// One stored column, the value it holds, and where the opening shows it.
struct Shown {
    // A UTF-8 column name of 发货单. Callers turn it into a QString with QString::fromUtf8 before
    // inserting or reporting it.
    const char *column;
    // The value written into that column of the stored waybill before the form opens.
    QVariant stored;
    // Reads the value back from the opened form. Null for a column that is stored but not
    // compared, such as 目的网点 and 提送网点.
    Check shown;
    // What the reader must return, compared with "column=" in front so that a failure names the
    // column.
    QString expected;
};

// Every column the opening loads, each with a value of its own.
QList<Shown> storedWaybill()
{
    // A few values test how the load treats text. "广州 " must come back trimmed. " 签字盖章" is read
    // with huidbz->text() and keeps its leading space. "1 " must still tick zzcheck. "O'Brien"
    // must arrive with its quote intact.
    return {
        {"运单号", "YD001", [](TF_zhidan *f) { return text(f->waybill); }, "YD001"},
        {"货物编号", "HH-9", [](TF_zhidan *f) { return text(f->huoh); }, "HH-9"},
        {"始发站", "广州 ", [](TF_zhidan *f) { return text(f->shifz); }, "广州"},
        {"收货网点", "恒途物流", [](TF_zhidan *f) { return text(f->shouhwd); }, "恒途物流"},
        {"线路", "华南线", [](TF_zhidan *f) { return text(f->xianl); }, "华南线"},
        {"目的站", "上海", [](TF_zhidan *f) { return text(f->mudz); }, "上海"},
        {"目的网点", "网点AC", nullptr, ""},
        {"提送网点", "网点ABC", nullptr, ""},
        {"托运方式", "汽运", [](TF_zhidan *f) { return text(f->tuoyfs); }, "汽运"},
        {"托运日期", "2025-03-01", [](TF_zhidan *f) { return text(f->tydate); }, "2025-03-01"},
        {"发货人", "张三", [](TF_zhidan *f) { return text(f->Edit5); }, "张三"},
        {"发货手机", "13900000001", [](TF_zhidan *f) { return text(f->Edit6); }, "13900000001"},
        {"发货单位", "广州五金", [](TF_zhidan *f) { return text(f->Edit7); }, "广州五金"},
        {"发货地址", "广州路1号", [](TF_zhidan *f) { return text(f->Edit8); }, "广州路1号"},
        {"发货电话", "020-1111", [](TF_zhidan *f) { return text(f->Edit11); }, "020-1111"},
        {"发货客户编号", "K01", [](TF_zhidan *f) { return text(f->Edit12); }, "K01"},
        {"收货人", "O'Brien", [](TF_zhidan *f) { return text(f->Edit13); }, "O'Brien"},
        {"收货手机", "13900000002", [](TF_zhidan *f) { return text(f->Edit14); }, "13900000002"},
        {"收货单位", "上海机电", [](TF_zhidan *f) { return text(f->Edit15); }, "上海机电"},
        {"收货地址", "上海路2号", [](TF_zhidan *f) { return text(f->Edit16); }, "上海路2号"},
        {"收货电话", "021-2222", [](TF_zhidan *f) { return text(f->Edit19); }, "021-2222"},
        {"收货客户编号", "K02", [](TF_zhidan *f) { return text(f->Edit20); }, "K02"},
        {"品名", "钢材,木材", [](TF_zhidan *f) { return f->sums.names; }, "钢材,木材"},
        {"包装", "纸箱,木箱", [](TF_zhidan *f) { return f->sums.packings; }, "纸箱,木箱"},
        {"总数量", 12.0, [](TF_zhidan *f) { return num(f->sums.quantity); }, "12"},
        {"总体积", 1.5, [](TF_zhidan *f) { return num(f->sums.volume); }, "1.5"},
        {"总运费", 100.0, [](TF_zhidan *f) { return num(f->sums.freight); }, "100"},
        {"保险金额", 5000.0, [](TF_zhidan *f) { return num(f->sums.insured); }, "5000"},
        {"保险费", 15.0, [](TF_zhidan *f) { return num(f->sums.premium); }, "15"},
        {"包装费", 3.0, [](TF_zhidan *f) { return num(f->baozf->value()); }, "3"},
        {"送货费", 10.0, [](TF_zhidan *f) { return num(f->songhf->value()); }, "10"},
        {"取货费", 5.0, [](TF_zhidan *f) { return num(f->quhf->value()); }, "5"},
        {"附加项", "装卸费", [](TF_zhidan *f) { return text(f->fujsrx); }, "装卸费"},
        {"附加费", 2.0, [](TF_zhidan *f) { return num(f->fujf->value()); }, "2"},
        {"运单总金额", 135.0, [](TF_zhidan *f) { return num(f->feiyzj->value()); }, "135"},
        {"单面总金额", 140.0, [](TF_zhidan *f) { return num(f->danmzje->value()); }, "140"},
        {"计费方式", "按重量计费", [](TF_zhidan *f) { return text(f->jiffs); }, "按重量计费"},
        {"付款方式", "现付,提付", [](TF_zhidan *f) { return text(f->fukfs); }, "现付,提付"},
        {"提货方式", "自提", [](TF_zhidan *f) { return text(f->tisfs); }, "自提"},
        {"现付", 55.0, [](TF_zhidan *f) { return ticked(f->CheckBox1) + num(f->xianf->value()); }, "155"},
        {"提付", 80.0, [](TF_zhidan *f) { return ticked(f->CheckBox2) + num(f->tif->value()); }, "180"},
        {"回结", 0.0, [](TF_zhidan *f) { return ticked(f->CheckBox3) + num(f->huidf->value()); }, "00"},
        {"月结", 0.0, [](TF_zhidan *f) { return ticked(f->CheckBox4) + num(f->yuef->value()); }, "00"},
        {"中转费", 7.0, [](TF_zhidan *f) { return num(f->zhongzf->value()); }, "7"},
        {"派送费", 4.0, [](TF_zhidan *f) { return num(f->paisf->value()); }, "4"},
        {"司机运费", 30.0, [](TF_zhidan *f) { return num(f->sijyf->value()); }, "30"},
        {"本单差额", 1.0, [](TF_zhidan *f) { return num(f->bendce->value()); }, "1"},
        {"本单赔款", 9.0, [](TF_zhidan *f) { return num(f->bendpk->value()); }, "9"},
        {"代收货款", 800.0, [](TF_zhidan *f) { return num(f->daisk->value()); }, "800"},
        {"附加成本项", "过路费", [](TF_zhidan *f) { return text(f->fujcbx); }, "过路费"},
        {"附加成本", 6.0, [](TF_zhidan *f) { return num(f->fujcb->value()); }, "6"},
        {"本单毛利", 70.5, [](TF_zhidan *f) { return num(f->maol->value()); }, "70.5"},
        {"结算备注", "月底结", [](TF_zhidan *f) { return text(f->jiesbz); }, "月底结"},
        {"业务备注", "轻放", [](TF_zhidan *f) { return text(f->beiz); }, "轻放"},
        {"业务员", "王五", [](TF_zhidan *f) { return text(f->yewy); }, "王五"},
        {"搬运员", "赵六", [](TF_zhidan *f) { return text(f->banyy); }, "赵六"},
        {"运输时限", "三天", [](TF_zhidan *f) { return text(f->yunssx); }, "三天"},
        {"送货单份数", 2, [](TF_zhidan *f) { return num(f->shdfs->value()); }, "2"},
        {"发票份数", 1, [](TF_zhidan *f) { return num(f->fpfs->value()); }, "1"},
        {"要求回单", "1", [](TF_zhidan *f) { return ticked(f->huidCBox); }, "1"},
        {"回单备注", " 签字盖章", [](TF_zhidan *f) { return f->huidbz->text(); }, " 签字盖章"},
        {"中转标识", "1 ", [](TF_zhidan *f) { return ticked(f->zzcheck); }, "1"},
        {"中转网点", "网点AB", [](TF_zhidan *f) { return text(f->zzwd); }, "网点AB"},
        {"中转备注", "中转：上海", [](TF_zhidan *f) { return text(f->zzbz); }, "中转：上海"},
        {"佣金", 6.0, [](TF_zhidan *f) { return num(f->yongj->value()); }, "6"},
        {"发票代码", "FP01", [](TF_zhidan *f) { return text(f->fapdm); }, "FP01"},
        {"发票号码", "0001", [](TF_zhidan *f) { return text(f->faphm); }, "0001"},
        {"发票税额", 3.5, [](TF_zhidan *f) { return num(f->fapse->value()); }, "3.5"},
        {"开票日期", "2025-03-02", [](TF_zhidan *f) { return text(f->faprq); }, "2025-03-02"},
        {"领票人", "钱七", [](TF_zhidan *f) { return text(f->lingpry); }, "钱七"},
        {"制单人", "孙八", [](TF_zhidan *f) { return text(f->zhidr); }, "孙八"},
        {"制单日期", "2025-03-01", [](TF_zhidan *f) { return text(f->zdDate); }, "2025-03-01"},
        {"收款日期", "2025-03-01", [](TF_zhidan *f) { return text(f->shoukrq); }, "2025-03-01"},
        {"Filiale2", "AC", [](TF_zhidan *f) { return text(f->Edit1); }, "AC"},
        {"Filiale2N", "网点AC", [](TF_zhidan *f) { return text(f->mudwd); }, "网点AC"},
        {"承运人名称", "周九", [](TF_zhidan *f) { return text(f->chengyf); }, "周九"},
        {"承运人车牌号", "粤A12345", [](TF_zhidan *f) { return text(f->chep); }, "粤A12345"},
        {"发车日期", "2025-03-03", [](TF_zhidan *f) { return text(f->facrq); }, "2025-03-03"},
        {"中转单号", "ZZ01", [](TF_zhidan *f) { return text(f->zzdh); }, "ZZ01"},
        {"回单签收人", "吴十", [](TF_zhidan *f) { return text(f->qiansr); }, "吴十"},
        {"签收日期", "2025-03-05", [](TF_zhidan *f) { return text(f->qianssj); }, "2025-03-05"},
        {"签收备注", "完好", [](TF_zhidan *f) { return text(f->qiansbz); }, "完好"},
        {"签收人证件号", "4401", [](TF_zhidan *f) { return text(f->zhengjh); }, "4401"},
    };
}

// A waybill in the origin stock, everything unsettled, paid in full at the
// counter, with one goods line, its stock row holding every piece, and its
// cargo record.
void insertEditable(const QString &number, const QVariantHash &extra = {})
{
    // Starts from the fixture's ledger columns. QHash::insert with a hash replaces any key already
    // present, so the values listed here win over openLedgers for the same column.
    QVariantHash v = openLedgers();
    v.insert({{"运单号", number}, {"货物编号", "HH1"}, {"单据类型", "发货单"}, {"单据状态", "在始发仓"},
                   {"网点编号", "A"}, {"网点名称", "恒途物流"}, {"始发站", "广州"}, {"收货网点", "恒途物流"},
                   {"目的站", "上海"}, {"目的网点", "网点AB"}, {"提送网点", "网点AB"}, {"托运日期", "2025-03-01"},
                   {"文本日期", "2025-03-01"}, {"发货人", "张三"}, {"收货人", "李四"}, {"品名", "钢材"},
                   {"总数量", 10.0}, {"已发数量", 4.0}, {"库存数量", 6.0}, {"总运费", 100.0}, {"运单总金额", 100.0},
                   {"提货方式", "自提"}, {"付款方式", "现付"}, {"现付标志", 1}, {"现付", 100.0},
                   {"已收运费", 100.0}, {"应收余额", 0.0}, {"核销标志", "已核销"}, {"核销备注", "收货开单现付"},
                   {"运单核销标志", "1"}, {"代收货款", 50.0}, {"已收货款", 0.0}, {"货款收款余额", 50.0},
                   {"货款放款余额", 50.0}, {"已审核", 1}, {"审核人", "钱七"}, {"已回单", 1}, {"要求回单", "0"},
                   {"Filiale1", "A"}, {"Filiale1N", "恒途物流"}, {"Filiale2", "AB"}, {"Filiale2N", "网点AB"},
                   {"本单赔款", 9.0}, {"签收标志", "0"}});
    // Tests pass extra to change single columns of this row, for example stockIn sets 单据状态 to a
    // state other than 在始发仓.
    insertWith("发货单", v, extra);
    // The single goods line agrees with the waybill: 数量 10 matches 总数量 10, and 运费 100 matches 总运费
    // and 现付 100.
    insertRow("发货清单", {{"运单号", number}, {"货号", "HH1"}, {"品名", "钢材"}, {"包装", "纸箱"}, {"数量", 10.0},
                           {"重量", 20.0}, {"体积", 1.0}, {"单价", 5.0}, {"运费", 100.0}, {"保额", 0.0},
                           {"保价费", 0.0}});
    // The stock row holds all 10 pieces unsent, while the waybill row says 4 sent and 6 in stock.
    // modifyThroughTheList expects both rows to end at 12 in stock and 0 sent.
    insertRow("库存表", {{"运单号", number}, {"单据类型", "发货单"}, {"Filiale1", "A"}, {"库存数量", 10.0},
                         {"已发数量", 0.0}, {"总数量", 10.0}});
    // The cargo record carries the consignee, so the modify tests can check that a new 收货人 reaches
    // it.
    insertRow("货物信息", {{"运单号", number}, {"状态", "在始发仓"}, {"收货人", "李四"}});
}

// On X11 Qt's line edit keeps Ctrl+E (end of line) from every shortcut;
// offscreen it follows the Windows keys and lets Ctrl+E pass. A field given
// this keeps Ctrl+E as on X11, so the test meets what a clerk there meets.
class EndOfLineAsOnX11 : public QObject {
public:
    // Parented to the field, so it is destroyed with the field and needs no separate cleanup.
    explicit EndOfLineAsOnX11(QWidget *field) : QObject(field) { field->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Only the ShortcutOverride pass decides whether a shortcut may fire. Every other event,
        // including the later KeyPress, goes through untouched.
        if (e->type() != QEvent::ShortcutOverride)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        // The modifiers must be exactly Control, so Ctrl+Shift+E and plain E are left alone.
        if (k->key() != Qt::Key_E || k->modifiers() != Qt::ControlModifier)
            return false;
        // Accepting the override tells Qt that the widget claims the key. No window shortcut
        // fires, and the key is then delivered to the line edit as an ordinary press.
        k->accept();
        return true;
    }
};

// The filter is installed only on a QLineEdit, and only where the platform's MoveToEndOfLine
// bindings lack Ctrl+E. Where Ctrl+E is already bound, the line edit claims it without help.
void keepEndOfLineAsOnX11(QWidget *field)
{
    if (qobject_cast<QLineEdit *>(field) &&
        !QKeySequence::keyBindings(QKeySequence::MoveToEndOfLine).contains(QKeySequence(QStringLiteral("Ctrl+E"))))
        new EndOfLineAsOnX11(field);
}

// Shortcuts and QApplication::focusWidget only behave as for a clerk in an active window. The
// result is false if activation does not arrive within QTest's wait, and callers verify it or
// treat the form as rejected.
bool showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// Maps the test's confirm flag to the form's audit action: true gives the audit, false gives its
// undo.
QAction *auditAction(TF_zhidan *f, bool confirm)
{
    return confirm ? f->auditConfirm : f->auditCancel;
}

} // namespace

// Tests the waybill entry form opened from the register. The database is started once for the
// class. Each test starts from resetData, and windows left open are closed after it.
class ZdlistFormTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // The register listing every waybill, on the given one.
    TF_yw_zdlist *openList(const QString &number)
    {
        // locate moves the register's current row to the number. Commands such as bbxiugai then
        // act on that row.
        TF_yw_zdlist *w = listAll();
        w->CDS_SQL->locate("运单号", number);
        return w;
    }

private slots:
    void initTestCase() { startDatabase(env); }
    void cleanupTestCase() { env.reset(); }
    void init() { resetData(); }
    void cleanup() { closeWindows(); }

    void openingShowsEveryGroup_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::newRow("read-only") << false;
        QTest::newRow("editable") << true;
    }
    // One row holds every column from storedWaybill. Each reader's value is compared with its
    // expected string under the column's name.
    void openingShowsEveryGroup()
    {
        QFETCH(bool, editable);
        QVariantHash v;
        const QList<Shown> fields = storedWaybill();
        for (const Shown &s : fields)
            v.insert(QString::fromUtf8(s.column), s.stored);
        insertRow("发货单", v);
        // The form is created directly rather than through the register, and the unique_ptr owns
        // it for the test.
        std::unique_ptr<TF_zhidan> f(CreateStoredWaybillForm("YD001", editable, nullptr));
        QVERIFY(f);
        for (const Shown &s : fields)
            if (s.shown)
                QCOMPARE(QString(QString::fromUtf8(s.column) + u'=' + s.shown(f.get())),
                         QString(QString::fromUtf8(s.column) + u'=' + s.expected));
        // EA reads "1" for a stored waybill in both modes. The Ctrl+N test shows "0" for a new
        // one.
        QCOMPARE(f->EA->text(), QStringLiteral("1"));
        // Save stays off in both openings, while the stored-waybill commands follow the editable
        // flag. Printing is on in both.
        QVERIFY(!f->bbSave->isEnabled());
        QCOMPARE(f->TianJia->isEnabled(), editable);
        QCOMPARE(f->ShenHe->isEnabled(), editable);
        QCOMPARE(f->bbDanju->isEnabled(), editable);
        QCOMPARE(f->CaiWu->isEnabled(), editable);
        QCOMPARE(auditAction(f.get(), true)->isEnabled(), editable);
        QVERIFY(f->printFull->isEnabled());
        QVERIFY(f->printForm->isEnabled());
        // In the editable opening the number field and SeSkinButton3 are disabled, so a stored
        // waybill's number cannot be changed from the form.
        if (editable) {
            QVERIFY(!f->waybill->isEnabled());
            QVERIFY(!f->SeSkinButton3->isEnabled());
        }
    }

    void goodsLines_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("filled");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("two") << 2 << 2;
        QTest::newRow("three") << 3 << 3;
        QTest::newRow("four: none shown") << 4 << 0;
    }
    // The form has three goods slots. Up to three stored lines fill them in order; with four lines
    // every slot stays empty, as the "four" row expects.
    void goodsLines()
    {
        QFETCH(int, lines);
        QFETCH(int, filled);
        insertRow("发货单", {{"运单号", "YD002"}});
        // Line i gets values derived from i. For example, i=1 stores 货2 with 数量 2, 重量 4 and 运费 20,
        // while 体积, 单价, 保额 and 保价费 stay the same on every line.
        for (int i = 0; i < lines; ++i)
            insertRow("发货清单", {{"运单号", "YD002"}, {"品名", QStringLiteral("货%1 ").arg(i + 1)},
                                   {"包装", "箱"}, {"数量", i + 1.0}, {"体积", 0.5}, {"重量", 2.0 * (i + 1)},
                                   {"单价", 3.0}, {"运费", 10.0 * (i + 1)}, {"保额", 100.0}, {"保价费", 1.5}});
        std::unique_ptr<TF_zhidan> f(CreateStoredWaybillForm("YD002", false, nullptr));
        QVERIFY(f);
        for (int i = 0; i < 3; ++i) {
            const bool on = i < filled;
            // The trailing space in "货1 " must survive into the combo's text. Slots beyond the
            // filled ones must read empty and zero.
            QCOMPARE(f->pinm[i]->currentText(), on ? QStringLiteral("货%1 ").arg(i + 1) : QString());
            QCOMPARE(f->jians[i]->value(), on ? i + 1.0 : 0.0);
            QCOMPARE(f->zhongl[i]->value(), on ? 2.0 * (i + 1) : 0.0);
            QCOMPARE(f->yunf[i]->value(), on ? 10.0 * (i + 1) : 0.0);
            QCOMPARE(f->baoxf[i]->value(), on ? 1.5 : 0.0);
        }
    }

    void unknownNumberOpensNothing()
    {
        int dialogs = 0;
        // Counts every modal dialog and rejects it, so any window that tried to open would show up
        // as a non-zero count.
        Modal::setRunner([&](QDialog *) {
            ++dialogs;
            return int(QDialog::Rejected);
        });
        F_report->Edita = "NO-SUCH";
        // Both entry points return false for a number with no stored waybill. Msg::clearShown
        // afterwards makes sure only the command target's message is counted below.
        QVERIFY(!CYClick());
        QVERIFY(!DClick());
        // Other areas open waybills through the command targets.
        Msg::clearShown();
        // runTarget returns true because the target ran. The padded " NO-SUCH " must be trimmed,
        // since the message quotes "NO-SUCH" without spaces.
        QVERIFY(Commands::runTarget("F_report.CYClick", " NO-SUCH "));
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(dialogs, 0);
        QCOMPARE(Msg::lastText(), QStringLiteral("运单 NO-SUCH 不存在！"));
        // No form instance is left behind after the refusal.
        QVERIFY(!F_zhidan);
    }

    void doubleClickOpensReadOnly_data()
    {
        QTest::addColumn<bool>("stock");
        QTest::newRow("waybill grid") << false;
        QTest::newRow("stock grid") << true;
    }
    // Two waybills make sure the opened form follows the grid's current row and not simply the
    // first row.
    void doubleClickOpensReadOnly()
    {
        QFETCH(bool, stock);
        insertEditable("YD010");
        insertEditable("YD011");
        TF_yw_zdlist *w = openList("YD010");
        // The stock grid is moved to YD011 while the waybill grid stays on YD010, so each grid
        // must open its own row.
        if (stock) {
            QVERIFY(w->listStock());
            w->CDS_SQL1->locate("运单号", "YD011");
        }
        QString opened;
        bool readOnly = false;
        Modal::setRunner([&](QDialog *d) {
            if (auto *f = qobject_cast<TF_zhidan *>(d)) {
                opened = f->waybill->text();
                // Read-only means both the mode and a disabled 入库 (CaiWu) command. Rejecting the
                // dialog leaves the data unchanged.
                readOnly = f->mode() == TF_zhidan::Mode::StoredReadOnly && !f->CaiWu->isEnabled();
            }
            return int(QDialog::Rejected);
        });
        (stock ? w->MainGrid2 : w->MainGrid)->rowDoubleClicked();
        QCOMPARE(opened, stock ? QStringLiteral("YD011") : QStringLiteral("YD010"));
        QVERIFY(readOnly);
        // The same opening as a command target, with the number as argument.
        opened.clear();
        readOnly = false;
        QVERIFY(Commands::runTarget("F_report.CYClick", "YD011"));
        QCOMPARE(opened, QStringLiteral("YD011"));
        QVERIFY(readOnly);
    }

    // The waybill's 代收货款 of 50 is partly collected (38 collected, 12 outstanding). The modify must
    // reset it.
    void modifyThroughTheList()
    {
        // Written by branch AB, modified by a clerk of A above it.
        insertEditable("YD020", {{"货款收款余额", 12.0}, {"已收货款", 38.0}, {"网点编号", "AB"}, {"网点名称", "网点AB"},
                                 {"Filiale1", "AB"}, {"Filiale1N", "网点AB"}});
        // insertEditable leaves the cargo origin unset. It is written here so the test can check
        // that the modify keeps the writing branch AB.
        db().exec("update 货物信息 set 始发网点编号=?, 始发网点=? where 运单号=?", {"AB", "网点AB", "YD020"});
        TF_yw_zdlist *w = openList("YD020");
        QVERIFY(w->frame->isCommandEnabled("bbxiugai"));
        QString mode;
        Modal::setRunner([&](QDialog *d) {
            auto *f = qobject_cast<TF_zhidan *>(d);
            if (!f)
                return int(QDialog::Rejected);
            // The runner edits the form as a clerk would. It answers the confirmation Yes,
            // triggers 修改 (bbDanju), and returns whatever result the modify left on the form.
            mode = f->EA->text();
            f->Edit13->setText("新收货人");
            f->jians[0]->setValue(12);
            f->yunf[0]->setValue(100);
            f->huidCBox->setChecked(true);
            f->huidbz->setText("回单要盖章");
            Msg::scriptAnswers({true});
            f->bbDanju->trigger();
            return f->result();
        });
        // run returns true, and the form the runner saw was the stored-waybill opening ("1").
        QVERIFY(w->frame->run("bbxiugai"));
        QCOMPARE(mode, QStringLiteral("1"));
        // At least the confirmation and the success message were shown.
        QVERIFY(Msg::shown().size() >= 2);
        QCOMPARE(Msg::lastText(), QStringLiteral("修改成功"));
        const RowSet r = db().query("select 收货人, 总数量, 已发数量, 库存数量, 已审核, 已回单, 要求回单, 回单备注, 已收货款, "
                                    "货款收款余额, 货款收款核销, 货款放款核销, 已收运费, 核销标志, 运单核销标志, 本单赔款, "
                                    "审核人, 单据状态 from 发货单 where 运单号=?",
                                    {"YD020"});
        // After the modify, 已审核, 已回单 and 已收货款 go back to 0, and 货款收款余额 returns to the full 50 of
        // 代收货款 with both cash-on-delivery flags 未核销. The freight, paid 100 of 100 at the counter,
        // stays 已核销. 本单赔款 9, 审核人 and 单据状态 are kept.
        const QStringList want{"新收货人", "12", "0", "12", "0", "0", "1", "回单要盖章", "0", "50", "未核销", "未核销",
                               "100", "已核销", "1", "9", "钱七", "在始发仓"};
        // Each column is compared with its name in front, so a mismatch names the column.
        for (int i = 0; i < want.size(); ++i)
            QCOMPARE(QString(r.columns[i] + u'=' + r.rows[0][i].toString()), QString(r.columns[i] + u'=' + want[i]));
        // The origin stock row and the cargo record follow; the goods lines were rewritten.
        const RowSet s = db().query("select 库存数量, 已发数量, 总数量, 收货人 from 库存表 where 运单号=?", {"YD020"});
        QCOMPARE(s.rows.size(), 1);
        QCOMPARE(s.rows[0][0].toDouble(), 12.0);
        QCOMPARE(s.rows[0][1].toDouble(), 0.0);
        QCOMPARE(s.rows[0][3].toString(), QStringLiteral("新收货人"));
        QCOMPARE(db().scalar("select 收货人 from 货物信息 where 运单号=?", {"YD020"}).toString(), QStringLiteral("新收货人"));
        // Both the stock row's branch and the cargo record's origin stay AB, the branch that wrote
        // the waybill, and do not become the modifying clerk's A.
        const RowSet origin = db().query("select b.网点编号, c.始发网点编号, c.始发网点 from 库存表 b, 货物信息 c "
                                         "where b.运单号=? and c.运单号=b.运单号",
                                         {"YD020"});
        QCOMPARE(origin.rows.size(), 1);
        QCOMPARE((QStringList{origin.rows[0][0].toString(), origin.rows[0][1].toString(), origin.rows[0][2].toString()}),
                 (QStringList{"AB", "AB", "网点AB"}));
        // The old line of 10 was replaced by a single line of 12, not added alongside it.
        QCOMPARE(count("select count(*) from 发货清单 where 运单号=? and 数量=12", {"YD020"}), 1);
        QCOMPARE(count("select count(*) from 发货清单 where 运单号=?", {"YD020"}), 1);
        // The list's row shows the change.
        QCOMPARE(w->CDS_SQL->trimmed("运单号"), QStringLiteral("YD020"));
        QCOMPARE(w->CDS_SQL->trimmed("收货人"), QStringLiteral("新收货人"));
        // The modify writes exactly one log entry.
        QCOMPARE(logRows(), QStringList{"YD020|修改运单|修改|发货开单"});
    }

    // 新增 (Ctrl+N) and 修改 (Ctrl+E) from the filters and from a row of the grid.
    void listShortcutsFromAnyField_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("mode");
        // Each of the two filter fields and the grid is tried with both keys. Ctrl+N must open a
        // new waybill ("0") and Ctrl+E the current one ("1").
        for (const char *from : {"editc", "date1", "grid"}) {
            QTest::addRow("Ctrl+N from %s", from) << from << "Ctrl+N" << "0";
            QTest::addRow("Ctrl+E from %s", from) << from << "Ctrl+E" << "1";
        }
    }
    void listShortcutsFromAnyField()
    {
        QFETCH(QString, from);
        QFETCH(QString, key);
        QFETCH(QString, mode);
        insertEditable("YD080");
        TF_yw_zdlist *w = openList("YD080");
        QVERIFY(showActive(w));
        // editc and date1 are looked up by object name, and the grid is entered through its view.
        QWidget *field = from == "grid" ? w->MainGrid->view() : w->findChild<QWidget *>(from);
        QVERIFY(field);
        // Where the field is a line edit, it now claims Ctrl+E as on X11, so the test checks that
        // the register still opens the modify from such a field.
        keepEndOfLineAsOnX11(field);
        field->setFocus();
        QStringList opened;
        Modal::setRunner([&](QDialog *d) {
            if (auto *f = qobject_cast<TF_zhidan *>(d))
                opened << f->EA->text();
            return int(QDialog::Rejected);
        });
        QTest::keySequence(field, QKeySequence(key));
        // Exactly one form opened, in the expected mode.
        QCOMPARE(opened, QStringList{mode});
    }

    // 修改 by keyboard alone: Ctrl+E on the register's row opens the waybill
    // with the focus in 托运日期, selected, so a date typed replaces it; Ctrl+E
    // in a text field of the form stores the change.
    void modifyByKeyboard()
    {
        insertEditable("YD081");
        TF_yw_zdlist *w = openList("YD081");
        QVERIFY(showActive(w));
        w->MainGrid->view()->setFocus();
        QString opening, date;
        Modal::setRunner([&](QDialog *d) {
            auto *f = qobject_cast<TF_zhidan *>(d);
            // A form that cannot be activated is rejected, which leaves opening empty and fails
            // the comparison below.
            if (!f || !showActive(f))
                return int(QDialog::Rejected);
            QWidget *focus = QApplication::focusWidget();
            opening = focus ? focus->objectName() : QString();
            // Eight digits typed into the focused field must replace the selected date and read
            // back as 2025-03-02.
            QTest::keyClicks(focus, "20250302");
            date = text(f->tydate);
            // Edit15 is the 收货单位 field. With Ctrl+E kept by the line edit, the key must still
            // reach the form's store command.
            keepEndOfLineAsOnX11(f->Edit15);
            f->Edit15->setFocus();
            QTest::keyClicks(f->Edit15, "Co");
            Msg::scriptAnswers({true});
            QTest::keySequence(f->Edit15, QKeySequence(QStringLiteral("Ctrl+E")));
            return f->result();
        });
        QTest::keySequence(w->MainGrid->view(), QKeySequence(QStringLiteral("Ctrl+E")));
        QCOMPARE(opening, QStringLiteral("tydate"));
        QCOMPARE(date, QStringLiteral("2025-03-02"));
        QCOMPARE(Msg::lastText(), QStringLiteral("修改成功"));
        const RowSet r = db().query("select 托运日期, 收货单位 from 发货单 where 运单号=?", {"YD081"});
        QCOMPARE(r.rows.size(), 1);
        // Only the first ten characters are compared, because the stored 托运日期 may carry more than
        // the day.
        QCOMPARE(r.rows[0][0].toString().left(10), QStringLiteral("2025-03-02"));
        QCOMPARE(r.rows[0][1].toString().trimmed(), QStringLiteral("Co"));
    }

    void modifyGuard_data()
    {
        QTest::addColumn<QVariantHash>("change");
        QTest::addColumn<QString>("message");
        // %1 names the settlement that blocks the modify, such as 赔款, 佣金, 提成, 代收款 or 运费.
        const QString settled = QStringLiteral("注意：< YD030 > 单据 <%1> 已经结算过，不能修改，若需修改，请取消核销！");
        QTest::newRow("claim") << QVariantHash{{"赔款核销标志", "已核销"}} << settled.arg("赔款");
        QTest::newRow("commission") << QVariantHash{{"佣金核销标志", "部分核销"}} << settled.arg("佣金");
        QTest::newRow("salesman share") << QVariantHash{{"提成核销标志", "已核销"}} << settled.arg("提成");
        QTest::newRow("cash on delivery collected") << QVariantHash{{"货款收款核销", "已核销"}} << settled.arg("代收款");
        QTest::newRow("cash on delivery partly paid out") << QVariantHash{{"货款放款核销", "部分核销"}}
                                                          << settled.arg("代收款");
        // The claim is checked first, even with the freight still open.
        QTest::newRow("claim before freight") << QVariantHash{{"赔款核销标志", "已核销"}, {"已收运费", 130.0}}
                                              << settled.arg("赔款");
        // 现付 is 100. Collecting 130 goes beyond the counter payment, so the freight counts as
        // settled.
        QTest::newRow("freight collected beyond the counter payment") << QVariantHash{{"已收运费", 130.0}}
                                                                      << settled.arg("运费");
        QTest::newRow("loaded") << QVariantHash{{"单据状态", "正在配载"}}
                                << "注意：< YD030 > 单据状态为<正在配载>，货物已经出库，不能修改！";
    }
    void modifyGuard()
    {
        QFETCH(QVariantHash, change);
        QFETCH(QString, message);
        insertEditable("YD030");
        TF_yw_zdlist *w = openList("YD030");
        // Writes each column of the row's change straight into the stored waybill.
        auto apply = [&] {
            for (auto it = change.begin(); it != change.end(); ++it)
                db().exec(QStringLiteral("update 发货单 set %1=? where 运单号=?").arg(it.key()), {it.value(), "YD030"});
        };
        // Refused before the form opens.
        apply();
        int dialogs = 0;
        Modal::setRunner([&](QDialog *) {
            ++dialogs;
            return int(QDialog::Rejected);
        });
        // The register's command still reports having run. However, no form is opened, and the
        // refusal is shown under the title 提示信息.
        QVERIFY(w->frame->run("bbxiugai"));
        QCOMPARE(dialogs, 0);
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(Msg::shown().last().title, QStringLiteral("提示信息"));

        // Settled or loaded while the form was open: refused, nothing written.
        std::unique_ptr<TF_zhidan> f(CreateStoredWaybillForm("YD030", true, nullptr));
        db().exec("delete from 发货单 where 运单号=?", {"YD030"});
        // These three deletes clear every row, because insertEditable adds the goods line, stock
        // row and cargo record again.
        db().exec("delete from 发货清单");
        db().exec("delete from 库存表");
        db().exec("delete from 货物信息");
        insertEditable("YD030");
        apply();
        f->Edit13->setText("改了");
        Msg::scriptAnswers({true});
        QVERIFY(!ModifyWaybill(f.get()));
        QCOMPARE(Msg::lastText(), message);
        // Nothing was written: consignee, sent quantity, goods lines and log are all as inserted.
        QCOMPARE(db().scalar("select 收货人 from 发货单 where 运单号=?", {"YD030"}).toString(), QStringLiteral("李四"));
        QCOMPARE(db().scalar("select 已发数量 from 发货单 where 运单号=?", {"YD030"}).toDouble(), 4.0);
        QCOMPARE(count("select count(*) from 发货清单 where 运单号=?", {"YD030"}), 1);
        QCOMPARE(logRows(), QStringList{});
    }

    void modifyFailureRollsBack()
    {
        insertEditable("YD040");
        std::unique_ptr<TF_zhidan> f(CreateStoredWaybillForm("YD040", true, nullptr));
        f->Edit13->setText("改了");
        // Renaming the cargo table makes the modify's write to it fail partway, after earlier
        // writes.
        db().exec("ALTER TABLE 货物信息 RENAME TO 货物信息_暂存");
        Msg::scriptAnswers({true});
        const bool done = ModifyWaybill(f.get());
        // The table is restored before any check, so a failed check cannot leave it renamed for
        // later tests.
        db().exec("ALTER TABLE 货物信息_暂存 RENAME TO 货物信息");
        QVERIFY(!done);
        QCOMPARE(Msg::shown().last().kind, Msg::Kind::Error);
        // The goods lines deleted first are back, and nothing else changed.
        QCOMPARE(count("select count(*) from 发货清单 where 运单号=?", {"YD040"}), 1);
        QCOMPARE(db().scalar("select 收货人 from 发货单 where 运单号=?", {"YD040"}).toString(), QStringLiteral("李四"));
        // insertEditable leaves the stock row's 收货人 unset, so an empty value shows the stock row
        // was not updated.
        QCOMPARE(db().scalar("select 收货人 from 库存表 where 运单号=?", {"YD040"}).toString(), QString());
        QCOMPARE(logRows(), QStringList{});
    }

    void modifyAskedNoWritesNothing()
    {
        insertEditable("YD041");
        std::unique_ptr<TF_zhidan> f(CreateStoredWaybillForm("YD041", true, nullptr));
        f->Edit13->setText("改了");
        // Answering No to the confirmation must stop the modify before anything is written.
        Msg::scriptAnswers({false});
        QVERIFY(!ModifyWaybill(f.get()));
        QCOMPARE(Msg::lastText(), QStringLiteral("注意：是否修改此运单？"));
        QCOMPARE(db().scalar("select 收货人 from 发货单 where 运单号=?", {"YD041"}).toString(), QStringLiteral("李四"));
    }

    // 签收时间 is a date field: typed half-way or as a day that does not
    // exist, 修改 refuses it on its page and writes nothing.
    void modifyRefusesAnUnwholeSignOffDate_data() { unwholeDateRows(); }
    void modifyRefusesAnUnwholeSignOffDate()
    {
        QFETCH(QString, typed);
        QFETCH(HalfDateLeft, left);
        insertEditable("YD042");
        std::unique_ptr<TF_zhidan> f(CreateStoredWaybillForm("YD042", true, nullptr));
        // The sign-off date may be left empty, so only a half-typed or impossible date is refused.
        QVERIFY(f->qianssj->allowEmpty());
        // The tab holding qianssj is shown so the typing reaches a visible field.
        for (int i = 0; i < f->tabs->count(); ++i)
            if (f->tabs->widget(i)->isAncestorOf(f->qianssj))
                f->tabs->setCurrentIndex(i);
        typeHalfDate(f->qianssj, typed, left, f->qiansr);
        // Switching back to the first tab means the refusal itself has to bring qianssj's page
        // forward for the focus check to pass.
        f->tabs->setCurrentIndex(0);
        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(!ModifyWaybill(f.get()));
        QCOMPARE(Msg::lastText(), DateEdit::formatMessage());
        // The refused text stays as typed and keeps the focus, so the clerk can correct it.
        QCOMPARE(f->qianssj->text(), typed);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->qianssj));
        // coalesce maps both null and empty to '', so either counts as nothing stored.
        QCOMPARE(db().scalar("select coalesce(签收日期, '') from 发货单 where 运单号=?", {"YD042"}).toString(), QString());
        QCOMPARE(logRows(), QStringList{});
    }

    void stockIn_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("hasStock");
        QTest::addColumn<QString>("message");
        QTest::newRow("written") << "在始发仓" << false << "入库成功！";
        QTest::newRow("twice") << "在始发仓" << true << "库存表运单号重复！";
        QTest::newRow("not in the origin stock") << "正在配载" << false << "该运单已经配载或签收，不能入库！";
    }
    void stockIn()
    {
        QFETCH(QString, state);
        QFETCH(bool, hasStock);
        QFETCH(QString, message);
        insertEditable("YD050", {{"单据状态", state}, {"发货传真", "x"}});
        // Only this waybill has a stock row, so deleting all rows leaves it without one.
        if (!hasStock)
            db().exec("delete from 库存表");
        std::unique_ptr<TF_zhidan> f(CreateStoredWaybillForm("YD050", true, nullptr));
        // The values come from the stored waybill, not from what is typed.
        f->Edit13->setText("未保存的改动");
        Msg::scriptAnswers({false});
        QCOMPARE(StockIn(f.get()), message == QStringLiteral("入库成功！"));
        QCOMPARE(Msg::lastText(), message);
        // A stock row exists afterwards only when it was already there or the stock-in succeeded.
        QCOMPARE(count("select count(*) from 库存表 where 运单号=?", {"YD050"}), int(hasStock || message == "入库成功！"));
        if (message == QStringLiteral("入库成功！")) {
            const RowSet r = db().query("select 单据类型, 单据状态, 收货人, 库存数量, 已发数量, 总数量, Filiale1, 网点编号 "
                                        "from 库存表 where 运单号=?",
                                        {"YD050"});
            // The new stock row holds the full 总数量 of 10 with 0 sent, although the waybill row
            // says 6 in stock and 4 sent.
            QCOMPARE(QStringList({r.rows[0][0].toString(), r.rows[0][1].toString(), r.rows[0][2].toString(),
                                  r.rows[0][3].toString(), r.rows[0][4].toString(), r.rows[0][5].toString(),
                                  r.rows[0][6].toString(), r.rows[0][7].toString()}),
                     (QStringList{"发货单", "在始发仓", "李四", "10", "0", "10", "A", "A"}));
        }
        QCOMPARE(logRows(), QStringList{}); // stock-in is not logged
    }

    // 修改, 入库 and the two audits act on the stored waybill the form shows:
    // only the editable opening has one; 添加 turns it into a new waybill.
    // 入库 of a new waybill asks for its save first (No here: nothing written).
    void storedCommandsFollowTheMode_data()
    {
        QTest::addColumn<QString>("opening");
        QTest::addColumn<bool>("stored");
        QTest::newRow("new") << "new" << false;
        QTest::newRow("read-only") << "read-only" << false;
        QTest::newRow("editable") << "editable" << true;
        QTest::newRow("editable, then 添加") << "added" << false;
        QTest::newRow("new, waybill shown as stored") << "new, stored number" << false;
    }
    void storedCommandsFollowTheMode()
    {
        QFETCH(QString, opening);
        QFETCH(bool, stored);
        insertEditable("YD051", {{"已审核", 0}});
        db().exec("delete from 库存表");
        std::unique_ptr<TF_zhidan> f;
        // A bare form set to New with the stored-waybill commands wired has no stored waybill. It
        // still has none after a stored number is typed into it.
        if (opening.startsWith("new")) {
            f.reset(new TF_zhidan);
            f->setMode(TF_zhidan::Mode::New);
            WireStoredWaybillCommands(f.get());
            if (opening.contains("stored"))
                f->waybill->setText("YD051");
        } else {
            f.reset(CreateStoredWaybillForm("YD051", opening != "read-only", nullptr));
        }
        // 添加 turns the editable opening into a new waybill.
        if (opening == "added")
            f->TianJiaClick();
        // isNew covers "new", "new, stored number" and "added". Read-only is neither new nor
        // stored.
        const bool isNew = opening != "read-only" && !stored;
        for (QAction *a : {f->bbDanju, f->ShenHe, f->auditConfirm, f->auditCancel})
            QVERIFY2(a->isEnabled() == stored, qPrintable(a->text()));
        QCOMPARE(f->CaiWu->isEnabled(), stored || isNew);
        QVERIFY(f->printForm->isEnabled());
        QVERIFY(!f->printLabel->isEnabled()); // the label window is not built yet
        // The commands themselves refuse outside the editable opening.
        if (!stored) {
            Msg::scriptAnswers({false});
            QVERIFY(!StockIn(f.get()));
            QVERIFY(!AuditFromForm(f.get(), true));
            QVERIFY(!ModifyWaybill(f.get()));
        }
        Msg::clearShown();
        // For a new waybill, the first answer declines 入库's save question. In the stored opening,
        // both 入库 and the audit are answered Yes.
        Msg::scriptAnswers(isNew ? QList<bool>{false, true} : QList<bool>{true, true});
        f->CaiWu->trigger();
        f->auditConfirm->trigger();
        // Only the stored opening produces a stock row and an audited waybill.
        QCOMPARE(count("select count(*) from 库存表 where 运单号=?", {"YD051"}), int(stored));
        QCOMPARE(count("select 已审核 from 发货单 where 运单号=?", {"YD051"}), int(stored));
        QStringList asked;
        for (const Msg::Shown &s : Msg::shown())
            asked << s.text;
        if (stored)
            QVERIFY(asked.contains("入库成功！"));
        else
            QCOMPARE(asked, isNew ? QStringList{"运单尚未保存，是否保存并入库？"} : QStringList{});
    }

    void auditFromTheForm_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("audit") << true;
        QTest::newRow("undo") << false;
    }
    void auditFromTheForm()
    {
        QFETCH(bool, confirm);
        // The waybill starts in the opposite audit state, so each action has something to change.
        insertEditable("YD060", {{"已审核", confirm ? 0 : 1}});
        TF_yw_zdlist *w = openList("YD060");
        std::unique_ptr<TF_zhidan> f(CreateStoredWaybillForm("YD060", true, w));
        QVERIFY(auditAction(f.get(), confirm)->isEnabled());
        Msg::scriptAnswers({true});
        auditAction(f.get(), confirm)->trigger();
        // A successful audit closes the form as accepted.
        QCOMPARE(f->result(), int(QDialog::Accepted));
        const RowSet r = db().query("select 已审核, 审核人, 审核日期 from 发货单 where 运单号=?", {"YD060"});
        QCOMPARE(r.rows[0][0].toInt(), confirm ? 1 : 0);
        // Auditing records the user and today's date. Undoing it clears both.
        QCOMPARE(r.rows[0][1].toString(), confirm ? FrmQdck->User_Name : QString());
        QCOMPARE(r.rows[0][2].toString(), confirm ? today() : QString());
        // The register row passed as the form's parent shows the new state.
        QCOMPARE(w->CDS_SQL->text("已审核"), confirm ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(logRows(), QStringList{confirm ? "YD060|审核运单|审核|发货开单" : "YD060|取消审核运单|审核|发货开单"});

        // Without the right nothing happens.
        db().exec("delete from 角色权限 where 角色名称=? and 权限名称=?", {FrmQdck->Role, "审核权限"});
        std::unique_ptr<TF_zhidan> g(CreateStoredWaybillForm("YD060", true, w));
        Msg::scriptAnswers({true});
        QVERIFY(!AuditFromForm(g.get(), !confirm));
        QCOMPARE(Msg::lastText(), QStringLiteral("当前用户没有此项操作权限！"));
        QCOMPARE(db().scalar("select 已审核 from 发货单 where 运单号=?", {"YD060"}).toInt(), confirm ? 1 : 0);
    }

    void formPrintToPdf()
    {
        const QString source = qEnvironmentVariable("HENGTU_SOURCE_DIR");
        QVERIFY(!source.isEmpty());
        QDir(env->folder()).mkpath("rep/业务");
        // QFile::copy does not overwrite an existing file, so any earlier template is removed
        // first.
        QFile::remove(TF_report::templatePath("业务", "运单套打"));
        QVERIFY(QFile::copy(source + "/rep/业务/运单套打.rmf", TF_report::templatePath("业务", "运单套打")));
        insertEditable("YD070");
        std::unique_ptr<TF_zhidan> f(CreateStoredWaybillForm("YD070", false, nullptr));
        const QString pdf = QDir(env->folder()).filePath("form.pdf");
        // When the report dialog is run, its report is printed to the PDF instead of being shown.
        Modal::setRunner([&](QDialog *d) {
            if (d == F_report)
                F_report->report().printToPdf(pdf);
            return int(QDialog::Rejected);
        });
        f->printForm->trigger();
        const QString text = pdfText(pdf);
        // The PDF must contain the number, both parties, the goods, and the freight of 100 written
        // out in words.
        for (const char *s : {"YD070", "张三", "李四", "钢材", "壹佰元整"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), qPrintable(text));
        // The form print fills the report's name and the waybill number into F_report's fields.
        QCOMPARE(F_report->editb, QStringLiteral("报表名称:托运单套打"));
        QCOMPARE(F_report->Edita, QStringLiteral("YD070"));
    }
};

HENGTU_DB_TEST_MAIN(ZdlistFormTest)
#include "dbt_zdlist_form.moc"
