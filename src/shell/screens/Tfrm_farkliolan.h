#pragma once

// ValuePicker (Tfrm_farkliolan, "GİRİLMİŞ DEĞERLER BUL"): the values already entered in one
// column of one table, each once with its count, for a field's double-click.
//
//   #include "shell/screens/Tfrm_farkliolan.h"
//   prg::shell::ValuePickerRequest request;
//   request.table = u"FIRMALAR"_s;            // checked against the schema
//   request.column = u"IL"_s;
//   request.filterColumn1 = u"GRUPKODU"_s;    // optional equality filters and contains text
//   request.filterValue1 = group;
//   const QString value = prg::shell::ValuePicker::pick(session(), this, request, field->text());
//   if (value != u"-1"_s && isEditing())
//       m_form->setValue(u"IL"_s, value);     // the caller writes only while editing
//
// request.mode = u"Kasa1"_s lists the company's cash codes ("Muhasebe Kasa Kodu Arama") and
// returns KASAKODU. The list is of the signed-in company except for ELEMANLAR, MODULLER and
// FORMPAREMETRELERI. Typing narrows the list to the values starting with the typed text
// (Turkish upper case) and keeps the filters; the picker opens with the field's text typed, so
// that it lists the values starting with what the field holds. pick() shows a wrong table or
// column with its message and returns "-1"; cancelling returns "-1".

#include "shell/ValuePickerQuery.h"
#include "ui/LookupDialog.h"

class QAction;

namespace prg::shell {

class Tfrm_farkliolan : public ui::LookupDialog {
    Q_OBJECT
public:
    explicit Tfrm_farkliolan(Session& session, QWidget* parent = nullptr);

    // Sets the parameters and lists at once. Throws DbError(Usage) for a table or column that
    // the schema does not know.
    void setRequest(ValuePickerRequest request);
    const ValuePickerRequest& request() const { return m_request; }

    // Shows the picker modally for `request`, the search box holding `fieldText` (the text of
    // the field the picker was opened for); the chosen value or "-1".
    static QString pick(Session& session, QWidget* parent, const ValuePickerRequest& request, const QString& fieldText = {});

    // Pop-up "Tüm Girilmişleri Göster": the list without the filters and the contains text.
    void showAllEntered();
    // The pop-up items by caption ("Tüm Girilmişleri Göster", "Tüm Şirketlerdeki  Kayıtları
    // Göster", "Excele Aktar").
    QAction* popupAction(const QString& caption) const;

protected:
    void done(int r) override;

private:
    void list(const ValuePickerList& list);

    Session& m_session;
    ValuePickerRequest m_request;
};

using ValuePicker = Tfrm_farkliolan;

} // namespace prg::shell
