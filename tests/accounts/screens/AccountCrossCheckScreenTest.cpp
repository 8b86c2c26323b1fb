#include "AccountCrossCheckFixture.h"
#include "accounts/AccountMovements.h"
#include "accounts/screens/Tfrm_cari_hareket.h"

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::accounts;
using namespace Qt::StringLiterals;
using prg::test::AccountCrossCheckTest;
using prg::test::kDay;

namespace {

TEST_F(AccountCrossCheckTest, TheMovementScreenShowsTheDifferencesWhenItOpens)
{
    exec(u"update CARI_HAREKET set BORC = BORC + 3 where ISLEMTURU = 'Fatura' and EVRAKKAYITNO = ?"_s, {double(m_invoice)});
    {
        Tfrm_cari_hareket screen(session(), u"A"_s, u"FİRMA A"_s);
        // The second currency of a cash row shows the currency warning first.
        EXPECT_EQ(boxes().texts(), (QStringList{movementtexts::kManyCurrencies, u"FATURA NO=F-1 FATURA TARIHI=04.05.2026  CARI ÜNVAN =FİRMA A  Cari Hareketteki Toplam FATURA "
                                               "Tutarı [ 1.183,00 ]  İle FATURA Modülündeki Toplam Tutar [ 1.180,00 ] Aynı Değil"_s}));
    }
    boxes().clear();
    exec(u"update CARI_HAREKET set BORC = BORC - 3 where ISLEMTURU = 'Fatura' and EVRAKKAYITNO = ?"_s, {double(m_invoice)});
    Tfrm_cari_hareket screen(session(), u"A"_s, u"FİRMA A"_s);
    EXPECT_EQ(boxes().texts(), QStringList{movementtexts::kManyCurrencies});
}

} // namespace
