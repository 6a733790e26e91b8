/*
 * A modal dialog that prints goods labels for one waybill. An opener hands over values keyed by
 * control name through open and setValues, and the user chooses the label count as either the
 * piece count or a specified number. Preview, print and design all start with prepare. It writes
 * the fields into the label table through labels::fill, reopens m_rows on that table (the report's
 * data source 1) and loads the template. The action is then logged. Every close, and the
 * destructor, empties the table through emptyTable.
 */
#include "operations/U_yw_hwbq.h"
#include "operations/labels.h"
#include "shell/DM.h"
#include "shell/U_report.h"
#include "platform/db/dataset.h"
#include "platform/report/designer.h"
#include "platform/report/preview.h"
#include "platform/ui/msg.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include <cmath>

QPointer<TF_yw_hwbq> F_yw_hwbq;

namespace {

const QString kLabelInfo = QStringLiteral("提示信息");
// Far above any waybill's pieces; a spin box's default of 99 would cut.
constexpr int kMostLabels = 99999;

// Typing (and pasting) stops at the limit; a longer value the opener put
// in stays whole and may be shortened, never lengthened.
class TypingLimit : public QObject {
public:
    // The filter is parented to the edit, so it is deleted with it, and it watches only that edit.
    TypingLimit(int limit, QLineEdit *edit) : QObject(edit), m_limit(limit), m_edit(edit) { edit->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only key presses are weighed; every other event passes on untouched.
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Paste is recognised by its key sequence, so that clipboard text counts against the limit
        // just as typed text does.
        const bool paste = key->matches(QKeySequence::Paste);
        const QString typed = paste ? QGuiApplication::clipboard()->text() : key->text();
        // Keys without printable text, such as Backspace, arrows or Enter, pass so that editing
        // and moving still work.
        if (typed.isEmpty() || (!paste && !typed.at(0).isPrint()))
            return false;
        // Selected text counts as freed room because typing replaces it. Example: with limit 8 and
        // text "12345678" with "34" selected, room = 8 - (8 - 2) = 2. Typing "9" passes, while
        // pasting "999" inserts "99" and the paste itself is swallowed.
        const int room = m_limit - int(m_edit->text().size() - m_edit->selectedText().size());
        if (typed.size() <= room)
            return false;
        // With no room left, for example when the opener put in a longer value, nothing is
        // inserted and the key is eaten, so the value cannot grow.
        if (room > 0)
            m_edit->insert(typed.left(room));
        return true;
    }

private:
    int m_limit;
    QLineEdit *m_edit;
};

// A count or weight as a whole number; text that is no number gives 0.
qint64 wholeNumber(const QVariant &v)
{
    bool ok = false;
    // The text is trimmed and then parsed as a double, so "12.0" is read as 12.
    const double d = v.toString().trimmed().toDouble(&ok);
    // NaN, infinity or any text that does not parse all give 0; otherwise the value is rounded
    // half away from zero, so "12.5" gives 13.
    return ok && std::isfinite(d) ? qint64(std::llround(d)) : 0;
}

} // namespace

