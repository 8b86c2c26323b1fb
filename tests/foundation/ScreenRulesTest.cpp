// The shared screen rules on a real database: SqlQuote, LIKE patterns, screen entry, action
// flags, the new-document busy guard, screen parameters, numbering and stamps, change checks
// and the command unit of work.
#include "foundation/ActionFlags.h"
#include "foundation/Command.h"
#include "foundation/NewDocumentBusyGuard.h"
#include "foundation/NewDocumentEntry.h"
#include "foundation/RecordNumbering.h"
#include "foundation/Refusal.h"
#include "foundation/ScreenEntryCheck.h"
#include "foundation/ScreenParameters.h"
#include "foundation/SqlValue.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::test;
using namespace Qt::StringLiterals;

namespace {

// Builds the sign-in context the rules read: company kCompany unless given, user code 3 like the
// seeded user whose rights cover every module, and the user name PERGEL that stamps carry.
SignInContext signedIn(const QString& company = kCompany, const QString& user = u"3"_s)
{
    SignInContext c;
    c.companyCode = company;
    c.userCode = user;
    c.userName = u"PERGEL"_s;
    return c;
}

// Expects `f` to throw a Refusal with `text` (silent when text is empty and `silent`).
template <class F>
void expectRefusal(F&& f, const QString& text, bool silent = false)
{
    // The check passes only if f throws a Refusal with exactly this message and silent flag. A
    // normal return is a failure, and any other exception escapes and fails the test.
    try {
        f();
        ADD_FAILURE() << "no refusal, expected: " << text.toStdString();
    } catch (const Refusal& r) {
        EXPECT_EQ(r.message(), text);
        EXPECT_EQ(r.isSilent(), silent);
    }
}

// Fixture whose helpers each write in their own committed unit of work, so the rule under test
// reads committed rows.
class ScreenRules : public DatabaseTest {
protected:
    // Inserts a KASA row keyed from AUTOINCKASA. EVRAKNO stores the QVariant as given, so a null
    // QVariant stores NULL and an empty string stores ''; ACIKLAMA is the label that queries read
    // back.
    void addCashRow(const QVariant& documentNo, const QVariant& explanation, const QString& company = kCompany)
    {
        db::UnitOfWork uow(db());
        uow.execute(u"insert into KASA (KAYITNO, SIRKETKODU, EVRAKNO, ACIKLAMA) values (?, ?, ?, ?)"_s,
                    {uow.nextKey(u"AUTOINCKASA"_s), company, documentNo, explanation});
        uow.commit();
    }

    // Returns ACIKLAMA of the matching KASA rows in sorted order, read in a read-only unit of
    // work. where is pasted into the SQL, while params are bound.
    QStringList cashExplanations(const QString& where, const QVariantList& params)
    {
        QStringList out;
        db::UnitOfWork uow(db(), db::UnitOfWork::Mode::ReadOnly);
        for (const db::Row& r : uow.query(u"select ACIKLAMA from KASA where "_s + where + u" order by ACIKLAMA"_s, params))
            out << r.text(u"ACIKLAMA");
        uow.commit();
        return out;
    }

    // Adds a KULLANICILAR rights row: FORMGIRISI takes entry, and the seven other flags all take
    // others.
    void addRights(const QVariant& user, const QString& module, const QString& company, const QVariant& entry,
                   const QString& others = u"E"_s)
    {
        db::UnitOfWork uow(db());
        uow.execute(u"insert into KULLANICILAR (KAYITNO, KULLANICI_KODU, MODULADI, SIRKETKODU, FORMGIRISI, KAYIT, "
                    "YENIKAYIT, DEGISTIRME, SILME, RAPOR, OZELYETKI1, OZELYETKI2) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                    {uow.nextKey(u"AUTOINCKULLANICILAR"_s), user, module, company, entry, others, others, others, others,
                     others, others, others});
        uow.commit();
    }

    // An invoice of `company`; a new one is being entered by another program unless `leftBehind`.
    qint64 addInvoice(const QString& company, const QString& state, bool leftBehind = false)
    {
        db::UnitOfWork uow(db());
        const qint64 key = uow.nextKey(u"AUTOINCFATURA"_s);
        uow.execute(u"insert into FATURA (KAYITNO, SIRKETKODU, FATURADURUMU, KULLANICI) values (?, ?, ?, ?)"_s,
                    {key, company, state, u"AHMET"_s});
        uow.commit();
        // Only a YENİ FATURA invoice is registered through enteredElsewhere as held by another
        // program; leftBehind skips that, so the invoice has no holder.
        if (state == u"YENİ FATURA"_s && !leftBehind)
            enteredElsewhere(NewDocumentBusyGuard::Kind::Invoice, key, company);
        return key;
    }

