#include "platform/ui/keyboardrules.h"
#include "platform/ui/memoedit.h"
#include "platform/ui/wheelguard.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

namespace {

const char *const kRulesName = "hengtuKeyboardRules";
// Set on a window from its showing until its first focus.
const char *const kOpening = "hengtuOpening";

// Whether a shortcut of this context, on widget w, fires with the focus
// where it is now: Qt's own matching, so that a field gives up only a key a
// command will really take.
bool contextFits(Qt::ShortcutContext context, const QWidget *w, const QWidget *active)
{
    if (!w->isVisible() || !w->isEnabled())
        return false;
    const QWidget *focus = QApplication::focusWidget();
    switch (context) {
    case Qt::ApplicationShortcut:
        return true;
    case Qt::WidgetShortcut:
        return w == focus;
    case Qt::WidgetWithChildrenShortcut: {
        const QWidget *f = focus;
        while (f && f != w &&
               (f->windowType() == Qt::Widget || f->windowType() == Qt::Popup || f->windowType() == Qt::SubWindow))
            f = f->parentWidget();
        return f == w;
    }
    case Qt::WindowShortcut:
        break;
    }
    // A work window inside the main window owns its shortcuts while it has the focus.
    const QWidget *sub = w;
    while (sub && sub->windowType() != Qt::SubWindow && !sub->isWindow())
        sub = sub->parentWidget();
    if (sub && sub->windowType() == Qt::SubWindow) {
        const QWidget *f = focus;
        while (f && f != sub)
            f = f->parentWidget();
        return f == sub;
    }
    return w->window() == active;
}

bool actionFires(const QAction *a, const QWidget *active, int depth = 0)
{
    if (!a->isEnabled() || depth > 8)
        return false;
    for (QObject *o : a->associatedObjects()) {
        // A menu's item fires where the menu's own entry would.
        if (auto *menu = qobject_cast<QMenu *>(o)) {
            if (actionFires(menu->menuAction(), active, depth + 1) && menu->menuAction()->isEnabled())
                return true;
        } else if (auto *w = qobject_cast<QWidget *>(o)) {
            if (contextFits(a->shortcutContext(), w, active))
                return true;
        }
    }
    return false;
}

bool hasKey(const QList<QKeySequence> &keys, const QKeySequence &pressed)
{
    for (const QKeySequence &k : keys)
        if (!k.isEmpty() && k.matches(pressed) != QKeySequence::NoMatch)
            return true;
    return false;
}

// An enabled command or shortcut of the active window would take the key.
bool windowTakes(const QKeyEvent *k)
{
    const int key = k->key();
    if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Shift ||
        key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr)
        return false;
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    // What is typed goes into the field, whatever a window binds.
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && k->text().size() == 1 &&
        k->text().at(0).isPrint())
        return false;
    const QKeySequence pressed(QKeyCombination(mods, Qt::Key(key)));
    QWidget *active = QApplication::activePopupWidget();
    if (!active)
        active = QApplication::activeWindow();
    if (!active)
        return false;
    QList<QWidget *> widgets = active->findChildren<QWidget *>();
    widgets.prepend(active);
    for (const QWidget *w : std::as_const(widgets))
        for (const QAction *a : w->actions())
            if (hasKey(a->shortcuts(), pressed) && actionFires(a, active))
                return true;
    for (const QShortcut *s : active->findChildren<QShortcut *>()) {
        const auto *owner = qobject_cast<const QWidget *>(s->parent());
        if (s->isEnabled() && owner && hasKey(s->keys(), pressed) && contextFits(s->context(), owner, active))
            return true;
    }
    return false;
}

bool readOnlyText(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->isReadOnly();
    if (auto *s = qobject_cast<const QAbstractSpinBox *>(w))
        return s->isReadOnly();
    if (auto *m = qobject_cast<const MemoEdit *>(w))
        return m->isReadOnly();
    return false;
}

