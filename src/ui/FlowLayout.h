#pragma once

#include <QLayout>
#include <QList>

namespace prg::ui {

// A row of controls that wraps: its items are laid out left to right, in the order they were
// added, and go on in a new line where the width runs out, so that no control is ever cut off
// or pushed outside the window; the row grows in height instead of the window in width
// (heightForWidth). Its narrowest width is the widest single item's.
//
// Two groups, one after the other: the leading items start every line at its left edge; the
// trailing items (a state flag, a selector that belongs to the window's right end) end the line
// they land on at its right edge. Items of one line are centred on the line's height. A nested
// layout is one item: a caption and its control put into a QHBoxLayout stay together.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    // Leading items: appended, or put at `index` among the leading items (-1: at their end).
    void addItem(QLayoutItem* item) override;
    void insertItem(int index, QLayoutItem* item);
    void insertWidget(int index, QWidget* widget);
    void insertLayout(int index, QLayout* layout);
    int leadingCount() const { return static_cast<int>(m_leading.size()); }

    // Trailing items, after every leading item.
    void addTrailingWidget(QWidget* widget);
    void addTrailingLayout(QLayout* layout);

    int horizontalSpacing() const;
    int verticalSpacing() const;

    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in `rect` (moving them when `apply`); returns the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_leading;
    QList<QLayoutItem*> m_trailing;
};

} // namespace prg::ui
