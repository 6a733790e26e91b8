/*
 * Builds modal entry dialogs: a grid of labelled fields inside a scrolling body, with an optional
 * tool bar inserted above it and an optional button row appended below it. Free functions copy
 * text between fields and a DataSet's columns through FieldBinding lists, trimming in both
 * directions. Keys come from an application-wide filter and a filter on the dialog: Escape runs an
 * optional callback and is otherwise eaten, and Enter clicks only a focused button. Commands are
 * wrapped by once() and given a per-button filter, so a running command is not entered again and a
 * double click counts as one press. Checks return false after showing a message and focusing the
 * field, either at once (refuse) or later (refuseLater, then showRefusal).
 */
#include "platform/ui/entrydialog.h"
#include "platform/ui/detach.h"
#include <utility>
#include "platform/db/dataset.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/keyboardrules.h"
#include "platform/ui/memoedit.h"
#include "platform/ui/msg.h"
#include "platform/ui/screenfit.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {
// Parented to the dialog, so it is deleted with it; it filters only events addressed to the dialog
// object itself.
class DialogKeys : public QObject {
public:
    DialogKeys(QDialog *dialog, std::function<void()> onEscape)
        : QObject(dialog), m_dialog(dialog), m_onEscape(std::move(onEscape))
    {
        dialog->installEventFilter(this);
    }

protected:
    // Sees the keys the fields left unhandled, on their way up to the dialog.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o != m_dialog || e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        // Escape is consumed even when no callback was given, so QDialog never rejects on it.
        if (k->matches(QKeySequence::Cancel)) {
            if (m_onEscape)
                m_onEscape();
            return true;
        }
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        // Only push and tool buttons are clicked; with any other widget focused the key is still
        // consumed below.
        QWidget *focus = m_dialog->focusWidget();
        if (qobject_cast<QPushButton *>(focus) || qobject_cast<QToolButton *>(focus)) {
            auto *b = static_cast<QAbstractButton *>(focus);
            if (b->isEnabled() && b->isVisible())
                b->click();
        }
        // Consuming every Enter keeps QDialog from pressing a default button when no button has
        // the focus.
        return true;
    }

private:
    QDialog *m_dialog;
    std::function<void()> m_onEscape;
};
} // namespace

// The dialog owns the filter as its QObject parent; each call installs another filter.
void installDialogKeys(QDialog *dialog, std::function<void()> onEscape) { new DialogKeys(dialog, std::move(onEscape)); }

// A check box reads as "1" or "0"; a widget of any other type reads as an empty string.
QString fieldText(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    if (auto *b = qobject_cast<const QCheckBox *>(w))
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *m = qobject_cast<const MemoEdit *>(w))
        return m->toPlainText();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    return QString();
}

// Widgets of other types are left unchanged.
void setFieldText(QWidget *w, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(text);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (c->isEditable()) {
            c->setEditText(text);
        } else {
            int i = c->findText(text);
            // On a non-editable combo an empty text that no item matches leaves index -1, so
            // nothing is selected.
            if (i < 0 && !text.isEmpty()) {
                // A stored value the list no longer offers stays visible.
                c->addItem(text);
                // Example: items "A" and "B" with text "C": "C" is appended at index 2 and
                // selected.
                i = c->count() - 1;
            }
            c->setCurrentIndex(i);
        }
    } else if (auto *b = qobject_cast<QCheckBox *>(w)) {
        // Only "1", after trimming, checks the box; "0", an empty string or "true" clear it.
        b->setChecked(text.trimmed() == QLatin1String("1"));
    } else if (auto *m = qobject_cast<MemoEdit *>(w)) {
        m->setPlainText(text);
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        l->setText(text);
    }
}

void fillFields(const QList<FieldBinding> &bindings, const DataSet &ds)
{
    for (const FieldBinding &b : bindings)
        setFieldText(b.widget, ds.trimmed(b.column));
}

void writeFields(const QList<FieldBinding> &bindings, DataSet &ds)
{
    // A widget type fieldText does not know writes an empty string into its column.
    for (const FieldBinding &b : bindings)
        ds.setValue(b.column, fieldText(b.widget).trimmed());
}

// A dialog destroyed while shown hides itself, and the field losing the
// focus would run its window's rule on a window already half destroyed.
EntryDialog::~EntryDialog() { DetachChildSignals(this); }

