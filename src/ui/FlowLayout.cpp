/*
 * Lays out a wrapping row of items held in two lists, leading then trailing, which count, itemAt
 * and takeAt treat as one sequence with the leading items first. Both heightForWidth and
 * setGeometry go through arrange, which fills lines greedily in that order: the first only
 * measures the height, the second also moves each item. Every insertion or removal invalidates the
 * layout so that Qt asks for its sizes again. The destructor takes and deletes every item still
 * held.
 */
#include "ui/FlowLayout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace prg::ui {

namespace {

// A spacing set on the layout itself wins; otherwise the parent widget's style gives the metric,
// and 6 pixels is used when there is no parent or the style answers with a negative value.
int spacingOf(const QLayout* layout, QStyle::PixelMetric metric)
{
    if (layout->spacing() >= 0)
        return layout->spacing();
    const QWidget* w = layout->parentWidget();
    const int s = w ? w->style()->pixelMetric(metric, nullptr, w) : -1;
    return s >= 0 ? s : 6;
}

// An item's width on a line of `available` pixels: its preferred width, narrower only as far as
// its minimum allows when the line is narrower still.
int widthOn(const QLayoutItem* item, int available)
{
    // For example, with a hint of 120 and a minimum of 80, the item gets 120 on a 150-pixel line,
    // 100 on a 100-pixel line and 80 on a 60-pixel line, overflowing that line rather than
    // shrinking below its minimum.
    const int hint = item->sizeHint().width();
    return hint <= available ? hint : std::max(available, item->minimumSize().width());
}

// An item whose height depends on its width is measured at the width it was actually given; any
// other item keeps its preferred height.
int heightAt(const QLayoutItem* item, int width)
{
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

} // namespace

FlowLayout::FlowLayout(QWidget* parent)
    : QLayout(parent)
{
}

FlowLayout::~FlowLayout()
{
    // takeAt(0) reaches the leading list first and then the trailing one, so the loop empties both
    // and stops when it returns null.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { insertItem(-1, item); }

void FlowLayout::insertItem(int index, QLayoutItem* item)
{
    // An out-of-range index, -1 included, appends at the end of the leading items; this path never
    // puts an item among the trailing ones.
    if (index < 0 || index > m_leading.size())
        index = static_cast<int>(m_leading.size());
    m_leading.insert(index, item);
    invalidate();
}

void FlowLayout::insertWidget(int index, QWidget* widget)
{
    addChildWidget(widget);
    insertItem(index, new QWidgetItem(widget));
}

void FlowLayout::insertLayout(int index, QLayout* layout)
{
    addChildLayout(layout);
    insertItem(index, layout);
}

void FlowLayout::addTrailingWidget(QWidget* widget)
{
    addChildWidget(widget);
    m_trailing.append(new QWidgetItem(widget));
    invalidate();
}

void FlowLayout::addTrailingLayout(QLayout* layout)
{
    addChildLayout(layout);
    m_trailing.append(layout);
    invalidate();
}

int FlowLayout::horizontalSpacing() const { return spacingOf(this, QStyle::PM_LayoutHorizontalSpacing); }

int FlowLayout::verticalSpacing() const { return spacingOf(this, QStyle::PM_LayoutVerticalSpacing); }

int FlowLayout::count() const { return static_cast<int>(m_leading.size() + m_trailing.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const
{
    if (index < 0)
        return nullptr;
    // Indexes run over the leading items first, then the trailing ones: with 3 leading and 2
    // trailing, index 4 is the second trailing item and index 5 gives null.
    if (index < m_leading.size())
        return m_leading.at(index);
    index -= static_cast<int>(m_leading.size());
    return index < m_trailing.size() ? m_trailing.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    QLayoutItem* item = nullptr;
    if (index >= 0 && index < m_leading.size()) {
        item = m_leading.takeAt(index);
    } else {
        index -= static_cast<int>(m_leading.size());
        if (index >= 0 && index < m_trailing.size())
            item = m_trailing.takeAt(index);
    }
    // Only a real removal invalidates; an out-of-range index returns null and leaves the layout
    // untouched.
    if (item)
        invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

bool FlowLayout::hasHeightForWidth() const { return true; }

// Only the height is wanted, so a zero-height rectangle of the given width is arranged without
// moving any item.
int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest item (one item a line); as low as one line, since the row's
    // height for a given width comes from heightForWidth.
    QSize size;
    for (int i = 0; i < count(); ++i) {
        const QLayoutItem* item = itemAt(i);
        if (item->isEmpty())
            continue;
        size.setWidth(std::max(size.width(), item->minimumSize().width()));
        size.setHeight(std::max(size.height(), item->sizeHint().height()));
    }
    const QMargins m = contentsMargins();
    return size.grownBy(m);
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one line.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (int i = 0; i < count(); ++i) {
        const QLayoutItem* item = itemAt(i);
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
        ++shown;
    }
    // Spacing goes only between shown items: three visible items of 50 pixels with a spacing of 6
    // give 162.
    if (shown > 1)
        width += (shown - 1) * horizontalSpacing();
    return QSize(width, height).grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // The base class keeps the rectangle; arrange then places the items inside it, minus the
    // margins.
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // Held at 1 or more so that widthOn and the wrap test still have a line to work with when the
    // margins take up the whole rectangle.
    const int available = std::max(area.width(), 1);
    const int hSpace = horizontalSpacing();
    const int vSpace = verticalSpacing();

    struct Placed {
        QLayoutItem* item;
        bool trailing;
        int width;
        int height;
    };
    std::vector<Placed> line;
    int y = area.top();
    int used = 0; // width taken by the current line
    bool anyLine = false;

    // Closes the current line. Its height is the tallest item's; when applying, the items go left
    // to right with spacing, and the trailing group is shifted right only if that leaves room, so
    // it never overlaps the leading items. Then y moves down one line plus the vertical spacing
    // and the line state starts over.
    const auto finishLine = [&] {
        if (line.empty())
            return;
        int lineHeight = 0;
        for (const Placed& p : line)
            lineHeight = std::max(lineHeight, p.height);
        if (apply) {
            int tailWidth = 0;
            int tailCount = 0;
            for (const Placed& p : line)
                if (p.trailing) {
                    // The trailing group's width, with spacing only between its own items:
                    // trailing items of 40 and 30 with a spacing of 6 take 76.
                    tailWidth += (tailCount++ ? hSpace : 0) + p.width;
                }
            int x = area.left();
            bool inTail = false;
            for (const Placed& p : line) {
                if (p.trailing && !inTail) {
                    // The trailing items end the line at its right edge, after the leading ones.
                    inTail = true;
                    // With an area starting at 0, 300 pixels wide, and a 76-pixel tail, the tail
                    // starts at 224, unless the leading items already reach past that point.
                    x = std::max(x, area.left() + available - tailWidth);
                }
                // Centred on the line: a 20-pixel item on a 30-pixel line is placed 5 pixels down.
                p.item->setGeometry(QRect(x, y + (lineHeight - p.height) / 2, p.width, p.height));
                x += p.width + hSpace;
            }
        }
        y += lineHeight + vSpace;
        anyLine = true;
        line.clear();
        used = 0;
    };

    for (int i = 0; i < count(); ++i) {
        QLayoutItem* item = itemAt(i);
        if (item->isEmpty())
            continue;
        const int width = widthOn(item, available);
        // A wrap happens only when the line already holds something, so an item wider than the
        // line still gets a line to itself. With 100 available, spacing 6 and items of 50, 40 and
        // 30: 50+6+40=96 fits, but 96+6+30=132 does not, so the third item starts a second line.
        if (!line.empty() && used + hSpace + width > available)
            finishLine();
        used += (line.empty() ? 0 : hSpace) + width;
        // Whether an item is trailing follows from its position: every index past the leading list
        // belongs to m_trailing.
        line.push_back({item, i >= m_leading.size(), width, heightAt(item, width)});
    }
    finishLine();
    // The spacing added after the last line is taken off; with no shown item the height is zero
    // and only the margins remain.
    const int height = anyLine ? y - vSpace - area.top() : 0;
    const QMargins m = contentsMargins();
    return height + m.top() + m.bottom();
}

} // namespace prg::ui