TF_yw_hwbq::TF_yw_hwbq(QWidget *parent)
    : EntryDialog(QStringLiteral("货物标签"), parent), m_printer(new QPrinter(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("F_yw_hwbq"));
    F_yw_hwbq = this;
    // Every limited edit gets its own TypingLimit, owned by the edit.
    auto limited = [this](const QString &name, const QString &label, int limit, int row, int col) {
        QLineEdit *e = addLine(name, label, row, col);
        new TypingLimit(limit, e);
        return e;
    };
    danhao = limited(QStringLiteral("danhao"), QStringLiteral("运单号"), 8, 0, 0);
    mudz = addChoice(QStringLiteral("mudz"), QStringLiteral("目的站"), 0, 1, true);
    // The destination choices are the route destinations in ID order; clearing the text afterwards
    // leaves no destination chosen until the opener sets one.
    for (const auto &r : DM->ADOAccess.query(QStringLiteral("select 到达地 from ZL_线路 ORDER BY ID")).rows)
        mudz->addItem(r.value(0).toString().trimmed());
    mudz->setCurrentText(QString());
    jians = new QSpinBox;
    jians->setObjectName(QStringLiteral("jians"));
    jians->setRange(0, kMostLabels);
    place(jians, QStringLiteral("件数"), 1, 0);
    zhongl = addLine(QStringLiteral("zhongl"), QStringLiteral("重量"), 1, 1);
    // The validator takes up to 12 digits with no sign or decimal point, which is why setValues
    // rounds the weight to a whole number.
    zhongl->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,12}")), zhongl));
    zhongl->setText(QStringLiteral("0"));
    pinming = limited(QStringLiteral("pinming"), QStringLiteral("品名"), 3, 2, 0);
    shouhr = limited(QStringLiteral("shouhr"), QStringLiteral("收货人"), 8, 2, 1);
    fahr = limited(QStringLiteral("fahr"), QStringLiteral("发货人"), 8, 3, 0);
    // These four hidden edits only carry opener values into the label rows. Their object names let
    // setValues find them and give fillLabels its keys.
    for (QLineEdit **e : {&huohao, &shifz, &shouhdh, &fahdh}) {
        *e = new QLineEdit(this);
        (*e)->hide();
    }
    huohao->setObjectName(QStringLiteral("huohao"));
    shifz->setObjectName(QStringLiteral("shifz"));
    shouhdh->setObjectName(QStringLiteral("shouhdh"));
    fahdh->setObjectName(QStringLiteral("fahdh"));

    auto *group = new QGroupBox(QStringLiteral("打印标签数量/项目"));
    auto *g = new QGridLayout(group);
    Button1 = new QRadioButton(QStringLiteral("同货物件数"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QRadioButton(QStringLiteral("指定件数"));
    Button2->setObjectName(QStringLiteral("Button2"));
    jians2 = new QSpinBox;
    jians2->setObjectName(QStringLiteral("jians2"));
    jians2->setRange(0, kMostLabels);
    jians2->setEnabled(false);
    printDestination = new QCheckBox(QStringLiteral("打印目的站"));
    printDestination->setChecked(true);
    printGoodsNumber = new QCheckBox(QStringLiteral("打印货号"));
    g->addWidget(Button1, 0, 0);
    g->addWidget(Button2, 1, 0);
    g->addWidget(jians2, 1, 1);
    g->addWidget(printDestination, 0, 2);
    g->addWidget(printGoodsNumber, 1, 2);
    form->addWidget(group, 4, 0, 1, 4);
    Button1->setChecked(true);
    // Going back to 同货物件数 resets the specified count to 0, so prepare's zero check applies again
    // the next time 指定件数 is chosen.
    connect(Button2, &QRadioButton::toggled, this, [this](bool on) {
        jians2->setEnabled(on);
        if (!on)
            jians2->setValue(0);
    });

    bbPreview = addButton(QStringLiteral("bbPreview"), QStringLiteral("预览(&Y)"), [this] { previewClick(); });
    bbPrint = addButton(QStringLiteral("bbPrint"), QStringLiteral("打印(&D)"), [this] { printClick(); });
    bbDesign = addButton(QStringLiteral("bbDesign"), QStringLiteral("自定义打印(&Z)"), [this] { designClick(); });
    setEnterOrder({danhao, mudz, jians, zhongl, pinming, shouhr, fahr}, bbPreview, false);

    // m_rows reads through DM->ADOACC, the connection labels::fill writes to, and it is bound as
    // the report's data source 1.
    m_rows = new DataSet(&DM->ADOACC, this);
    m_rows->setObjectName(QStringLiteral("ADO_SQL"));
    m_report.setDataSource(1, m_rows->model());
}

TF_yw_hwbq::~TF_yw_hwbq()
{
    // The report is detached from the model before emptyTable closes the rows and the child
    // DataSet is deleted.
    m_report.setDataSource(1, nullptr);
    emptyTable();
    delete m_printer;
}

void TF_yw_hwbq::open(const QVariantMap &values)
{
    // The dialog lives on the stack, so it is freed when the modal run returns.
    TF_yw_hwbq w;
    w.setValues(values);
    w.showModal();
}

void TF_yw_hwbq::setValues(const QVariantMap &values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QString v = it.value().toString().trimmed();
        const QString &name = it.key();
        // The piece count is rounded and clamped: "120.6" gives 121, "-3" gives 0, and anything
        // above 99999 stops at kMostLabels.
        if (name == QLatin1String("jians"))
            jians->setValue(int(qBound(qint64(0), wholeNumber(v), qint64(kMostLabels))));
        else if (name == QLatin1String("zhongl"))
            zhongl->setText(QString::number(wholeNumber(v)));
        else if (name == QLatin1String("mudz"))
            mudz->setCurrentText(v);
        else if (auto *e = findChild<QLineEdit *>(name); e && e != mudz->lineEdit())
            e->setText(v);
    }
}