EntryDialog::EntryDialog(const QString &caption, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(caption);
    // Installs the filter only once per application; the dialog's own key filter follows, with no
    // Escape callback, so Escape does nothing here.
    InstallKeyboardRules();
    installDialogKeys(this);
    // The outer layout holds only the scroll body at first; addTool inserts above it and addButton
    // appends below it.
    auto *layout = new QVBoxLayout(this);
    auto *content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(0, 0, 0, 0);
    auto *fields = new QWidget;
    form = new QGridLayout(fields);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    // The grid comes first in m_body, so parts added through bodyLayout() sit below the fields.
    m_body->addWidget(fields);
    // On a screen too small for the fields they scroll; the commands stay in view.
    layout->addWidget(new ScrollBody(content, this));
}

// Column pair col uses grid column 2*col for the label and 2*col+1 for the field, and the field
// covers span*2-1 grid columns. Example: col 1, span 2 puts the label in column 2 and the field in
// columns 3 to 5, over the next pair's label column. An empty label leaves its cell empty.
void EntryDialog::place(QWidget *field, const QString &label, int row, int col, int span)
{
    field->setParent(this);
    if (!label.isEmpty()) {
        auto *l = new QLabel(label, this);
        // The buddy link is how labelOf and checkInputText find a field's label.
        l->setBuddy(field);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addWidget(l, row, col * 2);
    }
    form->addWidget(field, row, col * 2 + 1, 1, span * 2 - 1);
}

QLabel *EntryDialog::labelOf(QWidget *field) const
{
    // Searches every descendant label; returns the first with this buddy, or null for a field
    // placed without a label.
    for (QLabel *l : findChildren<QLabel *>())
        if (l->buddy() == field)
            return l;
    return nullptr;
}

QLineEdit *EntryDialog::addLine(const QString &name, const QString &label, int row, int col, int span)
{
    auto *e = new QLineEdit;
    e->setObjectName(name);
    place(e, label, row, col, span);
    return e;
}

QLineEdit *EntryDialog::addPassword(const QString &name, const QString &label, int row, int col)
{
    QLineEdit *e = addLine(name, label, row, col);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

QLineEdit *EntryDialog::addPickLine(const QString &name, const QString &label, int row, int col,
                                    std::function<void()> pick, int span)
{
    QLineEdit *e = addLine(name, label, row, col, span);
    // Read-only, so the text changes only through pick (or code); pick runs directly, without the
    // once() wrapper that commands get.
    e->setReadOnly(true);
    QAction *b = e->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    b->setObjectName(name + QStringLiteral("_button"));
    connect(b, &QAction::triggered, this, [pick = std::move(pick)] { pick(); });
    return e;
}

QComboBox *EntryDialog::addChoice(const QString &name, const QString &label, int row, int col, bool editable)
{
    auto *c = new ComboEdit;
    c->setObjectName(name);
    c->setEditable(editable);
    place(c, label, row, col);
    return c;
}

DateEdit *EntryDialog::addDate(const QString &name, const QString &label, int row, int col)
{
    auto *d = new DateEdit;
    d->setObjectName(name);
    place(d, label, row, col);
    return d;
}

QCheckBox *EntryDialog::addCheck(const QString &name, const QString &caption, int row, int col)
{
    auto *b = new QCheckBox(caption);
    b->setObjectName(name);
    place(b, QString(), row, col);
    return b;
}

QAction *EntryDialog::addTool(const QString &name, const QString &caption, std::function<void()> run)
{
    // The tool bar is created on the first call and inserted at index 0, above the scroll body;
    // the cast relies on the constructor's QVBoxLayout.
    if (!m_tools) {
        m_tools = new QToolBar(this);
        m_tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_tools);
    }
    auto *a = m_tools->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, once(std::move(run)));
    // widgetForAction may return null; oneClickPerPress checks for it.
    oneClickPerPress(m_tools->widgetForAction(a));
    return a;
}

QPushButton *EntryDialog::addButton(const QString &name, const QString &caption, std::function<void()> run)
{
    if (!m_buttons) {
        // The leading stretch keeps the buttons on the right, in the order they are added.
        m_buttons = new QHBoxLayout;
        m_buttons->addStretch();
        static_cast<QVBoxLayout *>(layout())->addLayout(m_buttons);
    }
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Buttons never become the default on focus; Enter reaches them only through the dialog's key
    // filter.
    b->setAutoDefault(false);
    m_buttons->addWidget(b);
    connect(b, &QPushButton::clicked, this, once(std::move(run)));
    oneClickPerPress(b);
    return b;
}

std::function<void()> EntryDialog::once(std::function<void()> run)
{
    // Copies of the returned function share this flag.
    auto running = std::make_shared<bool>(false);
    return [running, run = std::move(run)] {
        // A call made while run is still running (say, from a message box's event loop) returns at
        // once.
        if (*running)
            return;
        *running = true;
        try {
            run();
        } catch (...) {
            *running = false;
            throw;
        }
        *running = false;
    };
}