    // Writes a FORMPAREMETRELERI row with an explicit key, because screen parameters are
    // positioned by key.
    void addParameter(qint64 key, const QString& form, const QString& company, const QString& value, const QString& description)
    {
        db::UnitOfWork uow(db());
        uow.execute(u"insert into FORMPAREMETRELERI (KAYITNO, FORMADI, SIRKETKODU, PARAMETREDEGERI, ACIKLAMA) values (?, ?, ?, ?, ?)"_s,
                    {key, form, company, value, description});
        uow.commit();
    }
};

} // namespace

TEST(SqlQuote, KeepsTheProgramsRuleForValues)
{
    // The value is trimmed and its apostrophe becomes a backtick: O'NEIL with a trailing blank
    // gives O`NEIL.
    EXPECT_EQ(sqlQuote(u"O'NEIL "_s), QVariant(u"O`NEIL"_s));
    // Null and empty text both give a null QVariant, which binds SQL NULL.
    EXPECT_TRUE(sqlQuote(QString()).isNull());
    EXPECT_TRUE(sqlQuote(u""_s).isNull());
    // Blanks only are not empty at the rule's second step: they give the empty literal ''.
    const QVariant blanks = sqlQuote(u"   "_s);
    EXPECT_FALSE(blanks.isNull());
    EXPECT_EQ(blanks, QVariant(u""_s));
    // Trimming removes only the outer blanks; inner spaces and Turkish letters stay as they are.
    EXPECT_EQ(sqlQuote(u"  ŞİŞLİ ığüşöç  "_s), QVariant(u"ŞİŞLİ ığüşöç"_s));
    // Every apostrophe is replaced, so two give two backticks.
    EXPECT_EQ(sqlQuote(u"''"_s), QVariant(u"``"_s));
    // Values that are not text pass through unchanged.
    EXPECT_EQ(sqlQuote(12), QVariant(12));
}

// Binds quoted values against real KASA rows and uses the ACIKLAMA label to see which row each one
// matched.
TEST_F(ScreenRules, QuotedValuesMatchOnTheDatabaseAsTheRuleSays)
{
    addCashRow(u"O`NEIL"_s, u"apostrophe"_s);
    addCashRow(u""_s, u"empty text"_s);
    addCashRow(QVariant(), u"null"_s);
    addCashRow(u"ŞİŞLİ"_s, u"turkish"_s);

    EXPECT_EQ(cashExplanations(u"EVRAKNO = ?"_s, {sqlQuote(u"O'NEIL "_s)}), QStringList{u"apostrophe"_s});
    // Empty binds NULL: no row at all, neither the empty text nor the NULL.
    EXPECT_EQ(cashExplanations(u"EVRAKNO = ?"_s, {sqlQuote(u""_s)}), QStringList());
    // Blanks only bind '': the row holding the empty text.
    EXPECT_EQ(cashExplanations(u"EVRAKNO = ?"_s, {sqlQuote(u"  "_s)}), QStringList{u"empty text"_s});
    EXPECT_EQ(cashExplanations(u"EVRAKNO = ?"_s, {sqlQuote(u" ŞİŞLİ"_s)}), QStringList{u"turkish"_s});
}

TEST(LikePattern, EscapesWildcardsAndUpperCasesTheTurkishWay)
{
    // prefix appends %, contains wraps in %, and Upper uppercases the Turkish way.
    EXPECT_EQ(LikePattern::prefix(u"ak"_s, LikePattern::Upper).pattern(), u"AK%"_s);
    EXPECT_EQ(LikePattern::prefix(u"istanbul ılgaz"_s, LikePattern::Upper).pattern(), u"İSTANBUL ILGAZ%"_s);
    EXPECT_EQ(LikePattern::contains(u"50%_x\\"_s).pattern(), u"%50\\%\\_x\\\\%"_s);
    // Quotes are left as typed, since the pattern is bound as a parameter rather than pasted into
    // the SQL.
    EXPECT_EQ(LikePattern::prefix(u"\"a'b"_s).pattern(), u"\"a'b%"_s);
    // Empty input gives an empty pattern.
    EXPECT_TRUE(LikePattern::prefix(QString()).isEmpty());
    EXPECT_EQ(turkishUpper(u"iıüşöçğ"_s), u"İIÜŞÖÇĞ"_s);
}

