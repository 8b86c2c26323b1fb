#pragma once

#include <QValidator>

class QDateTimeEdit;
class QLineEdit;

namespace prg::ui {

// What a number field lets a user type: digits, one decimal comma (when the column takes
// decimals) and a sign in front; at most 15 digits before the comma (9 for a whole-number
// column, which the database keeps in 32 bits) and 8 after it. Anything else is refused as it
// is typed or pasted, except a number in the form the screens show it ("1.234,56", dots
// grouping thousands). The input is never changed. An empty text is a valid entry; a sign or
// a comma alone is kept while typing but is not yet a number.
class NumberValidator : public QValidator {
    Q_OBJECT
public:
    explicit NumberValidator(bool decimals, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
    bool decimals() const { return m_decimals; }

private:
    bool m_decimals;
};

// Makes a one-line field a number field:
//  - only what NumberValidator accepts can be typed or pasted; a number pasted as the screens
//    show it loses its thousands dots; the keypad's decimal key types the decimal comma
//    whatever the keyboard layout;
//  - while the user is in it the field shows the number plainly ("1234,5" for "1.234,50"),
//    so that what is edited is what is typed; the screen formats it again on leaving;
//  - entering it with the mouse selects its whole content, as Tab and Enter do, so that
//    typing replaces it (a drag still selects a part).
// `mask` is the display mask the field shows its number by (it tells "1.234" a thousand).
void makeNumberEntry(QLineEdit* edit, bool decimals, const QString& mask);

// A date field entered with the mouse selects the part clicked on (day, month or year), so
// that typing replaces that part.
void selectSectionOnClick(QDateTimeEdit* edit);

} // namespace prg::ui
