#pragma once

#include "foundation/PickLists.h"
#include "foundation/RowValues.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QGridLayout;
class QPushButton;

namespace prg::ui {

enum class FieldKind { Text, Number, Date, Memo, Combo, Check };

// One field of a form: caption, column, kind, and what the kind needs. Made with the factory
// functions and refined by chaining:
//     Field::number(u"Tutar"_s, u"TUTAR"_s, u"#,###.00"_s)
//     Field::combo(u"Acıklama"_s, u"ACIKLAMA"_s, PickList::CashExplanation)
//     Field::choice(u"İşlem Türü"_s, u"ISLEMTURU"_s, {u"Gelir"_s, u"Gider"_s})
//     Field::text(u"Cari Kod"_s, u"CARIKOD"_s).readOnly()
struct Field {
    QString caption;
    QString column;
    FieldKind kind = FieldKind::Text;
    QString format;                  // number mask ("#,###.00") or date mask ("DD.MM.YYYY")
    QStringList items;               // fixed drop-down entries
    std::optional<PickList> pickList; // drop-down entries from a pick list of the screen
    bool isReadOnly = false;
    bool emptyIsNull = true;         // text/memo/combo: empty -> NULL (else ""); number: see below
    bool emptyNumberIsNull = false;  // number: empty -> NULL (else 0)
    int maxLength = -1;              // -1: the column's width from the schema declaration
    QString name;                    // how messages name the field; empty: its caption

    // The name messages give the field: `name`, or the caption without a trailing colon.
    QString displayName() const;

    static Field text(const QString& caption, const QString& column);
    static Field number(const QString& caption, const QString& column, const QString& mask = QStringLiteral("#,###.00"));
    static Field date(const QString& caption, const QString& column);
    static Field memo(const QString& caption, const QString& column);
    static Field combo(const QString& caption, const QString& column, PickList list);
    static Field choice(const QString& caption, const QString& column, const QStringList& items);
    static Field check(const QString& caption, const QString& column); // "E" / "H"

    Field& readOnly() { isReadOnly = true; return *this; }
    Field& emptyAsText() { emptyIsNull = false; return *this; }
    Field& emptyAsNull() { emptyIsNull = true; emptyNumberIsNull = true; return *this; }
    Field& withMaxLength(int n) { maxLength = n; return *this; }
    // A caption that says little on its own ("3" under "Satış Fiyatları") gets a full name
    // for the messages about the field: .named(u"Satış Fiyatı 3"_s).
    Field& named(const QString& fullName) { name = fullName; return *this; }
};

// A form builder: labelled widgets for the fields of one row of `table`, laid out in
// `columns` caption/editor pairs per line (memos take a whole line). Values go in as a fetched
// row or RowValues and come out as RowValues ready to bind (QString, double or qlonglong by
// the column's type, QDateTime at midnight, NULL for empty where the field says so).
// Column names are checked against the schema declaration; an edit field's maximum length is
// its column's width.
class RecordForm : public QWidget {
    Q_OBJECT
public:
    RecordForm(const QString& table, std::vector<Field> fields, const ScreenPickLists* pickLists = nullptr,
               int columns = 2, QWidget* parent = nullptr);

    const QString& table() const { return m_table; }

    // Shows a row; the form is clean afterwards.
    void load(const RowValues& row);
    void load(const db::Row& row) { load(RowValues(row)); }
    // Empties every field; clean afterwards.
    void clear();

    // Every field's value. Throws prg::Refusal naming the field (Field::displayName) when a
    // number field holds text that is not a number, such as a sign alone (and puts the focus
    // there). Number fields take only numbers as they are typed (makeNumberEntry).
    RowValues values() const;
    // The row as load() gave it (every column, also those the form does not show), with the
    // form's fields as they stand now: what a new row is inserted with.
    RowValues record() const;
    // Only the fields changed since load()/clear()/markClean(), with the table's key column
    // when the loaded row had it: what an update writes.
    RowValues changedValues() const;
    bool isDirty() const;
    QStringList dirtyColumns() const;
    void markClean();

    // A field's current value; for a column the form does not show, the loaded row's value
    // (EVRAKTURU of a cash row, ...). An unknown column is a programming error (DbError).
    QVariant value(const QString& column) const;
    QString text(const QString& column) const;
    // Sets a value as the program does (a look-up result, a default); it counts as a change.
    void setValue(const QString& column, const QVariant& value);

    QWidget* editor(const QString& column) const;
    // A button right beside a field's editor (the "..." of a look-up); it is the caller's to
    // enable and connect.
    QPushButton* addButtonBeside(const QString& column, const QString& text);
    QLabel* label(const QString& column) const;
    const std::vector<Field>& fields() const { return m_fields; }

signals:
    // A field was changed by the user or by setValue().
    void edited(const QString& column);

private:
    struct Entry {
        Field field;
        QLabel* label = nullptr;
        QWidget* editor = nullptr;
        QVariant loaded;  // the value as load() left it
        bool integerColumn = false;
    };
    const Entry* find(const QString& column) const;
    QVariant read(const Entry& e, bool throwOnInvalid) const;
    void write(Entry& e, const QVariant& value);
    static bool same(const QVariant& a, const QVariant& b);

    QString m_table;
    std::vector<Field> m_fields;
    std::vector<Entry> m_entries;
    RowValues m_loadedRow;
    bool m_loading = false;
};

} // namespace prg::ui
