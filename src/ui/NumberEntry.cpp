#include "ui/NumberEntry.h"

#include "foundation/Numbers.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace prg::ui {

namespace {

constexpr int kWholeDigits = 15;       // what a double keeps exactly
constexpr int kWholeDigitsInteger = 9; // fits a 32-bit INTEGER column
constexpr int kDecimalDigits = 8;

// A number as the screens show it, pasted whole: "1.234.567,89".
const QRegularExpression& shownForm()
{
    static const QRegularExpression re(QStringLiteral("^[+-]?\\d{1,3}(\\.\\d{3})+(,\\d*)?$"));
    return re;
}

// The plain form a user edits: "1234,5" for "1.234,50" (the number the field showed).
QString plainText(const QString& shown, const QString& mask)
{
    if (shown.trimmed().isEmpty())
        return shown;
    const std::optional<double> v = parseShownNumber(shown, mask);
    if (!v)
        return shown;
    return formatNumber(*v, QStringLiteral("0.##########"));
}

// Focus, mouse and keypad handling of a number field (`number`) or a date field (`date`).
class EntryFilter : public QObject {
public:
    EntryFilter(QLineEdit* number, QDateTimeEdit* date, QString mask)
        : QObject(number ? static_cast<QObject*>(number) : date)
        , m_number(number)
        , m_date(date)
        , m_mask(std::move(mask))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (m_number && !m_number->isReadOnly()) {
                const QString plain = plainText(m_number->text(), m_mask);
                if (plain != m_number->text())
                    m_number->setText(plain); // not an edit of the user's: no textEdited
            }
            m_selectOnRelease = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
            break;
        case QEvent::MouseButtonRelease:
            if (m_selectOnRelease) {
                m_selectOnRelease = false;
                if (m_number && !m_number->hasSelectedText()) // a drag chose a part itself
                    m_number->selectAll();
                else if (m_date)
                    m_date->setSelectedSection(m_date->currentSection());
            }
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // The keypad's decimal key gives "." on many layouts: here it is the decimal comma.
            if (m_number && !m_number->isReadOnly() && key->key() == Qt::Key_Period && (key->modifiers() & Qt::KeypadModifier)) {
                m_number->insert(QStringLiteral(","));
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit* m_number;
    QDateTimeEdit* m_date;
    QString m_mask;
    bool m_selectOnRelease = false;
};

} // namespace

NumberValidator::NumberValidator(bool decimals, QObject* parent)
    : QValidator(parent)
    , m_decimals(decimals)
{
}

QValidator::State NumberValidator::validate(QString& input, int&) const
{
    // The input is never changed here: the field runs every text it is given, also one the
    // screen shows by its mask, through the validator and would take a changed one over.
    QString number = input;
    if (number.contains(QLatin1Char('.'))) {
        // Only a number as the screens show it: its dots group thousands.
        if (!shownForm().match(number).hasMatch())
            return Invalid;
        number.remove(QLatin1Char('.'));
    }
    static const QRegularExpression withDecimals(QStringLiteral("^[+-]?(\\d*)(,(\\d*))?$"));
    static const QRegularExpression whole(QStringLiteral("^[+-]?(\\d*)$"));
    const QRegularExpressionMatch m = (m_decimals ? withDecimals : whole).match(number);
    if (!m.hasMatch())
        return Invalid;
    if (m.capturedLength(1) > (m_decimals ? kWholeDigits : kWholeDigitsInteger) || m.capturedLength(3) > kDecimalDigits)
        return Invalid;
    if (number.isEmpty())
        return Acceptable;
    return m.capturedLength(1) + m.capturedLength(3) > 0 ? Acceptable : Intermediate;
}

void makeNumberEntry(QLineEdit* edit, bool decimals, const QString& mask)
{
    edit->setValidator(new NumberValidator(decimals, edit));
    edit->installEventFilter(new EntryFilter(edit, nullptr, mask));
    // A number pasted as the screens show it is edited plainly, as one typed.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        if (!text.contains(QLatin1Char('.')))
            return;
        const int pos = edit->cursorPosition() - int(text.left(edit->cursorPosition()).count(QLatin1Char('.')));
        edit->setText(QString(text).remove(QLatin1Char('.')));
        edit->setCursorPosition(pos);
    });
}

void selectSectionOnClick(QDateTimeEdit* edit)
{
    // The date edit's own line edit gets the mouse; the focus goes to the date edit.
    auto* filter = new EntryFilter(nullptr, edit, {});
    edit->installEventFilter(filter);
    if (QLineEdit* inner = edit->findChild<QLineEdit*>())
        inner->installEventFilter(filter);
}

} // namespace prg::ui
