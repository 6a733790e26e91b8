/*
 * Builds the dialog that appends one condition to a query scheme of a table and writes it through
 * the QueryTool functions. setUp must run before the dialog is used: it loads the table's field
 * dictionary into the field picker and fixes whether the scheme name is typed or given. Choosing a
 * field sets m_type, which decides the comparison list, which of the three value editors is
 * visible and how valueText reads the value. Button1Click runs its checks in order, stops at the
 * first refusal with a message and focus on the editor concerned, and on success records the
 * scheme and accepts.
 */
#include "shell/U_unit2.h"
#include "shell/DM.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

// Global handle to the open dialog; the QPointer reads null once the dialog is destroyed.
QPointer<TF_wncx_mx> F_wncx_mx;

using namespace QueryTool;

TF_wncx_mx::TF_wncx_mx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_wncx_mx"));
    setWindowTitle(QStringLiteral("新增万能查询条件"));
    auto *g = new QGridLayout(this);
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromUtf8(name));
        return w;
    };
    edit5 = new QLineEdit(this);
    edit1 = new ComboEdit(this);
    Memo1 = new QLabel(this);
    Memo1->setWordWrap(true);
    Memo1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    edit2 = new ComboEdit(this);
    edit3 = new QLineEdit(this);
    date1 = new DateEdit(this);
    // The date may be left empty here, so Button1Click tests for an empty date itself before the
    // general value check.
    date1->setAllowEmpty(true);
    edit4 = new AmountEdit(2, this);
    // Starts at 0, so an untouched float value is written as "0.00".
    edit4->setValue(0);
    edit6 = new ComboEdit(this);
    edit6->addItems({kAnd, kOr});
    // Each editor gets the object name of its member.
    for (auto [w, n] : {std::pair<QWidget *, const char *>{edit5, "edit5"}, {edit1, "edit1"}, {Memo1, "Memo1"},
                        {edit2, "edit2"}, {edit3, "edit3"}, {date1, "date1"}, {edit4, "edit4"}, {edit6, "edit6"}})
        named(w, n);
    int row = 0;
    g->addWidget(new QLabel(QStringLiteral("方案名称"), this), row, 0);
    g->addWidget(edit5, row++, 1);
    g->addWidget(new QLabel(QStringLiteral("数据项名称"), this), row, 0);
    g->addWidget(edit1, row++, 1);
    g->addWidget(Memo1, row++, 1);
    g->addWidget(new QLabel(QStringLiteral("比较关系"), this), row, 0);
    g->addWidget(edit2, row++, 1);
    g->addWidget(new QLabel(QStringLiteral("比较内容"), this), row, 0);
    auto *values = new QHBoxLayout;
    values->addWidget(edit3);
    values->addWidget(date1);
    values->addWidget(edit4);
    // The three value editors share one cell; chooseField keeps exactly one of them visible.
    g->addLayout(values, row++, 1);
    g->addWidget(new QLabel(QStringLiteral("并或关系"), this), row, 0);
    g->addWidget(edit6, row++, 1);
    auto *buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("确    定"), this);
    Button2 = new QPushButton(QStringLiteral("取    消"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    g->addLayout(buttons, row++, 0, 1, 2);
    g->setColumnMinimumWidth(1, 260);

    // Picking another field reruns chooseField, which refills the comparisons and switches the
    // value editor.
    connect(edit1, &QComboBox::currentTextChanged, this, [this](const QString &f) { chooseField(f); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // No fields are loaded yet, so m_type stays empty and the "char" comparisons and the text
    // editor show until setUp runs.
    chooseField(QString());
}

void TF_wncx_mx::setUp(const QString &table, const QString &scheme)
{
    m_table = table;
    edit5->setText(scheme);
    // A given scheme cannot be renamed; an empty one leaves the name editable, and Button1Click
    // reads this enabled state as "new scheme".
    edit5->setEnabled(scheme.isEmpty());
    m_fields = dictionary(DM->ADOAccess, table);
    // Signals are blocked while the picker is refilled, so chooseField runs once, explicitly
    // below, for the first field, or for an empty name when the dictionary is empty.
    const QSignalBlocker block(edit1);
    edit1->clear();
    for (const Field &f : std::as_const(m_fields))
        edit1->addItem(f.name);
    chooseField(edit1->currentText());
}

void TF_wncx_mx::chooseField(const QString &field)
{
    m_type.clear();
    QString remark = QStringLiteral("无");
    // There is no break, so when names repeat the last match wins; with no match m_type stays
    // empty and the remark stays "无", which hides Memo1.
    for (const Field &f : std::as_const(m_fields))
        if (f.name == field) {
            m_type = f.type;
            remark = f.remark;
        }
    Memo1->setText(remark);
    Memo1->setVisible(remark != QStringLiteral("无"));
    edit2->clear();
    // A field without a type gets the "char" comparisons.
    edit2->addItems(comparisonsFor(m_type.isEmpty() ? QStringLiteral("char") : m_type));
    // Any type other than "datetime" and "float" uses the plain text editor.
    edit3->setVisible(m_type != QLatin1String("datetime") && m_type != QLatin1String("float"));
    date1->setVisible(m_type == QLatin1String("datetime"));
    edit4->setVisible(m_type == QLatin1String("float"));
}

QString TF_wncx_mx::valueText() const
{
    if (m_type == QLatin1String("datetime"))
        return date1->text().trimmed();
    if (m_type == QLatin1String("float"))
        return QString::number(AmountEdit::parse(edit4->text()), 'f', 2);
    return edit3->text().trimmed();
}

bool TF_wncx_mx::Button1Click()
{
    // Shows the message, moves focus if an editor is given and yields false, so each check can
    // return it directly.
    auto refuse = [this](const QString &text, QWidget *focus = nullptr) {
        Msg::information(text, kTitle, this);
        if (focus)
            focus->setFocus();
        return false;
    };
    const QString scheme = edit5->text().trimmed();
    const bool newScheme = edit5->isEnabled();
    if (newScheme && scheme.isEmpty())
        return refuse(QStringLiteral("请输入方案名称！"), edit5);
    // The reserved new-scheme name is refused whether the scheme was typed or given.
    if (scheme == kNewScheme)
        return refuse(QStringLiteral("该查询方案已经存在！"), edit5);
    const QString field = edit1->currentText().trimmed();
    // An empty m_type means the picker's text matches no dictionary field.
    if (field.isEmpty() || m_type.isEmpty())
        return refuse(QStringLiteral("请选择数据项名称！"), edit1);
    if (!checkTypedFields(this, kTitle))
        return false;
    const QString value = valueText();
    // The date is checked for emptiness before valueRefusal, because the DateEdit accepts an empty
    // date.
    if (m_type == QLatin1String("datetime") && date1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("请务必输入比较日期！"), date1);
    const QString bad = valueRefusal(m_type, value);
    if (!bad.isEmpty())
        return refuse(bad, m_type == QLatin1String("datetime") ? static_cast<QWidget *>(date1)
                           : m_type == QLatin1String("float")  ? static_cast<QWidget *>(edit4)
                                                               : static_cast<QWidget *>(edit3));
    DbConnection &db = DM->ADOAccess;
    // The duplicate check applies only to a typed name; a given scheme is expected to exist and
    // gets the condition appended.
    if (newScheme && schemes(db, m_table).contains(scheme))
        return refuse(QStringLiteral("该查询方案已经存在！"), edit5);
    // A group joined by 或者 stays on one field.
    const QList<Condition> before = conditions(db, m_table, scheme);
    // For example, when the last condition is on field A with connector 或者, a new condition on
    // field B is refused and focus returns to the field picker.
    if (!before.isEmpty() && before.last().connector == kOr && before.last().field != field)
        return refuse(QStringLiteral("注意：由于上一个条件是\"或者\"关系，所以本条条件数据项名称必须与上一数据项名称<") +
                          before.last().field + QStringLiteral(">相同 ！"),
                      edit1);
    Condition k;
    k.field = field;
    k.comparison = edit2->currentText();
    k.value = value;
    k.connector = edit6->currentText();
    // An empty string means the row was written; any other text is the reason it was refused.
    const QString refusal = addCondition(db, m_table, scheme, newScheme, k);
    if (!refusal.isEmpty())
        return refuse(refusal, edit5);
    // Keeps the scheme name so the caller can reselect it, including a new scheme named in this
    // dialog.
    m_saved = scheme;
    accept();
    return true;
}
