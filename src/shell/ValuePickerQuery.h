#pragma once

#include <QString>
#include <QVariantList>

namespace prg::shell {

// What a screen asks of the distinct-values picker ("GİRİLMİŞ DEĞERLER BUL"): the table and
// column whose values were entered before, up to two equality filters, a text the values
// must contain, and the cash-code mode "Kasa1". Table and column names are checked against
// the schema before they reach SQL text; values are bound.
struct ValuePickerRequest {
    ValuePickerRequest() = default;
    ValuePickerRequest(QString table, QString column)
        : table(std::move(table))
        , column(std::move(column))
    {
    }

    QString table;         // "FIRMALAR", "CARI_HAREKET", "elemanlar", ...
    QString column;        // "IL"
    QString filterColumn1; // optional: " and <column> = <value>" when the value is set
    QString filterValue1;
    QString filterColumn2;
    QString filterValue2;
    QString containsText;  // optional: the column contains this text (as typed)
    QString mode;          // "Kasa1": the cash codes of the company (KASAKODU, KASAADI)

    bool isCashCodeMode() const { return mode == QLatin1String("Kasa1"); }
};

// One list of the picker: a grouped query ending in "having 1=1", so that the look-up's search
// condition (" and <column> like ...", appended while the user types) narrows the grouped
// values while the caller's filters, contains text and exclusions stay in force.
struct ValuePickerList {
    QString table;   // the schema's spelling of the table
    QString column;  // the listed, searched and returned column (schema spelling)
    QString sql;     // "SELECT IL,count(*) ADET from FIRMALAR where 1=1 ... group by FIRMALAR.IL having 1=1"
    QVariantList params;
    QString orderBy; // the column
};

class ValuePickerQuery {
public:
    // The list at display: each distinct value of the column with its count ("ADET"), in the
    // signed-in company (except for the shared tables), narrowed by the filters and the
    // contains text; for FORMPAREMETRELERI the value "menu" is never listed.
    // Throws DbError(Usage) for a table or column the schema does not know.
    static ValuePickerList display(const ValuePickerRequest& request, const QString& companyCode);
    // "Tüm Girilmişleri Göster": the same without the filters and the contains text.
    static ValuePickerList allEntered(const ValuePickerRequest& request, const QString& companyCode);
    // "Kasa1": "SELECT KASAKODU,KASAADI from KASA ... group by KASA.KASAKODU,KASA.KASAADI".
    static ValuePickerList cashCodes(const QString& companyCode);

    // The tables kept for all companies together: no company condition.
    static bool isSharedTable(const QString& table);

private:
    static ValuePickerList build(const ValuePickerRequest& request, const QString& companyCode, bool withFilters);
};

} // namespace prg::shell
