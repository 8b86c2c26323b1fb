// Number and date fields as a user meets them: only a number can be typed, a click selects the
// field so that typing replaces it, the keypad's decimal key types the comma, and a value that
// is still no number is refused naming the field.
#include "foundation/Refusal.h"
#include "ui/NumberEntry.h"
#include "ui/RecordForm.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::ui;
using namespace Qt::StringLiterals;

namespace {

class NumberEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        form = new RecordForm(u"KASA"_s,
                              {Field::text(u"Acıklama"_s, u"ACIKLAMA"_s),
                               Field::number(u"Tutar"_s, u"TUTAR"_s),
                               Field::number(u"3"_s, u"DOVIZKURU"_s, u"#,###"_s).named(u"Satış Fiyatı 3"_s),
                               Field::number(u"Kayıt No"_s, u"KAYITNO"_s, u"0"_s),
                               Field::date(u"İşlem Tarihi"_s, u"ISLEMTARIHI"_s)},
                              nullptr, 1, &window);
        layout->addWidget(form);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QLineEdit* edit(const QString& column) const { return qobject_cast<QLineEdit*>(form->editor(column)); }

    // What a field holds after the user typed `keys` into it, emptied first.
    QString typed(const QString& column, const QString& keys)
    {
        QLineEdit* e = edit(column);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, keys);
        return e->text();
    }

    QWidget window;
    RecordForm* form = nullptr;
};

} // namespace

TEST_F(NumberEntry, OnlyANumberCanBeTypedOrPasted)
{
    struct Case {
        const char* column;
        QString keys;
        QString text;
    };
    const Case cases[] = {
        {"TUTAR", u"12a,5b"_s, u"12,5"_s},      // letters never land
        {"TUTAR", u"1.5"_s, u"15"_s},            // a dot is no decimal sign: nothing silently "1.5"
        {"TUTAR", u"1,2,3"_s, u"1,23"_s},        // one comma
        {"TUTAR", u"-3,25"_s, u"-3,25"_s},
        {"TUTAR", u"5-+"_s, u"5"_s},             // a sign only in front
        {"TUTAR", u"1234567890123456"_s, u"123456789012345"_s},
        {"KAYITNO", u"12,5"_s, u"125"_s},        // a whole-number column takes no decimals
        {"KAYITNO", u"12345678901"_s, u"123456789"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QString::fromLatin1(c.column) + u" typed "_s + c.keys).toStdString());
        EXPECT_EQ(typed(QString::fromLatin1(c.column), c.keys), c.text);
    }
    EXPECT_EQ(form->values().value(u"KAYITNO"_s), QVariant(qlonglong(123456789)));

    // Pasted as the screens show a number: the thousands dots go; anything else is refused.
    QLineEdit* amount = edit(u"TUTAR"_s);
    amount->setFocus();
    amount->selectAll();
    amount->insert(u"1.234.567,89"_s);
    EXPECT_EQ(amount->text(), u"1234567,89"_s);
    amount->selectAll();
    amount->insert(u"12 TL"_s);
    EXPECT_EQ(amount->text(), u"1234567,89"_s);

    // The keypad's decimal key types the comma whatever the layout gives.
    typed(u"TUTAR"_s, u"7"_s);
    QTest::keyClick(amount, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(amount, Qt::Key_5);
    EXPECT_EQ(amount->text(), u"7,5"_s);
    EXPECT_EQ(form->values().value(u"TUTAR"_s), QVariant(7.5));
}

TEST_F(NumberEntry, AClickSelectsTheFieldSoThatTypingReplacesIt)
{
    RowValues row;
    row.set(u"TUTAR"_s, 1234.5);
    row.set(u"ISLEMTARIHI"_s, QDate(2026, 3, 7).startOfDay());
    form->load(row);
    form->editor(u"ACIKLAMA"_s)->setFocus();
    QLineEdit* amount = edit(u"TUTAR"_s);
    EXPECT_EQ(amount->text(), u"1.234,50"_s);

    QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(amount->width() / 2, amount->height() / 2));
    ASSERT_TRUE(amount->hasFocus());
    EXPECT_EQ(amount->text(), u"1234,5"_s) << "plain while the user is in it";
    EXPECT_EQ(amount->selectedText(), amount->text());
    QTest::keyClicks(amount, u"75"_s);
    EXPECT_EQ(amount->text(), u"75"_s);
    EXPECT_EQ(form->dirtyColumns(), QStringList{u"TUTAR"_s});

    form->editor(u"ACIKLAMA"_s)->setFocus();
    EXPECT_EQ(amount->text(), u"75,00"_s) << "shown by its mask again once left";

    // A date field clicked on its year selects the year.
    auto* date = qobject_cast<QDateEdit*>(form->editor(u"ISLEMTARIHI"_s));
    QLineEdit* dateText = date->findChild<QLineEdit*>();
    ASSERT_EQ(dateText->text(), u"07.03.2026"_s);
    dateText->setCursorPosition(0);
    const int yearX = dateText->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() + dateText->fontMetrics().horizontalAdvance(u"07.03.20"_s);
    QTest::mouseClick(dateText, Qt::LeftButton, {}, QPoint(yearX, dateText->height() / 2));
    ASSERT_TRUE(date->hasFocus());
    EXPECT_EQ(date->currentSection(), QDateTimeEdit::YearSection);
    EXPECT_EQ(date->sectionText(QDateTimeEdit::YearSection), u"2026"_s);
    EXPECT_EQ(date->findChild<QLineEdit*>()->selectedText(), u"2026"_s);
}

TEST_F(NumberEntry, ARefusedValueNamesItsFieldAndShownNumbersReadBackAsShown)
{
    // A sign alone is kept while typing; read as a value it is refused with the field's name.
    typed(u"DOVIZKURU"_s, u"-"_s);
    try {
        form->values();
        ADD_FAILURE() << "a sign alone was read as a number";
    } catch (const Refusal& r) {
        EXPECT_EQ(r.message(), u"Satış Fiyatı 3 alanına geçerli bir sayı yazınız (örnek: 1234,56)."_s);
    }
    EXPECT_TRUE(edit(u"DOVIZKURU"_s)->hasFocus());
    typed(u"TUTAR"_s, u","_s);
    form->editor(u"ACIKLAMA"_s)->setFocus();
    typed(u"DOVIZKURU"_s, u"1"_s);
    EXPECT_THROW(form->values(), Refusal);

    // A mask that groups thousands without decimals shows 1234 as "1.234": a thousand, read back.
    form->editor(u"ACIKLAMA"_s)->setFocus();
    RowValues row;
    row.set(u"DOVIZKURU"_s, 1234.0);
    row.set(u"TUTAR"_s, 2.5);
    form->load(row);
    EXPECT_EQ(edit(u"DOVIZKURU"_s)->text(), u"1.234"_s);
    EXPECT_EQ(form->values().value(u"DOVIZKURU"_s), QVariant(1234.0));
    EXPECT_FALSE(form->isDirty());
}