namespace {
// Eats the second press of a double click, which a button would take as a
// second click: a press within the double-click time of the last click, the
// double click itself and their release.
class SinglePress : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            const quint64 at = static_cast<QMouseEvent *>(e)->timestamp();
            // Timestamps are in milliseconds. Example: release at 1000, interval 400, press at
            // 1300: 300 < 400, so the press is eaten. A press stamped before the last release
            // wraps the unsigned difference and is not eaten.
            m_eating = m_lastRelease && at - m_lastRelease < quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
            return m_eating;
        }
        case QEvent::MouseButtonDblClick:
            m_eating = true;
            return true;
        case QEvent::MouseButtonRelease:
            if (m_eating) {
                m_eating = false;
                // Reset so that a third press starts fresh instead of being eaten as well.
                m_lastRelease = 0;
                return true;
            }
            // Only a release that was let through starts the double-click window.
            m_lastRelease = static_cast<QMouseEvent *>(e)->timestamp();
            return false;
        default:
            return false;
        }
    }

private:
    quint64 m_lastRelease = 0;
    bool m_eating = false;
};
}

void EntryDialog::oneClickPerPress(QWidget *button)
{
    // The filter is parented to the button and dies with it.
    if (button)
        button->installEventFilter(new SinglePress(button));
}

void EntryDialog::setEnterOrder(const QList<QWidget *> &order, QWidget *after, bool wrap)
{
    // Replaces any earlier navigator; deleting null does nothing.
    delete m_nav;
    // With wrap unset, a null after is passed on as given.
    if (!after && wrap && !order.isEmpty())
        after = order.first();
    m_nav = new EnterNavigator(order, after, this);
}

bool EntryDialog::refuse(const QString &text, QWidget *focus, const QString &title)
{
    // The message is shown before the focus moves; always returning false lets callers write
    // return refuse(...).
    Msg::information(text, title, this);
    if (focus)
        focus->setFocus();
    return false;
}

void EntryDialog::postChange(DataSet *row, const QString &number, const QString &remark)
{
    try {
        row->post();
        logAction(number, remark, QStringLiteral("修改"));
    } catch (...) {
        // Runs when either the post or the log row throws; the exception then goes on to the
        // caller's transaction.
        row->cancel();
        throw;
    }
}

bool EntryDialog::refuseLater(const QString &text, QWidget *focus, const QString &title)
{
    // Overwrites any refusal already kept, so only the last one is shown; the QPointer becomes
    // null if the field is destroyed meanwhile, and refuse then moves no focus.
    m_refusal = {text, focus, title};
    return false;
}

bool EntryDialog::showRefusal()
{
    // Emptied before showing, so a second call shows nothing and returns false; empty text means
    // nothing was kept.
    const Refusal r = std::exchange(m_refusal, Refusal{});
    if (r.text.isEmpty())
        return false;
    return refuse(r.text, r.focus, r.title);
}

bool EntryDialog::checkInputText(const QString &title)
{
    if (!checkTypedFields(this, title))
        return false;
    // Every line edit and memo among the dialog's descendants is checked, hidden and read-only
    // ones included; the first text that fails is refused and the check stops.
    for (QWidget *w : findChildren<QWidget *>()) {
        QString text;
        if (auto *e = qobject_cast<QLineEdit *>(w))
            text = e->text();
        else if (auto *p = qobject_cast<MemoEdit *>(w))
            text = p->toPlainText();
        else
            continue;
        if (isStorableText(text))
            continue;
        // An editable combo's line edit is labelled through its combo.
        QWidget *field = qobject_cast<QComboBox *>(w->parentWidget()) ? w->parentWidget() : w;
        const QLabel *label = labelOf(field);
        QString name = label ? label->text().trimmed() : QString();
        // Example: a label "Weight:" becomes "Weight", and the message is "Weight：" followed by
        // kInvalidTextMessage.
        while (name.endsWith(u'：') || name.endsWith(u':'))
            name.chop(1);
        return refuse(name.isEmpty() ? kInvalidTextMessage : QStringLiteral("%1：%2").arg(name, kInvalidTextMessage),
                      field, title);
    }
    return true;
}

void EntryDialog::logAction(const QString &number, const QString &remark, const QString &verb)
{
    // The dialog's caption goes into the log row as its window title.
    UiServices::log(number, remark, verb, windowTitle());
}

int EntryDialog::showModal() { return Modal::exec(this); }