bool takesTyping(const QWidget *w)
{
    return (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
            qobject_cast<const MemoEdit *>(w) || qobject_cast<const QComboBox *>(w)) &&
           !readOnlyText(w);
}

// Where typing goes nowhere.
bool typingLost(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QTabBar *>(w) || readOnlyText(w);
}

// The Tab stops of a window in their order, as Tab walks them.
QList<QWidget *> tabStops(QWidget *window)
{
    QList<QWidget *> stops;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        QWidget *target = w;
        while (target->focusProxy())
            target = target->focusProxy();
        if (target->window() != window || stops.contains(target) || !target->isVisibleTo(window) ||
            !target->isEnabled() || !(target->focusPolicy() & Qt::TabFocus))
            continue;
        stops << target;
    }
    return stops;
}

// Nobody named a first control and the first Tab stop takes no typing: the
// first field that does takes the focus the window opens with.
void placeFirstFocus(QWidget *window)
{
    if (window->focusWidget())
        return;
    const QList<QWidget *> stops = tabStops(window);
    if (stops.isEmpty() || !typingLost(stops.first()))
        return;
    for (QWidget *w : stops)
        if (takesTyping(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

void selectAsByTab(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        if (e->inputMask().isEmpty() && !e->hasSelectedText())
            e->selectAll();
    } else if (auto *s = qobject_cast<QAbstractSpinBox *>(w)) {
        s->selectAll();
    } else if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit()) {
        c->lineEdit()->selectAll();
    }
}

class KeyboardRules : public QObject {
public:
    explicit KeyboardRules(QObject *parent) : QObject(parent) { setObjectName(kRulesName); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::ShortcutOverride: {
            if (!o->isWidgetType())
                return false;
            // Asked once per key, not again at each parent the event goes up to.
            auto *k = static_cast<QKeyEvent *>(e);
            const Asked asked{k, k->key(), k->modifiers()};
            if (!(asked == m_asked)) {
                m_asked = asked;
                m_taken = windowTakes(k);
            }
            if (!m_taken)
                return false;
            // Ignored and kept from the field, so the shortcut map tries the key.
            e->ignore();
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // The next key is asked afresh.
            m_asked = {};
            return false;
        case QEvent::Show: {
            // A window shown by code opens; one restored by the window system does not.
            if (!o->isWidgetType() || e->spontaneous())
                return false;
            auto *w = static_cast<QWidget *>(o);
            if (w->isWindow() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) {
                w->setProperty(kOpening, true);
                placeFirstFocus(w);
            }
            return false;
        }
        case QEvent::FocusIn: {
            if (!o->isWidgetType())
                return false;
            auto *w = static_cast<QWidget *>(o);
            QWidget *window = w->window();
            // The window itself may hold the focus a moment before its field takes it.
            if (w == window || !window->property(kOpening).toBool())
                return false;
            window->setProperty(kOpening, QVariant());
            if (static_cast<QFocusEvent *>(e)->reason() != Qt::MouseFocusReason)
                selectAsByTab(w);
            return false;
        }
        case QEvent::Wheel: {
            // A guarded area's own guard hands the wheel to its body.
            auto *bar = qobject_cast<QTabBar *>(o);
            if (!bar || bar->hasFocus() || IsWheelGuarded(bar) || !qobject_cast<QTabWidget *>(bar->parentWidget()))
                return false;
            // Ignored, the wheel goes on to what holds the pages.
            e->ignore();
            return true;
        }
        default:
            return false;
        }
    }

private:
    struct Asked {
        const QKeyEvent *event = nullptr;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        bool operator==(const Asked &o) const { return event == o.event && key == o.key && modifiers == o.modifiers; }
    } m_asked;
    bool m_taken = false;
};

} // namespace

void InstallKeyboardRules()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || app->findChild<QObject *>(kRulesName, Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new KeyboardRules(app));
}
