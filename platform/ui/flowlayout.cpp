/*
 * Lays items out left to right in lines that wrap at the available width, each item centred
 * vertically in its line. doLayout both measures and places: heightForWidth calls it without
 * placing to learn the height a width needs, and setGeometry calls it to set each item's geometry.
 * The layout owns its items, and the destructor takes and deletes them.
 */
#include "platform/ui/flowlayout.h"

#include <QStyle>
#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent) : QLayout(parent) {}

// A negative spacing means the style's spacing, taken from the parent widget.
FlowLayout::FlowLayout(int hSpacing, int vSpacing) : m_hSpace(hSpacing), m_vSpace(vSpacing) {}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }

void FlowLayout::addLayout(QLayout *layout)
{
    // Parents the group under this layout, so it is placed as one item.
    addChildLayout(layout);
    addItem(layout);
}
int FlowLayout::count() const { return int(m_items.size()); }
QLayoutItem *FlowLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    // Invalidated so that cached sizes are worked out again.
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }
bool FlowLayout::hasHeightForWidth() const { return true; }
// Returns the used height plus the top and bottom margins, which is what a parent needs to grow
// downwards.
int FlowLayout::heightForWidth(int width) const { return doLayout(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const
{
    // The widest item alone on its line.
    QSize size;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one line.
    int w = 0, h = 0, n = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint().expandedTo(item->minimumSize());
        w += s.width() + (n++ ? hSpace() : 0);
        h = qMax(h, s.height());
    }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int FlowLayout::hSpace() const
{
    if (m_hSpace >= 0)
        return m_hSpace;
    const QWidget *w = parentWidget();
    // Falls back to 6 (and 4 below) without a parent widget; a negative style value is clamped to
    // 0 in doLayout.
    return w ? w->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, w) : 6;
}

int FlowLayout::vSpace() const
{
    if (m_vSpace >= 0)
        return m_vSpace;
    const QWidget *w = parentWidget();
    return w ? w->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, w) : 4;
}

int FlowLayout::doLayout(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int hs = qMax(0, hSpace()), vs = qMax(0, vSpace());
    // Lines are gathered first, so that each line's items share its middle.
    struct Placed {
        QLayoutItem *item;
        QSize size;
    };
    QList<Placed> line;
    int y = area.y(), lineWidth = 0, lineHeight = 0;
    auto flush = [&] {
        if (line.isEmpty())
            return;
        if (apply) {
            int x = area.x();
            for (const Placed &p : line) {
                p.item->setGeometry(QRect(QPoint(x, y + (lineHeight - p.size.height()) / 2), p.size));
                x += p.size.width() + hs;
            }
        }
        y += lineHeight + vs;
        line.clear();
        lineWidth = lineHeight = 0;
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        QSize s = item->sizeHint().expandedTo(item->minimumSize()).boundedTo(item->maximumSize());
        // Wider than the line: as narrow as it allows.
        s.setWidth(qMax(qMin(s.width(), area.width()), item->minimumSize().width()));
        // The first item of a line is always taken. Example: width 100, spacing 6, widths 40, 40,
        // 30: 40+6+40 = 86 fits; 86+6+30 = 122 does not, so 30 starts a new line.
        if (!line.isEmpty() && lineWidth + hs + s.width() > area.width())
            flush();
        lineWidth += (line.isEmpty() ? 0 : hs) + s.width();
        lineHeight = qMax(lineHeight, s.height());
        line.append({item, s});
    }
    flush();
    // Drops the spacing the last flush added; with no visible items the height is the margins
    // alone.
    const int used = y == area.y() ? 0 : y - vs - area.y();
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}