TEST_F(ScreenRules, LikePatternsMatchTypedCharactersLiterally)
{
    for (const char* text : {"50% İNDİRİM", "500 TL", "A_B", "AXB", "O'NEIL", "\"ALINTI\"", "İSTANBUL", "ISTANBUL", "KARTAL"})
        addCashRow(QVariant(), QString::fromUtf8(text));
    // kOperator is appended to the column name to form the comparison that the bound pattern
    // completes.
    const QString like = u"ACIKLAMA "_s + LikePattern::kOperator;
    const auto match = [&](const LikePattern& p) { return cashExplanations(like, {p.pattern()}); };

    EXPECT_EQ(match(LikePattern::prefix(u"50%"_s)), QStringList{u"50% İNDİRİM"_s});
    // a_ matches A_B but not AXB, so the typed underscore is literal.
    EXPECT_EQ(match(LikePattern::prefix(u"a_"_s, LikePattern::Upper)), QStringList{u"A_B"_s});
    EXPECT_EQ(match(LikePattern::prefix(u"o'n"_s, LikePattern::Upper)), QStringList{u"O'NEIL"_s});
    EXPECT_EQ(match(LikePattern::prefix(u"\"al"_s, LikePattern::Upper)), QStringList{u"\"ALINTI\""_s});
    EXPECT_EQ(match(LikePattern::prefix(u"ist"_s, LikePattern::Upper)), QStringList{u"İSTANBUL"_s});
    EXPECT_EQ(match(LikePattern::prefix(u"ıst"_s, LikePattern::Upper)), QStringList{u"ISTANBUL"_s});
    EXPECT_EQ(match(LikePattern::contains(u"tal"_s, LikePattern::Upper)), QStringList{u"KARTAL"_s});
    // A typed % finds only the row that holds a literal percent sign.
    EXPECT_EQ(match(LikePattern::contains(u"%"_s)), QStringList{u"50% İNDİRİM"_s});
}

// Each case sets up rights rows, then checks allowed both with the default rule and with
// EmptyMeans::Granted, under which an empty or NULL FORMGIRISI admits.
TEST_F(ScreenRules, ScreenEntryCheckTable)
{
    const QString m = u"deneme"_s;
    struct Case {
        const char* name;
        std::function<void()> setup;
        SignInContext who;
        bool admitted;
        bool admittedWhenEmptyGrants;
    };
    // Each case on a module name of its own so that the rows do not meet.
    int n = 0;
    // module() reads n, so setup and check both use the module of the current case, deneme1 for
    // the first; n must be bumped before setup.
    const auto module = [&] { return m + QString::number(n); };
    std::vector<Case> cases;
    cases.push_back({"no row", [] {}, signedIn(), false, false});
    cases.push_back({"E", [&] { addRights(3, module(), kCompany, u"E"_s); }, signedIn(), true, true});
    cases.push_back({"H", [&] { addRights(3, module(), kCompany, u"H"_s); }, signedIn(), false, false});
    // Empty text and NULL refuse by default and admit only under EmptyMeans::Granted.
    cases.push_back({"empty", [&] { addRights(3, module(), kCompany, u""_s); }, signedIn(), false, true});
    cases.push_back({"NULL", [&] { addRights(3, module(), kCompany, QVariant()); }, signedIn(), false, true});
    // A letter other than E or H, here X, admits like E.
    cases.push_back({"another letter", [&] { addRights(3, module(), kCompany, u"X"_s); }, signedIn(), true, true});
    // With two rows the first inserted decides: E then H admits, H then E refuses.
    cases.push_back({"two rows, first E", [&] { addRights(3, module(), kCompany, u"E"_s); addRights(3, module(), kCompany, u"H"_s); },
                     signedIn(), true, true});
    cases.push_back({"two rows, first H", [&] { addRights(3, module(), kCompany, u"H"_s); addRights(3, module(), kCompany, u"E"_s); },
                     signedIn(), false, false});
    cases.push_back({"two rows E", [&] { addRights(3, module(), kCompany, u"E"_s); addRights(3, module(), kCompany, u"E"_s); },
                     signedIn(), true, true});
    // Rights are per company and per user: another company's or another user's row admits nobody
    // here.
    cases.push_back({"another company", [&] { addRights(3, module(), kOtherCompany, u"E"_s); }, signedIn(), false, false});
    cases.push_back({"another user", [&] { addRights(4, module(), kCompany, u"E"_s); }, signedIn(), false, false});
    // The same other-company row admits once that company is signed in.
    cases.push_back({"the other company signed in", [&] { addRights(3, module(), kOtherCompany, u"E"_s); },
                     signedIn(kOtherCompany), true, true});
    for (Case& c : cases) {
        ++n;
        c.setup();
        EXPECT_EQ(ScreenEntryCheck::allowed(db(), c.who, module()), c.admitted) << c.name;
        EXPECT_EQ(ScreenEntryCheck::allowed(db(), c.who, module(), ScreenEntryCheck::EmptyMeans::Granted), c.admittedWhenEmptyGrants)
            << c.name;
    }
    // The seeded rights of a new database admit every module; the refusal carries the text.
    EXPECT_TRUE(ScreenEntryCheck::allowed(db(), signedIn(), u"kasa"_s));
    expectRefusal([&] { ScreenEntryCheck::require(db(), signedIn(), u"yok"_s); }, u"Bu Ekrana Girmeye Yetkili Değilsiniz"_s);
}

