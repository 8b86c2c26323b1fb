#pragma once

#include <QString>

namespace prg::reporting {

// The report template the user chose last in the template chooser (Tfrm_freeMainForm): its
// full path, or empty when none was chosen. One value for the whole run. A screen's "Rapor"
// command reads it after the chooser closes; module screens clear it when they close, report
// screens leave it set, and closing the chooser without choosing keeps it.
QString chosenTemplate();
void setChosenTemplate(const QString& fullPath);
void clearChosenTemplate();

} // namespace prg::reporting
