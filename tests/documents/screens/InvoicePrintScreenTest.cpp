// The invoice screen's print commands offscreen: each opens the preview of its template over
// the current invoice, and each way of not printing ends as the program says.
#include "PrintFixture.h"

#include "documents/screens/Tfrm_fatura.h"
#include "reporting/ReportTestSupport.h"
#include "reporting/screens/ReportPreview.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace prg;
using namespace prg::documents;

namespace {

// Fixture for the print commands: before each test, the four print templates are copied into the
// fixture's folder, where the commands look for them.
class InvoicePrintScreenTest : public test::PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        // The templates beside the program.
        for (const char* name : {"fatura.frf", "fatura2.frf", "fatura3.frf", "fatura4.frf"})
            QFile::copy(QDir(test::sourceTemplatesFolder()).filePath(QString::fromLatin1(name)), folder().file(QString::fromLatin1(name)));
    }

    // Rewrites the invoice form's parameter rows as one run from 1 to the highest key given, with
    // unlisted positions stored empty. For example, {9, 25} stores 25 rows, with only 9 and 25
    // filled. The map must not be empty, because the loop's bound is its last key.
    void parameters(const std::map<int, QString>& values)
    {
        inUnit([&](db::UnitOfWork& uow) {
            // Removing the old rows first keeps repeated calls from adding to earlier ones.
            uow.execute(QStringLiteral("delete from FORMPAREMETRELERI where FORMADI = 'fatura'"));
            for (int i = 1; i <= values.rbegin()->first; ++i)
                uow.execute(QStringLiteral("insert into FORMPAREMETRELERI (KAYITNO, FORMADI, SIRKETKODU, PARAMETREDEGERI) "
                                           "values (?, 'fatura', 'SISTEM', ?)"),
                            {uow.nextKey(QStringLiteral("AUTOINCFORMPARAMETRELERI")), values.count(i) ? values.at(i) : QString()});
        });
    }

    // What the next preview shows: its title and the texts of some of its objects; nothing
    // when no preview opens.
    struct Shown {
        QString title;
        QStringList totals;
        QStringList balance;
        QStringList lines;
    };
    // Arms a zero-delay timer that fires inside the modal loop of whatever the command opens. If
    // that loop belongs to a preview, the timer records what the preview shows and closes it,
    // which lets the trigger return. The result is reset first so that an earlier preview's
    // figures cannot pass as this one's.
    static void onNextPreview(std::optional<Shown>& shown)
    {
        shown.reset();
        QTimer::singleShot(0, [&shown] {
            auto* preview = qobject_cast<reporting::ReportPreview*>(QApplication::activeModalWidget());
            // When no preview has opened, the timer finds none and leaves the result empty.
            if (!preview)
                return;
            shown = Shown{preview->windowTitle(), test::textsOf(preview->document(), QStringLiteral("GENELTOPLAM")),
                          test::textsOf(preview->document(), QStringLiteral("mbakiye")),
                          test::textsOf(preview->document(), QStringLiteral("STOKADI"))};
            preview->close();
        });
    }

    // Returns false when the window does not become active within QTest's wait.
    static bool activate(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w);
    }
};

} // namespace

