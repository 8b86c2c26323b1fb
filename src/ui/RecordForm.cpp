/*
 * Builds an editable form for one row of a schema table: a grid of caption labels and editors, one
 * pair per Field, each checked against the table's schema at construction. Every Entry keeps its
 * field, editor, label and a snapshot of the value last loaded, which is what makes dirty checks
 * and changed-value lists possible. load() and clear() write every editor with m_loading set, so
 * editor signals do not raise edited, then markClean() takes the snapshot again. values(),
 * record() and changedValues() read the editors back into RowValues, and an unparsable number
 * stops them with a Refusal.
 */
#include "ui/RecordForm.h"

#include "foundation/Numbers.h"
#include "foundation/Refusal.h"
#include "foundation/schema/SchemaDeclaration.h"
#include "ui/NumberEntry.h"
#include "ui/ScreenLock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cmath>

namespace prg::ui {

namespace {

// A one-line field shows the beginning of a text longer than itself (a title such as "AKSOY
// NALBURİYE SAN. VE TİC. LTD. ŞTİ." reads from its first letter), unless the user is in it.
void showBeginning(QLineEdit* edit)
{
    // A focused field is left alone so the user's cursor is not moved while typing; only a field
    // the user is not in scrolls back to its first letter.
    if (edit && !edit->hasFocus())
        edit->setCursorPosition(0);
}

// A date field's empty value: the earliest date of the editor, shown as blank.
const QDate kNoDate(1899, 12, 30);

// The formats are tried in order and the first valid date wins, so "5.3.2024" fails the two-digit
// "dd.MM.yyyy" and is taken by "d.M.yyyy"; a text no format matches gives an invalid QDate, which
// write() shows as blank.
QDate parseDateText(const QString& text)
{
    for (const char* f : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(text.trimmed(), QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

namespace {

// Only caption, column and kind are set; every other Field member keeps its default, which the
// factory functions below then change.
Field make(const QString& caption, const QString& column, FieldKind kind)
{
    Field f;
    f.caption = caption;
    f.column = column;
    f.kind = kind;
    return f;
}

} // namespace

Field Field::text(const QString& caption, const QString& column) { return make(caption, column, FieldKind::Text); }

Field Field::number(const QString& caption, const QString& column, const QString& mask)
{
    Field f = make(caption, column, FieldKind::Number);
    f.format = mask;
    return f;
}

// An explicit name wins; otherwise the caption is trimmed and its trailing colons are removed, so
// "Ünvan :" gives "Ünvan" for messages such as the invalid-number refusal.
QString Field::displayName() const
{
    if (!name.isEmpty())
        return name;
    QString c = caption.trimmed();
    while (c.endsWith(QLatin1Char(':')))
        c = c.chopped(1).trimmed();
    return c;
}

Field Field::date(const QString& caption, const QString& column) { return make(caption, column, FieldKind::Date); }
Field Field::memo(const QString& caption, const QString& column) { return make(caption, column, FieldKind::Memo); }

Field Field::combo(const QString& caption, const QString& column, PickList list)
{
    Field f = make(caption, column, FieldKind::Combo);
    f.pickList = list;
    return f;
}

Field Field::choice(const QString& caption, const QString& column, const QStringList& items)
{
    Field f = make(caption, column, FieldKind::Combo);
    f.items = items;
    return f;
}

Field Field::check(const QString& caption, const QString& column) { return make(caption, column, FieldKind::Check); }

RecordForm::RecordForm(const QString& table, std::vector<Field> fields, const ScreenPickLists* pickLists, int columns,
                       QWidget* parent)
    : QWidget(parent)
    , m_table(table.toUpper())
    , m_fields(std::move(fields))
{
    // The table and each column are looked up in the schema declaration, so a misspelt name fails
    // at construction with a Usage error instead of when the row is saved.
    const schema::TableDef* t = schema::findTable(m_table);
    if (!t)
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Bilinmeyen tablo: %1").arg(table));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // Each form column takes two grid columns, the label at col*2 and the editor at col*2+1; with
    // columns = 2 the fields fill grid columns 0–1 and 2–3, then the next row.
    columns = std::max(1, columns);
    int row = 0;
    int col = 0;
    for (Field& f : m_fields) {
        f.column = f.column.toUpper();
        const QByteArray name = f.column.toLatin1();
        // Column names are uppercased before this lookup and stored that way, so later lookups
        // through find() also compare uppercase names.
        const schema::ColumnDef* def = t->column(std::string_view(name.constData(), static_cast<size_t>(name.size())));
        if (!def)
            throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Bilinmeyen kolon: %1.%2").arg(m_table, f.column));
        Entry e;
        e.field = f;
        e.integerColumn = def->type == schema::ColumnType::Integer;
        // An explicit Field::maxLength of 0 or more wins; otherwise a VARCHAR column gives its
        // declared length, and -1 means no limit. Only values above 0 are applied below.
        const int maxLength = f.maxLength >= 0 ? f.maxLength : (def->type == schema::ColumnType::Varchar ? def->length : -1);
        e.label = new QLabel(f.caption, this);
        switch (f.kind) {
        case FieldKind::Text: {
            auto* edit = new QLineEdit(this);
            if (maxLength > 0)
                edit->setMaxLength(maxLength);
            // textEdited is raised only by the user's own typing, not by setText, so this
            // connection needs no m_loading check.
            connect(edit, &QLineEdit::textEdited, this, [this, c = f.column] { emit edited(c); });
            connect(edit, &QLineEdit::editingFinished, edit, [edit] { showBeginning(edit); }); // on leaving
            e.editor = edit;
            break;
        }
        case FieldKind::Number: {
            auto* edit = new QLineEdit(this);
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Decimals are allowed unless the schema column is an INTEGER, which also sets the
            // validator's limit of 9 whole digits.
            makeNumberEntry(edit, !e.integerColumn, f.format);
            connect(edit, &QLineEdit::textEdited, this, [this, c = f.column] { emit edited(c); });
            // Shown by its mask once the user leaves the field.
            connect(edit, &QLineEdit::editingFinished, this, [edit, mask = f.format] {
                if (edit->isReadOnly())
                    return;
                // An empty field stays empty and an unparsable text is left as it is; only a
                // parsed number is rewritten by the mask.
                if (const std::optional<double> v = parseShownNumber(edit->text(), mask); v && !edit->text().trimmed().isEmpty())
                    edit->setText(formatNumber(*v, mask));
            });
            e.editor = edit;
            break;
        }
        case FieldKind::Date: {
            auto* edit = new QDateEdit(this);
            edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            edit->setCalendarPopup(true);
            // kNoDate is both the minimum and the initial date, and the special value text " "
            // shows the minimum as blank, so a date field can look empty.
            edit->setMinimumDate(kNoDate);
            edit->setSpecialValueText(QStringLiteral(" "));
            edit->setDate(kNoDate);
            selectSectionOnClick(edit);
            connect(edit, &QDateEdit::dateChanged, this, [this, c = f.column] {
                if (!m_loading)
                    emit edited(c);
            });
            e.editor = edit;
            break;
        }
        case FieldKind::Memo: {
            auto* memo = new QPlainTextEdit(this);
            memo->setTabChangesFocus(true);
            memo->setMaximumHeight(80);
            // A QPlainTextEdit has no length limit of its own, so a longer text is cut to
            // maxLength and the cursor is put at its end; setPlainText calls this slot again with
            // the shortened text.
            connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, maxLength, c = f.column] {
                if (m_loading)
                    return;
                if (maxLength > 0 && memo->toPlainText().size() > maxLength) {
                    QString cut = memo->toPlainText().left(maxLength);
                    memo->setPlainText(cut);
                    QTextCursor cursor = memo->textCursor();
                    cursor.movePosition(QTextCursor::End);
                    memo->setTextCursor(cursor);
                }
                emit edited(c);
            });
            e.editor = memo;
            break;
        }
        case FieldKind::Combo: {
            auto* combo = new QComboBox(this);
            // The user may type a value that is not in the list, and NoInsert keeps typed values
            // out of the list.
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            QStringList items = f.items;
            // A field tied to a pick list takes the screen's entries when the form was given them,
            // otherwise the list's built-in entries; its own items are then ignored.
            if (f.pickList)
                items = pickLists ? pickLists->entries(*f.pickList) : PickLists::definition(*f.pickList).builtIn;
            combo->addItems(items);
            if (maxLength > 0)
                combo->lineEdit()->setMaxLength(maxLength);
            connect(combo->lineEdit(), &QLineEdit::editingFinished, combo, [combo] { showBeginning(combo->lineEdit()); });
            combo->setCurrentIndex(-1);
            combo->setEditText(QString());
            connect(combo, &QComboBox::currentTextChanged, this, [this, c = f.column] {
                if (!m_loading)
                    emit edited(c);
            });
            e.editor = combo;
            break;
        }
        case FieldKind::Check: {
            auto* box = new QCheckBox(this);
            connect(box, &QCheckBox::toggled, this, [this, c = f.column] {
                if (!m_loading)
                    emit edited(c);
            });
            e.editor = box;
            break;
        }
        }
        // The editor is named after its column so it can be found by name, and the label's buddy
        // link moves focus to it from the caption's shortcut.
        e.editor->setObjectName(f.column);
        e.label->setBuddy(e.editor);
        if (f.isReadOnly)
            markAlwaysReadOnly(e.editor);
        // A memo always starts at column 0 of a new row and spans every editor column: with
        // columns = 2 it spans grid columns 1 to 3.
        if (f.kind == FieldKind::Memo) {
            if (col != 0) {
                ++row;
                col = 0;
            }
            grid->addWidget(e.label, row, 0, Qt::AlignTop);
            grid->addWidget(e.editor, row, 1, 1, columns * 2 - 1);
            ++row;
        } else {
            grid->addWidget(e.label, row, col * 2);
            grid->addWidget(e.editor, row, col * 2 + 1);
            if (++col == columns) {
                col = 0;
                ++row;
            }
        }
        m_entries.push_back(std::move(e));
    }
    // Only the editor columns stretch; the label columns keep their natural width.
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c * 2 + 1, 1);
    // The editors start blank and the snapshot is taken, so a new form is not dirty.
    clear();
}

const RecordForm::Entry* RecordForm::find(const QString& column) const
{
    // Matching is case-insensitive because stored column names are uppercase.
    const QString name = column.toUpper();
    for (const Entry& e : m_entries)
        if (e.field.column == name)
            return &e;
    return nullptr;
}

QWidget* RecordForm::editor(const QString& column) const
{
    const Entry* e = find(column);
    return e ? e->editor : nullptr;
}

// The editor is taken out of its grid cell and put with the new button into a box that takes the
// same cell and span; the button takes no focus, so Tab still moves from editor to editor.
QPushButton* RecordForm::addButtonBeside(const QString& column, const QString& text)
{
    const Entry* e = find(column);
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!e || !grid)
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Bilinmeyen kolon: %1.%2").arg(m_table, column));
    int row = 0, col = 0, rowSpan = 1, colSpan = 1;
    grid->getItemPosition(grid->indexOf(e->editor), &row, &col, &rowSpan, &colSpan);
    grid->removeWidget(e->editor);
    auto* box = new QWidget(this);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    line->addWidget(e->editor, 1);
    auto* button = new QPushButton(text, box);
    button->setObjectName(e->field.column + QStringLiteral("_button"));
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(text) + 16);
    button->setFocusPolicy(Qt::NoFocus);
    line->addWidget(button);
    grid->addWidget(box, row, col, rowSpan, colSpan);
    return button;
}

