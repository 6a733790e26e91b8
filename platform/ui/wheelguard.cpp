/*
 * Attaches one filter object to each scroll area as a child named kName, so a repeated
 * GuardFieldWheel call finds and reuses it. cover() marks every combo box, spin box and tab bar
 * under the viewport with a property, lowers wheel focus to strong focus and filters the widget.
 * It also filters the area's content, so a layout request runs cover() again for fields added
 * later. A wheel event on a marked field that does not hold the focus is resent to the viewport
 * and swallowed.
 */
#include "platform/ui/wheelguard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollArea>
#include <QTabBar>
#include <QWheelEvent>

namespace {

// Dynamic property read by IsWheelGuarded; cover() skips widgets that carry it, so no widget gets
// the filter twice.
const char *const kWheelGuarded = "hengtuWheelGuarded";

// Watches the area's content for new fields, and the fields for the wheel.
class WheelGuard : public QObject {
public:
    explicit WheelGuard(QAbstractScrollArea *area) : QObject(area), m_area(area) { setObjectName(kName); }
    static constexpr const char *kName = "hengtuWheelGuard";

    void cover()
    {
        QWidget *content = contentOf();
        // When the scroll area's widget is replaced, the new content is filtered; the old one
        // keeps the filter, but eventFilter reacts only to m_watched.
        if (content != m_watched) {
            if (content)
                content->installEventFilter(this);
            m_watched = content;
        }
        for (QWidget *w : m_area->viewport()->findChildren<QWidget *>()) {
            if (!qobject_cast<QComboBox *>(w) && !qobject_cast<QAbstractSpinBox *>(w) && !qobject_cast<QTabBar *>(w))
                continue;
            if (w->property(kWheelGuarded).toBool())
                continue;
            w->setProperty(kWheelGuarded, true);
            if (w->focusPolicy() == Qt::WheelFocus)
                w->setFocusPolicy(Qt::StrongFocus);
            w->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_watched && event->type() == QEvent::LayoutRequest) {
            cover();
        } else if (event->type() == QEvent::Wheel && watched->property(kWheelGuarded).toBool()) {
            auto *field = static_cast<QWidget *>(watched);
            const QWidget *focus = QApplication::focusWidget();
            // Focus on the field or on one of its children, such as a spin box's line edit, lets
            // the field take the wheel as usual.
            if (focus != field && !field->isAncestorOf(focus)) {
                // The area scrolls as if the wheel had turned over its viewport.
                QCoreApplication::sendEvent(m_area->viewport(), event);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *contentOf() const
    {
        if (auto *s = qobject_cast<QScrollArea *>(m_area); s && s->widget())
            return s->widget();
        return m_area->viewport();
    }

    QAbstractScrollArea *m_area;
    QWidget *m_watched = nullptr;
};

} // namespace

bool IsWheelGuarded(const QWidget *w) { return w->property(kWheelGuarded).toBool(); }

void GuardFieldWheel(QAbstractScrollArea *area)
{
    auto *guard = static_cast<WheelGuard *>(area->findChild<QObject *>(WheelGuard::kName, Qt::FindDirectChildrenOnly));
    if (!guard)
        guard = new WheelGuard(area);
    guard->cover();
}