QString TF_yw_hwbq::templateFile() const { return TF_report::templatePath(QStringLiteral("业务"), QStringLiteral("货物标签")); }

int TF_yw_hwbq::labelCount() const { return Button1->isChecked() ? jians->value() : jians2->value(); }

void TF_yw_hwbq::fillLabels()
{
    // The values are keyed by object name, the same keys setValues accepts, and the destination
    // and count come from their widgets.
    QVariantMap values;
    values.insert(QStringLiteral("mudz"), mudz->currentText());
    values.insert(QStringLiteral("jians"), QString::number(jians->value()));
    for (QLineEdit *e : {danhao, zhongl, pinming, shouhr, fahr, huohao, shifz, shouhdh, fahdh})
        values.insert(e->objectName(), e->text());
    // The view is closed while the table is rewritten with labelCount() labels, then reopened in
    // ID order so that the report sees the new rows.
    m_rows->close();
    labels::fill(DM->ADOACC, values, labelCount());
    m_rows->open(QStringLiteral("select * from 正单标签 ORDER BY ID"));
    m_report.prepare();
}

bool TF_yw_hwbq::prepare(bool checkCount)
{
    // With 指定件数 chosen and a count of 0, the dialog refuses and focuses the count before anything
    // is written.
    if (checkCount && Button2->isChecked() && jians2->value() == 0)
        return refuse(QStringLiteral("你没有输入指定件数，请输入"), jians2, kLabelInfo);
    fillLabels();
    QString error;
    // When the template does not load, preview and print show the error and stop. Design
    // (checkCount false) skips the count check and still gets true, so the designer opens on the
    // rows just written.
    if (!m_report.load(templateFile(), &error)) {
        // The designer starts an empty template under this name; a print
        // has nothing to print from.
        if (checkCount)
            Msg::information(error, kLabelInfo, this);
        return !checkCount;
    }
    return true;
}

void TF_yw_hwbq::logPrint(const QString &verb)
{
    // The log entry carries the trimmed waybill number, the report name and the verb.
    logAction(danhao->text().trimmed(), QStringLiteral("报表名称:货物标签"), verb);
}

bool TF_yw_hwbq::previewClick()
{
    if (!prepare(true))
        return false;
    Rpt::PreviewWindow w(&m_report, m_printer, this);
    Modal::exec(&w);
    logPrint(QStringLiteral("预览"));
    return true;
}

bool TF_yw_hwbq::printClick()
{
    // A print is logged only when preparation succeeded and printWithDialog returned true.
    if (!prepare(true) || !Rpt::printWithDialog(&m_report, m_printer, this))
        return false;
    logPrint(QStringLiteral("打印"));
    return true;
}

bool TF_yw_hwbq::designClick()
{
    // The result of prepare is ignored, so the designer opens even when the template failed to
    // load.
    prepare(false);
    Rpt::DesignerWindow w(&m_report, this);
    Modal::exec(&w);
    // A design whose save failed is not logged.
    if (w.saveFailed())
        return false;
    logPrint(QStringLiteral("设计"));
    return true;
}

void TF_yw_hwbq::emptyTable()
{
    // Exceptions are swallowed here because this runs from the destructor and from done.
    try {
        m_rows->close();
        labels::clear(DM->ADOACC);
    } catch (...) {
        // The next fill empties it first anyway.
    }
}

void TF_yw_hwbq::done(int r)
{
    // The table is emptied on accept and reject alike, before the base class closes the dialog.
    emptyTable();
    EntryDialog::done(r);
}
