#pragma once

#include "reporting/ReportData.h"
#include "reporting/ReportTemplate.h"
#include "reporting/ReportValues.h"

namespace prg::reporting {

// Made-up rows for every field a template reads, so that a template can be looked at while it
// is being written. A field whose name speaks of a date (TARIH) gets dates, one of an amount
// or a quantity (TUTAR, FIYAT, MIKTAR, BORC, ALACAK, BAKIYE, ADET, ORAN, TOPLAM, KDV, ISKONTO, KUR, MATRAH),
// or one that is summed or shown with a number mask gets numbers, any other a text such as
// "ACIKLAMA 3"; a text changes every fourth row, so that groups show.
std::unique_ptr<ReportDataSet> sampleRows(const ReportTemplate& tmpl, int count, bool subdetail = false);
// The same for the template's further data set `index` (ReportTemplate::dataNames()).
std::unique_ptr<ReportDataSet> sampleDataRows(const ReportTemplate& tmpl, int index, int count);

// Placeholder texts "«NAME»" for the template's named objects that are empty, showing where
// the calling screen's values will go.
ReportValues sampleValues(const ReportTemplate& tmpl);

} // namespace prg::reporting