// Restricts kasa for kCompany to KAYIT H, SILME H and an empty OZELYETKI2, then expects exactly
// Save, Delete and Special2 refused. An empty flag refuses here, unlike EmptyMeans::Granted in
// screen entry.
TEST_F(ScreenRules, ActionFlagsFromARestrictedRowRefuseExactlyTheGuardedActions)
{
    {
        db::UnitOfWork uow(db());
        uow.execute(u"update KULLANICILAR set KAYIT = 'H', SILME = 'H', OZELYETKI2 = '' where MODULADI = 'kasa' and SIRKETKODU = ?"_s,
                    {kCompany});
        uow.commit();
    }
    // load reads the rights row of the signed-in user and company for the module.
    const ActionFlags f = ActionFlags::load(db(), signedIn(), u"kasa"_s);
    EXPECT_FALSE(f.allows(Action::Save));
    EXPECT_TRUE(f.allows(Action::NewRecord));
    EXPECT_TRUE(f.allows(Action::Change));
    EXPECT_FALSE(f.allows(Action::Delete));
    EXPECT_TRUE(f.allows(Action::ScreenEntry));
    EXPECT_TRUE(f.allows(Action::Report));
    EXPECT_TRUE(f.allows(Action::Special1));
    EXPECT_FALSE(f.allows(Action::Special2));
    EXPECT_TRUE(f.allows(Action::EditRow)); // DEGISTIRME is "E"
    expectRefusal([&] { f.require(Action::Save); }, u"Bu İşlem İçin Yetkili Değilsiniz"_s);
    // requireAll refuses if any listed action is refused: NewRecord passes but Delete does not.
    expectRefusal([&] { f.requireAll({Action::NewRecord, Action::Delete}); }, u"Bu İşlem İçin Yetkili Değilsiniz"_s);
    // requireSilently throws a silent Refusal with no text.
    expectRefusal([&] { f.requireSilently(Action::Special2); }, QString(), true);
    EXPECT_NO_THROW(f.require(Action::Change));
    EXPECT_NO_THROW(f.requireAll({Action::NewRecord, Action::Report, Action::Special1}));

    // The other company keeps its own (unrestricted) row.
    EXPECT_TRUE(ActionFlags::load(db(), signedIn(kOtherCompany), u"kasa"_s).allows(Action::Save));
    // No row: everything refused.
    EXPECT_FALSE(ActionFlags::load(db(), signedIn(), u"yok"_s).allows(Action::Report));
}

TEST(ActionFlags, PuttingARowIntoEditIsRefusedOnlyWhenSaveIsRefusedToo)
{
    // fromTexts takes eight flag texts. The first is read as KAYIT (Save) and the third as
    // DEGISTIRME (Change), the two this lambda varies.
    const auto flags = [](const char* save, const char* change) {
        return ActionFlags::fromTexts({QString::fromLatin1(save), u"E"_s, QString::fromLatin1(change), u"E"_s, u"E"_s, u"E"_s,
                                       u"E"_s, u"E"_s});
    };
    EXPECT_TRUE(flags("E", "E").allows(Action::EditRow));
    EXPECT_TRUE(flags("E", "H").allows(Action::EditRow));
    EXPECT_TRUE(flags("H", "E").allows(Action::EditRow));
    // EditRow is refused only when both Save and Change are H.
    EXPECT_FALSE(flags("H", "H").allows(Action::EditRow));
    // The "Değiştir" command itself needs DEGISTIRME.
    EXPECT_FALSE(flags("E", "H").allows(Action::Change));
    // flag returns the stored text itself, not a yes or no.
    EXPECT_EQ(flags("E", "H").flag(Action::Change), u"H"_s);
    EXPECT_EQ(ActionFlags::columnName(Action::Special2), u"OZELYETKI2"_s);
}

