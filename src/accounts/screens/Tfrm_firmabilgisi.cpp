#include "accounts/screens/Tfrm_firmabilgisi.h"

#include "accounts/screens/DoubleClick.h"
#include "foundation/SqlValue.h"
#include "ui/ScreenLock.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace prg::accounts {

Tfrm_firmabilgisi::Tfrm_firmabilgisi(Session& session, const QString& accountCode, QWidget* parent, const QDate& today)
    : QDialog(parent)
    , m_age(new QLabel(QStringLiteral("::  1 Yılı Geçmiş   ::"), this))
{
    setObjectName(QStringLiteral("Tfrm_firmabilgisi"));
    setWindowTitle(QStringLiteral("Cari Bilgi"));
    setModal(true);
    using ui::Field;
    m_form = new ui::RecordForm(QStringLiteral("FIRMALAR"),
                                {Field::text(QStringLiteral("Carı Kodu"), QStringLiteral("CARIKOD")),
                                 Field::text(QStringLiteral("Cari Ünvan"), QStringLiteral("FIRMA_ADI")),
                                 Field::text(QStringLiteral("Ek Ünvan"), QStringLiteral("FIRMA_ADI2")),
                                 Field::text(QStringLiteral("Yetkilisi"), QStringLiteral("YETKILI1")),
                                 Field::text(QStringLiteral("İlgili Kişi"), QStringLiteral("ILGILI")),
                                 Field::text(QStringLiteral("Cari Tipi"), QStringLiteral("MUSTERITIPI")),
                                 Field::text(QStringLiteral("Tel 1"), QStringLiteral("TEL1")),
                                 Field::text(QStringLiteral("Tel 2"), QStringLiteral("TEL2")),
                                 Field::text(QStringLiteral("Cep No"), QStringLiteral("CEP_TEL")),
                                 Field::text(QStringLiteral("Fax Tel"), QStringLiteral("FAX_TEL")),
                                 Field::text(QStringLiteral("E Mail"), QStringLiteral("E_MAIL")),
                                 Field::text(QStringLiteral("Web"), QStringLiteral("WEB_ADRESI")),
                                 Field::text(QStringLiteral("Adres"), QStringLiteral("ADRES")),
                                 Field::text(QStringLiteral("İlce"), QStringLiteral("ILCE")),
                                 Field::text(QStringLiteral("İl"), QStringLiteral("IL")),
                                 Field::text(QStringLiteral("Vergi D."), QStringLiteral("V_DAIRESI")),
                                 Field::text(QStringLiteral("V.No"), QStringLiteral("V_NO")),
                                 Field::number(QStringLiteral("Kredi Tutarı"), QStringLiteral("KREDITUTARI")),
                                 Field::number(QStringLiteral("Borc"), QStringLiteral("BORC")),
                                 Field::number(QStringLiteral("Alacak"), QStringLiteral("ALACAK")),
                                 Field::number(QStringLiteral("Bakiye"), QStringLiteral("BAKIYE")),
                                 Field::text(QStringLiteral("Durum"), QStringLiteral("DURUM")),
                                 Field::date(QStringLiteral("Kayıt Tarihi"), QStringLiteral("KAYIT_TARIHI")),
                                 Field::memo(QStringLiteral("Acıklama"), QStringLiteral("NOTU"))},
                                nullptr, 2, this);
    auto* layout = new QVBoxLayout(this);
    m_age->setObjectName(QStringLiteral("ageLabel"));
    m_age->setStyleSheet(QStringLiteral("QLabel { color: #c62828; font-weight: bold; }"));
    layout->addWidget(m_age);
    layout->addWidget(m_form);
    ui::applyScreenLock(m_form, true);

    QString sql = QStringLiteral("select first 1 * from FIRMALAR where SIRKETKODU = ?");
    QVariantList params{session.companyCode()};
    if (!accountCode.isEmpty()) {
        sql += QStringLiteral(" and CARIKOD = ?");
        params << sqlQuote(accountCode);
    }
    const std::vector<db::Row> rows = session.db().read(sql + QStringLiteral(" order by FIRMA_KODU"), params);
    m_hasCard = !rows.empty();
    if (m_hasCard)
        m_form->load(rows.front());
    const QDate registered = m_hasCard ? rows.front().date(u"KAYIT_TARIHI") : QDate();
    m_age->setVisible(registered.isValid() && registered.daysTo(today) > 364);

    onDoubleClick(m_form->editor(QStringLiteral("E_MAIL")), [this] { openMailAddress(m_form->text(QStringLiteral("E_MAIL"))); });
    onDoubleClick(m_form->editor(QStringLiteral("WEB_ADRESI")), [this] { openWebAddress(m_form->text(QStringLiteral("WEB_ADRESI"))); });
    resize(760, 520);
}

} // namespace prg::accounts
