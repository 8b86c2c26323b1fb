#pragma once

#include "foundation/Session.h"
#include "ui/RecordForm.h"

#include <QDate>
#include <QDialog>

class QLabel;

namespace prg::accounts {

// "Cari Bilgi": a read-only view of one card of the company (the first card when no code is
// given), opened by the document screens for the account in their account field. A card
// registered more than 364 days ago shows "::  1 Yılı Geçmiş   ::". Double-clicking the e-mail
// or web field opens the address.
class Tfrm_firmabilgisi : public QDialog {
    Q_OBJECT
public:
    Tfrm_firmabilgisi(Session& session, const QString& accountCode, QWidget* parent = nullptr, const QDate& today = QDate::currentDate());

    ui::RecordForm* form() const { return m_form; }
    QLabel* ageLabel() const { return m_age; }
    bool hasCard() const { return m_hasCard; }

private:
    ui::RecordForm* m_form;
    QLabel* m_age;
    bool m_hasCard = false;
};

} // namespace prg::accounts