// Only the newest invoice of the signed-in company decides. An older busy one under a newer ESKİ
// FATURA does not count, and neither does a busy invoice of another company. When the newest own
// invoice is new and held, the result reports it busy with its KULLANICI.
TEST_F(ScreenRules, BusyGuardReadsOnlyTheNewestDocumentOfTheCompany)
{
    using G = NewDocumentBusyGuard;
    EXPECT_FALSE(G::check(db(), kCompany, G::Kind::Invoice).busy);
    EXPECT_FALSE(G::check(db(), kCompany, G::Kind::Invoice).anyDocument);

    addInvoice(kCompany, u"YENİ FATURA"_s);
    addInvoice(kCompany, u"ESKİ FATURA"_s);
    EXPECT_FALSE(G::check(db(), kCompany, G::Kind::Invoice).busy) << "only an older one is busy";

    addInvoice(kOtherCompany, u"YENİ FATURA"_s);
    EXPECT_FALSE(G::check(db(), kCompany, G::Kind::Invoice).busy) << "busy in the other company";
    EXPECT_TRUE(G::check(db(), kOtherCompany, G::Kind::Invoice).busy);

    addInvoice(kCompany, u"YENİ FATURA"_s);
    const G::Result r = G::check(db(), kCompany, G::Kind::Invoice);
    EXPECT_TRUE(r.busy);
    EXPECT_EQ(r.user, u"AHMET"_s);
    expectRefusal([&] { G::refuseIfBusy(db(), kCompany, G::Kind::Invoice); },
                  u"Başka Bir Kullanıcı Tarafından Yeni Bir Fatura İşlemi Yapılmakta.Kaydetmesini Bekleyin"_s);
    // A busy invoice does not make the waybill check refuse; each kind is guarded on its own
    // table.
    EXPECT_NO_THROW(G::refuseIfBusy(db(), kCompany, G::Kind::Waybill));

    {
        db::UnitOfWork uow(db());
        const qint64 key = uow.nextKey(u"AUTOINCIRSALIYE"_s);
        uow.execute(u"insert into IRSALIYE (KAYITNO, SIRKETKODU, IRSALIYEDURUMU) values (?, ?, ?)"_s,
                    {key, kCompany, u"YENİ İRSALİYE"_s});
        uow.commit();
        // Registers the waybill as held elsewhere, so the waybill check now refuses with its own
        // message.
        enteredElsewhere(G::Kind::Waybill, key);
    }
    expectRefusal([&] { G::refuseIfBusy(db(), kCompany, G::Kind::Waybill); },
                  u"Başka Bir Kullanıcı Tarafından Yeni Bir İRSALİYE İşlemi Yapılmakta.İrsaliyeyi Kaydetmesini Bekleyin"_s);
}

