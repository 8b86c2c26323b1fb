// The invoice search dialog "Fatura Arama" as the invoice screen opens it: its preset column,
// the list as the user types, the chosen invoice's key and row, and "-1" when left.
#include "InvoiceSearchFixture.h"

#include "documents/screens/Tfrm_fatura_ara.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::documents;
using namespace prg::test;
using namespace Qt::StringLiterals;

TEST_F(InvoiceSearchTest, TheDialogPresetsItsColumnAndReturnsTheKey)
{
    Tfrm_fatura_ara search(session(), nullptr, u"Cariunvan"_s);
    search.show();
    EXPECT_EQ(search.windowTitle(), u"Fatura Arama"_s);
    EXPECT_EQ(search.columnBox()->currentText(), u"Cariunvan"_s);
    EXPECT_EQ(search.grid()->rowCount(), 3);
    QTest::keyClicks(search.searchBox(), u"sahra ltd"_s);
    ASSERT_EQ(search.grid()->rowCount(), 1);
    EXPECT_TRUE(search.grid()->view()->hasFocus() || search.focusWidget() == search.grid()->view()); // a whole value
    const qint64 key = search.grid()->currentRow()->integer(u"KAYITNO");
    QTest::keyClick(search.grid()->view(), Qt::Key_Return);
    EXPECT_EQ(search.result(), QString::number(key));
    EXPECT_EQ(search.chosenRow()->text(u"FATURANO"), u"129"_s);

    Tfrm_fatura_ara byNumber(session());
    EXPECT_EQ(byNumber.columnBox()->currentText(), u"Faturano"_s);
    byNumber.containsBox()->setChecked(true);
    QTest::keyClicks(byNumber.searchBox(), u"-12-"_s);
    EXPECT_EQ(byNumber.grid()->rowCount(), 1);
    QTest::mouseClick(byNumber.noButton(), Qt::LeftButton);
    EXPECT_EQ(byNumber.result(), u"-1"_s);
    EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();
}
