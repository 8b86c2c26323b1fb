/*
 * Builds saved invoices in the test database for the print and message tests. SetUp fills the
 * signed-in company's seller fields, copies that context into m_context and creates the account
 * "C7". Tests then call invoice() to store lines, header, ledger entries and a note in one unit of
 * work, and may add movement() rows to give the account a balance. Each line passes through
 * computeLine before it is stored, and the same computed rows feed computeHeader and
 * currencyTotals, so the stored header totals and ledger entries agree with the stored lines.
 */
#pragma once

#include "documents/DocumentCalc.h"
#include "documents/InvoicePosting.h"
#include "documents/InvoiceTypes.h"
#include "foundation/RowValues.h"
#include "foundation/SignInContext.h"
#include "support/ScriptedMessages.h"

#include <QDate>

namespace prg::test {

// Saved invoices as the printouts and the customer's SMS see them: the account "C7" with its
// card, lines computed by the line rules, the header's totals, its currency totals and a note,
// and a company with its seller data signed in.
class PrintFixture : public ScreenTest {
protected:
    // Used both as the account's FIRMA_ADI and as the header's CARIUNVAN, so a test can look for
    // this one text wherever the account's title is printed.
    static inline const QString kTitle = QStringLiteral("ÇAĞRI GÜNEŞ İNŞAAT LTD. ŞTİ.");

    // One line's inputs, which invoice() copies into FATURAHAREKETI columns. Fields left unset
    // mean one unit in TL at rate 1, with 20 % VAT and no discounts.
    struct Line {
        QString code;
        QString name;
        QString unit;
        double quantity = 1;
        double price = 0;
        double vat = 20;
        double discount = 0;
        double discount2 = 0;
        QString currency = QStringLiteral("TL");
        double rate = 1;
    };

    void SetUp() override
    {
        ScreenTest::SetUp();
        SignInContext& c = session().context();
        c.companyTitle = QStringLiteral("PERGEL YAZILIM TİC. LTD. ŞTİ.");
        c.companyAddress = QStringLiteral("Cumhuriyet Bulvarı No:12 Alsancak İzmir");
        c.taxOffice = QStringLiteral("Karşıyaka");
        c.taxNumber = QStringLiteral("9876543210");
        // Copied only after the seller fields are set, so the context later handed to the print
        // and save code carries them. The copy does not follow later changes to the session.
        m_context = c;
        // Every test gets "C7", the account that invoice() and movement() both write against.
        account(QStringLiteral("C7"), kTitle, QStringLiteral("05321234567"));
    }

    // An empty mobile number is stored as NULL, not as an empty text. The address, tax office, tax
    // number and phone are the same for every account.
    void account(const QString& code, const QString& title, const QString& mobile, const QString& company = kCompany)
    {
        inUnit([&](db::UnitOfWork& uow) {
            uow.execute(QStringLiteral("insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI, ADRES, ILCE, IL, V_DAIRESI, "
                                       "V_NO, TEL1, CEP_TEL, E_MAIL) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {uow.nextKey(QStringLiteral("AUTOINCFIRMALAR")), company, code, title, QStringLiteral("Gazi Bulvarı No:7 Kat:3"),
                         QStringLiteral("Konak"), QStringLiteral("İzmir"), QStringLiteral("Kordon"), QStringLiteral("1234567890"),
                         QStringLiteral("0232 444 55 66"), mobile.isEmpty() ? QVariant() : QVariant(mobile),
                         QStringLiteral("muhasebe@cagri.com.tr")});
        });
    }

    // The three lines of the small invoice: two VAT rates, discounts, three units.
    static std::vector<Line> threeLines()
    {
        // Aggregate order is code, name, unit, quantity, price, VAT, discount, discount2. The last
        // line is 3 at 185 with 10 % VAT and discounts of 5 and 2.
        return {{QStringLiteral("VD-440"), QStringLiteral("Çelik vida 4x40 (İğne uçlu)"), QStringLiteral("Adet"), 250, 0.35, 20},
                {QStringLiteral("SM-5"), QStringLiteral("Şerit metre 5 m"), QStringLiteral("Adet"), 12, 42.5, 20, 10},
                {QStringLiteral("TR-01"), QStringLiteral("Işıklı tornavida seti"), QStringLiteral("Takım"), 3, 185, 10, 5, 2}};
    }

    static std::vector<Line> manyLines(int count)
    {
        const std::vector<Line> base = threeLines();
        std::vector<Line> out;
        for (int i = 0; i < count; ++i) {
            // i % 3 walks the three lines in turn, so manyLines(60) holds each of them twenty
            // times. The suffix is i + 1, so the first line is "VD-440-1" with a name ending " 1",
            // and the last name ends " 60".
            Line l = base[size_t(i % 3)];
            l.code += QStringLiteral("-%1").arg(i + 1);
            l.name += QStringLiteral(" %1").arg(i + 1);
            out.push_back(l);
        }
        return out;
    }

