#pragma once

#include <QStringList>

namespace prg::admin {

// Runs one command line (without the program name); returns the exit code.
int run(const QStringList& args);

} // namespace prg::admin
