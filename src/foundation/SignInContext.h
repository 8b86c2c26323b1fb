#pragma once

#include <QString>

namespace prg {

// Who is signed in and for which company; filled by the sign-in screen and read by every
// screen and rule. Every row a screen reads or writes belongs to `companyCode`.
struct SignInContext {
    QString programFolder;
    QString databasePath;
    QString companyCode;
    QString userCode; // as text, "3" (never "3.0"); compared with KULLANICILAR.KULLANICI_KODU
    QString userName; // stamped into the KULLANICI column of the rows screens write

    // Descriptive data of the company chosen on the sign-in screen, for printed documents.
    QString companyTitle;
    QString companyAddress;
    QString taxOffice;
    QString taxNumber;

    QString shortMenu;       // "MIN" when the short main menu was asked for
    QString quickMenuChoice; // module name chosen in a "Hızlı Menu" list

    // Flags the main menu hands to the invoice and waybill screens: "E" when another user
    // is entering a new document of that kind.
    QString newInvoiceBusy;
    QString newWaybillBusy;
};

} // namespace prg