    // A saved invoice of the account "C7" with `lines`; `headerVat` is the document's VAT rate
    // (0: the lines' own rates). Returns its key.
    qint64 invoice(const std::vector<Line>& lines, double headerVat = 0, const QString& company = kCompany)
    {
        // Lines, header, ledger entries and note all go through the one unit of work that inUnit
        // gives. The header key is drawn first so that every line can point at it through
        // FATURAKAYITNO.
        return inUnit([&](db::UnitOfWork& uow) {
            const qint64 key = uow.nextKey(QStringLiteral("AUTOINCFATURA"));
            documents::LineRules rules;
            // A fixed date, so nothing the line rules derive from today changes with the day the
            // tests run.
            rules.today = QDate(2026, 3, 10);
            std::vector<RowValues> computed;
            for (const Line& l : lines) {
                RowValues r;
                r.set(QStringLiteral("KAYITNO"), uow.nextKey(QStringLiteral("AUTOINCFATURAHAREKETI")));
                r.set(QStringLiteral("SIRKETKODU"), company);
                r.set(QStringLiteral("FATURAKAYITNO"), key);
                r.set(QStringLiteral("FATURANO"), QStringLiteral("A-2026-0042"));
                r.set(QStringLiteral("STOKKODU"), l.code);
                r.set(QStringLiteral("STOKADI"), l.name);
                r.set(QStringLiteral("BIRIM"), l.unit);
                r.set(QStringLiteral("MIKTAR"), l.quantity);
                r.set(QStringLiteral("TUTAR"), l.price);
                r.set(QStringLiteral("KDVORANI"), l.vat);
                r.set(QStringLiteral("ISKONTOORANI"), l.discount);
                r.set(QStringLiteral("ISKONTOORANI2"), l.discount2);
                r.set(QStringLiteral("PARABIRIMI"), l.currency);
                r.set(QStringLiteral("DOVIZKURU"), l.rate);
                r.set(QStringLiteral("BIRIMCARPANI"), 1.0);
                // Fills the computed amounts into r in place. The same r is both stored and kept,
                // so the header and the ledger use exactly these values.
                documents::computeLine(r, rules);
                insertRow(uow, QStringLiteral("FATURAHAREKETI"), r);
                computed.push_back(r);
            }
            RowValues h;
            h.set(QStringLiteral("KAYITNO"), key);
            h.set(QStringLiteral("SIRKETKODU"), company);
            h.set(QStringLiteral("FATURANO"), QStringLiteral("A-2026-0042"));
            h.set(QStringLiteral("FATURATARIHI"), QDate(2026, 3, 10).startOfDay());
            h.set(QStringLiteral("VADETARIHI"), QDate(2026, 4, 9).startOfDay());
            h.set(QStringLiteral("IRSALIYEO"), QStringLiteral("İ-7781"));
            h.set(QStringLiteral("IRSALIYETARIHI"), QDate(2026, 3, 9).startOfDay());
            h.set(QStringLiteral("FATURATURU"), documents::kSalesInvoice);
            h.set(QStringLiteral("FATURADURUMU"), documents::kPostedInvoice);
            h.set(QStringLiteral("ACIKKAPALI"), documents::kOnAccount);
            h.set(QStringLiteral("ODEMESEKLI"), QStringLiteral("HAVALE"));
            h.set(QStringLiteral("SATISTEMSILCISI"), QStringLiteral("AYŞE"));
            h.set(QStringLiteral("CARIKOD"), QStringLiteral("C7"));
            h.set(QStringLiteral("CARIUNVAN"), kTitle);
            h.set(QStringLiteral("CARIADRES"), QStringLiteral("Gazi Bulvarı No:7 Kat:3 Konak İzmir"));
            h.set(QStringLiteral("VDAIRESI"), QStringLiteral("Kordon"));
            h.set(QStringLiteral("VNO"), QStringLiteral("1234567890"));
            h.set(QStringLiteral("DOVIZPARABIRIMI"), QStringLiteral("TL"));
            h.set(QStringLiteral("EVRAKCINSI"), QStringLiteral("FTR"));
            h.set(QStringLiteral("KDVORANI"), headerVat);
            h.set(QStringLiteral("ISKONTO1"), 0.0);
            // The header's totals come from the computed lines, not from the Line inputs.
            documents::computeHeader(h, computed);
            insertRow(uow, QStringLiteral("FATURA"), h);
            ledger::Ledger ledger(uow, company, ledger::Stamp{});
            // One ledger entry per currency total of the lines, each linked to this invoice.
            // finish() is called once, after every total has been added.
            for (const documents::CurrencyTotal& t : documents::currencyTotals(computed))
                ledger.add(documents::invoiceLink(key), t);
            ledger.finish();
            // A note row tied to the invoice through EVRAKKAYITNO and the document kind "Fatura".
            uow.execute(QStringLiteral("insert into ACIKLAMALAR (KAYITNO, EVRAKKAYITNO, EVRAKTURU, ACIKLAMA1, SIRKETKODU) "
                                       "values (?, ?, ?, ?, ?)"),
                        {uow.nextKey(QStringLiteral("AUTOINCACIKLAMALAR")), key, QStringLiteral("Fatura"),
                         QStringLiteral("Teslimat Salı günü öğleden sonra; şantiye girişi Çınar Sokak."), company});
            return key;
        });
    }

    // An account movement without a document.
    void movement(double debit, double credit, const QString& currency = QStringLiteral("TL"))
    {
        // Always the account 'C7' of kCompany, with no document key and dated before the invoice.
        // A debit here shows up as the account's balance on the printout.
        inUnit([&](db::UnitOfWork& uow) {
            uow.execute(QStringLiteral("insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, BORC, ALACAK, PARABIRIMI, ISLEMTARIHI) "
                                       "values (?, ?, 'C7', ?, ?, ?, ?)"),
                        {uow.nextKey(QStringLiteral("AUTOINCCARIHAREKET")), kCompany, debit, credit, currency,
                         QDate(2026, 3, 1).startOfDay()});
        });
    }

    // The sign-in context as SetUp left it, passed to the print and save calls of the tests.
    SignInContext m_context;
};

} // namespace prg::test
