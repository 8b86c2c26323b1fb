#pragma once

#include "stock/DocumentLineSink.h"
#include "ui/DocumentScreen.h"

#include <functional>

namespace prg::documents {

// What the stock screens (look-ups, stock detail, the detailed search) see of a document screen:
// its lines, which take what they send through the document's own line rules, its price level
// and rates.
class DocumentScreenSink : public stock::DocumentLineSink {
public:
    struct Pricing {
        std::function<QString()> priceColumn;
        std::function<double()> usdRate;
        std::function<double()> euroRate;
        // The remaining stock the detailed search found for the line's item.
        std::function<void(double)> showRemaining;
    };

    DocumentScreenSink(ui::DocumentScreen& screen, Kind kind, Pricing pricing);

    Kind kind() const override { return m_kind; }
    bool isLocked() const override { return !m_screen.isEditing(); }
    void appendLine(const RowValues& line) override;
    QString priceColumn() const override { return m_pricing.priceColumn(); }
    double usdRate() const override { return m_pricing.usdRate(); }
    double euroRate() const override { return m_pricing.euroRate(); }
    QString currentLineItem() const override;
    void fillCurrentLine(const RowValues& values, double remainingStock, const QString& replacedItem) override;

private:
    ui::DocumentScreen& m_screen;
    Kind m_kind;
    Pricing m_pricing;
};

} // namespace prg::documents
