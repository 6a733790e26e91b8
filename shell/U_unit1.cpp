#include "shell/U_unit1.h"
#include "shell/U_unit2.h"
#include "shell/DM.h"
#include "shell/commands.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

QPointer<TF_wncx> F_wncx;

using namespace QueryTool;

namespace {

// The grid's editors offer only the editor's own choices: fields of the
// dictionary, comparisons of the field's type, a value editor of that type,
// 并且/或者. What they commit goes through TF_wncx::editCondition.
class ConditionDelegate : public QStyledItemDelegate {
public:
    explicit ConditionDelegate(TF_wncx *tool) : QStyledItemDelegate(tool), m_tool(tool) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const int row = index.row(), col = index.column();
        if (col == 2) {
            const QString type = m_tool->fieldTypeOf(row);
            if (type == QLatin1String("datetime"))
                return new DateEdit(parent);
            if (type == QLatin1String("float"))
                return new AmountEdit(2, parent);
            return new QLineEdit(parent);
        }
        auto *box = new ComboEdit(parent);
        box->addItems(m_tool->choicesFor(row, col));
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = index.data().toString();
        if (auto *box = qobject_cast<QComboBox *>(editor))
            box->setCurrentIndex(qMax(0, box->findText(text)));
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(text);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        QString text;
        if (auto *box = qobject_cast<QComboBox *>(editor))
            text = box->currentText();
        else if (auto *amount = qobject_cast<AmountEdit *>(editor))
            text = QString::number(AmountEdit::parse(amount->text()), 'f', 2);
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            text = line->text();
        if (text != index.data().toString())
            m_tool->editCondition(index.row(), index.column(), text);
    }

private:
    TF_wncx *m_tool;
};

} // namespace

TF_wncx::TF_wncx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_wncx"));
    setWindowTitle(QStringLiteral("万能查询"));
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查询方案"), this));
    edit1 = new ComboEdit(this);
    edit1->setObjectName(QStringLiteral("edit1"));
    edit1->addItem(kNewScheme);
    edit1->setMinimumWidth(220);
    top->addWidget(edit1, 1);
    auto button = [this, top](const char *caption, const char *name) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoDefault(false);
        top->addWidget(b);
        return b;
    };
    Button3 = button("新    增", "Button3");
    Button2 = button("删    除", "Button2");
    Button5 = button("查    询", "Button5");
    Button4 = button("退    出", "Button4");
    Button5->setEnabled(false);
    v->addLayout(top);

    MainGrid = new QTableWidget(0, 4, this);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    MainGrid->setHorizontalHeaderLabels(
        {QStringLiteral("数据项名称"), QStringLiteral("比较关系"), QStringLiteral("比较内容"), QStringLiteral("并或关系")});
    MainGrid->horizontalHeader()->setStretchLastSection(true);
    MainGrid->setColumnWidth(0, 140);
    MainGrid->setColumnWidth(1, 120);
    MainGrid->setColumnWidth(2, 160);
    MainGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MainGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MainGrid->setItemDelegate(new ConditionDelegate(this));
    MainGrid->installEventFilter(this);
    v->addWidget(MainGrid, 1);
    resize(640, 360);

    connect(edit1, &QComboBox::activated, this, [this] { chooseScheme(edit1->currentText()); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
}

bool TF_wncx::open(const QString &callerGlobal)
{
    QWidget *window = PickCallers::find(callerGlobal);
    auto *caller = dynamic_cast<QueryToolCaller *>(window);
    if (!caller)
        return false;
    TF_wncx dlg(window);
    F_wncx = &dlg;
    dlg.Edita = caller->queryToolTable();
    dlg.editb = callerGlobal;
    dlg.BClick();
    Modal::exec(&dlg);
    return true;
}

QString TF_wncx::scheme() const { return edit1->currentText().trimmed(); }

void TF_wncx::BClick()
{
    const QString current = scheme();
    m_fields = dictionary(DM->ADOAccess, Edita);
    const QSignalBlocker block(edit1);
    edit1->clear();
    edit1->addItems(schemes(DM->ADOAccess, Edita));
    edit1->addItem(kNewScheme);
    const int at = edit1->findText(current);
    edit1->setCurrentIndex(at >= 0 ? at : edit1->count() - 1);
    loadGrid();
}

void TF_wncx::chooseScheme(const QString &name)
{
    const QSignalBlocker block(edit1);
    const int at = edit1->findText(name);
    if (at >= 0)
        edit1->setCurrentIndex(at);
    loadGrid();
    Button5->setEnabled(!m_conditions.isEmpty());
}

void TF_wncx::loadGrid()
{
    m_conditions = scheme() == kNewScheme ? QList<Condition>() : conditions(DM->ADOAccess, Edita, scheme());
    const QSignalBlocker block(MainGrid);
    MainGrid->setRowCount(m_conditions.size());
    for (int r = 0; r < m_conditions.size(); ++r) {
        const Condition &k = m_conditions[r];
        const QStringList texts{k.field, k.comparison, k.value, k.connector};
        for (int c = 0; c < 4; ++c)
            MainGrid->setItem(r, c, new QTableWidgetItem(texts[c]));
    }
}

QString TF_wncx::fieldTypeOf(int row) const
{
    const QString field = m_conditions.value(row).field;
    for (const Field &f : m_fields)
        if (f.name == field)
            return f.type;
    return QString();
}

QStringList TF_wncx::choicesFor(int row, int column) const
{
    switch (column) {
    case 0: {
        QStringList out;
        for (const Field &f : m_fields)
            out << f.name;
        return out;
    }
    case 1: return comparisonsFor(fieldTypeOf(row));
    case 3: return {kAnd, kOr};
    default: return {};
    }
}

bool TF_wncx::editCondition(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_conditions.size() || column < 0 || column > 3)
        return false;
    Condition k = m_conditions[row];
    switch (column) {
    case 0: k.field = text.trimmed(); break;
    case 1: k.comparison = text; break;
    case 2: k.value = text; break;
    case 3: k.connector = text.trimmed(); break;
    }
    // Only what the editors offer.
    if (column != 2 && !choicesFor(row, column).contains(column == 1 ? text : text.trimmed())) {
        Msg::information(invalidMessage(k.field), kTitle, this);
        return false;
    }
    const QString refusal = updateCondition(DM->ADOAccess, Edita, &k);
    if (!refusal.isEmpty()) {
        Msg::information(refusal, kTitle, this);
        return false;
    }
    m_conditions[row] = k;
    const QSignalBlocker block(MainGrid);
    const QStringList texts{k.field, k.comparison, k.value, k.connector};
    for (int c = 0; c < 4; ++c)
        MainGrid->item(row, c)->setText(texts[c]);
    return true;
}