QLabel* RecordForm::label(const QString& column) const
{
    const Entry* e = find(column);
    return e ? e->label : nullptr;
}

void RecordForm::write(Entry& e, const QVariant& value)
{
    const Field& f = e.field;
    switch (f.kind) {
    case FieldKind::Text:
        static_cast<QLineEdit*>(e.editor)->setText(db::variantText(value));
        showBeginning(static_cast<QLineEdit*>(e.editor));
        break;
    case FieldKind::Number: {
        auto* edit = static_cast<QLineEdit*>(e.editor);
        // The user's own field shows the number plainly, as typed; others by the mask.
        const QString mask = edit->hasFocus() && !edit->isReadOnly() ? QStringLiteral("0.##########") : f.format;
        // An empty value shows nothing when the field keeps empty numbers as NULL, otherwise a
        // zero formatted by the mask.
        if (value.isNull() || !value.isValid())
            edit->setText(f.emptyNumberIsNull ? QString() : formatNumber(0, mask));
        else
            edit->setText(formatNumber(db::variantNumber(value), mask));
        showBeginning(edit);
        break;
    }
    case FieldKind::Date: {
        QDate d;
        // A date may come as a date-time, a date or a text; any other type, or an unparsable text,
        // leaves d invalid and the field blank.
        if (value.typeId() == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else if (value.typeId() == QMetaType::QDate)
            d = value.toDate();
        else if (value.typeId() == QMetaType::QString)
            d = parseDateText(value.toString());
        static_cast<QDateEdit*>(e.editor)->setDate(d.isValid() && d > kNoDate ? d : kNoDate);
        break;
    }
    case FieldKind::Memo:
        static_cast<QPlainTextEdit*>(e.editor)->setPlainText(db::variantText(value));
        break;
    case FieldKind::Combo: {
        auto* combo = static_cast<QComboBox*>(e.editor);
        const QString text = db::variantText(value);
        // A text not in the list gives index -1, and setEditText then still shows it, so stored
        // values outside the list are kept.
        const int index = combo->findText(text, Qt::MatchExactly);
        combo->setCurrentIndex(index);
        combo->setEditText(text);
        showBeginning(combo->lineEdit());
        break;
    }
    case FieldKind::Check:
        // Only "E" checks the box; NULL, "H" or any other text leaves it unchecked, and read()
        // writes back "E" or "H".
        static_cast<QCheckBox*>(e.editor)->setChecked(db::variantText(value) == QLatin1String("E"));
        break;
    }
}

QVariant RecordForm::read(const Entry& e, bool throwOnInvalid) const
{
    const Field& f = e.field;
    // An empty text becomes NULL only when the field asks for it; otherwise it stays an empty
    // string.
    const auto textValue = [&f](const QString& text) -> QVariant {
        if (text.isEmpty() && f.emptyIsNull)
            return QVariant();
        return text;
    };
    switch (f.kind) {
    case FieldKind::Text:
        return textValue(static_cast<QLineEdit*>(e.editor)->text());
    case FieldKind::Memo:
        return textValue(static_cast<QPlainTextEdit*>(e.editor)->toPlainText());
    case FieldKind::Combo:
        return textValue(static_cast<QComboBox*>(e.editor)->currentText());
    case FieldKind::Check:
        return static_cast<QCheckBox*>(e.editor)->isChecked() ? QStringLiteral("E") : QStringLiteral("H");
    case FieldKind::Number: {
        const QString text = static_cast<QLineEdit*>(e.editor)->text().trimmed();
        // An empty number is NULL, or a zero typed for the column: a 64-bit integer for an INTEGER
        // column, a double otherwise.
        if (text.isEmpty())
            return f.emptyNumberIsNull ? QVariant() : (e.integerColumn ? QVariant(qlonglong(0)) : QVariant(0.0));
        const std::optional<double> v = parseShownNumber(text, f.format);
        if (!v) {
            if (throwOnInvalid) {
                // The focus goes to the bad field before the Refusal is thrown, so the user lands
                // on it when the message closes.
                e.editor->setFocus();
                throw Refusal(QStringLiteral("%1 alanına geçerli bir sayı yazınız (örnek: 1234,56).").arg(f.displayName()));
            }
            return QVariant();
        }
        if (e.integerColumn)
            return qlonglong(std::llround(*v));
        return *v;
    }
    case FieldKind::Date: {
        const QDate d = static_cast<QDateEdit*>(e.editor)->date();
        // The blank date, kNoDate, and anything before it read back as NULL; other dates become
        // the start of that day.
        if (!d.isValid() || d <= kNoDate)
            return QVariant();
        return d.startOfDay();
    }
    }
    return {};
}

bool RecordForm::same(const QVariant& a, const QVariant& b)
{
    // NULL and invalid values equal each other and nothing else; doubles compare within 1e-9, so
    // 0.1 + 0.2 counts as equal to 0.3.
    const bool an = a.isNull() || !a.isValid();
    const bool bn = b.isNull() || !b.isValid();
    if (an || bn)
        return an == bn;
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return std::fabs(a.toDouble() - b.toDouble()) < 1e-9;
    return a == b;
}

void RecordForm::load(const RowValues& row)
{
    // The loaded row is kept for record() and for the key column that changedValues() sends back.
    m_loadedRow = row;
    m_loading = true;
    for (Entry& e : m_entries)
        write(e, row.value(e.field.column));
    m_loading = false;
    markClean();
}

void RecordForm::clear()
{
    m_loadedRow = RowValues();
    m_loading = true;
    for (Entry& e : m_entries)
        write(e, QVariant());
    m_loading = false;
    markClean();
}

void RecordForm::markClean()
{
    // The snapshot reads without throwing, so an unparsable number is recorded as NULL instead of
    // stopping a load.
    for (Entry& e : m_entries)
        e.loaded = read(e, false);
}

RowValues RecordForm::values() const
{
    RowValues v;
    for (const Entry& e : m_entries)
        v.set(e.field.column, read(e, true));
    return v;
}

RowValues RecordForm::record() const
{
    // Columns of the loaded row that the form does not show are kept; the form's own values
    // replace the rest.
    RowValues v = m_loadedRow;
    v.merge(values());
    return v;
}

RowValues RecordForm::changedValues() const
{
    RowValues v;
    // The key column is copied from the loaded row even when unchanged, so the result names the
    // row it changes.
    const QString key = keyColumnOf(m_table);
    if (m_loadedRow.contains(key))
        v.set(key, m_loadedRow.value(key));
    for (const Entry& e : m_entries) {
        const QVariant now = read(e, true);
        if (!same(now, e.loaded))
            v.set(e.field.column, now);
    }
    return v;
}

QStringList RecordForm::dirtyColumns() const
{
    QStringList cols;
    for (const Entry& e : m_entries)
        if (!same(read(e, false), e.loaded))
            cols << e.field.column;
    return cols;
}

bool RecordForm::isDirty() const { return !dirtyColumns().isEmpty(); }

QVariant RecordForm::value(const QString& column) const
{
    const Entry* e = find(column);
    // A column not on the form is answered from the loaded row, and it is an error only when
    // neither has it.
    if (!e && m_loadedRow.contains(column))
        return m_loadedRow.value(column);
    if (!e)
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Formda olmayan kolon: %1").arg(column));
    return read(*e, true);
}

QString RecordForm::text(const QString& column) const { return db::variantText(value(column)); }

void RecordForm::setValue(const QString& column, const QVariant& value)
{
    for (Entry& e : m_entries) {
        if (e.field.column == column.toUpper()) {
            write(e, value);
            // edited is raised after the write even if the value did not change, so listeners
            // treat a value set by code as an edit.
            emit edited(e.field.column);
            return;
        }
    }
    throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Formda olmayan kolon: %1").arg(column));
}

} // namespace prg::ui
