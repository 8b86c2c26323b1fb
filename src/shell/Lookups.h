#pragma once

#include <QString>
#include <QVariantList>

namespace prg::shell {

// The list of the company look-up ("Şirketler"). At display it hides the rows marked "GG",
// by its condition as the program has always written it, without parentheses:
//     1=1 and VDAIRESI <> 'GG' or VDAIRESI is null and VNO <> 'GG' or VNO is null
// With "and" binding tighter than "or", a row is hidden when its VNO is set and either its
// VDAIRESI is "GG", or its VDAIRESI is empty and its VNO is "GG". "Tümünü Göster" lists every
// company.
struct CompanyList {
    QString sql;
    QVariantList params;
};
CompanyList companyList(bool all);

// The user look-up ("Kullanıcılar"): every column of ELEMANLAR except the password columns
// SIFRE and SIFREHASH, which no list ever shows.
QString userListSql();

// The path "Dosya Bul" stores in DOKUMANLAR.KONUM: the chosen folder and file name. Refuses
// (Refusal) an empty file name and a path longer than the column holds, so that nothing is cut.
QString documentLocation(const QString& folder, const QString& fileName);
int documentLocationWidth();

} // namespace prg::shell