bool TF_wncx::deleteConditionRow(int row)
{
    if (row < 0 || row >= m_conditions.size())
        return false;
    if (!Msg::question(QStringLiteral("确定要删除该查询条件吗？"), QStringLiteral("提示"), this))
        return false;
    deleteCondition(DM->ADOAccess, m_conditions[row].id);
    loadGrid();
    Button5->setEnabled(!m_conditions.isEmpty());
    return true;
}

bool TF_wncx::eventFilter(QObject *o, QEvent *e)
{
    if (o == MainGrid && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Delete) {
        // Keys typed into a cell's editor go to the editor, not here.
        deleteConditionRow(MainGrid->currentRow());
        return true;
    }
    return QDialog::eventFilter(o, e);
}

bool TF_wncx::Button3Click()
{
    TF_wncx_mx dlg(this);
    F_wncx_mx = &dlg;
    const QString chosen = scheme();
    dlg.setUp(Edita, chosen == kNewScheme ? QString() : chosen);
    Modal::exec(&dlg);
    const QString saved = dlg.savedScheme();
    BClick();
    if (saved.isEmpty())
        return false;
    chooseScheme(saved);
    return true;
}

bool TF_wncx::Button2Click()
{
    const QString name = scheme();
    if (name == kNewScheme || name.isEmpty())
        return false;
    if (!Msg::question(QStringLiteral("确定要删除查询方案 < ") + name + QStringLiteral(" > 吗？！"), QStringLiteral("提示"),
                       this))
        return false;
    deleteScheme(DM->ADOAccess, Edita, name);
    BClick();
    chooseScheme(kNewScheme);
    return true;
}

bool TF_wncx::Button5Click()
{
    const QString name = scheme();
    if (name == kNewScheme)
        return false;
    auto *caller = dynamic_cast<QueryToolCaller *>(PickCallers::find(editb));
    if (!caller)
        return false;
    const QList<Condition> stored = conditions(DM->ADOAccess, Edita, name);
    if (stored.isEmpty())
        return false;
    SqlClause where;
    QString bad;
    // A stored condition that fails the checks stops the run before anything runs.
    if (!buildCondition(DM->ADOAccess, Edita, stored, &where, &bad)) {
        Msg::information(invalidMessage(bad), kTitle, this);
        return false;
    }
    // The caller's scope comes after the bracketed user part, so no OR escapes it.
    const SqlClause scope = caller->queryToolScope()->clause(caller->queryToolBranchColumn());
    where.text += QStringLiteral(" and ") + scope.text;
    where.params += scope.params;
    caller->runQueryToolCondition(where);
    accept();
    return true;
}

void RegisterShellCommands()
{
    Commands::registerTarget(QStringLiteral("TF_wncx"), [](const QString &caller) { TF_wncx::open(caller.trimmed()); });
}
