#include "reporting/ChosenTemplate.h"

namespace prg::reporting {
namespace {

// Screens run on the GUI thread only, so a plain value is enough.
QString& chosen()
{
    static QString value;
    return value;
}

} // namespace

QString chosenTemplate() { return chosen(); }
void setChosenTemplate(const QString& fullPath) { chosen() = fullPath; }
void clearChosenTemplate() { chosen().clear(); }

} // namespace prg::reporting
