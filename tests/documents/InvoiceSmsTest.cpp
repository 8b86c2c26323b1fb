// The customer's SMS of a saved invoice against a gateway on 127.0.0.1: the request as the
// gateway gets it, and every way of not sending told to the user as such.
#include "PrintFixture.h"

#include "documents/InvoiceSms.h"
#include "foundation/Settings.h"
#include "foundation/SmsGateway.h"
#include "support/LocalHttpServer.h"

#include <QFile>
#include <QXmlStreamReader>

using namespace prg;
using namespace prg::documents;

namespace {

// The password mixes XML markup characters, both kinds of quote and Turkish letters, so the body
// test shows that it survives escaping and parses back unchanged.
const QString kPassword = QStringLiteral("gizli<&>'\"şifre");
// Prefix of every message shown when the invoice was saved but no SMS went out; each failure case
// expects this prefix followed by its own reason.
const QString kNotSent = QStringLiteral("Fatura kaydedildi, ancak müşteriye SMS gönderilmedi: ");

class InvoiceSmsTest : public test::PrintFixture {
protected:
    // Replaces any earlier content of the account file in the test folder.
    void smsInfo(const QByteArray& content)
    {
        QFile f(folder().file(SmsAccount::fileName()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        // Group and others get read access here, so the check at the end of the body test shows
        // the permissions were narrowed by the code under test, not left as written.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }

    // The timeout is given as text and defaults to 5 seconds; the failure tests pass "1" so an
    // unanswered request ends within one second, matching the expected reason.
    void configure(const QString& address, const QString& timeoutSeconds = QStringLiteral("5"))
    {
        // The account file's lines are number, password, user prefix and provider; the expected
        // UserName "PERGEL-5321112233" is the third line, a dash and the first line.
        smsInfo(QStringLiteral("5321112233\n%1\nPERGEL\nMobildev\n").arg(kPassword).toUtf8());
        const Settings settings(folder().path());
        settings.setValue(QStringLiteral("sms/mobildev"), address);
        settings.setValue(QStringLiteral("sms/timeout_seconds"), timeoutSeconds);
    }

    // Fixed invoice data: the expected message shows the date as 10.03.2026 and the total 1224.18
    // as 1.224,18, with a dot for thousands and a comma for decimals.
    static RowValues header(const QString& title)
    {
        RowValues h;
        h.set(QStringLiteral("CARIUNVAN"), title);
        h.set(QStringLiteral("FATURATARIHI"), QDate(2026, 3, 10).startOfDay());
        h.set(QStringLiteral("FATURANO"), QStringLiteral("A-2026-0042"));
        h.set(QStringLiteral("GENELTOPLAM"), 1224.18);
        return h;
    }

    // The texts of the body's elements, read as an XML parser reads them.
    static QHash<QString, QStringList> elements(const QByteArray& body, QString* error)
    {
        // Repeated element names append to the same list, so an element smuggled in through the
        // title would show up as a second entry.
        QHash<QString, QStringList> out;
        QXmlStreamReader xml(body);
        while (!xml.atEnd()) {
            xml.readNext();
            // The envelope element is skipped; every other start element is recorded with all of
            // its text, including text inside child elements.
            if (xml.isStartElement() && xml.name() != QLatin1String("MainmsgBody"))
                out[xml.name().toString()] << xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
        // The error is only written on a parse failure, so an empty string left by the caller
        // means the body was well-formed.
        if (xml.hasError())
            *error = xml.errorString();
        return out;
    }
};

} // namespace

TEST_F(InvoiceSmsTest, ATitleWithMarkupCharactersGivesAWellFormedBody)
{
    test::LocalHttpServer gateway;
    gateway.answer(200, "OK", "ID:48211");
    configure(gateway.url());
    // The title closes Mesgbody and opens its own Numbers element; if it were not escaped, the
    // parser would report a second number.
    const QString title = QStringLiteral("ÖZ & OĞUL <\"TİC\"> 'LTD'</Mesgbody><Numbers>05009999999</Numbers>");

    // The message boxes collect what the user is shown, so the test can check the texts without a
    // screen.
    const InvoiceSmsResult r = sendInvoiceSms(folder().path(), header(title), QStringLiteral("05321234567"), boxes());
    EXPECT_EQ(r.outcome, InvoiceSmsResult::Outcome::Sent);
    EXPECT_EQ(r.detail, QStringLiteral("ID:48211"));
    EXPECT_EQ(boxes().texts(), QStringList({smstexts::kSent}));

    // Exactly one request, so the message went out once.
    ASSERT_EQ(gateway.requests().size(), 1u);
    const test::LocalHttpServer::Request& req = gateway.requests().front();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.path, "/sms");
    EXPECT_TRUE(req.headers.value("content-type").startsWith("text/xml")) << req.headers.value("content-type").toStdString();
    QString error;
    const QHash<QString, QStringList> e = elements(req.body, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString() << "\n" << req.body.toStdString();
    // Every value comes back as it was given; the title adds no element of its own.
    EXPECT_EQ(e.value(QStringLiteral("UserName")), QStringList({"PERGEL-5321112233"}));
    EXPECT_EQ(e.value(QStringLiteral("PassWord")), QStringList({kPassword}));
    EXPECT_EQ(e.value(QStringLiteral("Action")), QStringList({"0"}));
    EXPECT_EQ(e.value(QStringLiteral("Mesgbody")),
              QStringList({QStringLiteral("Sayın ") + title +
                           QStringLiteral(" 10.03.2026 Tarihli A-2026-0042 Nolu 1.224,18 Tutarındaki Ürün Faturanız Kesilmiş ve "
                                          "Adresinize Gönderilmiştir.'")}));
    EXPECT_EQ(e.value(QStringLiteral("Numbers")), QStringList({"05321234567"}));
    // Originator and SDate must be present but empty.
    EXPECT_EQ(e.value(QStringLiteral("Originator")), QStringList({""}));
    EXPECT_EQ(e.value(QStringLiteral("SDate")), QStringList({""}));
    // The settings file with the password is readable by its owner only.
    EXPECT_EQ(QFile::permissions(folder().file(SmsAccount::fileName())) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST_F(InvoiceSmsTest, AFailingGatewayShowsTheReasonAndNeverTheSuccessText)
{
    struct Case {
        const char* what;
        std::function<void(test::LocalHttpServer&)> prepare;
        QString reason;
    };
    // Each failure case gets its own server and a one-second timeout; a redirect is reported with
    // its status like any other refused request.
    const std::vector<Case> cases = {
        {"server error", [](test::LocalHttpServer& g) { g.answer(500, "Internal Server Error", "hata"); },
         QStringLiteral("SMS sunucusu isteği kabul etmedi (HTTP 500 Internal Server Error).")},
        {"refused login", [](test::LocalHttpServer& g) { g.answer(401, "Unauthorized", ""); },
         QStringLiteral("SMS sunucusu isteği kabul etmedi (HTTP 401 Unauthorized).")},
        {"redirect elsewhere", [](test::LocalHttpServer& g) { g.answer(302, "Found", "", "Location: http://127.0.0.1:9/x\r\n"); },
         QStringLiteral("SMS sunucusu isteği kabul etmedi (HTTP 302 Found).")},
        {"no answer", [](test::LocalHttpServer& g) { g.neverAnswer(); },
         QStringLiteral("SMS sunucusu 1 saniye içinde yanıt vermedi.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::LocalHttpServer gateway;
        c.prepare(gateway);
        configure(gateway.url(), QStringLiteral("1"));
        // Cleared so that each case sees only its own message.
        boxes().clear();
        const InvoiceSmsResult r = sendInvoiceSms(folder().path(), header(kTitle), QStringLiteral("05321234567"), boxes());
        EXPECT_EQ(r.outcome, InvoiceSmsResult::Outcome::Failed);
        EXPECT_EQ(boxes().texts(), QStringList({kNotSent + c.reason}));
        // The gateway got the request even in the cases where it never answers.
        EXPECT_EQ(gateway.requests().size(), 1u);
    }

    // Nobody listening: the network's own reason.
    quint16 closedPort = 0;
    {
        // When this scope closes, the server is gone, so its port should have nobody listening.
        test::LocalHttpServer gone;
        closedPort = gone.port();
    }
    configure(QStringLiteral("http://127.0.0.1:%1/sms").arg(closedPort));
    boxes().clear();
    EXPECT_EQ(sendInvoiceSms(folder().path(), header(kTitle), QStringLiteral("05321234567"), boxes()).outcome,
              InvoiceSmsResult::Outcome::Failed);
    ASSERT_EQ(boxes().texts().size(), 1);
    EXPECT_TRUE(boxes().last().startsWith(kNotSent + QStringLiteral("SMS sunucusuna ulaşılamadı: "))) << boxes().last().toStdString();
    // The network error text must not echo the password from the account file.
    EXPECT_FALSE(boxes().last().contains(kPassword));
}

TEST_F(InvoiceSmsTest, WithoutAProviderOrASafeAddressNothingIsSentAndTheUserIsTold)
{
    test::LocalHttpServer gateway;
    struct Case {
        const char* what;
        QByteArray smsInfo;   // empty: no SMSINFO.DAT
        QString address;
        QString reason;
    };
    // Every case ends as NotConfigured before any request is made; a missing file and an unknown
    // provider share one reason.
    const std::vector<Case> cases = {
        {"no file", {}, gateway.url(), QStringLiteral("SMSINFO.DAT dosyasında bir SMS sağlayıcısı (Mobildev ya da Ekomesaj) yazılı değil.")},
        {"another provider", "1\n2\n3\nBaskaFirma\n", gateway.url(),
         QStringLiteral("SMSINFO.DAT dosyasında bir SMS sağlayıcısı (Mobildev ya da Ekomesaj) yazılı değil.")},
        {"no address", "1\n2\n3\nEkomesaj\n", QString(),
         QStringLiteral("Ekomesaj için SMS sunucusunun adresi prg.ini dosyasında ([sms] ekomesaj) ayarlanmamış.")},
        {"plain http to another machine", "1\n2\n3\nEkomesaj\n", QStringLiteral("http://sms.example.com/api"),
         QStringLiteral("Ekomesaj için prg.ini dosyasındaki SMS sunucusu adresi geçerli bir https adresi değil.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first so that the previous case's account file does not carry over.
        QFile::remove(folder().file(SmsAccount::fileName()));
        if (!c.smsInfo.isEmpty())
            smsInfo(c.smsInfo);
        // Both provider keys get the same address, so the account file alone decides which address
        // is read.
        Settings(folder().path()).setValue(QStringLiteral("sms/ekomesaj"), c.address);
        Settings(folder().path()).setValue(QStringLiteral("sms/mobildev"), c.address);
        boxes().clear();
        EXPECT_EQ(sendInvoiceSms(folder().path(), header(kTitle), QStringLiteral("05321234567"), boxes()).outcome,
                  InvoiceSmsResult::Outcome::NotConfigured);
        EXPECT_EQ(boxes().texts(), QStringList({kNotSent + c.reason}));
    }
    // None of these cases reached the gateway.
    EXPECT_TRUE(gateway.requests().empty());
    // An https address is taken as it is.
    QString why;
    // An https address on another host is accepted, while plain http to the same kind of host was
    // refused above; the other tests use plain http on 127.0.0.1.
    Settings(folder().path()).setValue(QStringLiteral("sms/ekomesaj"), QStringLiteral("https://sms.example.com/api"));
    const std::optional<SmsGateway> g = SmsGateway::forProvider(Settings(folder().path()), QStringLiteral("Ekomesaj"), &why);
    ASSERT_TRUE(g.has_value()) << why.toStdString();
    EXPECT_EQ(g->address, QUrl(QStringLiteral("https://sms.example.com/api")));
}