TEST_F(InvoicePrintScreenTest, EachCommandPreviewsTheCurrentInvoiceOnItsTemplate)
{
    // Parameter 9 names the template "Fatura Bas" prints, which is fatura.frf here.
    parameters({{9, QStringLiteral("fatura.frf")}, {25, QStringLiteral("1")}});
    const qint64 key = invoice(threeLines());
    // The balance the previews show, "1.500,00 Borc", comes from this movement.
    movement(1500, 0);
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    ASSERT_EQ(screen.currentKey(), key);

    struct Case {
        const char* command;
        const char* title;
    };
    // Each command opens its own template, and the preview's title is the template's name.
    for (const Case& c : {Case{"Fatura Bas", "fatura.frf"}, Case{"Dizayn 1  A5", "fatura3.frf"}, Case{"Dizayn 2  A4", "fatura2.frf"},
                          Case{"2.Fatura Dizaynı", "fatura4.frf"}}) {
        std::optional<Shown> shown;
        onNextPreview(shown);
        screen.action(QString::fromUtf8(c.command))->trigger();
        // On failure, the message boxes shown so far explain why no preview opened.
        ASSERT_TRUE(shown.has_value()) << c.command << ": " << boxes().texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(shown->title, QString::fromLatin1(c.title));
        EXPECT_EQ(shown->totals, QStringList({"1.224,18"}));
        EXPECT_EQ(shown->balance, QStringList({"Bakiye: 1.500,00 Borc"}));
        EXPECT_EQ(shown->lines.size(), 3);
    }
    // Ctrl+P and the button "Faturayı Yazdır" are "Fatura Bas".
    ASSERT_TRUE(activate(&screen)); // back from the previews
    std::optional<Shown> byKey;
    onNextPreview(byKey);
    QTest::keyClick(&screen, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(byKey.has_value());
    EXPECT_EQ(byKey->title, QStringLiteral("fatura.frf"));
    std::optional<Shown> byButton;
    onNextPreview(byButton);
    screen.findChild<QPushButton*>(QStringLiteral("printButton"))->click();
    ASSERT_TRUE(byButton.has_value());
    EXPECT_EQ(byButton->title, QStringLiteral("fatura.frf"));
    // None of the commands asks a question or shows a message.
    EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();
    // Printing reads; it writes nothing, not even the account's balance into its card.
    EXPECT_EQ(count(QStringLiteral("FIRMALAR"), QStringLiteral("CARIKOD = 'C7' and BAKIYE is not null")), 0);
}

TEST_F(InvoicePrintScreenTest, WhenNothingIsPrinted)
{
    struct Case {
        const char* what;
        QString parameter9;
        bool reportRight;
        bool invoice;
        QString message; // empty: none
    };
    // Each case is one reason for not printing, and an empty message means no box is expected.
    const std::vector<Case> cases = {
        {"empty parameter 9", QString(), true, true, QString()},
        {"no report right", QStringLiteral("fatura.frf"), false, true, QStringLiteral("Bu İşlem İçin Yetkili Değilsiniz")},
        {"no invoice, no right", QStringLiteral("fatura.frf"), false, false, QString()},
        {"a template out of the program folder", QStringLiteral("../fatura.frf"), true, true,
         QStringLiteral("Yazdırma şablonu program klasöründe olmalı: ../fatura.frf")},
        {"a missing template", QStringLiteral("yok.frf"), true, true,
         QStringLiteral("Rapor dosyası açılamadı: ") + QDir::toNativeSeparators(QDir(folder().path()).filePath(QStringLiteral("yok.frf")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no invoice and sets the report right to "E" or "H".
        inUnit([&](db::UnitOfWork& uow) {
            uow.execute(QStringLiteral("delete from FATURA"));
            uow.execute(QStringLiteral("update KULLANICILAR set RAPOR = ? where MODULADI = 'fatura'"),
                        {c.reportRight ? QStringLiteral("E") : QStringLiteral("H")});
        });
        parameters({{9, c.parameter9}, {25, QStringLiteral("1")}});
        if (c.invoice)
            invoice(threeLines());
        Tfrm_fatura screen(session());
        ASSERT_TRUE(activate(&screen));
        // Clearing the boxes here leaves only what the print command itself shows.
        boxes().clear();
        std::optional<Shown> shown;
        onNextPreview(shown);
        screen.action(QStringLiteral("Fatura Bas"))->trigger();
        // Running events here fires the armed timer while shown still exists. Without it, the
        // timer could fire after this iteration ends and write into a variable that is gone.
        QCoreApplication::processEvents();
        EXPECT_FALSE(shown.has_value());
        // With no message expected, no box may appear at all; otherwise the last box must begin
        // with the expected text.
        if (c.message.isEmpty())
            EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();
        else
            EXPECT_TRUE(boxes().last().startsWith(c.message)) << boxes().last().toStdString();
    }
}