// A new document is busy while a program holds its entry; once that program is gone the
// document was left behind: it blocks nobody, and another user may take it over (only one).
TEST_F(ScreenRules, ANewDocumentIsBusyOnlyWhileItsEntryIsHeld)
{
    using G = NewDocumentBusyGuard;
    using E = NewDocumentEntry;
    // A second attachment plays the other program; its hold on the entry lasts as long as the
    // entry object lives.
    const std::unique_ptr<db::Database> mine = secondAttachment();
    // begin hands out the key under which the FATURA row is then written, and holds it.
    std::unique_ptr<E> entry = E::begin(*mine, E::Kind::Invoice, kCompany, u"AHMET"_s);
    const qint64 key = entry->key();
    {
        db::UnitOfWork uow(*mine);
        uow.execute(u"insert into FATURA (KAYITNO, SIRKETKODU, FATURADURUMU, FATURANO, KULLANICI) values (?, ?, ?, '7', 'AHMET')"_s,
                    {key, kCompany, u"YENİ FATURA"_s});
        uow.commit();
    }
    G::Result r = G::check(db(), kCompany, G::Kind::Invoice);
    EXPECT_TRUE(r.busy);
    EXPECT_FALSE(r.leftBehind);
    // While held, nothing is left behind and takeOver returns null.
    EXPECT_TRUE(E::leftBehind(db(), E::Kind::Invoice, kCompany).empty());
    EXPECT_FALSE(E::takeOver(db(), E::Kind::Invoice, kCompany, key, u"MEHMET"_s)) << "held by the first program";

    // The program is gone without saving: the lock went with it, the entry row stayed.
    entry.reset();
    r = G::check(db(), kCompany, G::Kind::Invoice);
    EXPECT_FALSE(r.busy);
    EXPECT_TRUE(r.leftBehind);
    EXPECT_NO_THROW(G::refuseIfBusy(db(), kCompany, G::Kind::Invoice));
    // leftBehind lists each abandoned entry with its key, its FATURANO and the user who began it.
    const std::vector<E::LeftBehind> left = E::leftBehind(db(), E::Kind::Invoice, kCompany);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].key, key);
    EXPECT_EQ(left[0].number, u"7"_s);
    EXPECT_EQ(left[0].user, u"AHMET"_s);

    // Taken over by one user, it is busy again for every other.
    std::unique_ptr<E> taken = E::takeOver(db(), E::Kind::Invoice, kCompany, key, u"MEHMET"_s);
    ASSERT_TRUE(taken);
    // Once MEHMET holds it, the first attachment cannot take it back and sees the invoice busy.
    EXPECT_FALSE(E::takeOver(*mine, E::Kind::Invoice, kCompany, key, u"AHMET"_s));
    EXPECT_TRUE(G::check(*mine, kCompany, G::Kind::Invoice).busy);

    // Saved: the entry row goes; an old program's new document without any entry row is left
    // behind too, and taking it over writes its entry.
    taken->finish();
    // finish removes the BELGEGIRISLERI row, so none remain.
    EXPECT_EQ(count(u"BELGEGIRISLERI"_s), 0);
    // leftBehind = true inserts without enteredElsewhere, so this invoice has no entry row at all.
    const qint64 old = addInvoice(kCompany, u"YENİ FATURA"_s, true);
    EXPECT_TRUE(G::check(db(), kCompany, G::Kind::Invoice).leftBehind);
    std::unique_ptr<E> oldEntry = E::takeOver(db(), E::Kind::Invoice, kCompany, old, u"MEHMET"_s);
    ASSERT_TRUE(oldEntry);
    EXPECT_TRUE(G::check(*mine, kCompany, G::Kind::Invoice).busy);
    // takeOver of an ESKİ FATURA invoice returns null.
    EXPECT_FALSE(E::takeOver(db(), E::Kind::Invoice, kCompany, addInvoice(kCompany, u"ESKİ FATURA"_s), u"MEHMET"_s))
        << "only a new document is taken over";
}

// Only SISTEM rows of the screen count, ordered by key: keys 10, 20 and 30 give positions 1, 2 and
// 3, while the key-15 row of another company and the key-25 banka row are ignored.
TEST_F(ScreenRules, ScreenParametersArePositionalByKeyUnderCompanySistem)
{
    // Inserted out of key order; another company's and another screen's rows in between.
    addParameter(30, u"kasa"_s, u"SISTEM"_s, u"c"_s, u"açıklama 3"_s);
    addParameter(10, u"kasa"_s, u"SISTEM"_s, u"a"_s, u"açıklama 1"_s);
    addParameter(15, u"kasa"_s, kOtherCompany, u"x"_s, u"başka şirket"_s);
    addParameter(20, u"kasa"_s, u"SISTEM"_s, u""_s, u"açıklama 2"_s);
    addParameter(25, u"banka"_s, u"SISTEM"_s, u"y"_s, u"başka ekran"_s);

    ScreenParameterLayout layout;
    layout.screenName = u"kasa"_s;
    // Position 3 takes its value from ACIKLAMA instead of PARAMETREDEGERI.
    layout.fromDescription = {3};
    // Defaults apply to an empty value and beyond the rows: the empty position 2 gives Gelir and
    // position 7 gives 365.
    layout.defaults = {{2, u"Gelir"_s}, {7, u"365"_s}};
    const ScreenParameters p = ScreenParameters::load(db(), layout);
    EXPECT_EQ(p.count(), 3);
    EXPECT_EQ(p.value(1), u"a"_s);
    EXPECT_EQ(p.value(2), u"Gelir"_s) << "empty value: the default";
    EXPECT_EQ(p.rawValue(2), u""_s);
    EXPECT_EQ(p.value(3), u"açıklama 3"_s) << "position 3 comes from ACIKLAMA";
    EXPECT_EQ(p.value(4), u""_s) << "beyond the rows: empty";
    EXPECT_EQ(p.value(7), u"365"_s) << "beyond the rows: the default";
    EXPECT_EQ(p.integer(7, 365), 365);
    // Without a layout default, the default passed to value is used, z for position 99.
    EXPECT_EQ(p.value(99, u"z"_s), u"z"_s);
    EXPECT_FALSE(p.isYes(1));

    // Read fresh at each creation, whatever company is signed in; more than 80 positions.
    for (int i = 0; i < 85; ++i)
        addParameter(100 + i, u"fatura"_s, u"SISTEM"_s, QString::number(i + 1), QString());
    // A layout with only a screen name: keys 100 to 184 give positions 1 to 85 with the values 1
    // to 85.
    const ScreenParameters invoice = ScreenParameters::load(db(), {u"fatura"_s, {}, {}});
    EXPECT_EQ(invoice.count(), 85);
    EXPECT_EQ(invoice.value(78), u"78"_s);
    EXPECT_EQ(invoice.value(85), u"85"_s);
}

