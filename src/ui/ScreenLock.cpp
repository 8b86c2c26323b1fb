#include "ui/ScreenLock.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace prg::ui {

namespace {

constexpr const char* kViewControl = "prgViewControl";
constexpr const char* kAlwaysReadOnly = "prgAlwaysReadOnly";
constexpr const char* kEditTriggers = "prgEditTriggers";

// Inside a control that is handled as a whole (the line edit of a drop-down or a spin box,
// the cell editors of a grid)?
bool partOfCompound(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QAbstractItemView*>(p))
            return true;
    }
    return false;
}

void lockOne(QWidget* w, bool locked)
{
    const bool readOnly = locked || isAlwaysReadOnly(w);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setReadOnly(readOnly);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        m->setReadOnly(readOnly);
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        t->setReadOnly(readOnly);
    } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
        s->setReadOnly(readOnly);
    } else if (qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        w->setEnabled(!readOnly);
    } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
        if (!v->property(kEditTriggers).isValid())
            v->setProperty(kEditTriggers, static_cast<int>(v->editTriggers()));
        v->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::EditTriggers(v->property(kEditTriggers).toInt()));
    }
}

bool underViewControl(const QWidget* w, const QWidget* root)
{
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (isViewControl(p))
            return true;
        if (p == root)
            break;
    }
    return false;
}

} // namespace

void markViewControl(QWidget* w) { w->setProperty(kViewControl, true); }
bool isViewControl(const QWidget* w) { return w->property(kViewControl).toBool(); }
void markAlwaysReadOnly(QWidget* w) { w->setProperty(kAlwaysReadOnly, true); }
bool isAlwaysReadOnly(const QWidget* w) { return w->property(kAlwaysReadOnly).toBool(); }

void applyScreenLock(QWidget* root, bool locked)
{
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (partOfCompound(w) || underViewControl(w, root))
            continue;
        lockOne(w, locked);
    }
}

bool isInputWritable(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly() && e->isEnabled();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w))
        return !m->isReadOnly() && m->isEnabled();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return !t->isReadOnly() && t->isEnabled();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return !s->isReadOnly() && s->isEnabled();
    if (auto* v = qobject_cast<const QAbstractItemView*>(w))
        return v->editTriggers() != QAbstractItemView::NoEditTriggers && v->isEnabled();
    return w->isEnabled();
}

} // namespace prg::ui
