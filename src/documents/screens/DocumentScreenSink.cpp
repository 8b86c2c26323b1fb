/*
 * Passes what the stock screens send into a document screen's line grid. Appended lines go to the
 * screen. A pick is merged into the current line, reports the remaining stock and puts the cursor
 * on quantity.
 */
#include "documents/screens/DocumentScreenSink.h"

namespace prg::documents {

DocumentScreenSink::DocumentScreenSink(ui::DocumentScreen& screen, Kind kind, Pricing pricing)
    : m_screen(screen)
    , m_kind(kind)
    , m_pricing(std::move(pricing))
{
}

void DocumentScreenSink::appendLine(const RowValues& line) { m_screen.addLine(line); }

QString DocumentScreenSink::currentLineItem() const
{
    const ui::LineGrid* lines = m_screen.lineGrid();
    const int row = lines->currentRow();
    // Without a current row (-1) the result is an empty code and no line is read.
    return row >= 0 ? lines->line(row).text(m_screen.kind().codeColumn) : QString();
}

void DocumentScreenSink::fillCurrentLine(const RowValues& values, double remainingStock, const QString& replacedItem)
{
    // Storing the line compares it with the stored line itself.
    Q_UNUSED(replacedItem);
    // When the screen cannot provide a line for the pick, the values are dropped and nothing else
    // happens.
    if (!m_screen.ensureLineForPick())
        return;
    ui::LineGrid* lines = m_screen.lineGrid();
    const int row = lines->currentRow();
    RowValues line = lines->line(row);
    line.merge(values);
    lines->setLine(row, line);
    if (m_pricing.showRemaining)
        m_pricing.showRemaining(remainingStock);
    lines->moveTo(row, m_screen.kind().quantityColumn);
}

} // namespace prg::documents