TEST_F(ScreenRules, NewRowsTakeTheirKeyFromTheGeneratorAndTheStamp)
{
    db::UnitOfWork uow(db());
    // gen_id with step 0 reads the generator without advancing it, so the next key must be before
    // + 1.
    const qint64 before = uow.scalar(u"select gen_id(AUTOINCKASA, 0) from RDB$DATABASE"_s).toLongLong();
    // startRow takes the next AUTOINCKASA value and stamps company, user name, today at midnight
    // and KILIT H; the listed columns start at 0.0.
    RowValues row = NewRowStamp::startRow(uow, u"KASA"_s, signedIn(), {u"TUTAR"_s, u"GELIR"_s, u"GIDER"_s});
    EXPECT_EQ(row.value(u"KAYITNO"_s).toLongLong(), before + 1);
    EXPECT_EQ(row.text(u"SIRKETKODU"_s), kCompany);
    EXPECT_EQ(row.text(u"KULLANICI"_s), u"PERGEL"_s);
    EXPECT_EQ(row.value(u"DEGISTIRMETARIHI"_s).toDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(row.text(u"KILIT"_s), u"H"_s);
    EXPECT_EQ(row.value(u"TUTAR"_s), QVariant(0.0));
    EXPECT_EQ(RecordNumbering::generatorOf(u"FORMPAREMETRELERI"_s), u"AUTOINCFORMPARAMETRELERI"_s);
    EXPECT_EQ(RecordNumbering::keyColumnOf(u"FIRMALAR"_s), u"FIRMA_KODU"_s);
    // apply refuses, with a DbError, a column that KASA does not have.
    EXPECT_THROW(NewRowStamp::apply(row, u"KASA"_s, signedIn(), {u"YOK"_s}), db::DbError);

    row.set(u"ACIKLAMA"_s, u"ilk"_s);
    insertRow(uow, u"KASA"_s, row);
    row.set(u"ACIKLAMA"_s, u"ikinci"_s);
    // updateRowCounted returns the number of rows updated through the row's KAYITNO, exactly 1
    // here.
    EXPECT_EQ(updateRowCounted(uow, u"KASA"_s, row), 1u);
    EXPECT_EQ(uow.scalar(u"select ACIKLAMA from KASA where KAYITNO = ?"_s, {row.value(u"KAYITNO"_s)}).toString(), u"ikinci"_s);
    RowValues bad;
    // A column name with SQL appended makes insertRow throw a DbError.
    bad.set(u"KAYITNO; drop table KASA"_s, 1);
    EXPECT_THROW(insertRow(uow, u"KASA"_s, bad), db::DbError);
    deleteRow(uow, u"KASA"_s, row.value(u"KAYITNO"_s));
    EXPECT_EQ(uow.scalar(u"select count(*) from KASA where KAYITNO = ?"_s, {row.value(u"KAYITNO"_s)}).toInt(), 0);
    uow.commit();
}

// require throws on the first failing check, in order: written here, the days window,
// changeAllowed, then new and unsaved. Each step below clears one condition to expose the next
// message.
TEST(ChangeCheck, ChecksInTheirOrderWithTheirMessages)
{
    ChangeCheck c;
    c.today = QDate(2026, 6, 1);
    c.recordDate = QDate(2026, 5, 1);
    // With the default window, a record one month before today passes.
    EXPECT_NO_THROW(c.require());

    ChangeCheck all = c;
    all.writtenHere = false;
    all.notWrittenHereMessage = u"Bu Ekranda Yanlızca Giriş Yeri Burası Olan Kayıtlarda Değişiklik Yapabilirsiniz."_s;
    all.recordDate = QDate(2025, 1, 1);
    all.changeAllowed = false;
    all.isNewUnsaved = true;
    expectRefusal([&] { all.require(); }, all.notWrittenHereMessage);
    all.writtenHere = true;
    expectRefusal([&] { all.require(); }, u"Değişiklik Yapmanız İçin Tanınan Süre Dolmuştur."_s);
    all.recordDate = c.recordDate;
    expectRefusal([&] { all.require(); }, u"Bu İşlem İçin Yetkili Değilsiniz"_s);
    all.changeAllowed = true;
    expectRefusal([&] { all.require(); }, u"Önce İşlemi Kaydetmelisiniz ! "_s);

    // The days window: 400 days refused with 365, allowed with 500; exactly the window passes.
    ChangeCheck d = c;
    d.recordDate = d.today.addDays(-400);
    expectRefusal([&] { d.require(); }, u"Değişiklik Yapmanız İçin Tanınan Süre Dolmuştur."_s);
    d.allowedDays = 500;
    EXPECT_NO_THROW(d.require());
    d.recordDate = d.today.addDays(-500);
    // A record exactly 500 days old still passes with 500 allowed days: the window includes its
    // edge.
    EXPECT_NO_THROW(d.require());
}

// runCommand runs the lambda in one unit of work and returns Done, Failed or Refused, showing any
// message through the scripted message boxes.
TEST_F(ScreenRules, ACommandIsOneUnitOfWork)
{
    ScriptedMessages boxes;
    const auto rows = [&] { return count(u"KASA"_s); };

    EXPECT_EQ(runCommand(db(), boxes, [](db::UnitOfWork& uow) {
                  uow.execute(u"insert into KASA (KAYITNO, SIRKETKODU) values (1, 'SISTEM')"_s);
              }),
              CommandResult::Done);
    // The insert was committed and no message box was shown.
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(boxes.empty());

    // A database error rolls the whole command back and shows the server's text.
    EXPECT_EQ(runCommand(db(), boxes, [](db::UnitOfWork& uow) {
                  uow.execute(u"insert into KASA (KAYITNO, SIRKETKODU) values (2, 'SISTEM')"_s);
                  uow.execute(u"insert into YOKTABLO (A) values (1)"_s);
              }),
              CommandResult::Failed);
    // Row 2 is gone: the failing second statement rolled back the whole command.
    EXPECT_EQ(rows(), 1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.last().contains(u"YOKTABLO"_s)) << boxes.last().toStdString();
    boxes.clear();

    // A refusal shows its text; what was written before it stays (the program's rule).
    EXPECT_EQ(runCommand(db(), boxes, [](db::UnitOfWork& uow) {
                  uow.execute(u"insert into KASA (KAYITNO, SIRKETKODU) values (3, 'SISTEM')"_s);
                  throw Refusal(u"Tutar Boş Olamaz"_s);
              }),
              CommandResult::Refused);
    // Row 3 stayed, so the count rose to 2: a refusal keeps what was written before it.
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(boxes.texts(), QStringList{u"Tutar Boş Olamaz"_s});
    boxes.clear();
    // A silent refusal shows no box at all.
    EXPECT_EQ(runCommand(db(), boxes, [](db::UnitOfWork&) { throw Refusal::silent(); }), CommandResult::Refused);
    EXPECT_TRUE(boxes.empty());

    // A lock conflict with another user: the lead text, then the server's message.
    auto other = secondAttachment();
    // The other attachment's uncommitted update locks row 1, so the command's update of the same
    // row conflicts.
    db::UnitOfWork theirs(*other);
    theirs.execute(u"update KASA set ACIKLAMA = 'onlar' where KAYITNO = 1"_s);
    EXPECT_EQ(runCommand(db(), boxes, [](db::UnitOfWork& uow) {
                  uow.execute(u"insert into KASA (KAYITNO, SIRKETKODU) values (4, 'SISTEM')"_s);
                  uow.execute(u"update KASA set ACIKLAMA = 'biz' where KAYITNO = 1"_s);
              }),
              CommandResult::Failed);
    // Rolling back releases the lock only after the command has already failed.
    theirs.rollback();
    // Row 4 was rolled back together with the failed command.
    EXPECT_EQ(rows(), 2);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.last().startsWith(u"Kayıt başka bir kullanıcı tarafından değiştiriliyor. Lütfen tekrar deneyin.\n"_s))
        << boxes.last().toStdString();
    // The lead line is 76 characters including its newline, so more than 80 means the server's
    // text follows it.
    EXPECT_GT(boxes.last().size(), 80);
}
