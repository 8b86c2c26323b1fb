#pragma once

#include <QString>

#include <stdexcept>

namespace prg::reporting {

// Why a report cannot be printed: a template file that cannot be opened, a template that is
// not well formed, a field the data does not hold, an output file that cannot be written.
// message() is the full Turkish text to show the user; nothing has been printed when it is
// thrown.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(QString message)
        : std::runtime_error(message.toStdString())
        , m_message(std::move(message))
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace prg::reporting
